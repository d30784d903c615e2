// The message box on the message line (row 23).
//
// Kind 0 leaves a notice standing (progress messages, key help); kind 1
// waits for any key; kinds 2 and 3 ask J/N and Y/N. Kinds 1-3 put row 23
// back as it was. Afterwards the colours are always those of C_MENU.
#pragma once

#include <string_view>

#include "ui/console.h"

namespace veldora::ui {

// FEHLERN is code page 437. Kind 1: false when the key was Esc; kinds 2, 3:
// true for J / Y; kind 0: true.
bool MELDUNG(Console& con, int KENNZ, std::string_view FEHLERN);

}  // namespace veldora::ui
