/*
 * Turns a PC attribute into curses colours, bold and reverse, as far as the terminal's colour
 * count allows.
 */
#include "platform/cell_look.h"

namespace veldora::platform {

short curses_color(int pc_color) {
  static constexpr short kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc_color & 7];
}

CellLook cell_look(ui::Attr attr, int colours) {
  const int fg = ui::fg_of(attr), bg = ui::bg_of(attr);
  const bool bright = fg >= 8;
  CellLook look;
  if (colours < 8) {
    // Cyan, green, brown and white backgrounds are the light ones.
    look.reverse = bg == 2 || bg == 3 || bg == 6 || bg == 7;
    look.bold = bright;
    return look;
  }
  look.bg = curses_color(bg);
  // The mask in curses_color drops the bright bit: colour 9 gives 4, then 12 with 16 colours, or 4
  // in bold with 8.
  look.fg = static_cast<short>(curses_color(fg) + (bright && colours >= 16 ? 8 : 0));
  look.bold = bright && colours < 16;
  return look;
}

}  // namespace veldora::platform
