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
bool paint_frame(Console& con, std::string_view left, std::string_view right);

void paint_main_frame(Console& con);  // the main menu's title
void paint_log_frame(Console& con);   // the VHF log
void paint_statistics_frame(Console& con);  // the statistics
void paint_callbook_frame(Console& con);    // the callbook

// The colour schemes (ui/color.h); each selects its colour string.
void use_menu_colors(Console& con);
void use_window_colors(Console& con);
void use_window_block_colors(Console& con);
void use_parameter_colors(Console& con);
void use_parameter_block_colors(Console& con);
void use_error_colors(Console& con);

}  // namespace veldora::ui
