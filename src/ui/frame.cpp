/*
 * Draws the screen-wide border with its title bar and selects the colour schemes by name. The
 * title painters differ only in the two texts they hand to paint_frame, which clears the screen
 * first and so has to run before anything else is drawn on it. It leaves the menu colours
 * selected.
 */
#include "ui/frame.h"

#include <string>

#include "base/cp437.h"

namespace veldora::ui {

void use_menu_colors(Console& con) { con.set_color(scheme::menu); }
void use_window_colors(Console& con) { con.set_color(scheme::window); }
void use_window_block_colors(Console& con) { con.set_color(scheme::window_block); }
void use_parameter_colors(Console& con) { con.set_color(scheme::parameter); }
void use_parameter_block_colors(Console& con) { con.set_color(scheme::parameter_block); }
void use_error_colors(Console& con) { con.set_color(scheme::error); }

bool paint_frame(Console& con, std::string_view left, std::string_view right) {
  use_menu_colors(con);
  con.cls();
  const std::string tl = cp437("╔"), tr = cp437("╗"), ml = cp437("╠"), mr = cp437("╣");
  const std::string bl = cp437("╚"), br = cp437("╝"), h = cp437("═"), v = cp437("║");
  // cp437 turns each border character into a single byte, so every line comes to 1 + 78 + 1 = 80
  // bytes, one per column.
  std::string hline, blank(78, ' ');
  for (int i = 0; i < 78; ++i) hline += h;
  for (int row = 0; row < kRows; ++row) {
    std::string line;
    if (row == 0) line = tl + hline + tr;
    else if (row == 2 || row == 22) line = ml + hline + mr;
    else if (row == 24) line = bl + hline + br;
    else line = v + blank + v;
    con.say(row, 0, line);
  }
  use_parameter_colors(con);
  // The gap pushes the right text to end at column 78: the main title has 31 and 16 bytes, which
  // leaves 78 - 31 - 16 = 31 blanks. Together the texts must not exceed 78 bytes, or the title
  // reaches past the inside of the border.
  int gap = 78 - static_cast<int>(left.size()) - static_cast<int>(right.size());
  std::string title(left);
  title.append(gap > 0 ? gap : 0, ' ');
  title += right;
  con.say(1, 1, title);
  use_menu_colors(con);
  return true;
}

namespace {
const std::string kLeftMain = " VELDORA" + std::string(17, ' ') + "v4.01 ";
const std::string kLeftSub = " VELDORA" + std::string(17, ' ') + "V4.0 ";
}  // namespace

void paint_main_frame(Console& con) { paint_frame(con, kLeftMain, " VHF DX Logbook "); }
void paint_log_frame(Console& con) { paint_frame(con, kLeftSub, " V H F  -  L O G "); }
void paint_statistics_frame(Console& con) { paint_frame(con, kLeftSub, " S T A T I S T I C S "); }
void paint_callbook_frame(Console& con) { paint_frame(con, kLeftSub, " C A L L B O O K "); }

}  // namespace veldora::ui
