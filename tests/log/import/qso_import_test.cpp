#include "log/import/qso_import.h"

#include <gtest/gtest.h>

#include "log/adif/adif_fixture.h"

namespace veldora::logbook {
namespace {

using adif::testing::Rows;

class QsoImportTest : public adif::testing::AdifDir {
 protected:
  ImportSettings settings;
  ImportCounts counts;
  void SetUp() override {
    AdifDir::SetUp();
    settings.dir = dir;
    settings.today = *Date::from_ymd(2024, 6, 30);
  }
  static IncomingQso qso(std::string call, const char* ymd, std::string mode = "CW", std::string prop = "MS") {
    IncomingQso q;
    q.call = std::move(call);
    q.date = *Date::parse_ymd(ymd);
    q.mode = std::move(mode);
    q.prop = std::move(prop);
    return q;
  }
};

// A listener hands over one QSO per session, as each one arrives: a QSO
// announced again in a later session is a duplicate.
TEST_F(QsoImportTest, OneQsoPerSessionAndEachAnnouncedOnce) {
  write_log({{"DL", "DL1ABC", "HANS", "JO62QM", "19920101", "SSB", "TR", "B01", "QSL"}}, {});
  IncomingQso first = qso("OH2BH", "20230813");
  first.name = "MARTTI";
  first.locator = "kp20lf";
  IncomingQso again = first;
  again.name = "OTHER";
  const std::vector<std::pair<IncomingQso, Judgement>> steps = {
      {first, Judgement::call_added},
      {again, Judgement::duplicate},
      {qso("OH2BH", "20230814"), Judgement::qso_added},
      {qso("DL1ABC", "19920101", "SSB", "TR"), Judgement::duplicate},
      {qso("DL1ABC", "19920101", "SSB", "ES"), Judgement::qso_added},
  };
  for (const auto& [q, want] : steps) {
    table::WorkAreas db;
    QsoImport session(db, settings, counts);
    EXPECT_EQ(session.add(q), want) << q.call << " " << q.date.ymd();
    session.finish();
  }
  EXPECT_EQ(counts.calls_added, 1);
  EXPECT_EQ(counts.qsos_added, 2);
  EXPECT_EQ(counts.duplicates, 2);
  EXPECT_EQ(rows(schema::kCalls)[1], (std::vector<std::string>{"OH", "OH2BH", "MARTTI", "KP20LF", "20230813", "CW",
                                                               "MS", "", ""}));
  EXPECT_EQ(rows(schema::kQso), (Rows{{"OH2BH", "20230814", "CW", "MS"}, {"DL1ABC", "19920101", "SSB", "ES"}}));
}

// A source that gives everything again, the old QSOs to match() first:
// a QSO written just before a kill (given as new again) is found, a second
// distinct QSO of the same key goes in, and an old QSO the operator has
// deleted since is not written back.
TEST_F(QsoImportTest, OldQsosMatchedFirstLeaveExactlyTheNewOnes) {
  write_log({{"OH", "OH2BH", "", "", "20230813", "CW", "MS", "", ""}},
            {{"OH2BH", "20230813", "CW", "MS"}});
  table::WorkAreas db;
  QsoImport session(db, settings, counts);
  // Given before: the call record's QSO, and one the operator deleted.
  session.match(qso("OH2BH", "20230813"));
  session.match(qso("SP4XYZ", "20230813"));
  // New: the further QSO the log holds already (written before a kill),
  // then another one of that key, then the deleted call's.
  EXPECT_EQ(session.add(qso("OH2BH", "20230813")), Judgement::duplicate);
  EXPECT_EQ(session.add(qso("OH2BH", "20230813")), Judgement::qso_added);
  EXPECT_EQ(session.add(qso("SP4XYZ", "20230813")), Judgement::call_added);
  session.finish();
  EXPECT_EQ(counts.duplicates, 1);
  EXPECT_EQ(rows(schema::kQso).size(), 2u);
  EXPECT_EQ(rows(schema::kCalls).size(), 2u);
}

// What a source hands over unchecked is refused by the session itself.
TEST_F(QsoImportTest, RefusesValuesTheLogCannotHold) {
  write_log({}, {});
  table::WorkAreas db;
  QsoImport session(db, settings, counts);
  const std::vector<std::pair<IncomingQso, std::string>> cases = {
      {qso("DL", "20230813"), "call the log cannot hold (3 to 10 letters, digits or /)"},
      {qso("dl1abc", "20230813"), "call the log cannot hold (3 to 10 letters, digits or /)"},
      {qso("DL1ABC", "20240701"), "date outside 1961 to today"},
      {qso("DL1ABC", "19601231"), "date outside 1961 to today"},
      {qso("DL1ABC", "20230813", "XYZ"), "mode XYZ not in the log"},
      {qso("DL1ABC", "20230813", "CW", "SA"), "propagation SA not in the log"},
  };
  for (const auto& [q, want] : cases) {
    std::string why;
    EXPECT_EQ(session.add(q, &why), Judgement::skipped) << want;
    EXPECT_EQ(why, want);
  }
  IncomingQso no_date = qso("DL1ABC", "20230813");
  no_date.date = Date();
  EXPECT_EQ(session.add(no_date), Judgement::skipped);
  IncomingQso bad_loc = qso("DL1ABC", "20230813");
  bad_loc.locator = "JO62Q";
  EXPECT_EQ(session.add(bad_loc), Judgement::call_added);
  session.finish();
  EXPECT_EQ(counts.skipped_total(), 7);
  EXPECT_EQ(counts.locators_left_blank, 1);
  EXPECT_EQ(rows(schema::kCalls), (Rows{{"DL", "DL1ABC", "", "", "20230813", "CW", "MS", "", ""}}));
}

// The session uses areas 1 and 2 only and leaves them empty, area 1
// current, on its way out; a table of area 3 stays open.
TEST_F(QsoImportTest, LeavesTheWorkAreasAsItFoundThem) {
  write_log({}, {});
  table::WorkAreas db;
  table::testing::make_table(db, at("OTHER.DAT"), schema::kQso.fields, {});
  db.select(3);
  db.use(at("OTHER.DAT"));
  {
    QsoImport session(db, settings, counts);
    session.add(qso("DL1ABC", "20230813"));
  }  // ended without finish()
  EXPECT_EQ(db.selected(), 1);
  EXPECT_EQ(db.table(1), nullptr);
  EXPECT_EQ(db.table(2), nullptr);
  EXPECT_NE(db.table(3), nullptr);
  EXPECT_EQ(rows(schema::kCalls).size(), 1u);

  // A log without its QSO table: the open fails and leaves nothing open.
  std::filesystem::remove(at(schema::kQso.file));
  EXPECT_THROW(QsoImport(db, settings, counts), Error);
  EXPECT_EQ(db.table(1), nullptr);
  EXPECT_EQ(db.table(2), nullptr);
}

}  // namespace
}  // namespace veldora::logbook
