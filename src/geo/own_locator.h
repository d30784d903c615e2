// The own-locator question at start-up.
//
// Asks for the own locator in a small box on the title screen; only a real
// 6-character locator (A-R, A-R, 0-9, 0-9, A-X, A-X) less than 3500 km from
// JN48OS can leave the field. Esc leaves the own locator blank.
#pragma once

#include <string>
#include <string_view>

#include "ui/console.h"

namespace veldora::geo {

inline constexpr std::string_view kReferenceLocator = "JN48OS";
inline constexpr int kOwnLocatorLimit = 3500;  // km from the reference locator

// The validity test of the question (and of a preset own locator).
bool own_locator_acceptable(std::string_view own_locator);

// Runs the question; the own locator holds six characters afterwards.
void own_locator_question(ui::Console& con, std::string& own_locator);

}  // namespace veldora::geo
