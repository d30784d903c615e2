// The install step on small logs: the records, their order and fields as
// another dBASE reader sees them, the contest file, the year filter, the
// notices, the refusals, and that an interrupted install leaves the old
// statistics whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/dbfread_check.h"
#include "stat_fixture.h"
#include "stats/install.h"
#include "stats/stat_menu.h"
#include "table/faulty_file_system.h"
#include "table/work_areas.h"

namespace veldora::stats {
namespace {

using testing::kCalls;
using testing::kQsos;
using testing::StatDir;
using table::testing::trimmed;

class Install : public StatDir {
 protected:
  // Runs the install step answering the year and "sure ?"; then any key
  // for a closing message.
  bool install(const std::string& year, const std::string& more = "Enter") {
    const std::string ends = year.size() < 4 ? " Enter" : "";
    return h.run("\"" + year + "\"" + ends + " \"y\" " + more, [&] { install_statistics(cx); });
  }
  std::vector<std::string> calls_of(const std::vector<StatRecord>& rs) {
    std::vector<std::string> out;
    for (const auto& r : rs) out.push_back(trimmed(r.call) + "/" + r.datum.ymd());
    return out;
  }
  // Whether a notice was shown, since screen `from` was shown.
  bool notice_shown(const std::string& text, std::size_t from = 0) {
    for (std::size_t i = from; i < h.be.shown().size(); ++i)
      if (h.be.shown()[i].text_at(23, 3, static_cast<int>(text.size())) == text) return true;
    return false;
  }
};

TEST_F(Install, OneYearInTheOrderOfDateCountryCall) {
  write_log();
  table::testing::spit("stat_kon.idx", "left by an old version");
  ASSERT_TRUE(install("1992"));
  const auto rs = read_stat();
  EXPECT_EQ(calls_of(rs), (std::vector<std::string>{"OK1KHL/19920101", "I1XYZ/19920202", "G4XYZ/19920305",
                                                     "ZZ9ZZZ/19920501", "OE3ABC/19920601", "DK0AB/19920702",
                                                     "DL0XX/19920801", "G4XYZ/19920812", "W1AW/19920910",
                                                     "G4XYZ/19921213"}));
  auto find = [&](const std::string& call, const std::string& ymd) {
    return *std::find_if(rs.begin(), rs.end(), [&](const StatRecord& r) { return trimmed(r.call) == call && r.datum.ymd() == ymd; });
  };
  // The call record carries its QSL flag, QSOs a blank one.
  EXPECT_EQ(find("G4XYZ", "19920305").qsl, "Q");
  EXPECT_EQ(find("G4XYZ", "19920812").qsl, " ");
  EXPECT_EQ(find("G4XYZ", "19920812").dist, 921);
  EXPECT_EQ(find("G4XYZ", "19920812").wae, "G    ");
  // A QSO of 1992 with a call first worked in 1991 takes the call's country and locator.
  EXPECT_EQ(find("I1XYZ", "19920202").loc, "JN45AB");
  EXPECT_EQ(find("I1XYZ", "19920202").wae, "I    ");
  // The call not in the log: blank country and locator, distance 0.
  EXPECT_EQ(find("ZZ9ZZZ", "19920501").wae, "     ");
  EXPECT_EQ(find("ZZ9ZZZ", "19920501").loc, "      ");
  EXPECT_EQ(find("ZZ9ZZZ", "19920501").dist, 0);
  EXPECT_TRUE(notice_shown(" record not found !"));
  // Blank locator and the own locator give 0; a bare square is measured to its middle.
  EXPECT_EQ(find("OE3ABC", "19920601").dist, 0);
  EXPECT_EQ(find("DL0XX", "19920801").dist, 0);
  EXPECT_EQ(find("DK0AB", "19920702").loc, "JN58  ");
  EXPECT_EQ(find("DK0AB", "19920702").dist, stat_distance("JN58TD", "JN58"));
  // Beyond 4000 km: told, kept, and the install goes on to the end.
  EXPECT_GT(find("W1AW", "19920910").dist, 4000);
  EXPECT_EQ(h.wait(-1).text_at(23, 3, 35), "invalid Locator: W1AW        FN31PR");
  EXPECT_EQ(h.wait(-1).text_at(3, 55, 12), " YEAR : 1992");

  for (const char* f : {"STAT.DAT", "WAE.STA", "LOC.STA", "STAT_KON.DAT"}) EXPECT_TRUE(exists(f)) << f;
  for (const char* f : {"STAT.TMP", "TEMP.DAT", "STAT.NEW", "WAE.NEW", "LOC.NEW", "STAT_KON.NEW", "stat_kon.idx"})
    EXPECT_FALSE(exists(f)) << f;

  // One contest record per call at 500 km or more: the first in the file's order.
  const auto kon = read_stat(schema::kStatKon.file);
  std::vector<std::string> expected_kon;
  std::set<std::string> seen;
  for (const auto& r : rs)
    if (r.dist >= 500 && seen.insert(r.call).second) expected_kon.push_back(trimmed(r.call) + "/" + r.datum.ymd());
  std::sort(expected_kon.begin(), expected_kon.end());
  EXPECT_EQ(calls_of(kon), expected_kon);
  EXPECT_EQ(statistics.dx_calls, static_cast<int>(kon.size()));
  EXPECT_TRUE(std::find(expected_kon.begin(), expected_kon.end(), "G4XYZ/19920305") != expected_kon.end());
  EXPECT_FALSE(statistics.countries_counted() || statistics.squares_counted());
}

TEST_F(Install, FieldsAsAnotherReaderSeesThem) {
  ASSERT_TRUE(test::dbfread_available()) << "python3-dbfread is not installed (scripts/install-test-deps.sh installs it)";
  write_log();
  ASSERT_TRUE(install("1992"));
  const std::string fields = "WAE:C:5 CALL:C:10 LOC:C:6 DATUM:D:8 MODE:C:3 PROP:C:2 DIST:N:5 QSL:C:1";
  EXPECT_EQ(test::dbfread_summary("STAT.DAT").value_or("unreadable"),
            fields + " | 10 records | OK,OK1KHL,JO70FC,1992-01-01,SSB,TR," +
                std::to_string(stat_distance("JN58TD", "JO70FC")) + ",Q");
  EXPECT_EQ(test::dbfread_summary("STAT_KON.DAT").value_or("unreadable").substr(0, fields.size()), fields);
}

TEST_F(Install, AllYearsAndAYearWithoutQsos) {
  write_log();
  ASSERT_TRUE(install("0"));
  EXPECT_EQ(read_stat().size(), kCalls.size() + kQsos.size());
  EXPECT_EQ(h.wait(-1).text_at(3, 50, 21), "   MAIN-STATISTICS   ");

  ASSERT_TRUE(install("1985", ""));
  EXPECT_TRUE(read_stat().empty());
  EXPECT_TRUE(read_stat(schema::kStatKon.file).empty());
  EXPECT_EQ(statistics.dx_calls, 0);
  EXPECT_TRUE(notice_shown(" no entries in VHF-DX qso-file for this year!"));

  // A year with call records but no further QSO keeps the call records.
  write_log(kCalls, {});
  ASSERT_TRUE(install("1991", ""));
  EXPECT_EQ(calls_of(read_stat()), (std::vector<std::string>{"I1XYZ/19910704"}));
}

// A record is in the year of its date; one without a date is in no year
// and is taken only when all years are.
TEST_F(Install, EachYearTakesTheRecordsOfItsDates) {
  write_log({{"DL", "DL1ABC", "", "JO62QM", "19920301", "SSB", "TR", "", ""},
             {"DL", "DL2ABC", "", "JO62QM", "", "SSB", "TR", "", ""}},
            {{"DL1ABC", "", "CW", "MS"}, {"DL2ABC", "19920401", "CW", "MS"}, {"DL1ABC", "19930101", "CW", "MS"}});
  struct Case {
    const char* year;
    std::vector<std::string> records;
  } cases[] = {{"1992", {"DL1ABC/19920301", "DL2ABC/19920401"}},
               {"1993", {"DL1ABC/19930101"}},
               {"0", {"DL1ABC/        ", "DL2ABC/        ", "DL1ABC/19920301", "DL2ABC/19920401", "DL1ABC/19930101"}}};
  for (const auto& c : cases) {
    ASSERT_TRUE(install(c.year, ""));
    EXPECT_EQ(calls_of(read_stat()), c.records) << c.year;
  }
}

// Only a call record farther than 4000 km is told; 4000 km itself is not.
TEST_F(Install, OnlyACallRecordBeyond4000KmIsTold) {
  struct Case {
    const char* loc;
    bool told;
  } cases[] = {{"GN79SU", false}, {"GN79RX", false}, {"GN79RW", true}};
  for (const auto& c : cases) {
    write_log({{"EA8", "EA8XX", "", c.loc, "19920301", "SSB", "ES", "", ""}}, {});
    const std::size_t from = h.be.shown().size();
    ASSERT_TRUE(install("1992", c.told ? "Enter" : ""));
    EXPECT_EQ(notice_shown("invalid Locator: EA8XX", from), c.told) << c.loc << " " << read_stat().at(0).dist;
  }
  EXPECT_EQ(stat_distance("JN58TD", "GN79RX"), kFarthestUsual);
}

TEST_F(Install, TheYearFieldTakesOnlyYearsOfTheLog) {
  write_log();
  const int next = Date::today().year() + 1;
  struct Case {
    std::string typed;
    bool accepted;
  } cases[] = {{"1960", false}, {std::to_string(next), false}, {"1961", true}, {std::to_string(next - 1), true}};
  for (const auto& c : cases) {
    h.run("\"" + c.typed + "\" Esc", [&] { install_statistics(cx); });
    // A refused year keeps the cursor in the field: Esc then leaves the
    // dialogue; an accepted one reaches "sure ?", where Esc says no.
    const bool asked = h.wait(-1).text_at(23, 3, 6) == "sure ?";
    EXPECT_EQ(asked, c.accepted) << c.typed;
    EXPECT_FALSE(exists("STAT.DAT")) << c.typed;
  }
}

TEST_F(Install, RefusedWithoutOwnLocator) {
  write_log();
  session.station.locator = "      ";
  ASSERT_TRUE(h.run("Enter", [&] { install_statistics(cx); }));
  EXPECT_EQ(h.wait(0).text_at(23, 4, 16), "no own locator: ");
  for (const char* f : {"STAT.DAT", "STAT.TMP", "TEMP.DAT"}) EXPECT_FALSE(exists(f)) << f;
}

// Every failure of the file system during the install, at any step, leaves
// the old STAT.DAT and STAT_KON.DAT as they were or the complete new ones,
// never a part and never none.
TEST_F(Install, AnInterruptedInstallLeavesTheOldStatisticsWhole) {
  write_log();
  ASSERT_TRUE(install("1991", ""));
  const std::string old_stat = table::testing::slurp("STAT.DAT");
  const std::string old_kon = table::testing::slurp("STAT_KON.DAT");
  ASSERT_TRUE(install("1992"));
  const std::string new_stat = table::testing::slurp("STAT.DAT");
  const std::string new_kon = table::testing::slurp("STAT_KON.DAT");
  ASSERT_NE(old_kon, new_kon);
  bool completed = false;
  for (long fail_at = 1; !completed && fail_at < 200; ++fail_at) {
    ASSERT_TRUE(install("1991", ""));
    table::testing::FaultyFileSystem faulty(table::posix_file_system());
    faulty.fail_at = fail_at;
    table::WorkAreas fdb(faulty);
    test::Harness fh;
    fdb.site = table::Site{&fh.con.where};
    state::Context fcx = state::make_context(session, fh.con, &fdb, &printer, &statistics);
    try {
      fh.run("\"1992\" \"y\" Enter", [&] { install_statistics(fcx); });
      completed = !faulty.failed;
    } catch (const Error&) {
    }
    try {
      fdb.close_all();
    } catch (const Error&) {
    }
    const std::string now = table::testing::slurp("STAT.DAT");
    EXPECT_TRUE(now == old_stat || now == new_stat) << "failure at call " << fail_at;
    ASSERT_TRUE(exists("STAT_KON.DAT")) << "failure at call " << fail_at;
    const std::string kon = table::testing::slurp("STAT_KON.DAT");
    EXPECT_TRUE(kon == old_kon || kon == new_kon) << "failure at call " << fail_at;
  }
  EXPECT_TRUE(completed);
}

// A CALLS.DAT that is not a log is refused when the statistics open it,
// before its call index is built on it.
TEST_F(Install, ALogOfOtherFieldsIsRefusedAtOpen) {
  write_log();
  table::testing::make_table(db, schema::kCalls.file, {{"CALL", 'C', 10, 0}, {"NAME", 'C', 14, 0}}, {{"DL1ABC", "HANS"}});
  try {
    h.run("Esc", [&] { statistics_menu(cx); });
    ADD_FAILURE() << "not refused";
  } catch (const Error& e) {
    EXPECT_EQ(report_full(e.report()),
              "Proc OPEN_STAT line 1, open error CALLS.DAT (wrong fields): has the wrong fields: no text field WAE");
  }
  EXPECT_FALSE(exists("CALL.IDX"));
}

TEST_F(Install, UpdFindsTheWholeCall) {
  write_log({{"DL", "DL1ABC", "", "JO62QM", "19920101", "SSB", "TR", "", ""}}, {});
  db.use(schema::kCalls.file);
  db.build_index(schema::kCallIndex.key, schema::kCallIndex.file);
  session.record.call = "DL1ABC";
  EXPECT_TRUE(look_up_country_and_locator(cx));
  EXPECT_EQ(session.record.wae, "DL   ");
  EXPECT_EQ(session.record.locator, "JO62QM");
  session.record.call = "DL1AB";
  EXPECT_FALSE(look_up_country_and_locator(cx));
  EXPECT_EQ(session.record.wae, "     ");
  EXPECT_EQ(session.record.locator, "      ");
  db.close_all();
}

TEST_F(Install, MenuBuildsTheCallIndexOrSaysTheLogIsMissing) {
  ASSERT_TRUE(h.run("Enter", [&] { statistics_menu(cx); }));
  EXPECT_EQ(h.wait(0).text_at(23, 4, 34), "files from your VELDORA not found!");

  write_log();
  ASSERT_FALSE(exists("CALL.IDX"));
  ASSERT_TRUE(h.run("Esc", [&] { statistics_menu(cx); }));
  EXPECT_TRUE(exists("CALL.IDX"));
  EXPECT_EQ(h.wait(-1).text_at(3, 3, 56), " INSTALL    WAE    SQUARE    TABLE    PRINT    KON-STAT ");
  EXPECT_EQ(h.wait(-1).text_at(23, 2, 14), " <ESC> = EXIT ");
}

}  // namespace
}  // namespace veldora::stats
