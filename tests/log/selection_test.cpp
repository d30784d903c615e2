/*
 * Drives the sort and condition menus of the log with keystrokes and checks the screens and the
 * session they leave behind. Each run gets a new harness, but the session and the work areas
 * belong to the fixture, so a selection made in one run is still in force in the next unless the
 * test resets the session. The key strings open the selection from the log menu, make a choice and
 * often end with the count, so that the panel shows both the condition and how many calls pass it.
 */
#include <gtest/gtest.h>

#include "base/cp437.h"
#include "log/log_menu.h"
#include "log/selection.h"
#include "log/selection_state.h"
#include "log_fixture.h"
#include "ui/frame.h"

namespace veldora::logbook {
namespace {

using test::attr;
using test::text;
using testing::kSixCalls;

// Keys from the log menu, whatever is highlighted.
const std::string kSelect = "Home Right Enter ";
const std::string kCount = "Home Right Right Right Enter ";
const std::string kOutput = "Home Right Right Enter ";
// Kinds count from 1 in menu order: 2 is WAE, 3 CALL, 9 QSL-CARD. End goes to CONDITION, the lower
// of the two entries.
std::string condition(int kind) { return kSelect + "End Enter " + test::choose(kind); }
// Modes count from 1 as well: 1 is NONE, 4 is LOCATOR.
std::string sort(int mode) { return kSelect + "Home Enter " + test::choose(mode); }

class Selection : public testing::LogDir {
 protected:
  void SetUp() override {
    LogDir::SetUp();
    write_log(kSixCalls);
  }
  // Runs the log menu with the keys on a fresh session; the last screen is the menu.
  const ui::Screen& menu(const std::string& keys) {
    // Kept in runs because the screen is returned by reference. The vector holds pointers, so it
    // can grow without moving a harness, and a test may hold screens of several runs at once.
    runs.emplace_back(std::make_unique<test::Harness>());
    test::Harness& hh = *runs.back();
    state::Context c = state::make_context(session, hh.con, &db);
    hh.run(keys, [&] { log_menu(c); });
    return hh.wait(-1);
  }
  std::string panel_condition(const ui::Screen& s) { return table::testing::trimmed(text(s, 8, 54, 24)); }
  // Not trimmed, so the right alignment in five columns is checked too.
  std::string panel_count(const ui::Screen& s) { return text(s, 9, 54, 5); }
  std::vector<std::unique_ptr<test::Harness>> runs;
};

// An input ends by itself once its field is full: the six digits of a date, two letters for
// PROPAGATION and one for QSL-CARD need no Enter, while "dl" in the three columns of WAE does.
TEST_F(Selection, EachConditionKindThroughItsInput) {
  struct Case {
    int kind;
    const char* keys;
    const char* panel;
    const char* count;
  } cases[] = {
      {2, "\"dl\" Enter", "WAE = DL", "    2"},
      {2, "Enter", "WAE =", "    6"},  // an empty value passes every call
      {3, "\"dl\" Enter", "CALL = DL", "    1"},
      {4, "\"010190\"", "DATE BEFORE 01.01.90", "    2"},
      {5, "\"010190\"", "DATE AFTER 01.01.90", "    3"},
      {6, "\"jn\" Enter", "LOCATOR = JN", "    2"},
      {7, "\"es\"", "PROPAGATION = ES", "    2"},
      {8, "\"a\" PgDn", "DOK = A", "    1"},
      {9, "\"y\"", "QSL-CARD = Y", "    3"},
      {9, "Esc Enter \"x\" \"n\"", "QSL-CARD = N", "    3"},  // only Y or N end the input
      {1, "", "NONE", "    6"},
  };
  for (const auto& c : cases) {
    session = state::Session{};
    session.station.locator = "JN58TD";
    const auto& s = menu(condition(c.kind) + c.keys + " " + kCount);
    EXPECT_EQ(panel_condition(s), c.panel) << c.kind << " " << c.keys;
    EXPECT_EQ(panel_count(s), c.count) << c.kind << " " << c.keys;
    EXPECT_EQ(session.log_selection.condition, c.kind);
  }
  // The panel keeps the width of the value: "WAE = " and three blanks.
  session = state::Session{};
  EXPECT_EQ(text(menu(condition(2) + "Enter"), 8, 43, 20), "CONDITION: WAE =    ");
  EXPECT_EQ(session.log_selection.condition_text, "   ");
}

// Typed years 00-60 are 2000-2060: DATE AFTER 01.01.05 means 2005, not 1905.
TEST_F(Selection, DatesAfter1999) {
  write_log({{"DL", "DL1AAA", "", "", "19950610", "SSB", "TR", "", ""},
             {"DL", "DL2BBB", "", "", "20030610", "SSB", "TR", "", ""},
             {"DL", "DL3CCC", "", "", "20100610", "SSB", "TR", "", ""}});
  // The calls are from 1995, 2003 and 2010. After 01.01.05 leaves one, before it the other two.
  // The year 61 is read as 1961, so nothing lies before it; as 2061 it would let all three pass.
  struct Case {
    int kind;
    const char* typed;
    const char* panel;
    const char* count;
  } cases[] = {{5, "010105", "DATE AFTER 01.01.05", "    1"},
               {4, "010105", "DATE BEFORE 01.01.05", "    2"},
               {5, "311299", "DATE AFTER 31.12.99", "    2"},
               {4, "010161", "DATE BEFORE 01.01.61", "    0"}};
  for (const auto& c : cases) {
    session = state::Session{};
    const auto& s = menu(condition(c.kind) + "\"" + c.typed + "\" " + kCount);
    EXPECT_EQ(panel_condition(s), c.panel) << c.typed;
    EXPECT_EQ(panel_count(s), c.count) << c.panel;
  }
  // The last case leaves its date in the session, with the century that the panel does not show.
  EXPECT_EQ(session.log_selection.condition_date, *Date::from_ymd(1961, 1, 1));
}

TEST_F(Selection, QslInputAsksAgainUntilYOrN) {
  menu(condition(9) + "Esc Enter \"x\"");
  // Four inputs so far, each with a blank field, the box drawn again.
  const test::Harness& hh = *runs.back();
  // These are the inputs drawn after Esc, Enter and x.
  for (int i = 1; i <= 3; ++i) {
    const auto& w = hh.wait(-i);
    EXPECT_EQ(text(w, 12, 19, 16), "QSL-CARD······  ");
    EXPECT_EQ(text(w, 11, 37, 1), "┐");
  }
  // The keys ran out before Y or N, so nothing was taken over and the condition is still 1, NONE.
  EXPECT_EQ(session.log_selection.condition, 1);
  EXPECT_TRUE(no_test(session.log_selection.test));
}

// The field starts in column 34, followed by one blank and the border: 34 + 3 + 1 = 38 for WAE.
// QSL-CARD is the exception: its single column would give 36, but the border stands at 37.
TEST_F(Selection, ConditionInputs) {
  struct Case {
    int kind;
    const char* label;
    int right;
    int width;
  } cases[] = {{2, "WAE···········", 38, 3},         {3, "CALL··········", 43, 8},
               {4, "DATE BEFORE···", 43, 8},         {5, "DATE AFTER····", 43, 8},
               {6, "LOCATOR·······", 41, 6},         {7, "PROPAGATION···", 37, 2},
               {8, "AWARD-INFO····", 41, 6},         {9, "QSL-CARD······", 37, 1}};
  const auto win1 = test::colors(ui::scheme::window);
  for (const auto& c : cases) {
    const auto& s = menu(condition(c.kind));
    EXPECT_EQ(text(s, 12, 19, 14), c.label);
    // The middle dot is the code page 437 byte 0xFA.
    EXPECT_EQ(static_cast<unsigned char>(s.row_bytes(12)[32]), 0xFA) << c.label;
    EXPECT_EQ(text(s, 11, 18, 1), "┌");
    EXPECT_EQ(text(s, 11, c.right, 1), "┐") << c.label;
    EXPECT_EQ(text(s, 13, c.right, 1), "┘") << c.label;
    EXPECT_EQ(text(s, 12, c.right, 1), "│") << c.label;
    // Column 33 is the gap after the label. With the check behind the loop, a field one column too
    // wide or too narrow fails.
    EXPECT_EQ(attr(s, 12, 33), win1.standard);
    for (int col = 34; col < 34 + c.width; ++col) EXPECT_EQ(attr(s, 12, col), win1.enhanced) << c.label;
    EXPECT_EQ(attr(s, 12, 34 + c.width), win1.standard) << c.label;
    // Row and column in one number: 1234 is row 12, column 34.
    EXPECT_EQ(s.cursor_row * 100 + s.cursor_col, 12 * 100 + 34);
  }
  // The date starts with the date last confirmed, the texts blank.
  session = state::Session{};
  // Confirming the first date leads back to the log menu, where condition(5) starts. Its input
  // offers 31.12.89 although that was typed for DATE BEFORE.
  const auto& s = menu(condition(4) + "\"311289\"" + condition(5));
  EXPECT_EQ(text(s, 12, 34, 8), "31.12.89");
  const auto& t = menu(condition(3));
  EXPECT_EQ(text(t, 12, 34, 8), "        ");
}

TEST_F(Selection, MenusAndTheirBoxes) {
  const auto& srt = menu(kSelect + "Enter");  // the SORT MODE menu
  // The screen one wait earlier, before Enter opened the sort menu. It must be fetched before the
  // next menu() call, which makes runs.back() another harness.
  const auto& sel = runs.back()->wait(-2);
  EXPECT_EQ(text(sel, 4, 13, 13), "┌───────────┐");
  EXPECT_EQ(text(sel, 5, 13, 13), "│ SORT MODE │");
  EXPECT_EQ(text(sel, 6, 13, 13), "│ CONDITION │");
  EXPECT_EQ(text(sel, 7, 13, 13), "└───────────┘");
  EXPECT_EQ(attr(sel, 5, 14), test::colors(ui::scheme::window).enhanced);
  EXPECT_EQ(text(srt, 6, 15, 15), "┌─────────────┐");
  const char* sorts[] = {" NONE        ", " CALL        ", " DATE        ", " LOCATOR     ", " AWARD-INFO  "};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(text(srt, 7 + i, 16, 13), sorts[i]);
  EXPECT_EQ(text(srt, 12, 15, 15), "└─────────────┘");

  const auto& cnd = menu(kSelect + "End Enter");
  const char* kinds[] = {" NONE        ", " WAE         ", " CALL        ", " DATE BEFORE ", " DATE AFTER  ",
                         " LOCATOR     ", " PROPAGATION ", " AWARD INFO  ", " QSL-CARD    "};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(text(cnd, 7 + i, 16, 13), kinds[i]);
  EXPECT_EQ(text(cnd, 16, 15, 15), "└─────────────┘");
  EXPECT_EQ(attr(cnd, 7, 16), test::colors(ui::scheme::window).enhanced);  // condition-kind is 1
}

// The last path types 31.02.92. A valid date would end the input at its sixth digit and be
// confirmed before Esc arrives; a day that does not exist keeps the input open.
TEST_F(Selection, EscLeavesEverythingAsItWas) {
  const char* paths[] = {"Esc",
                         "Home Enter Esc",
                         "End Enter Esc",
                         "End Enter Home Down Enter Esc",
                         "End Enter Home Down Enter \"dl\" Esc",
                         "End Enter Home Down Down Down Enter \"310292\" Esc"};
  for (const char* keys : paths) {
    session.log_selection.test = condition_text(Condition::CALL, "DL", {});
    session.log_selection.condition = 3;
    session.log_selection.condition_text = "DL      ";
    session.log_selection.condition_date = *Date::from_ymd(1990, 1, 1);
    session.log_selection.sort = "DATE";
    test::Harness hh;
    state::Context c = state::make_context(session, hh.con, &db);
    // selection_menu runs here without log_menu around it, so the test paints the frame itself and
    // copies the screen before the first key.
    ui::paint_log_frame(hh.con);
    ui::use_window_colors(hh.con);
    const ui::Screen before = hh.con.screen();
    // True means the menu returned by itself, so a single Esc is enough from each of these depths.
    EXPECT_TRUE(hh.run(keys, [&] { selection_menu(c); })) << keys;
    EXPECT_EQ(hh.con.screen(), before) << keys;
    EXPECT_EQ(session.log_selection.test, condition_text(Condition::CALL, "DL", {})) << keys;
    EXPECT_EQ(session.log_selection.condition, 3);
    EXPECT_EQ(session.log_selection.condition_text, "DL      ");
    EXPECT_EQ(session.log_selection.condition_date, *Date::from_ymd(1990, 1, 1));
    EXPECT_EQ(session.log_selection.sort, "DATE");
  }
}

TEST_F(Selection, LocatorSortReplacesTheConditionButNotItsPanelText) {
  const auto& s = menu(condition(3) + "\"dl\" Enter " + sort(4) + kCount);
  EXPECT_EQ(text(s, 7, 54, 11), "LOCATOR    ");
  EXPECT_EQ(text(s, 8, 54, 15), "CALL = DL      ");
  EXPECT_EQ(panel_count(s), "    5");  // every call with a locator, not only DL
  // Another sort mode keeps the test; only a new condition replaces it.
  EXPECT_EQ(panel_count(menu(sort(1) + kCount)), "    5");
  // The condition NONE drops the test the locator sort had left, so all six count again.
  EXPECT_EQ(panel_count(menu(condition(1) + kCount)), "    6");
  // After the condition NONE the panel shows nothing for the condition.
  const auto& t = menu(sort(4) + kCount);
  EXPECT_EQ(text(t, 8, 43, 35), "CONDITION:" + std::string(25, ' '));
  EXPECT_EQ(panel_count(t), "    5");
}

TEST_F(Selection, SelectionSurvivesLeavingTheLog) {
  // The two letters fill the field and end the input, so this Esc reaches the log menu and leaves
  // it.
  menu(condition(7) + "\"ms\" Esc");
  EXPECT_EQ(panel_condition(menu("")), "PROPAGATION = MS");
  EXPECT_EQ(panel_count(menu(kCount)), "    1");
}

}  // namespace
}  // namespace veldora::logbook
