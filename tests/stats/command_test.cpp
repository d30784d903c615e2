// `veldora stats` and `veldora map` on the fixture log: the same tables as
// the screens show after the install step of the same year, without any
// statistics file written; and their refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "base/cp437.h"
#include "cli/commands.h"
#include "stat_fixture.h"
#include "stats/contest.h"
#include "stats/country_table.h"
#include "stats/install.h"
#include "stats/month_table.h"
#include "stats/square_index.h"
#include "stats/square_table.h"

namespace veldora::stats {
namespace {

using testing::StatDir;

// Runs the two commands inside the test process and checks exit status, output lines and error
// text against the screens, literal tables and expected refusals. A test writes a log first, then
// calls stats() or map(), which gather the result in a Run. The commands have to run before the
// install step, because that step writes the files whose absence is checked. no_env replaces the
// environment, so a VELDORA_LOCATOR set on the machine cannot supply the own locator.
std::optional<std::string> no_env(const char*) { return std::nullopt; }

class Command : public StatDir {
 protected:
  struct Run {
    int status;
    std::vector<std::string> lines;
    std::string err;
  };
  // args starts after the word stats; the leading directory is optional, and the tests use both
  // forms.
  Run stats(std::vector<std::string> args) {
    std::ostringstream out, err;
    Run r;
    r.status = cli::run_stats_command(args, out, err, no_env);
    return lines_of(r, out, err);
  }
  Run map(std::vector<std::string> args) {
    std::ostringstream out, err;
    Run r;
    r.status = cli::run_map_command(args, out, err, no_env);
    return lines_of(r, out, err);
  }
  // getline adds no entry for the final newline, but an empty line inside the output stays as an
  // empty string, which the contest CSV check relies on.
  static Run lines_of(Run& r, const std::ostringstream& out, const std::ostringstream& err) {
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) r.lines.push_back(l);
    r.err = err.str();
    return r;
  }
  static std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // rows() gets its last row inclusively, so top 6 and n 6 mean rows 6 to 11. Only the screen's
  // side is trimmed: a blank at the end of a command's line makes the comparison fail.
  std::vector<std::string> screen_rows(int top, int n, int col, int len) {
    std::vector<std::string> out;
    for (const auto& r : rows(h.wait(-1), top, top + n - 1, col, len)) out.push_back(rtrim(r));
    return out;
  }
  // The iterators are not checked, so v must hold at least first + n entries.
  static std::vector<std::string> from(const std::vector<std::string>& v, std::size_t first, std::size_t n) {
    return std::vector<std::string>(v.begin() + static_cast<long>(first), v.begin() + static_cast<long>(first + n));
  }
};

TEST_F(Command, TablesEqualTheScreens) {
  write_log();
  const Run countries = stats({".", "--year", "1992", "--report", "countries", "--locator", "JN58TD"});
  const Run squares = stats({"--year", "1992", "--report", "squares", "--locator", "JN58TD"});
  const Run months = stats({".", "--locator", "JN58TD", "--year", "1992", "--report", "months"});
  const Run contest = stats({".", "--locator", "JN58TD", "--year", "1992", "--report", "contest"});
  for (const Run* r : {&countries, &squares, &months, &contest}) EXPECT_EQ(r->status, 0) << r->err;
  // Nothing of the statistics is written.
  for (const char* f : {"STAT.DAT", "STAT.TMP", "WAE.STA", "LOC.STA", "STAT_KON.DAT", "CALL.IDX"}) EXPECT_FALSE(exists(f)) << f;

  // The keys give the year and the yes, and the last Enter closes the message about the call
  // beyond 4000 km. From here on STAT.DAT and the other files exist.
  h.run("\"1992\" \"y\" Enter", [&] { install_statistics(cx); });
  ASSERT_TRUE(h.run("Enter Esc", [&] { country_table(cx); }));
  ASSERT_EQ(countries.lines.size(), 8u);
  EXPECT_EQ(from(countries.lines, 1, 6), screen_rows(6, 6, 20, 36));
  EXPECT_EQ(countries.lines[7], "1 QSOs without WAE country are not counted (1 of calls not in the log)");

  ASSERT_TRUE(h.run("Esc", [&] { square_table(cx); }));
  ASSERT_EQ(squares.lines.size(), 6u);
  EXPECT_EQ(from(squares.lines, 1, 5), screen_rows(6, 5, 20, 36));

  ASSERT_TRUE(h.run("Enter Enter", [&] { month_table(cx); }));
  // The whole output is compared, so the command may print nothing beyond these 20 rows.
  EXPECT_EQ(months.lines, screen_rows(3, 20, 1, 78));

  // The n declines the printout. Only the result box, the command's first seven lines, is on this
  // screen; the list of calls follows below it in the command's output.
  ASSERT_TRUE(h.run("\"n\"", [&] { contest_evaluation(cx); }));
  EXPECT_EQ(from(contest.lines, 0, 7), screen_rows(10, 7, 3, 72));
}

// A country is blank for a QSO whose call is not in the log, and for a
// call logged without a WAE code (an import that found no prefix for it).
TEST_F(Command, TheNoteSaysWhyCountriesAreBlank) {
  // A copy, so the extra call stays out of the shared fixture. Together with ZZ9ZZZ, which was
  // worked but has no call record, it makes the count 2.
  testing::Rows calls = testing::kCalls;
  calls.push_back({"", "4U1ITU", "", "JN36BK", "19920401", "SSB", "TR", "", ""});
  write_log(calls, testing::kQsos);
  const Run r = stats({"--year", "1992", "--report", "countries", "--locator", "JN58TD"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines.back(),
            "2 QSOs without WAE country are not counted (1 of calls not in the log, 1 of calls logged without one)");
  // Without further QSOs ZZ9ZZZ is gone, but the call record of 4U1ITU counts as a QSO itself, so
  // the total is 1 and the note drops the other reason.
  write_log(calls, {});
  EXPECT_EQ(stats({"--year", "1992", "--report", "countries", "--locator", "JN58TD"}).lines.back(),
            "1 QSOs without WAE country are not counted (1 of calls logged without one)");
}

TEST_F(Command, QsoListAndCsv) {
  write_log();
  // The propagation is given in lower case and still matches the stored MS; the minimum of 900 km
  // keeps the QSOs at 921 km.
  const Run list = stats({"--year", "1992", "--report", "qsos", "--locator", "JN58TD", "--prop", "ms", "--min", "900"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.lines, (std::vector<std::string>{"DATE      CALL       MODE  LOC      QRB PROP", std::string(44, '-'),
                                                  "05.03.92  G4XYZ       CW   IO91WM   921  MS",
                                                  "12.08.92  G4XYZ       SSB  IO91WM   921  MS",
                                                  "13.12.92  G4XYZ       CW   IO91WM   921  MS"}));
  const Run csv = stats({"--year", "1992", "--report", "squares", "--locator", "JN58TD", "--csv"});
  // FN31 has 0 in all four columns and a total of 1, because its QSO was by EME, which has no
  // column.
  EXPECT_EQ(csv.lines, (std::vector<std::string>{"row,SQUARE,TR,AU,ES,MS,TOTAL", "1,FN31,0,0,0,0,1", "2,IO91,0,0,0,3,3",
                                                 "3,JN45,1,0,0,0,1", "4,JN58,2,0,0,0,2", "5,JO70,1,0,0,0,1"}));
  // The contest log, then its result: 2 calls at 500 km or more, 4 squares of IM to LP.
  const Run kon = stats({"--year", "1992", "--report", "contest", "--locator", "JN58TD", "--csv"});
  // A heading, two calls, an empty line, then the result's heading and figures. FN31 lies outside
  // IM to LP, so 4 of the 5 squares count and 2 x 4 gives 8.
  ASSERT_EQ(kon.lines.size(), 6u);
  EXPECT_EQ(kon.lines[1], "1,G4XYZ,1992-03-05,IO91WM,CW,MS,921");
  EXPECT_EQ(from(kon.lines, 3, 3), (std::vector<std::string>{"", "qso_points,squares,total_points", "2,4,8"}));
}

// The country and month tables as CSV: every figure, 0 included, under
// the same columns as the screens; the FM and EME QSOs in the totals only.
TEST_F(Command, CountryAndMonthTablesAsCsv) {
  write_log();
  // The figures can be cross-checked: the months add up to 10; CW 2 and SSB 7 leave 1 for FM; the
  // four propagation columns of ALL add up to 9 and leave 1 for EME. The countries add up to 9, as
  // the QSO without a country is left out, and the CSV carries no note about it.
  struct Case {
    const char* report;
    std::vector<std::string> lines;
  } cases[] = {
      {"countries",
       {"row,WAE,TR,AU,ES,MS,TOTAL", "1,DL,2,0,0,0,2", "2,G,0,0,0,3,3", "3,I,1,0,0,0,1", "4,OE,0,0,1,0,1",
        "5,OK,1,0,0,0,1", "6,W,0,0,0,0,1"}},
      {"months",
       {"month,TR,AU,ES,MS,TOTAL", "1,1,0,0,0,1", "2,1,0,0,0,1", "3,0,0,0,1,1", "4,0,0,0,0,0", "5,1,0,0,0,1",
        "6,0,0,1,0,1", "7,1,0,0,0,1", "8,1,0,0,1,2", "9,0,0,0,0,1", "10,0,0,0,0,0", "11,0,0,0,0,0", "12,0,0,0,1,1",
        "CW,0,0,0,2,2", "SSB,4,0,1,1,7", "ALL,5,0,1,3,10"}},
  };
  for (const auto& c : cases) {
    const Run r = stats({"--year", "1992", "--report", c.report, "--locator", "JN58TD", "--csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines, c.lines) << c.report;
  }
}

// A log of today's modes: every report shows the stored code, and the
// month table counts the digital QSOs in the all-modes figures only.
TEST_F(Command, DigitalModesShowTheirCodeAndCountInTheAllModesFiguresOnly) {
  // Four call records and two QSOs give 6. A QSO row holds no locator and takes the one of its
  // call, so J65 is listed at IO91WM.
  write_log({{"G", "G4XYZ", "", "IO91WM", "20230813", "MSK", "MS", "", ""},
             {"OH", "OH2BH", "", "KP20LF", "20230612", "FT8", "ES", "", ""},
             {"W", "W1AW", "", "FN31PR", "20230101", "Q65", "EM", "", ""},
             {"DL", "DL1ABC", "", "JO62QM", "20230813", "CW", "MS", "", ""}},
            {{"G4XYZ", "20230814", "J65", "MS"}, {"DL1ABC", "20230101", "SSB", "TR"}});
  const Run months = stats({"--year", "2023", "--report", "months", "--locator", "JN58TD", "--csv"});
  ASSERT_EQ(months.status, 0) << months.err;
  // Index 13 skips the heading and twelve months. MSK, FT8, Q65 and J65 are the 4 by which ALL
  // exceeds CW plus SSB; Q65 went by EM and shows in the total alone.
  EXPECT_EQ(from(months.lines, 13, 3),
            (std::vector<std::string>{"CW,0,0,0,1,1", "SSB,1,0,0,0,1", "ALL,1,0,1,3,6"}));
  const Run list = stats({"--year", "2023", "--report", "qsos", "--locator", "JN58TD"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(from(list.lines, 2, 6), (std::vector<std::string>{"01.01.23  DL1ABC      SSB  JO62QM   502  TR",
                                                              "01.01.23  W1AW        Q65  FN31PR  6336  EM",
                                                              "12.06.23  OH2BH       FT8  KP20LF  1593  ES",
                                                              "13.08.23  DL1ABC      CW   JO62QM   502  MS",
                                                              "13.08.23  G4XYZ       MSK  IO91WM   921  MS",
                                                              "14.08.23  G4XYZ       J65  IO91WM   921  MS"}));
  const Run kon = stats({"--year", "2023", "--report", "contest", "--locator", "JN58TD", "--csv"});
  ASSERT_EQ(kon.status, 0) << kon.err;
  // A call enters once, with its first QSO, so the row shows MSK of 13 August and not J65 of the
  // 14th.
  EXPECT_EQ(kon.lines[2], "2,G4XYZ,2023-08-13,IO91WM,MSK,MS,921");
}

// A big log: 1100 calls at 500 km or more in as many squares of IM to LP,
// and 1000 further tropo QSOs of one of them, all in January. Every figure
// is printed whole, the columns as much wider as they need.
TEST_F(Command, FiguresWiderThanTheScreensColumnsArePrintedWhole) {
  testing::Rows calls = {{"G", "G4XYZ", "", "IO91WM", "19920115", "SSB", "TR", "", ""}};
  // Squares that are too near are passed over, so i runs ahead of the size; it also numbers the
  // calls, which keeps them distinct. Skipping IO91 leaves that square to G4XYZ alone.
  for (int i = 1; calls.size() < 1100; ++i) {
    const std::string loc = contest_square_name(i) + "MM";
    if (loc.substr(0, 4) != "IO91" && stat_distance("JN58TD", loc) >= 500)
      calls.push_back({"DL", "DK" + std::to_string(1000 + i), "", loc, "19920115", "CW", "MS", "", ""});
  }
  write_log(calls, testing::Rows(1000, {"G4XYZ", "19920116", "SSB", "TR"}));
  std::map<std::string, Run> out;
  for (const char* report : {"countries", "squares", "months", "contest", "qsos"}) {
    out[report] = stats({"--year", "1992", "--report", report, "--locator", "JN58TD"});
    ASSERT_EQ(out[report].status, 0) << out[report].err;
    // dBASE fills a field with asterisks when its number does not fit, so none may turn up.
    for (const auto& line : out[report].lines) EXPECT_EQ(line.find('*'), std::string::npos) << report << ": " << line;
  }
  // A zero is left blank here, unlike in the CSV. G has 1 call record plus 1000 QSOs, all tropo.
  EXPECT_EQ(from(out["countries"].lines, 0, 3),
            (std::vector<std::string>{" WAE         TR    AU    ES    MS  TOTAL", "  1) DL                      1099  1099",
                                      "  2) G     1001                    1001"}));
  const auto& squares = out["squares"].lines;
  ASSERT_EQ(squares.size(), 1101u);
  EXPECT_EQ(squares[0], " LOCATOR     TR    AU    ES    MS  TOTAL");
  // The row number of IO91 depends on the sorting, so the row is found by name and substr(6) cuts
  // the number off.
  const auto io91 = std::find_if(squares.begin(), squares.end(), [](const std::string& l) { return l.find("IO91") != std::string::npos; });
  ASSERT_NE(io91, squares.end());
  EXPECT_EQ(io91->substr(6), "IO91 1001                    1001");
  // January: 1001 tropo QSOs in a place of 3, every cell one wider.
  const auto& months = out["months"].lines;
  EXPECT_EQ(months[5], "║      QSOs│     │ 1001│ 1001│    │    │    │    │    │    │1099│    │1099│ 1099│ 1001│ 2100║");
  EXPECT_EQ(months[7], "║ Januar   │        1001     │              │              │     1099     │        2100     ║");
  // 1100 squares in a place of 3 widen the result box, the underline
  // stays under the total.
  const auto& contest = out["contest"].lines;
  // The box character takes several bytes in UTF-8, so it is appended in a loop instead of filling
  // a string by count.
  std::string top = "╔";
  for (int i = 0; i < 71; ++i) top += "═";
  EXPECT_EQ(contest[0], top + "╗");
  // G4XYZ scores one point for its 1001 QSOs, so 1099 + 1 calls give 1100 points, and 1100 x 1100
  // is 1210000.
  EXPECT_EQ(contest[4], "║        1100 QSO-Points   x 1100 Squares =  1210000 Totalpoints        ║");
  EXPECT_EQ(contest[5], "║                                           ========                    ║");
  EXPECT_EQ(contest[8], "NR.   CALL         DATE       LOC      MODE   PROP   QRB");
  // The list runs by call and the others start with DK, so G4XYZ comes last.
  EXPECT_EQ(contest.back().substr(0, 12), "1100  G4XYZ ");
}

TEST_F(Command, RefusalsAreOneLineAndStatus2) {
  write_log();
  // Taken from today's date, so the refused year moves along with the calendar.
  const std::string next = std::to_string(Date::today().year() + 1);
  const std::string years = "takes 0 (all years) or a year from 1961 to " + std::to_string(Date::today().year());
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--year", "1992", "--report", "countries"}, "veldora: needs the own locator: give --locator LOC or set VELDORA_LOCATOR\n"},
      {{"--report", "weather", "--locator", "JN58TD"}, "veldora: usage: veldora stats [DIR] --year Y --report countries|squares|months|qsos|contest [--csv]\n"},
      {{"--year", "1960", "--report", "months", "--locator", "JN58TD"}, "veldora: --year " + years + ": 1960\n"},
      {{"--year", next, "--report", "months", "--locator", "JN58TD"}, "veldora: --year " + years + ": " + next + "\n"},
      {{"nowhere", "--report", "months", "--locator", "JN58TD"}, "veldora: cannot read nowhere/CALLS.DAT: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const Run r = stats(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(r.lines.empty());
  }
  // The map takes the years the statistics take.
  const Run m = map({"--svg", "x.svg", "--year", next, "--locator", "JN58TD"});
  EXPECT_EQ(m.status, 2);
  EXPECT_EQ(m.err, "veldora: --year " + years + ": " + next + "\n");
  EXPECT_FALSE(std::filesystem::exists("x.svg"));
  // With CALLS.DAT still in place, the refusal has to name the QSO file.
  std::filesystem::remove("CALLS.QSO");
  const Run r = stats({"--report", "months", "--locator", "JN58TD"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "veldora: cannot read CALLS.QSO: No such file or directory\n");
}

}  // namespace
}  // namespace veldora::stats
