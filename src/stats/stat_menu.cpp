/*
 * Runs the statistics menu as a loop: draw the items, wait for a choice, run the chosen screen,
 * and draw again until the choice is 0. The statistics must open first, otherwise a notice is
 * shown and nothing else runs.
 */
#include "stats/stat_menu.h"

#include "stats/contest.h"
#include "stats/country_table.h"
#include "stats/install.h"
#include "stats/month_table.h"
#include "stats/qso_list.h"
#include "stats/square_table.h"
#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/message.h"

namespace veldora::stats {

void statistics_menu(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "STAT");
  if (!open_statistics(cx)) {
    ui::message(con, ui::MessageKind::wait_key, " files from your VELDORA not found!");
    con.set_colors(cx.startup_colors);
    con.cls();
    return;
  }
  // Saved before the frame is painted, so that leaving the menu brings back the caller's screen.
  const ui::SavedScreen saved = con.save();
  ui::paint_statistics_frame(con);
  for (;;) {
    ui::use_window_colors(con);
    con.blank(23, 2, 23, 76);
    con.say(23, 2, " <ESC> = EXIT ");
    ui::Menu m(con);
    m.add(3, 3, " INSTALL ", " build year-depending file ");
    m.add(3, 14, " WAE ", " show worked countries ");
    m.add(3, 21, " SQUARE ", " show worked squares ");
    m.add(3, 31, " TABLE ", " show statistics-table ");
    m.add(3, 40, " PRINT ", " print statistics-table ");
    m.add(3, 49, " KON-STAT ", " results for VHF-DX Group VORNAST - contest ");
    // The choice is kept in the shared context, which also supplies the starting item next time
    // round. Items count from 1 in the order they were added, so the add() calls and the cases
    // below must stay in step.
    cx.menus.second_level = m.run_quiet(cx.menus.second_level);
    con.blank(23, 2, 23, 76);
    switch (cx.menus.second_level) {
      case 0:
        con.restore(saved);
        return;
      case 1: install_statistics(cx); break;
      case 2: country_table(cx); break;
      case 3: square_table(cx); break;
      case 4: month_table(cx); break;
      case 5: qso_list(cx); break;
      case 6: contest_evaluation(cx); break;
    }
  }
}

}  // namespace veldora::stats
