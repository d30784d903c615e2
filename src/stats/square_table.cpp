/*
 * Counts the worked squares, formats them as lines and shows them in a scrolling list that can be
 * printed. The counts are kept in the shared statistics state, so the file is read only when that
 * state does not hold them yet. The formatted lines go into the same state, and the list is filled
 * from there; printing formats the counts again.
 */
#include "stats/square_table.h"
#include "stats/statistics_state.h"

#include "base/cp437.h"
#include "schema/tables.h"
#include "stats/country_table.h"
#include "stats/counts.h"
#include "stats/printed_report.h"
#include "stats/stat_file.h"
#include "stats/stat_screens.h"
#include "table/work_areas.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message.h"
#include "ui/picklist.h"

namespace veldora::stats {

// Takes over the country table's screen and writes its own heading over row 4, so a change to that
// layout shows here too.
void draw_square_table_screen(state::Context& cx) {
  draw_country_table_screen(cx);
  cx.con.say(4, 19, cp437("║ LOCATOR  │ TR │ AU │ ES │ MS │TOTAL ║"));
}

bool print_square_table(state::Context& cx) {
  // A "no" or a missing printer ends the call with nothing sent, and the result is true just the
  // same.
  if (!ui::message(cx.con, ui::MessageKind::ask_yn, " ready for printing ? ") || !cx.printer) return true;
  PageRules rules;
  rules.limit = 65;
  rules.page_gap = 7;
  rules.end_at = 74;
  print_report(*cx.printer,
               report_header(43, "VHF - DX - STATISTICS           WKD LOCATOR", " LOCATOR    TR   AU   ES   MS  TOTAL ", 37),
               square_lines(cx.statistics->squares), rules);
  finish_report(cx);
  return true;
}

SquareCounts count_squares(state::Context& cx, int top, int left, int row, int col) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  SquareCounts counts;
  // Leaves the statistics table in the current area, which the close below releases; when no table
  // is open there, the counts returned stay empty.
  use_stat_counted(cx, schema::kStatLocIndex);
  if (table::Table* t = db.table()) {
    // Counted over the file's bytes; the box shows the locator counted last
    // in the order of LOC.STA.
    std::string last;
    counts = square_counts(StatFileRecords(*t), &last);
    con.cursor_on(false);
    con.box(top, left, top + 2, left + 7, false);
    if (!last.empty()) con.say(row, col, last);
  }
  con.cursor_on(true);
  db.close();
  return counts;
}

int square_table_lines(state::Context& cx, int top, int left, int row, int col) {
  ui::Console& con = cx.con;
  con.cursor_on(false);
  con.box(top, left, top + 2, left + 7, false);
  const std::vector<std::string> lines = square_lines(cx.statistics->squares);
  // Each line holds its square after the line number: "   1) IM00 ...".
  for (const auto& line : lines) con.say(row, col, line.substr(6, 4));
  cx.statistics->keep_lines(lines);
  return static_cast<int>(lines.size());
}

void square_table(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "SQUARE_P");
  const StatScreen screen(cx);
  if (!screen.ready()) return;
  StatisticsState& st = *cx.statistics;
  // The counting has to come before square_table_lines, which reads the counts from the state and
  // not from the file.
  if (!st.squares_counted()) {
    clear_tables(cx);
    ui::message(con, ui::MessageKind::notice, "building results ... ");
    con.flush();
    st.counted = CountedTable::squares;
    st.squares = count_squares(cx, 15, 36, 16, 37);
  }
  ui::message(con, ui::MessageKind::notice, "building results ... ");
  const int n = square_table_lines(cx, 15, 36, 16, 37);
  draw_square_table_screen(cx);
  con.cursor_on(true);
  list_help(con, "  <PgUp>  <PgDn>  <F3> - PRINT    <Enter> - EXIT");
  // F3 prints only while the list is shown; the key is released as soon as the list returns.
  con.set_hot_key(key::F3, [&cx](ui::Console&, const Where&) { print_square_table(cx); });
  // Takes just the first n lines, the ones that the call above has stored.
  ui::pick_list(con, 6, 20, 20, 56, std::vector<std::string>(st.table_lines.begin(), st.table_lines.begin() + n));
  con.set_hot_key(key::F3, {});
}

}  // namespace veldora::stats
