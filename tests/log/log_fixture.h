// A data directory with a small log for the log's tests: CALLS.DAT with
// the rows a test gives, an empty CALLS.QSO and a tiny prefix table, and a
// context whose console is driven by the scripted back end.
#pragma once

#include <string>
#include <vector>

#include "state/context.h"
#include "schema/tables.h"
#include "screen_harness.h"
#include "stats/statistics_state.h"
#include "table/table_fixture.h"

namespace veldora::logbook::testing {

using Rows = std::vector<std::vector<std::string>>;

// WAE, CALL, NAME, LOC, DATUM, MODE, PROP, DOK, QSL in that order.
inline const Rows kSixCalls = {
    {"DL", "DL1ABC", "HANS", "JO62QM", "19920101", "SSB", "TR", "B01", "QSL"},
    {"G", "G4XYZ", "JOHN", "IO91WM", "19891231", "CW", "MS", "", ""},
    {"OE", "OE3ABC", "FRANZ", "", "19900101", "SSB", "ES", "", "QSL"},
    {"DL", "DK0AB", "", "JN58", "19900102", "FM", "TR", "A12", ""},
    {"I", "I1XYZ", "MARIO", "JN45AB", "19850704", "CW", "AU", "", ""},
    {"IS", "IS0AAA", "", "JM49OF", "19930615", "SSB", "ES", "", "QSL"},
};

class LogDir : public table::testing::TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    session.station.locator = "JN58TD";
    session.startup_colors = h.con.colors();
  }
  void write_log(const Rows& calls, bool with_qso = true) {
    table::testing::make_table(db, schema::kCalls.file, schema::kCalls.fields, calls);
    if (with_qso) table::testing::make_table(db, schema::kQso.file, schema::kQso.fields, {});
    table::testing::make_table(db, schema::kPrefix.file, schema::kPrefix.fields, {{"DL", "DL"}, {"G", "G"}});
  }
  bool exists(const std::string& name) { return db.exists(name); }

  test::Harness h;
  state::Session session;
  // The statistics' own lines, which no step of the log may touch.
  stats::StatisticsState statistics;
  table::WorkAreas db;
  state::Context cx = state::make_context(session, h.con, &db, nullptr, &statistics);
};

}  // namespace veldora::logbook::testing
