// The square check (F6): which friends still need the square of the call
// on screen, with friends' lists as operators make them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "log/friends_needing.h"
#include "log/log_menu.h"
#include "log/square_check.h"
#include "log_fixture.h"
#include "ui/frame.h"

namespace veldora::logbook {
namespace {

using test::attr;
using test::text;
using testing::kSixCalls;

class SquareCheck : public testing::LogDir {
 protected:
  void SetUp() override {
    LogDir::SetUp();
    write_log(kSixCalls);
    ui::paint_log_frame(h.con);
    ui::use_menu_colors(h.con);
    // The call-entry screen has the log open in area 1 on a call.
    ASSERT_TRUE(open_log_tables(cx));
    db.use(schema::kCalls.file, {schema::kCallIndex});
    db.go_to(2);
    // No failure of a friend's file may reach the retry screen.
    db.on_open_error = [](const ErrorReport& r) { FAIL() << "retry screen for " << r.name; };
    session.record.locator = "JN58TD";
  }
  // USERS.DAT with (CALL, LOC) rows, made as a dBASE tool makes it: no index.
  void friends(const std::vector<std::vector<std::string>>& rows) {
    table::testing::make_table(db, schema::kUsers.file, schema::kUsers.fields, rows);
  }
  void squares(const std::string& call, const std::vector<std::string>& worked, int width = 4) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& s : worked) rows.push_back({s});
    table::testing::make_table(db, call + ".SQR", {{"SQR", 'C', width, 0}}, rows);
  }
  // Runs the check; true when it returned by itself.
  bool check(const char* keys = "") {
    return h.run(keys, [&] { square_check(cx); });
  }
  // The lines of the list area, rows 18-20, without trailing blanks.
  static std::vector<std::string> lines(const ui::Screen& s) {
    std::vector<std::string> out;
    for (int row = 18; row <= 20; ++row) out.push_back(table::testing::trimmed(text(s, row, 5, 17)));
    return out;
  }
  // After every check: area 1 current on its record, areas 2 and 3 closed,
  // no line left over.
  void expect_left_clean() {
    EXPECT_EQ(db.selected(), 1);
    EXPECT_EQ(db.recno(), 2u);
    EXPECT_NE(db.table(1), nullptr);
    EXPECT_EQ(db.table(2), nullptr);
    EXPECT_EQ(db.table(3), nullptr);
  }
  // N friends DL01AA, DL02AA ... none of whom has worked anything.
  void many_friends(int n) {
    std::vector<std::vector<std::string>> rows;
    for (int i = n; i >= 1; --i) {  // stored backwards: the index orders them
      const std::string call = (i < 10 ? "DL0" : "DL") + std::to_string(i) + "AA";
      rows.push_back({call, "JO" + std::to_string(10 + i) + "AA"});
      squares(call, {});
    }
    friends(rows);
  }
};

TEST_F(SquareCheck, WithoutAFriendsListNothingHappens) {
  const ui::Screen before = h.now();
  EXPECT_TRUE(check());
  EXPECT_EQ(h.now(), before);
  EXPECT_TRUE(h.be.waits().empty());
  expect_left_clean();
}

TEST_F(SquareCheck, NoFriendNeedsTheSquare) {
  friends({});
  EXPECT_TRUE(check());
  const auto& s = h.now();
  EXPECT_EQ(text(s, 17, 3, 20), "┌SQR NEEDED BY─────┐");
  EXPECT_EQ(text(s, 18, 3, 20), "│                  │");
  EXPECT_EQ(text(s, 21, 3, 20), "└──────────────────┘");
  EXPECT_EQ(attr(s, 17, 4), ui::make_attr(3, 1));  // cyan on blue
  EXPECT_EQ(attr(s, 17, 3), test::colors(ui::scheme::menu).standard);
  EXPECT_EQ(h.con.colors().standard, ui::make_attr(8, 3));  // grey on cyan stays in force
  EXPECT_TRUE(h.be.waits().empty());
  expect_left_clean();
  EXPECT_TRUE(exists(schema::kUsersIndex.file));  // built from the table
}

