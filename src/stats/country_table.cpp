/*
 * Shows the worked countries in a pick list, counting them only when the statistics state holds no
 * valid country count. A new count clears the shared tables, reads the statistics file and is
 * stored in that state, from which both the list on the screen and the printout behind F3 are
 * made. The printout therefore never counts anything itself and needs the count to be there
 * already.
 */
#include "stats/country_table.h"
#include "stats/statistics_state.h"

#include "base/cp437.h"
#include "schema/tables.h"
#include "stats/counts.h"
#include "stats/printed_report.h"
#include "stats/stat_file.h"
#include "stats/stat_record.h"
#include "stats/stat_screens.h"
#include "table/work_areas.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message.h"
#include "ui/picklist.h"

namespace veldora::stats {

void clear_tables(state::Context& cx) {
  ui::use_window_colors(cx.con);
  ui::message(cx.con, ui::MessageKind::notice, "preparing the table ... ");
  cx.statistics->clear_tables();
  ui::message(cx.con, ui::MessageKind::notice, std::string(12, ' '));
  // The menu colours are left in force for the caller, whatever colours were set on entry.
  ui::use_menu_colors(cx.con);
}

void draw_country_table_screen(state::Context& cx) {
  ui::Console& con = cx.con;
  con.say(3, 19, cp437("╔══════════╤════╤════╤════╤════╤══════╗"));
  con.say(4, 19, cp437("║ WAE      │ TR │ AU │ ES │ MS │TOTAL ║"));
  con.say(5, 19, cp437("╟──────────┴────┴────┴────┴────┴──────╢"));
  for (int row = 6; row <= 20; ++row) con.say(row, 19, cp437("║") + std::string(37, ' ') + cp437("║"));
  con.say(21, 19, cp437("╚═════════════════════════════════════╝"));
}

bool print_country_table(state::Context& cx) {
  // The question comes first, so it appears even when there is no printer. A refusal and a missing
  // printer both return true, like a finished printout.
  if (!ui::message(cx.con, ui::MessageKind::ask_yn, " ready for printing? ") || !cx.printer) return true;
  print_report(*cx.printer,
               report_header(43, "VHF - DX - STATISTICS               WKD WAE", " WAE        TR   AU   ES   MS  TOTAL ", 37),
               country_lines(cx.statistics->countries), {});
  finish_report(cx);
  return true;
}

namespace {

// The countries of STAT.DAT as counting them in the order of WAE.STA
// gives them, counted over the file's bytes; the progress box shows the
// call counted last in that order.
CountryCounts count_countries(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::message(con, ui::MessageKind::notice, "building results ... ");
  con.flush();
  use_stat_counted(cx, schema::kStatWaeIndex);
  con.cursor_on(false);
  con.box(15, 35, 17, 46, false);
  CountryCounts counts;
  if (table::Table* t = db.table()) {
    std::string last;
    counts = country_counts(StatFileRecords(*t), &last);
    // An empty file has no last call, so the progress box stays empty.
    if (t->reccount() > 0) con.say(16, 36, last);
  }
  db.close();
  return counts;
}

}  // namespace

void country_table(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "WAE_P");
  const StatScreen screen(cx);
  if (!screen.ready()) return;
  StatisticsState& st = *cx.statistics;
  // The order matters: clear_tables empties the stored counts, so the new count is assigned after
  // it.
  if (!st.countries_counted()) {
    st.counted = CountedTable::countries;
    clear_tables(cx);
    st.countries = count_countries(cx);
  }
  // Drawn after the counting, so that the blank table rows 6 to 20 cover the progress box left at
  // rows 15 to 17.
  draw_country_table_screen(cx);
  const std::vector<std::string> lines = country_lines(st.countries);
  st.keep_lines(lines);
  con.cursor_on(true);
  if (st.countries.without_country > 0)
    ui::message(con, ui::MessageKind::wait_key, " " + std::to_string(st.countries.without_country) + " QSOs without WAE country are not counted ");
  con.set_hot_key(key::F3, [&cx](ui::Console&, const Where&) { print_country_table(cx); });
  list_help(con, "  <PgUp>  <PgDn>  <F3> - PRINT  <Enter> - exit");
  ui::pick_list(con, 6, 20, 20, 56, lines);
  // F3 prints only while the list is up. The handler refers to cx, so it is taken off the console
  // before leaving.
  con.set_hot_key(key::F3, {});
}

}  // namespace veldora::stats
