// The printed reports, compared with expected printouts: margins 15 and
// then 10, CR LF before every line, pages of 72 lines, the empty lines
// after the last entry, and the page breaks at 59 squares, 59 QSOs and 60
// contest calls.
#include <gtest/gtest.h>

#include "stat_fixture.h"
#include "stats/contest.h"
#include "stats/country_table.h"
#include "stats/install.h"
#include "stats/qso_list.h"
#include "stats/square_index.h"
#include "stats/square_table.h"

namespace veldora::stats {
namespace {

using testing::rec;
using testing::StatDir;

std::string expected(const std::string& name) {
  return table::testing::slurp(std::string(VELDORA_STATS_TEST_DIR) + "/expected/" + name);
}

// Lines as the printer got them: CR LF starts each one.
std::vector<std::string> printed_lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while ((at = bytes.find("\r\n", at)) != std::string::npos) {
    const std::size_t next = bytes.find("\r\n", at + 2);
    out.push_back(bytes.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2));
    at += 2;
  }
  return out;
}

class Printing : public StatDir {
 protected:
  std::vector<StatRecord> squares(int n) {
    std::vector<StatRecord> rs;
    for (int i = 1; i <= n; ++i) rs.push_back(rec("DL", "DL" + std::to_string(i), contest_square_name(i * 7) + "AA", "19920101", "CW", i % 2 ? "TR" : "MS", 100 + i));
    return rs;
  }
};

TEST_F(Printing, CountryTableWithMargin15ThenAfterTheQsoListWithMargin10) {
  write_log();
  h.run("\"1992\" \"y\" Enter", [&] { install_statistics(cx); });
  // F3 in the list, Y to the question, Esc out of the list.
  ASSERT_TRUE(h.run("Enter F3 \"y\" Esc", [&] { country_table(cx); }));
  EXPECT_EQ(printed(), expected("countries.txt"));
  std::filesystem::remove("PRINTER.TXT");

  ASSERT_TRUE(h.run("Enter Enter \"y\"", [&] { qso_list(cx); }));
  EXPECT_EQ(printed(), expected("qso_list_1992.txt"));
  std::filesystem::remove("PRINTER.TXT");
  ASSERT_TRUE(h.run("Enter F3 \"y\" Esc", [&] { country_table(cx); }));
  for (const auto& line : printed_lines(printed())) EXPECT_EQ(line.substr(0, 10), std::string(10, ' '));
  EXPECT_EQ(printed_lines(printed()).size(), 12u);
}

TEST_F(Printing, NoAtTheQuestionPrintsNothing) {
  write_log();
  h.run("\"1992\" \"y\" Enter", [&] { install_statistics(cx); });
  ASSERT_TRUE(h.run("Enter F3 \"n\" Esc", [&] { country_table(cx); }));
  ASSERT_TRUE(h.run("Enter Enter \"n\"", [&] { qso_list(cx); }));
  ASSERT_TRUE(h.run("Esc", [&] { qso_list(cx); }));
  EXPECT_FALSE(exists("PRINTER.TXT"));
}

TEST_F(Printing, SquareTablePages) {
  struct Case {
    int squares;
    std::size_t lines;
  } cases[] = {{59, 74}, {60, 146}};
  for (const auto& c : cases) {
    write_stat(squares(c.squares));
    statistics.counted = CountedTable::none;
    ASSERT_TRUE(h.run("F3 \"y\" Esc", [&] { square_table(cx); }));
    const auto lines = printed_lines(printed());
    EXPECT_EQ(lines.size(), c.lines) << c.squares;
    if (c.squares == 60) {
      EXPECT_EQ(printed(), expected("squares_60.txt"));
      EXPECT_EQ(lines[72].substr(15), "===========================================");
      EXPECT_EQ(lines[78].substr(15, 6), "  60) ");
    }
    std::filesystem::remove("PRINTER.TXT");
  }
}