TEST_F(SquareCheck, TwoFriendsAreListedInCallOrderAndTheCheckReturns) {
  friends({{"OE3ABC", "JN88AB"}, {"DK0XY", "JO40CD"}, {"G4XYZ", "IO91WM"}});
  squares("OE3ABC", {"JN57", "JO62"});
  squares("DK0XY", {"JN58"});  // has it
  squares("G4XYZ", {});        // empty: needs everything
  EXPECT_TRUE(check());
  EXPECT_EQ(lines(h.now()), (std::vector<std::string>{"G4XYZ     IO91WM", "OE3ABC    JN88AB", ""}));
  EXPECT_EQ(attr(h.now(), 18, 5), ui::make_attr(8, 3));
  EXPECT_TRUE(h.be.waits().empty());
  expect_left_clean();
  for (const char* ix : {"OE3ABC.IDX", "DK0XY.IDX", "G4XYZ.IDX"}) EXPECT_TRUE(exists(ix)) << ix;
}

TEST_F(SquareCheck, ThreeFriendsFitTheBoxAFourthMakesItAPickList) {
  struct Case {
    int friends;
    bool list;
  } cases[] = {{3, false}, {4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.friends);
    h.be = {};
    many_friends(c.friends);
    EXPECT_TRUE(check("Enter"));
    EXPECT_EQ(h.be.waits().size(), c.list ? 1u : 0u);
    EXPECT_EQ(h.be.keys_left(), c.list ? 0u : 1u);
    EXPECT_EQ(lines(h.now()), (std::vector<std::string>{"DL01AA    JO11AA", "DL02AA    JO12AA", "DL03AA    JO13AA"}));
    expect_left_clean();
  }
}

TEST_F(SquareCheck, FiveFriendsInAPickListOfThreeRows) {
  many_friends(5);
  EXPECT_TRUE(check("End Enter"));
  ASSERT_EQ(h.be.waits().size(), 2u);
  const auto& first = h.wait(0);
  EXPECT_EQ(lines(first), (std::vector<std::string>{"DL01AA    JO11AA", "DL02AA    JO12AA", "DL03AA    JO13AA"}));
  EXPECT_EQ(attr(first, 18, 5), test::colors(ui::scheme::menu).enhanced);  // the current line
  EXPECT_EQ(text(first, 18, 21, 1), " ");  // the list is 16 columns wide
  EXPECT_EQ(lines(h.wait(1))[2], "DL05AA    JO15AA");
  expect_left_clean();
  EXPECT_TRUE(check("Esc"));
  expect_left_clean();
}

TEST_F(SquareCheck, EveryFriendWhoNeedsTheSquareIsShown) {
  many_friends(25);
  EXPECT_TRUE(check("End Enter"));
  const auto& end = h.wait(1);
  EXPECT_EQ(lines(end), (std::vector<std::string>{"DL23AA    JO33AA", "DL24AA    JO34AA", "DL25AA    JO35AA"}));
  expect_left_clean();
  FriendsNeeding all = friends_needing(cx, "JN58TD");
  EXPECT_EQ(all.lines.size(), 25u);
}

// A friend whose square cannot be looked up is listed with a note, and the
// check goes on with the others: the program never ends over it.
TEST_F(SquareCheck, FriendsWithoutAUsableSquareFileAreListedWithANote) {
  friends({{"DL1ABC/P", "JN58AA"}, {"../X", "JN58AA"}, {"OE3XYZ", "JN88AA"}, {"G4ABC", "IO91AA"},
           {"CALL", "JN58AA"}, {"I1BAD", "JN45AA"}, {"F5OK", "JN18AA"}, {"", "JN58AA"}});
  squares("G4ABC", {"IO91"});        // lacks JN58
  squares("I1BAD", {"JN58"}, 2);     // too narrow for a square
  squares("F5OK", {"JN58"});         // has it
  EXPECT_TRUE(check("Esc"));
  EXPECT_EQ(friends_needing(cx, "JN58TD").lines,
            (std::vector<std::string>{"../X      ?call", "CALL      ?call", "DL1ABC/P  ?call",
                                      "G4ABC     IO91AA", "I1BAD     broken", "OE3XYZ    no SQR"}));
  expect_left_clean();
  EXPECT_FALSE(exists("CALL.SQR"));
  EXPECT_FALSE(std::filesystem::exists("../X.IDX"));
}

