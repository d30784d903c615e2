#include "app/main_program.h"

#include <string>

#include "base/cp437.h"
#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/message.h"

namespace veldora::app {

void start_up(Context& cx, const Subsystems& subs) {
  Globals& G = cx.G;
  ui::Proc proc(cx.con, "VELDORA");
  G.LEVEL0 = G.LEVEL1 = G.LEVEL2 = G.LEVEL3 = G.LEVEL4 = G.CB_LEVEL4 = 1;
  if (G.MYCALL.empty()) G.MYCALL = "      ";
  if (G.MYLOC.empty()) G.MYLOC = "      ";
  for (auto& s : G.SQR_CHK) s.clear();
  G.E_MODE = G.M_MODE = "SSB";
  G.E_PROP = G.M_PROP = "TR";
  G.E_DATUM = G.M_DATUM = Date::today();
  G.INDEXSET = G.CB_INDEXSET = G.FILTERSET = G.CB_FILTERSET = " ";
  G.WAE_FLAG = G.SQUARE_FLA = false;
  G.CURR_COLOR = cx.con.colors();
  ui::C_MENU(cx.con);
  ui::HAUPTMASKE(cx.con);
  if (G.MYLOC == "      " && subs.own_locator) subs.own_locator(cx);
}

void main_menu(Context& cx, const Subsystems& subs) {
  Globals& G = cx.G;
  ui::Console& con = cx.con;
  ui::Proc proc(con, "VELDORA");
  for (;;) {
    ui::HAUPTMASKE(con);
    ui::C_MENU(con);
    con.blank(23, 2, 23, 76);
    ui::C_WIN1(con);
    con.blank(10, 33, 18, 46);
    con.box(10, 33, 18, 46, true);
    ui::Menu m(con);
    m.add(11, 34, "  VHF-LOG   ", " VHF Logbook ");
    m.add(13, 34, " STATISTICS ", " Statistics Program ");
    m.add(15, 34, "  CALLBOOK  ", " Callbook Program ");
    m.add(17, 34, "    EXIT    ", " Exit the VELDORA       ");
    G.AUSW = m.run(G.LEVEL0);
    G.LEVEL0 = G.AUSW;
    con.blank(23, 2, 23, 76);
    switch (G.AUSW) {
      case 0:
        G.LEVEL0 = 4;
        break;
      case 1:
        if (subs.VHF_PROC) subs.VHF_PROC(cx);
        break;
      case 2:
        if (subs.STAT) subs.STAT(cx);
        break;
      case 3:
        if (subs.CB) subs.CB(cx);
        break;
      case 4:
        if (ui::MELDUNG(con, 3, "Are you sure ?")) {
          con.set_colors(G.CURR_COLOR);
          con.cls();
          return;
        }
        break;
    }
  }
}

}  // namespace veldora::app
