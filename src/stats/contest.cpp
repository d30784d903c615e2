#include "stats/contest.h"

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

std::vector<std::string> contest_result(int DX_CALLS, int SQRS) {
  auto repeat = [](const char* c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += cp437(c);
    return s;
  };
  std::string row14 = cp437("║             QSO-Points   x     Squares =          Totalpoints        ║");
  // The figures stand at columns 12, 32 and 46 of the screen.
  row14.replace(12 - 3, 4, figure(DX_CALLS, 4));
  row14.replace(32 - 3, 3, figure(SQRS, 3));
  row14.replace(46 - 3, 8, figure(static_cast<long>(DX_CALLS) * SQRS, 8));
  return {cp437("╔") + repeat("═", 70) + cp437("╗"),
          cp437("║         Results of the DX-Contest of the VHF-DX-Group VORNAST        ║"),
          cp437("╟") + repeat("─", 70) + cp437("╢"),
          cp437("║") + std::string(70, ' ') + cp437("║"),
          row14,
          cp437("║                                          ========                    ║"),
          cp437("╚") + repeat("═", 70) + cp437("╝")};
}

void print_contest_log(state::Context& cx, const std::vector<StatRecord>& records) {
  if (!cx.printer) return;
  cx.printer->set_margin(10);
  std::vector<std::string> lines;
  lines.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) lines.push_back(contest_line(static_cast<int>(i) + 1, records[i]));
  PageRules rules;
  rules.limit = 66;
  rules.page_gap = 6;
  rules.end_at = 74;
  cx.G.ZEILEN = print_report(*cx.printer,
                             report_header(56, "VHF-DX-GROUP VORNAST     DX-CONTEST-LOG          " + cx.G.MYCALL,
                                           "NR.  CALL         DATE       LOC      MODE   PROP   QRB ", 56),
                             lines, rules);
  cx.G.II = static_cast<int>(records.size()) + 1;
  finish_report(cx);
}

void KON_LOG(state::Context& cx) {
  ui::Proc proc(cx.con, "KON_LOG");
  if (!ui::MELDUNG(cx.con, 3, " ready for printing ? ")) return;
  table::WorkAreas& db = *cx.db;
  db.use(schema::kStatKon.file);
  std::vector<StatRecord> records;
  if (table::Table* t = db.table()) {
    RecordReader reader(*t);
    for (t->go_top(); !t->eof(); t->skip(1)) records.push_back(reader.read());
  }
  db.close();
  print_contest_log(cx, records);
}

void KON_P(state::Context& cx) {
  state::Globals& G = cx.G;
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "KON_P");
  const StatScreen screen(cx);
  if (!screen.ready()) return;
  if (!db.exists(schema::kStatKon.file)) {
    ui::MELDUNG(con, 0, " creating DX-contest file ... ");
    con.flush();
    G.DX_CALLS = build_contest_file(cx, schema::kStat.file, schema::kStatKon.file);
  } else {
    db.use(schema::kStatKon.file);
    G.DX_CALLS = static_cast<int>(db.reccount());
    db.close();
  }
  LOESCHE_TA(cx);
  ui::MELDUNG(con, 0, "calculating the contest-points ... ");
  con.flush();
  G.SQUARE_FLA = true;
  G.WAE_FLAG = false;
  count_squares(cx, 13, 36, 14, 37);
  // Every worked square counts, however many lines a list could hold.
  G.SQRS = square_table_lines(cx, 13, 36, 14, 37);
  con.cursor_on(true);
  const std::vector<std::string> box = contest_result(G.DX_CALLS, G.SQRS);
  for (std::size_t i = 0; i < box.size(); ++i) con.say(10 + static_cast<int>(i), 3, box[i]);
  if (ui::MELDUNG(con, 3, " do you want to print the contest-log ?")) KON_LOG(cx);
}

}  // namespace veldora::stats
