// The country, square and month tables and the contest evaluation on
// screen, on the statistics file the install step made from the fixture
// log of 1992, or on statistics files made for one case.
#include <gtest/gtest.h>

#include "golden.h"
#include "stat_fixture.h"
#include "stats/contest.h"
#include "stats/country_table.h"
#include "stats/install.h"
#include "stats/month_table.h"
#include "stats/qso_list.h"
#include "stats/square_index.h"
#include "stats/square_table.h"
#include "table/work_areas.h"

namespace veldora::stats {
namespace {

using testing::rec;
using testing::StatDir;

class Tables : public StatDir {
 protected:
  void install_1992() {
    write_log();
    h.run("\"1992\" \"y\" Enter", [&] { install_statistics(cx); });
    ASSERT_TRUE(exists("STAT.DAT"));
  }
  // The list window's rows at the last key wait.
  std::vector<std::string> list_rows(int n) { return rows(h.wait(-1), 6, 5 + n, 20, 36); }
};

const std::vector<std::string> kCountries = {
    "  1) DL      2                    2 ", "  2) G                      3     3 ", "  3) I       1                    1 ",
    "  4) OE                1          1 ", "  5) OK      1                    1 ", "  6) W                            1 ",
};
const std::vector<std::string> kSquares = {
    "   1) FN31                        1 ", "   2) IO91                  3     3 ", "   3) JN45   1                    1 ",
    "   4) JN58   2                    2 ", "   5) JO70   1                    1 ",
};

TEST_F(Tables, TheQsoWhoseCallIsNotInTheLogHasNoRow) {
  install_1992();
  const std::size_t before = h.be.waits().size();
  ASSERT_TRUE(h.run("Enter Esc", [&] { country_table(cx); }));
  // The statistics file cannot tell a call not in the log from a call
  // logged without a WAE code: the note says only what the table did.
  EXPECT_EQ(h.be.waits().at(before).text_at(23, 4, 43), "1 QSOs without WAE country are not counted ");
  EXPECT_EQ(statistics.countries.without_country, 1);
}

TEST_F(Tables, CountryListFrameAndLines) {
  install_1992();
  ASSERT_TRUE(h.run("Enter Esc", [&] { country_table(cx); }));
  const ui::Screen& s = h.wait(-1);
  EXPECT_EQ(s.text_at(3, 19, 39), "╔══════════╤════╤════╤════╤════╤══════╗");
  EXPECT_EQ(s.text_at(4, 19, 39), "║ WAE      │ TR │ AU │ ES │ MS │TOTAL ║");
  EXPECT_EQ(s.text_at(21, 19, 39), "╚═════════════════════════════════════╝");
  EXPECT_EQ(list_rows(6), kCountries);
  EXPECT_EQ(s.text_at(12, 20, 37), std::string(37, ' '));  // nothing below the last line
  EXPECT_EQ(s.text_at(23, 27, 3), "↑ ↓");
  EXPECT_EQ(s.text_at(23, 30, 46), "  <PgUp>  <PgDn>  <F3> - PRINT  <Enter> - exit");
  EXPECT_TRUE(statistics.countries_counted());
  EXPECT_FALSE(statistics.squares_counted());
}

TEST_F(Tables, CountedOnceUntilTheSquareTableUsesTheArrays) {
  install_1992();
  ASSERT_TRUE(h.run("Enter Esc", [&] { country_table(cx); }));
  statistics.countries.qsos.total[0] = 7;
  statistics.countries.without_country = 0;  // a second showing must not count again
  ASSERT_TRUE(h.run("Esc", [&] { country_table(cx); }));
  EXPECT_EQ(list_rows(1)[0], "  1) DL      2                    7 ");
  ASSERT_TRUE(h.run("Esc", [&] { square_table(cx); }));
  EXPECT_TRUE(statistics.squares_counted());
  ASSERT_TRUE(h.run("Enter Esc", [&] { country_table(cx); }));
  EXPECT_EQ(list_rows(1)[0], kCountries[0]);
}

TEST_F(Tables, EveryCountryHasARow) {
  std::vector<StatRecord> rs;
  for (int i = 0; i < 120; ++i) {
    std::string code = "C" + std::to_string(100 + i);
    rs.push_back(rec(code, "X" + std::to_string(i), "JN58AA", "19920101", "SSB", "TR", 10));
  }
  rs.push_back(rec("MM", "GM0AAA/MM", "JN58AA", "19920101", "SSB", "TR", 10));  // maritime mobile: no row
  write_stat(rs);
  ASSERT_TRUE(h.run("End Esc", [&] { country_table(cx); }));
  EXPECT_EQ(h.wait(-1).text_at(20, 20, 36), "120) C219    1                    1 ");
  EXPECT_EQ(h.wait(-1).text_at(6, 20, 36), "106) C205    1                    1 ");
  EXPECT_EQ(statistics.table_lines[119].substr(0, 10), "120) C219 ");
  EXPECT_TRUE(statistics.table_lines[120].empty());
}

TEST_F(Tables, AnEmptyStatisticsFileGivesNoList) {
  write_stat({});
  EXPECT_TRUE(h.run("", [&] { country_table(cx); }));
  EXPECT_TRUE(h.run("", [&] { square_table(cx); }));
}

TEST_F(Tables, WithoutStatisticsFileEveryItemSaysSo) {
  write_log();
  for (auto item : {country_table, square_table, month_table, qso_list, contest_evaluation}) {
    ASSERT_TRUE(h.run("Enter", [&] { item(cx); }));
    EXPECT_EQ(h.wait(-1).text_at(23, 4, 41), "please install a statistics-file before !");
  }
  EXPECT_TRUE(printed().empty());
}

// A statistics file or contest file another program made without one of
// the statistics' fields is refused when it is opened, naming the file
// and the field.
TEST_F(Tables, AStatisticsFileWithoutItsFieldsIsRefusedAtOpen) {
  std::vector<table::FieldDef> no_dist;
  for (const auto& f : schema::kStatFields)
    if (f.name != "DIST") no_dist.push_back(f);
  const testing::Rows rows = {{"DL", "DL1ABC", "JN58TD", "19920101", "SSB", "TR", " "}};
  struct Case {
    const char* file;
    const char* keys;
    void (*item)(state::Context&);
  } cases[] = {{"STAT.DAT", "", country_table},        {"STAT.DAT", "", square_table}, {"STAT.DAT", "Enter", month_table},
               {"STAT.DAT", "Enter Enter", qso_list}, {"STAT.DAT", "", contest_evaluation},    {"STAT_KON.DAT", "", contest_evaluation}};
  for (const auto& c : cases) {
    write_stat({rec("DL", "DL1ABC", "JN58TD", "19920101", "SSB", "TR", 0)});
    std::filesystem::remove("STAT_KON.DAT");
    table::testing::make_table(db, c.file, no_dist, rows);
    statistics.counted = CountedTable::none;
    try {
      h.run(c.keys, [&] { c.item(cx); });
      ADD_FAILURE() << c.file << " " << c.keys << ": not refused";
    } catch (const Error& e) {
      const std::string full = report_full(e.report());
      EXPECT_EQ(full.substr(full.find("open error")),
                std::string("open error ") + c.file + " (wrong fields): has the wrong fields: no numeric field DIST")
          << c.keys;
    }
    EXPECT_EQ(h.be.keys_left(), 0u) << c.keys;
    db.close_all();
  }
}

TEST_F(Tables, SquaresInSquareOrder) {
  install_1992();
  ASSERT_TRUE(h.run("Esc", [&] { square_table(cx); }));
  const ui::Screen& s = h.wait(-1);
  EXPECT_EQ(s.text_at(4, 19, 39), "║ LOCATOR  │ TR │ AU │ ES │ MS │TOTAL ║");
  EXPECT_EQ(list_rows(5), kSquares);
  EXPECT_EQ(s.text_at(23, 30, 48), "  <PgUp>  <PgDn>  <F3> - PRINT    <Enter> - EXIT");
}

// Every worked square of the grid has a row, by field and then square;
// the contest counts only those of the fields IM to LP. A locator without
// a square (no digits, blank) has no row.
TEST_F(Tables, EveryWorkedSquareHasARowAndTheContestCountsImToLp) {
  write_stat({rec("DL", "A1", "JN58TD", "19920101", "SSB", "TR", 1), rec("DL", "A2", "JN58AA", "19920101", "SSB", "F2", 1),
              rec("LA", "A3", "JQ78AA", "19920101", "SSB", "TR", 1), rec("CN", "A4", "JL40AA", "19920101", "SSB", "TR", 1),
              rec("DL", "A5", "JNAB", "19920101", "SSB", "TR", 1), rec("DL", "A6", "", "19920101", "SSB", "TR", 1),
              rec("DL", "A7", "KM78", "19920101", "SSB", "AU", 1), rec("TF", "A8", "HP94AA", "19920101", "CW", "ES", 1),
              rec("EA8", "A9", "IL18", "19920101", "CW", "ES", 1)});
  ASSERT_TRUE(h.run("Esc", [&] { square_table(cx); }));
  EXPECT_EQ(list_rows(6), (std::vector<std::string>{"   1) HP94             1          1 ",
                                                    "   2) IL18             1          1 ",
                                                    "   3) JL40   1                    1 ",
                                                    "   4) JN58   1                    2 ",
                                                    "   5) JQ78   1                    1 ",
                                                    "   6) KM78        1               1 "}));
  ASSERT_TRUE(h.run("\"n\"", [&] { contest_evaluation(cx); }));
  EXPECT_EQ(statistics.contest_squares, 2);
  ASSERT_TRUE(h.run("Esc", [&] { square_table(cx); }));
  EXPECT_EQ(list_rows(6)[0], "   1) HP94             1          1 ");
}

TEST_F(Tables, MonthTable) {
  install_1992();
  ASSERT_TRUE(h.run("Enter Enter", [&] { month_table(cx); }));
  const ui::Screen& s = h.wait(-1);
  EXPECT_EQ(s.text_at(23, 3, 28), "press any key to continue...");
  EXPECT_EQ(s.text_at(4, 1, 78), "║ PROP     │      TR      │    AU     │    ES     │    MS     │     TOTAL    ║");
  // TR: 4 SSB and the FM QSO in its total only; MS 2 CW, 1 SSB; ES 1 SSB;
  // the EME QSO only in the totals. AU stays blank.
  EXPECT_EQ(s.text_at(8, 1, 78), "║      QSOs│    │   4│   5│   │   │   │   │  1│  1│  2│  1│  3│   2│   7│  10║");
  EXPECT_EQ(s.text_at(16, 1, 78), "║ Juli     │         1    │           │           │           │         1    ║");
  EXPECT_EQ(s.text_at(12, 1, 78), "║ März     │              │           │           │      1    │         1    ║");
  EXPECT_EQ(s.text_at(14, 1, 78), "║ Mai      │         1    │           │           │           │         1    ║");
  EXPECT_EQ(s.text_at(13, 1, 78), "║ April    │              │           │           │           │              ║");
  EXPECT_EQ(s.text_at(18, 1, 78), "║ September│              │           │           │           │         1    ║");

  // With a minimum of 500 km every tropo QSO of the fixture (all nearer) is left out.
  ASSERT_TRUE(h.run("\"500\" Enter Enter", [&] { month_table(cx); }));
  const ui::Screen& t = h.wait(-1);
  EXPECT_EQ(t.text_at(8, 1, 78), "║      QSOs│    │    │    │   │   │   │   │  1│  1│  2│  1│  3│   2│   3│   5║");
  EXPECT_EQ(t.text_at(14, 20, 3), "   ");
}

// Digital QSOs raise the all-modes figures of their propagation, month and
// total, and no CW or SSB figure.
TEST_F(Tables, MonthTableCountsDigitalModesInTheAllModesFiguresOnly) {
  write_stat({rec("G", "G4XYZ", "IO91WM", "20230813", "MSK", "MS", 921), rec("OH", "OH2BH", "KP20", "20230813", "FT8", "ES", 1593),
              rec("W", "W1AW", "FN31", "20230813", "Q65", "EM", 6336), rec("DL", "DL1ABC", "JO62", "20230813", "CW", "MS", 502)});
  ASSERT_TRUE(h.run("Enter Enter", [&] { month_table(cx); }));
  const ui::Screen& s = h.wait(-1);
  EXPECT_EQ(s.text_at(8, 1, 78), "║      QSOs│    │    │    │   │   │   │   │   │  1│  1│   │  2│   1│    │   4║");
  EXPECT_EQ(s.text_at(17, 1, 78), "║ August   │              │           │      1    │      2    │         4    ║");
}

TEST_F(Tables, ContestResult) {
  install_1992();
  ASSERT_TRUE(h.run("\"n\"", [&] { contest_evaluation(cx); }));
  const ui::Screen& s = h.wait(-1);
  EXPECT_EQ(s.text_at(11, 3, 72), "║         Results of the DX-Contest of the VHF-DX-Group VORNAST        ║");
  // G4XYZ (921 km, three QSOs) and W1AW are the calls at 500 km or more; four squares.
  EXPECT_EQ(s.text_at(14, 3, 72), "║           2 QSO-Points   x   4 Squares =        8 Totalpoints        ║");
  EXPECT_EQ(s.text_at(23, 4, 38), "do you want to print the contest-log ?");
  EXPECT_EQ(statistics.contest_squares, 4);
  EXPECT_TRUE(statistics.squares_counted());
  EXPECT_TRUE(printed().empty());
  // The square item then shows the table without counting.
  statistics.squares.qsos.total[static_cast<std::size_t>(grid_square("IO91") - 1)] = 9;
  ASSERT_TRUE(h.run("Esc", [&] { square_table(cx); }));
  EXPECT_EQ(list_rows(2)[1], "   2) IO91                  3     9 ");
}

TEST_F(Tables, ContestFileRebuiltWhenMissing) {
  install_1992();
  const std::string installed = table::testing::slurp("STAT_KON.DAT");
  std::filesystem::remove("STAT_KON.DAT");
  ASSERT_TRUE(h.run("\"n\"", [&] { contest_evaluation(cx); }));
  EXPECT_EQ(table::testing::slurp("STAT_KON.DAT"), installed);
  EXPECT_EQ(statistics.dx_calls, 2);
  bool told = false;
  for (const auto& sc : h.be.shown()) told = told || sc.text_at(23, 4, 28) == "creating DX-contest file ...";
  EXPECT_TRUE(told);
}

// The three screens as wholes, from the 1992 fixture log: the country
// list at its key wait, the month table at "press any key", the contest
// box at its print question.
TEST_F(Tables, GoldenScreens) {
  install_1992();
  ASSERT_TRUE(h.run("Enter Esc", [&] { country_table(cx); }));
  test::expect_golden(h.wait(-1), "country_table");
  ASSERT_TRUE(h.run("Enter Enter", [&] { month_table(cx); }));
  test::expect_golden(h.wait(-1), "month_table");
  ASSERT_TRUE(h.run("\"n\"", [&] { contest_evaluation(cx); }));
  test::expect_golden(h.wait(-1), "contest_box");
}

TEST_F(Tables, FiguresTooWideForTheirColumnsAreAsterisks) {
  std::vector<StatRecord> rs(1001, rec("DL", "DL1ABC", "JN58AA", "19920101", "SSB", "TR", 10));
  write_stat(rs);
  ASSERT_TRUE(h.run("Esc", [&] { country_table(cx); }));
  EXPECT_EQ(list_rows(1)[0], "  1) DL    ***                 1001 ");
  ASSERT_TRUE(h.run("Enter Enter", [&] { month_table(cx); }));
  EXPECT_EQ(h.wait(-1).text_at(10, 20, 3), "***");
  EXPECT_EQ(h.wait(-1).text_at(8, 18, 4), "1001");
}

}  // namespace
}  // namespace veldora::stats
