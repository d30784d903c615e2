/*
 * Sets up the session and runs the main menu, with the Context carrying all state between the two.
 * start_up must come first: it saves the screen colours that main_menu restores on leaving. The
 * menu hands control to one subsystem at a time and redraws everything when it returns.
 */
#include "app/main_program.h"

#include <string>

#include "base/cp437.h"
#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/message.h"

namespace veldora::app {

void start_up(Context& cx, const Subsystems& subs) {
  ui::Proc proc(cx.con, "VELDORA");
  cx.menus = {};
  cx.log_selection.condition = cx.callbook_selection.filter_kind = 1;
  // Blank is stored as six spaces, and the own-locator test at the end of start_up compares with
  // exactly that text.
  if (cx.station.call.empty()) cx.station.call = "      ";
  if (cx.station.locator.empty()) cx.station.locator = "      ";
  cx.next_qso.mode = cx.record.mode = "SSB";
  cx.next_qso.prop = cx.record.prop = "TR";
  // Taken once: the dates offered stay those of the day the program started.
  cx.next_qso.date = cx.record.date = Date::today();
  cx.log_selection.sort = cx.callbook_selection.index = cx.log_selection.test = cx.callbook_selection.filter = " ";
  // Saved before the menu colours replace them.
  cx.startup_colors = cx.con.colors();
  ui::use_menu_colors(cx.con);
  ui::paint_main_frame(cx.con);
  if (cx.station.locator == "      " && subs.own_locator) subs.own_locator(cx);
}

void main_menu(Context& cx, const Subsystems& subs) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "VELDORA");
  for (;;) {
    ui::paint_main_frame(con);
    ui::use_menu_colors(con);
    con.blank(23, 2, 23, 76);
    ui::use_window_colors(con);
    con.blank(10, 33, 18, 46);
    con.box(10, 33, 18, 46, true);
    ui::Menu m(con);
    m.add(11, 34, "  VHF-LOG   ", " VHF Logbook ");
    m.add(13, 34, " STATISTICS ", " Statistics Program ");
    m.add(15, 34, "  CALLBOOK  ", " Callbook Program ");
    m.add(17, 34, "    EXIT    ", " Exit the VELDORA       ");
    const int choice = m.run_quiet(cx.menus.main);
    // Remembered so that the next round opens on the entry last used.
    cx.menus.main = choice;
    con.blank(23, 2, 23, 76);
    switch (choice) {
      // No entry was chosen: the bar only moves to EXIT, which still has to be picked and
      // confirmed.
      case 0:
        cx.menus.main = 4;
        break;
      case 1:
        // Calling an empty std::function would throw, so a subsystem that was not supplied is
        // passed over.
        if (subs.log_menu) subs.log_menu(cx);
        break;
      case 2:
        if (subs.statistics_menu) subs.statistics_menu(cx);
        break;
      case 3:
        if (subs.callbook_menu) subs.callbook_menu(cx);
        break;
      case 4:
        if (ui::message(con, ui::MessageKind::ask_yn, "Are you sure ?")) {
          con.set_colors(cx.startup_colors);
          con.cls();
          return;
        }
        break;
    }
  }
}

}  // namespace veldora::app
