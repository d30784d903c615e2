#include "ui/frame.h"

#include <string>

#include "base/cp437.h"

namespace veldora::ui {

void C_MENU(Console& con) { con.set_color(scheme::C_MENU); }
void C_WIN1(Console& con) { con.set_color(scheme::C_WIN1); }
void C_WIN1B(Console& con) { con.set_color(scheme::C_WIN1B); }
void C_WIN2(Console& con) { con.set_color(scheme::C_WIN2); }
void C_WIN2B(Console& con) { con.set_color(scheme::C_WIN2B); }
void C_ERROR(Console& con) { con.set_color(scheme::C_ERROR); }

bool RAHMEN(Console& con, std::string_view LINKS, std::string_view RECHTS) {
  C_MENU(con);
  con.cls();
  const std::string tl = cp437("╔"), tr = cp437("╗"), ml = cp437("╠"), mr = cp437("╣");
  const std::string bl = cp437("╚"), br = cp437("╝"), h = cp437("═"), v = cp437("║");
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
  C_WIN2(con);
  int gap = 78 - static_cast<int>(LINKS.size()) - static_cast<int>(RECHTS.size());
  std::string title(LINKS);
  title.append(gap > 0 ? gap : 0, ' ');
  title += RECHTS;
  con.say(1, 1, title);
  C_MENU(con);
  return true;
}

namespace {
const std::string kLeftMain = " VELDORA" + std::string(17, ' ') + "v4.01 ";
const std::string kLeftSub = " VELDORA" + std::string(17, ' ') + "V4.0 ";
}  // namespace

void HAUPTMASKE(Console& con) { RAHMEN(con, kLeftMain, " VHF DX Logbook "); }
void VHF_MASKE(Console& con) { RAHMEN(con, kLeftSub, " V H F  -  L O G "); }
void STAT_MASKE(Console& con) { RAHMEN(con, kLeftSub, " S T A T I S T I C S "); }
void CB_MASKE(Console& con) { RAHMEN(con, kLeftSub, " C A L L B O O K "); }

}  // namespace veldora::ui
