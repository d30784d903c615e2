// The pick list: a window of texts, one of which is chosen.
#pragma once

#include <string>
#include <vector>

#include "ui/console.h"

namespace veldora::ui {

// Shows the texts up to (not including) the first empty one in the window
// and lets the operator choose; returns the number of the chosen text, or 0
// (Esc, Left, Right, or an empty list).
int pick_list(Console& con, int top, int left, int bottom, int right, const std::vector<std::string>& texts);

}  // namespace veldora::ui
