// Contest logs in EDI form into the log, as the contest programs write
// them: the fixture logs of 2 m (mixed modes, a marked duplicate, a
// damaged line, a QSO of the wrong year, lines with a spare ';') and of
// 70 cm, and logs made for one case.
#include "log/edi/edi_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "formats/formats_fixture.h"
#include "log/adif/adif_fixture.h"

namespace veldora::edi {
namespace {

using adif::testing::Rows;

const std::string kFixtures = VELDORA_FORMATS_FIXTURES;
const std::string k144 = kFixtures + "/contest_144.edi", k432 = kFixtures + "/contest_432.edi";

std::string read_fixture(const std::string& path) {
  return formats::testing::fixture(std::filesystem::path(path).filename().string());
}

// A log of one contest: header lines and QSO lines.
std::string edi_log(const std::string& header, const std::vector<std::string>& qsos) {
  std::string s = "[REG1TEST;1]\r\n" + header + "[QSORecords;" + std::to_string(qsos.size()) + "]\r\n";
  for (const std::string& q : qsos) s += q + "\r\n";
  return s + "[END;TEST]\r\n";
}

class EdiImport : public adif::testing::AdifDir {
 protected:
  EdiOptions opt;
  std::map<std::string, std::string> made;  // logs made by a test, by name
  void SetUp() override {
    AdifDir::SetUp();
    opt.dir = dir;
    opt.today = *Date::from_ymd(2024, 6, 30);
  }
  EdiSummary run(const std::vector<std::string>& files) {
    table::WorkAreas db;
    EdiSummary s;
    import_edi(db, files, [&](const std::string& f) { return made.count(f) ? made[f] : read_fixture(f); }, opt, s);
    return s;
  }
  static std::vector<std::string> damaged(const EdiSummary& s) {
    std::vector<std::string> out;
    for (const DamagedLine& d : s.damaged)
      out.push_back(std::filesystem::path(d.file).filename().string() + ":" + std::to_string(d.line) + " " + d.what);
    return out;
  }
};

TEST_F(EdiImport, LogsOfTwoBandsWithMixedModesDuplicatesAndDamage) {
  // OK1KHL is worked already; its first QSO is the contest's first line.
  write_log({{"OK", "OK1KHL", "", "JO60LJ", "20160507", "SSB", "TR", "", ""}}, {});
  const EdiSummary s = run({k144, k432});
  EXPECT_EQ(s.files_taken, 1);
  ASSERT_EQ(s.files_skipped.size(), 1u);
  EXPECT_EQ(s.files_skipped[0].file, k432);
  EXPECT_EQ(s.files_skipped[0].why, "a log of the 70cm band, not 2m (--band 70cm takes it)");
  EXPECT_EQ(s.qso_lines, 10);
  EXPECT_EQ(damaged(s), (std::vector<std::string>{
                            "contest_144.edi:48 mode \"x\" is not a number 0-9",
                            "contest_144.edi:49 date \"150508\" is 2015-05-08, outside the contest's days 2016-05-07 "
                            "to 2016-05-08"}));
  EXPECT_EQ(s.skipped, (std::map<std::string, long>{{"marked as a duplicate in the contest log", 1},
                                                     {"no mode (EDI 0 or none)", 1}}));
  EXPECT_EQ(s.duplicates, 1);
  EXPECT_EQ(s.calls_added, 5);
  // The mixed modes as their received mode: 3 (SSB sent, CW received) is
  // CW, 4 the reverse SSB; 6 FM, 7 RTTY. Every QSO is tropo. (The WAE
  // codes are those of the fixture's few prefixes, which give OE, OK and SP
  // the code of OH or SM by their first letter.)
  EXPECT_EQ(rows(schema::kCalls), (Rows{{"OK", "OK1KHL", "", "JO60LJ", "20160507", "SSB", "TR", "", ""},
                                        {"DL", "DL2XYZ/P", "", "JN59BD", "20160507", "CW", "TR", "", ""},
                                        {"SM", "SP9ABC", "", "JO90KE", "20160507", "CW", "TR", "", ""},
                                        {"", "HG1XYZ", "", "JN87AB", "20160507", "FM", "TR", "", ""},
                                        {"OH", "OE5XYZ", "", "JN78", "20160507", "SSB", "TR", "", ""},
                                        {"", "9A2XY/M", "", "JN85", "20160508", "RTY", "TR", "", ""}}));
  EXPECT_TRUE(rows(schema::kQso).empty());

  // The 70 cm log when --band says so (into a log of that band); a line
  // ended by a spare ';' is a whole line. The same files again add nothing.
  write_log({}, {});
  opt.band = "70cm";
  opt.prop = "MS";
  const EdiSummary uhf = run({k432});
  EXPECT_EQ(damaged(uhf), (std::vector<std::string>{"contest_432.edi:11 no call"}));
  EXPECT_EQ(rows(schema::kCalls), (Rows{{"OH", "OK2KKW", "", "JN99AX", "20160507", "SSB", "MS", "", ""},
                                        {"OH", "OE3XUA/P", "", "JN88EE", "20160507", "CW", "MS", "", ""},
                                        {"DL", "DK0BN", "", "JO30LJ", "20160508", "SSB", "MS", "", ""},
                                        {"", "PA3ABC", "", "JO21", "20160508", "SSB", "MS", "", ""}}));
  const EdiSummary again = run({k432});
  EXPECT_EQ(again.duplicates, 4);
  EXPECT_EQ(again.calls_added + again.qsos_added, 0);
}

// The two-digit year is read by the century rule and must fall on the
// contest's days; a worked call gets further QSOs, another file the next.
TEST_F(EdiImport, TheCenturyRuleAndTheContestsDays) {
  write_log({}, {});
  made["1995.edi"] = edi_log("PBand=144 MHz\r\nTDate=19950506;19950507\r\n",
                             {"950506;1400;DL1ABC;1;59;001;59;001;;JO62QM;500;;;;",
                              "950507;0800;DL1ABC;2;599;002;599;010;;JO62QM;500;;;;",
                              "950508;0000;DL1ABC;2;599;003;599;011;;JO62QM;500;;;;",  // the day after
                              "050506;1400;DL1ABC;2;599;004;599;012;;JO62QM;500;;;;"}); // 2005
  made["2005.edi"] = edi_log("TDate=20050507\r\nPBand=145 MHz\r\n", {"050507;1400;dl1abc;1;59;001;59;001;;jo62qm;500"});
  const EdiSummary s = run({"1995.edi", "2005.edi"});
  EXPECT_EQ(damaged(s), (std::vector<std::string>{
                            "1995.edi:7 date \"950508\" is 1995-05-08, outside the contest's days 1995-05-06 to 1995-05-07",
                            "1995.edi:8 date \"050506\" is 2005-05-06, outside the contest's days 1995-05-06 to "
                            "1995-05-07"}));
  EXPECT_EQ(rows(schema::kCalls), (Rows{{"DL", "DL1ABC", "", "JO62QM", "19950506", "SSB", "TR", "", ""}}));
  EXPECT_EQ(rows(schema::kQso), (Rows{{"DL1ABC", "19950507", "CW", "TR"}, {"DL1ABC", "20050507", "SSB", "TR"}}));
}

TEST_F(EdiImport, FilesThatCannotBeTakenAreNamedWithTheReason) {
  write_log({}, {});
  const std::string qso = "160507;1402;OK1KHL;1;59;001;59;023;;JO60LJ;501";
  made["no-pband.edi"] = edi_log("TDate=20160507\r\n", {qso});
  made["odd-pband.edi"] = edi_log("PBand=2 Meter\r\nTDate=20160507\r\n", {qso});
  made["no-tdate.edi"] = edi_log("PBand=144 MHz\r\n", {qso});
  made["bad-tdate.edi"] = edi_log("PBand=144 MHz\r\nTDate=20160508;20160507\r\n", {qso});
  made["log.adi"] = "<CALL:6>OK1KHL<EOR>\n";
  made["copy.edi"] = read_fixture(k144);
  const EdiSummary s = run({k144, "no-pband.edi", "odd-pband.edi", "no-tdate.edi", "bad-tdate.edi", "log.adi", "copy.edi"});
  std::vector<std::string> skipped;
  for (const SkippedFile& f : s.files_skipped) skipped.push_back(f.file + ": " + f.why);
  EXPECT_EQ(skipped, (std::vector<std::string>{
                         "no-pband.edi: no PBand (--band says which it is)",
                         "odd-pband.edi: PBand \"2 Meter\" names no band (--band says which it is)",
                         "no-tdate.edi: no TDate",
                         "bad-tdate.edi: TDate \"20160508;20160507\" is not the days YYYYMMDD;YYYYMMDD",
                         "log.adi: not an EDI log: no [REG1TEST;1] line",
                         "copy.edi: the same log as " + k144}));
  EXPECT_EQ(s.files_taken, 1);
  // Given the band, a log without a PBand that names one is taken as it.
  opt.band_given = true;
  const EdiSummary given = run({"no-pband.edi", "odd-pband.edi"});
  EXPECT_EQ(given.files_taken, 2);
  EXPECT_EQ(given.duplicates, 1) << "OK1KHL of the first run";
  EXPECT_EQ(given.qsos_added, 1) << "the second file's QSO is another one";
}

TEST_F(EdiImport, ADryRunJudgesAlikeAndWritesNothing) {
  write_log({}, {});
  const std::string calls = table::testing::slurp(at("CALLS.DAT")), qsos = table::testing::slurp(at("CALLS.QSO"));
  opt.dry_run = true;
  const EdiSummary dry = run({k144});
  EXPECT_EQ(table::testing::slurp(at("CALLS.DAT")), calls);
  EXPECT_EQ(table::testing::slurp(at("CALLS.QSO")), qsos);
  EXPECT_FALSE(std::filesystem::exists(at("CALL.IDX")));
  opt.dry_run = false;
  const EdiSummary real = run({k144});
  EXPECT_EQ(dry.calls_added, real.calls_added);
  EXPECT_EQ(dry.skipped, real.skipped);
  EXPECT_EQ(damaged(dry), damaged(real));
  EXPECT_EQ(real.calls_added, 6);
}

// The Nth change of a file fails, for every N until an import runs
// through: the tables then hold whole records, as many as the summary
// counts, and a second import completes the log. So with the indexes
// following each call and with them built at the end (many QSOs told for
// a small log); the indexes are right afterwards either way.
TEST_F(EdiImport, AFailedImportLeavesWholeRecordsAndASecondRunCompletesTheLog) {
  const std::string header = "PBand=144 MHz\r\nTDate=19950506;19950507\r\n";
  made["1.edi"] = edi_log(header, {"950506;1400;DL1ABC;1;59;001;59;001;;JO62QM;500",
                                   "950506;1410;G4XYZ;2;599;002;599;002;;IO91WM;900",
                                   "950507;0800;DL1ABC;2;599;003;599;003;;JO62QM;500"});
  made["2.edi"] = edi_log(header, {"950506;1500;SM5XYZ;1;59;001;59;001;;JO89AA;1100",
                                   "950507;0900;G4XYZ;1;59;002;59;002;;IO91WM;900"});
  const auto read = [&](const std::string& f) { return made[f]; };
  for (const long told : {0L, 100L}) {
    SCOPED_TRACE(std::to_string(told) + " QSOs told");
    opt.expected_qsos = told;
    write_log({}, {});
    EdiSummary s;
    each_failing_write([&](table::WorkAreas& db) { import_edi(db, {"1.edi", "2.edi"}, read, opt, s = {}); }, [&](long n) {
      EXPECT_EQ(rows(schema::kCalls).size(), static_cast<std::size_t>(s.calls_added)) << "run " << n;
      EXPECT_EQ(rows(schema::kQso).size(), static_cast<std::size_t>(s.qsos_added)) << "run " << n;
      for (const auto& r : rows(schema::kCalls)) EXPECT_TRUE(r[4].size() == 8 && r[5].size() >= 2) << "run " << n;
      const EdiSummary again = run({"1.edi", "2.edi"});
      EXPECT_EQ(rows(schema::kCalls).size(), 3u) << "run " << n;
      EXPECT_EQ(rows(schema::kQso).size(), 2u) << "run " << n;
      EXPECT_EQ(again.duplicates + again.calls_added + again.qsos_added, 5) << "run " << n;
    });
    expect_indexes_in_order();
  }
}

}  // namespace
}  // namespace veldora::edi
