/*
 * Evaluates the contest from two sources: the QSO points are the record count of the contest file,
 * built first when it is missing, and the squares come from a fresh count of the statistics. Both
 * go into the shared statistics state, which is cleared beforehand and then marked as holding
 * squares, and into the result box. The contest log can follow; its records are read completely
 * before printing starts.
 */
#include "stats/contest.h"
#include "stats/statistics_state.h"

#include "base/cp437.h"
#include "platform/printer.h"
#include "schema/tables.h"
#include "stats/country_table.h"
#include "stats/counts.h"
#include "stats/install.h"
#include "stats/printed_report.h"
#include "stats/square_table.h"
#include "stats/stat_screens.h"
#include "table/work_areas.h"
#include "ui/frame.h"
#include "ui/message.h"

namespace veldora::stats {

std::vector<std::string> contest_result(int qso_points, int squares, bool fit) {
  // Every character is converted to its one-byte code page form, so that offsets into the rows
  // equal screen columns counted from the box's left edge.
  auto repeat = [](const char* c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += cp437(c);
    return s;
  };
  std::vector<std::string> rows = {cp437("╔") + repeat("═", 70) + cp437("╗"),
                                   cp437("║         Results of the DX-Contest of the VHF-DX-Group VORNAST        ║"),
                                   cp437("╟") + repeat("─", 70) + cp437("╢"),
                                   cp437("║") + std::string(70, ' ') + cp437("║"),
                                   cp437("║             QSO-Points   x     Squares =          Totalpoints        ║"),
                                   cp437("║                                          ========                    ║"),
                                   cp437("╚") + repeat("═", 70) + cp437("╝")};
  // The figures stand at columns 12, 32 and 46 of the screen (the box
  // starts at column 3) in 4, 3 and 8 places.
  struct Place {
    std::size_t at;
    int places;
    // The product is taken in long, since one factor is cast before the multiplication.
    long value;
  } figures[] = {{12 - 3, 4, qso_points}, {32 - 3, 3, squares}, {46 - 3, 8, static_cast<long>(qso_points) * squares}};
  std::vector<Widening> wider;
  int extra = 0;
  for (const Place& p : figures) {
    // Without fit nothing grows, and figure() fills a place that is too small with asterisks. With
    // fit, 12345 points in 4 places give an extra of 1.
    wider.push_back({p.at, fit ? std::max(0, digits(p.value) - p.places) : 0});
    extra += wider.back().extra;
  }
  // The rows of the figures grow before each figure's place (the underline
  // under the total with it), the others by their last character but the
  // border.
  for (std::size_t r = 0; r < rows.size(); ++r)
    rows[r] = r >= 3 && r <= 5 ? widened(rows[r], wider) : widened(rows[r], {{rows[r].size() - 2, extra}});
  // Widening an earlier place pushes the later ones right. With 12345 points the squares, meant
  // for offset 29, are written at 30, and the total moves by the sum of both earlier extras.
  std::size_t moved = 0;
  for (std::size_t i = 0; i < std::size(figures); ++i) {
    const int width = figures[i].places + wider[i].extra;
    rows[4].replace(figures[i].at + moved, static_cast<std::size_t>(width), figure(figures[i].value, width));
    moved += static_cast<std::size_t>(wider[i].extra);
  }
  return rows;
}

void send_contest_log(state::Context& cx, const std::vector<StatRecord>& records) {
  if (!cx.printer) return;
  cx.printer->set_margin(10);
  std::vector<std::string> lines;
  lines.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) lines.push_back(contest_line(static_cast<int>(i) + 1, records[i]));
  PageRules rules;
  rules.limit = 66;
  rules.page_gap = 6;
  rules.end_at = 74;
  print_report(*cx.printer,
               report_header(56, "VHF-DX-GROUP VORNAST     DX-CONTEST-LOG          " + cx.station.call,
                             "NR.  CALL         DATE       LOC      MODE   PROP   QRB ", 56),
               lines, rules);
  finish_report(cx);
}

void print_contest_log(state::Context& cx) {
  ui::Proc proc(cx.con, "KON_LOG");
  // Asked before the file is opened, so a refusal leaves the work areas as they were.
  if (!ui::message(cx.con, ui::MessageKind::ask_yn, " ready for printing ? ")) return;
  table::WorkAreas& db = *cx.db;
  use_stat_table(cx, schema::kStatKon.file);
  std::vector<StatRecord> records;
  // With no table open the list stays empty, and the report is still sent with its header.
  if (table::Table* t = db.table()) {
    RecordReader reader(*t);
    for (t->go_top(); !t->eof(); t->skip(1)) records.push_back(reader.read());
  }
  // The records are copies in memory by now, so the table need not stay open during printing.
  db.close();
  send_contest_log(cx, records);
}

void contest_evaluation(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "KON_P");
  const StatScreen screen(cx);
  if (!screen.ready()) return;
  StatisticsState& st = *cx.statistics;
  // An existing contest file is taken as it is and only its records are counted; it is built from
  // the statistics file just when it does not exist.
  if (!db.exists(schema::kStatKon.file)) {
    ui::message(con, ui::MessageKind::notice, " creating DX-contest file ... ");
    con.flush();
    st.dx_calls = build_contest_file(cx, schema::kStat.file, schema::kStatKon.file);
  } else {
    use_stat_table(cx, schema::kStatKon.file);
    st.dx_calls = static_cast<int>(db.reccount());
    db.close();
  }
  // Must come before the count below, because it empties the squares stored in the state.
  clear_tables(cx);
  ui::message(con, ui::MessageKind::notice, "calculating the contest-points ... ");
  con.flush();
  st.counted = CountedTable::squares;
  st.squares = count_squares(cx, 13, 36, 14, 37);
  // The table lists every worked square; the contest counts those of the
  // fields IM to LP.
  square_table_lines(cx, 13, 36, 14, 37);
  st.contest_squares = contest_squares(st.squares);
  con.cursor_on(true);
  const std::vector<std::string> box = contest_result(st.dx_calls, st.contest_squares);
  for (std::size_t i = 0; i < box.size(); ++i) con.say(10 + static_cast<int>(i), 3, box[i]);
  // Asked once the box is on the screen; print_contest_log then puts its own question before it
  // prints.
  if (ui::message(con, ui::MessageKind::ask_yn, " do you want to print the contest-log ?")) print_contest_log(cx);
}

}  // namespace veldora::stats