TEST_F(Printing, QsoListPages) {
  std::vector<StatRecord> rs;
  for (int i = 1; i <= 60; ++i)
    rs.push_back(rec("DL", "DL" + std::to_string(i), i == 3 ? "" : "JO62QM", i == 5 ? "" : "19920101", "SSB", "TR", i == 3 ? 0 : 480 + i));
  write_stat(rs);
  ASSERT_TRUE(h.run("Enter Enter \"y\"", [&] { qso_list(cx); }));
  EXPECT_EQ(printed(), expected("qso_list_60.txt"));
  const auto lines = printed_lines(printed());
  ASSERT_EQ(lines.size(), 79u);  // 6 + 59, 7 empty, 6 + 1, nothing after
  EXPECT_EQ(lines[73].substr(10), "VHF - DX - STATISTICS               QSO-LIST");
  std::filesystem::remove("PRINTER.TXT");

  // 59 fill the first page, and nothing follows them.
  rs.pop_back();
  write_stat(rs);
  ASSERT_TRUE(h.run("Enter Enter \"y\"", [&] { qso_list(cx); }));
  EXPECT_EQ(printed_lines(printed()).size(), 65u);
  EXPECT_EQ(printed(), expected("qso_list_60.txt").substr(0, printed().size()));
  std::filesystem::remove("PRINTER.TXT");

  // "T" is no propagation; a minimum of 500 leaves out the nearer QSOs.
  ASSERT_TRUE(h.run("\"t\" Enter Enter \"y\"", [&] { qso_list(cx); }));
  EXPECT_EQ(printed_lines(printed()).size(), 6u);
  std::filesystem::remove("PRINTER.TXT");
  ASSERT_TRUE(h.run("\"tr\" \"500\" Enter \"y\"", [&] { qso_list(cx); }));
  EXPECT_EQ(printed_lines(printed()).size(), 6u + 40u);  // DL20 to DL59
}

TEST_F(Printing, ContestLogPages) {
  struct Case {
    int calls;
    const char* file;
  } cases[] = {{0, "contest_empty.txt"}, {60, nullptr}, {61, "contest_61.txt"}};
  for (const auto& c : cases) {
    std::vector<StatRecord> rs;
    for (int i = 1; i <= c.calls; ++i)
      rs.push_back(rec("DL", "DL" + std::to_string(1000 + i), "JO62QM", i == 2 ? "" : "19930305", "CW", "MS", 500 + i));
    write_stat(rs, schema::kStatKon.file);
    ASSERT_TRUE(h.run("\"y\"", [&] { print_contest_log(cx); }));
    const auto lines = printed_lines(printed());
    EXPECT_EQ(lines.size(), c.calls <= 60 ? 74u : 146u) << c.calls;
    if (c.file) {
      EXPECT_EQ(printed(), expected(c.file)) << c.calls;
    }
    std::filesystem::remove("PRINTER.TXT");
  }
}

// An EME QSO to the far side of the earth prints its whole distance, under
// "QRB" of both lists.
TEST_F(Printing, AnEmeQsoPrintsItsWholeDistance) {
  const StatRecord eme = rec("VK", "VK2ZAB", "QF56OD", "19920602", "CW", "EM", 16247);
  write_stat({eme});
  write_stat({eme}, schema::kStatKon.file);
  ASSERT_TRUE(h.run("Enter Enter \"y\"", [&] { qso_list(cx); }));
  ASSERT_TRUE(h.run("\"y\"", [&] { print_contest_log(cx); }));
  const auto lines = printed_lines(printed());
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(lines[4].substr(10), "DATE      CALL       MODE  LOC      QRB PROP");
  EXPECT_EQ(lines[6].substr(10), "02.06.92  VK2ZAB      CW   QF56OD 16247  EM");
  EXPECT_EQ(lines[11].substr(10), "NR.  CALL         DATE       LOC      MODE   PROP   QRB ");
  EXPECT_EQ(lines[13].substr(10), "  1  VK2ZAB       02.06.92   QF56OD   CW     EM    16247");
}

// A printer that fails while the contest log goes out is the contest
// log's failure, not the evaluation's.
TEST_F(Printing, APrinterErrorOfTheContestLogNamesItsRoutine) {
  write_stat({rec("G", "G4XYZ", "IO91WM", "19920305", "CW", "MS", 921)});
  std::filesystem::create_directory("PRINTER.TXT");
  printer.where = &h.con.where;
  try {
    h.run("\"y\" \"y\"", [&] { contest_evaluation(cx); });
    ADD_FAILURE() << "the printer error was not reported";
  } catch (const Error& e) {
    EXPECT_EQ(e.report().cls, ErrorClass::printer);
    EXPECT_EQ(e.report().routine, "KON_LOG");
  }
}

}  // namespace
}  // namespace veldora::stats
