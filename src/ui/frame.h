// The full-screen title frame and the four title screens.
//
// Every screen of the program is drawn inside this frame: row 1 is the title
// row (left text from column 1, right text ending at column 78), rows 3-21
// the body, row 23 the message line.
#pragma once

#include <string_view>

#include "ui/console.h"

namespace veldora::ui {

// Paints the frame with the two title texts (code page 437); returns true.
bool RAHMEN(Console& con, std::string_view LINKS, std::string_view RECHTS);

void HAUPTMASKE(Console& con);  // the main menu's title
void VHF_MASKE(Console& con);   // the VHF log
void STAT_MASKE(Console& con);  // the statistics
void CB_MASKE(Console& con);    // the callbook

// The colour schemes; each selects its colour string.
void C_MENU(Console& con);
void C_WIN1(Console& con);
void C_WIN1B(Console& con);
void C_WIN2(Console& con);
void C_WIN2B(Console& con);
void C_ERROR(Console& con);

}  // namespace veldora::ui
