// How one PC text attribute is shown on a curses terminal.
//
// The PC orders its colours black, blue, green, cyan, red, magenta, brown,
// white; curses (ANSI) orders them black, red, green, yellow, blue, magenta,
// cyan, white. Bright foregrounds (8-15) become the terminal's colours 8-15
// where it has at least 16, else the base colour in bold. A terminal without
// colours shows light backgrounds reversed and bright foregrounds bold.
#pragma once

#include "ui/color.h"

namespace veldora::platform {

struct CellLook {
  short fg = 7;  // curses colour numbers
  short bg = 0;
  bool bold = false;
  bool reverse = false;  // only without colours
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// colours: the terminal's number of colours (curses COLORS), 0 without colour.
CellLook cell_look(ui::Attr attr, int colours);

// The curses colour number of a PC colour 0-7.
short curses_color(int pc_color);

}  // namespace veldora::platform
