// A data directory with a small log for the statistics' tests, a context
// whose console is driven by the scripted back end and whose printer
// writes PRINTER.TXT in that directory.
//
// The own locator is JN58TD. kCalls and kQsos hold a year 1992 with a call
// worked three times in meteor scatter at 921 km (G4XYZ), a call whose
// locator is blank, one that is a bare square, one in the own locator, an
// EME call far beyond 4000 km, a QSO whose call is not in the log, and a
// call of 1991 that was worked again in 1992.
#pragma once

#include <string>
#include <vector>

#include "platform/printer.h"
#include "schema/tables.h"
#include "screen_harness.h"
#include "state/context.h"
#include "stats/statistics_state.h"
#include "stats/stat_record.h"
#include "table/table_fixture.h"

namespace veldora::stats::testing {

using Rows = std::vector<std::vector<std::string>>;

// WAE, CALL, NAME, LOC, DATUM, MODE, PROP, DOK, QSL
inline const Rows kCalls = {
    {"G", "G4XYZ", "JOHN", "IO91WM", "19920305", "CW", "MS", "", "QSL"},
    {"DL", "DL0XX", "", "JN58TD", "19920801", "SSB", "TR", "", ""},
    {"OE", "OE3ABC", "FRANZ", "", "19920601", "SSB", "ES", "", "QSL"},
    {"DL", "DK0AB", "", "JN58", "19920702", "FM", "TR", "A12", ""},
    {"W", "W1AW", "", "FN31PR", "19920910", "SSB", "EM", "", ""},
    {"I", "I1XYZ", "MARIO", "JN45AB", "19910704", "CW", "AU", "", ""},
    {"OK", "OK1KHL", "", "JO70FC", "19920101", "SSB", "TR", "", "QSL"},
};
// CALL, DATUM, MODE, PROP
inline const Rows kQsos = {
    {"G4XYZ", "19920812", "SSB", "MS"},  {"ZZ9ZZZ", "19920501", "SSB", "TR"}, {"I1XYZ", "19920202", "SSB", "TR"},
    {"G4XYZ", "19921213", "CW", "MS"},   {"OK1KHL", "19910405", "CW", "TR"},
};

class StatDir : public table::testing::TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    session.station.locator = "JN58TD";
    session.station.call = "DL0VDA";
    session.startup_colors = h.con.colors();
    db.site = table::Site{&h.con.where};
  }
  void write_log(const Rows& calls = kCalls, const Rows& qsos = kQsos) {
    table::testing::make_table(db, schema::kCalls.file, schema::kCalls.fields, calls);
    table::testing::make_table(db, schema::kQso.file, schema::kQso.fields, qsos);
  }
  // A statistics file made directly, with the given records in this order.
  void write_stat(const std::vector<StatRecord>& records, const std::string& file = schema::kStat.file) {
    Rows rows;
    for (const auto& r : records)
      rows.push_back({r.wae, r.call, r.loc, r.datum.ymd(), r.mode, r.prop, std::to_string(r.dist), r.qsl});
    table::testing::make_table(db, file, schema::kStatFields, rows);
  }
  std::vector<StatRecord> read_stat(const std::string& file = schema::kStat.file) {
    std::vector<StatRecord> out;
    db.use(file);
    if (table::Table* t = db.table()) {
      RecordReader reader(*t);
      for (t->go_top(); !t->eof(); t->skip(1)) out.push_back(reader.read());
    }
    db.close_all();
    return out;
  }
  bool exists(const std::string& name) { return db.exists(name); }
  std::string printed() { return table::testing::slurp("PRINTER.TXT"); }
  // The screen rows of a saved screen, cut to [col, col + len).
  std::vector<std::string> rows(const ui::Screen& s, int top, int bottom, int col, int len) {
    std::vector<std::string> out;
    for (int r = top; r <= bottom; ++r) out.push_back(s.text_at(r, col, len));
    return out;
  }

  test::Harness h;
  state::Session session;
  StatisticsState statistics;
  table::WorkAreas db;
  platform::Printer printer;
  state::Context cx = state::make_context(session, h.con, &db, &printer, &statistics);
};

inline StatRecord rec(std::string wae, std::string call, std::string loc, std::string ymd, std::string mode,
                      std::string prop, int dist) {
  StatRecord r;
  r.wae = padded(wae, 5);
  r.call = padded(call, 10);
  r.loc = padded(loc, 6);
  r.datum = ymd.empty() ? Date() : Date::parse_ymd(ymd).value();
  r.mode = padded(mode, 3);
  r.prop = padded(prop, 2);
  r.dist = dist;
  r.qsl = " ";
  return r;
}

}  // namespace veldora::stats::testing