TEST_F(SquareCheck, SquareFilesHoldingLocatorsAnswerForTheSquare) {
  friends({{"DL1ABC", "JO62QM"}, {"G4XYZ", "IO91WM"}});
  squares("DL1ABC", {"JN58AA", "JO62QM"}, 6);
  squares("G4XYZ", {"JN57TD", "JN59TD"}, 6);
  EXPECT_EQ(friends_needing(cx, "JN58TD").lines, (std::vector<std::string>{"G4XYZ     IO91WM"}));
  EXPECT_EQ(friends_needing(cx, "JN58  ").lines, (std::vector<std::string>{"G4XYZ     IO91WM"}));
  EXPECT_EQ(friends_needing(cx, "JN57  ").lines, (std::vector<std::string>{"DL1ABC    JO62QM"}));
}

TEST_F(SquareCheck, ADamagedFriendsListIsToldAndTheCheckReturns) {
  table::testing::spit(schema::kUsers.file, std::string(40, '\x03'));
  EXPECT_TRUE(check("Enter"));
  EXPECT_NE(text(h.wait(0), 23, 2, 76).find("open error USERS.DAT"), std::string::npos);
  expect_left_clean();
}

TEST_F(SquareCheck, ABlankLocatorIsAskedFor) {
  friends({{"G4XYZ", "IO91WM"}});
  squares("G4XYZ", {"JN58"});
  session.record.locator = "      ";

  // Esc cancels: nothing is looked up or drawn.
  const ui::Screen before = h.now();
  EXPECT_TRUE(check("\"jn\" Esc"));
  EXPECT_EQ(h.wait(0).cursor_row, 11);
  EXPECT_EQ(h.wait(0).cursor_col, 20);
  EXPECT_EQ(session.record.locator, "      ");
  EXPECT_EQ(text(h.now(), 17, 3, 20), text(before, 17, 3, 20));
  expect_left_clean();

  // A locator the record could not hold is refused; a square is taken.
  EXPECT_TRUE(check("\"jn\" Enter \"5\" Enter Esc"));
  EXPECT_EQ(session.record.locator, "      ");
  EXPECT_TRUE(check("\"jn57\" Enter"));
  EXPECT_EQ(session.record.locator, "JN57  ");
  EXPECT_EQ(lines(h.now())[0], "G4XYZ     IO91WM");

  // A typed locator stays in the record buffer.
  session.record.locator = "      ";
  EXPECT_TRUE(check("\"jn58td\""));
  EXPECT_EQ(session.record.locator, "JN58TD");
  EXPECT_EQ(lines(h.now())[0], "");
  expect_left_clean();
}

// A square file as another dBASE program writes it (python3-dbf), the
// locators in a 6-character field: false when python3-dbf is missing.
bool write_with_dbf(const std::string& file, const std::vector<std::string>& worked) {
  std::string rows;
  for (const auto& w : worked) rows += " " + w;
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys, dbf\n"
      "t = dbf.Table('t.dbf', 'SQR C(6)', dbf_type='db3', codepage='cp437')\n"
      "t.open(dbf.READ_WRITE)\n"
      "for s in sys.argv[1:]: t.append((s,))\n"
      "t.close()\n\"" + rows + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  std::filesystem::rename("t.dbf", file);
  return true;
}

TEST_F(SquareCheck, TheIndexOfASquareFileIsBuiltWhenMissingOrStale) {
  friends({{"DL9XX", "JN49AA"}});
  if (!write_with_dbf("DL9XX.SQR", {"JN58AA", "JO62QM"})) GTEST_SKIP() << "python3-dbf missing";
  EXPECT_TRUE(friends_needing(cx, "JN58TD").lines.empty());
  EXPECT_TRUE(exists("DL9XX.IDX"));
  const std::string built = table::testing::slurp("DL9XX.IDX");

  // Changed by the other program: the index no longer fits and is rebuilt.
  ASSERT_TRUE(write_with_dbf("DL9XX.SQR", {"JO62QM", "IO91WM"}));
  EXPECT_EQ(friends_needing(cx, "JN58TD").lines, (std::vector<std::string>{"DL9XX     JN49AA"}));
  EXPECT_TRUE(friends_needing(cx, "IO91AA").lines.empty());
  EXPECT_NE(table::testing::slurp("DL9XX.IDX"), built);

  // An index the other program made is not ours: rebuilt on the square.
  std::string ndx(512, '\0');
  std::memcpy(ndx.data() + 24, "SQR", 3);
  table::testing::spit("DL9XX.IDX", ndx);
  EXPECT_TRUE(friends_needing(cx, "JO62AB").lines.empty());
  EXPECT_EQ(friends_needing(cx, "JN58TD").lines.size(), 1u);
  expect_left_clean();
}

}  // namespace
}  // namespace veldora::logbook
