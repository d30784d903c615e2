/*
 * Shows the log's browse on six calls and reads order, current row and colours off the captured
 * screens. SetUp writes the log and opens its tables for each test; browse() puts a sort mode and
 * a test text into the session's selection, runs browse_log with a single Esc and picks the calls
 * from the first screen. The last test gets to the browse through log_menu instead.
 */
#include <gtest/gtest.h>

#include "log/display.h"
#include "log/log_menu.h"
#include "log/selection_state.h"
#include "log_fixture.h"
#include "ui/frame.h"

namespace veldora::logbook {
namespace {

using test::attr;
using test::text;
using testing::kSixCalls;

class Display : public testing::LogDir {
 protected:
  void SetUp() override {
    LogDir::SetUp();
    write_log(kSixCalls);
    ASSERT_TRUE(open_log_tables(cx));
  }
  // The calls the browse shows, top to bottom, and the row of the current one.
  struct Shown {
    std::string calls;
    int current = -1;
  };
  Shown browse(const std::string& sort, const std::string& test) {
    session.log_selection.sort = sort;
    session.log_selection.test = test;
    test::Harness hh;
    state::Context c = state::make_context(session, hh.con, &db);
    // The current row is recognised below by the enhanced colour of the window scheme, so that
    // scheme has to be set before the browse draws.
    ui::use_window_colors(hh.con);
    EXPECT_TRUE(hh.run("Esc", [&] { browse_log(c); }));
    // The screen at the first wait for a key, before the Esc ends the browse.
    const auto& s = hh.wait(0);
    Shown out;
    // Records start at screen row 2, and the first blank call ends the list. The current row is
    // counted from 0, and stays -1 if no listed row is highlighted.
    for (int row = 2; row < 25; ++row) {
      std::string call = table::testing::trimmed(text(s, row, 10, 10));
      if (call.empty()) break;
      out.calls += (out.calls.empty() ? "" : " ") + call;
      if (attr(s, row, 3) == test::colors(ui::scheme::window).enhanced) out.current = row - 2;
    }
    return out;
  }
};

TEST_F(Display, EachSortModeOrdersAsItsIndex) {
  struct Case {
    const char* sort;
    const char* calls;
  } cases[] = {
      {"CALL", "DK0AB DL1ABC G4XYZ I1XYZ IS0AAA OE3ABC"},   // WAE, then call: I before IS
      {"DATE", "I1XYZ G4XYZ OE3ABC DK0AB DL1ABC IS0AAA"},
      {"LOCATOR", "OE3ABC G4XYZ IS0AAA I1XYZ DK0AB DL1ABC"},  // blank first, JN58 before JO62QM
  };
  for (const auto& c : cases) {
    Shown s = browse(c.sort, " ");
    EXPECT_EQ(s.calls, c.calls) << c.sort;
    EXPECT_EQ(s.current, 0) << c.sort;
  }
  // Equal award infos may stand in any order; the filled ones come last.
  Shown dok = browse("AWARD-INFO", " ");
  // The last 12 characters are the two calls with an award info, 5 + 1 + 6. The total of 38 is 33
  // characters of six calls and 5 blanks between them, so none is missing or doubled.
  EXPECT_EQ(dok.calls.substr(dok.calls.size() - 12), "DK0AB DL1ABC");
  EXPECT_EQ(dok.calls.size(), 38u);
}

TEST_F(Display, NoOrderAndNoTestStartsOnTheNewestCall) {
  Shown s = browse(" ", " ");
  EXPECT_EQ(s.calls, "DL1ABC G4XYZ OE3ABC DK0AB I1XYZ IS0AAA");
  EXPECT_EQ(s.current, 5);
  // With a test the browse starts on the first matching call, even though no order is set.
  Shown t = browse("NONE", condition_text(Condition::QSL_CARD, "Y", {}));
  EXPECT_EQ(t.calls, "DL1ABC OE3ABC IS0AAA");
  EXPECT_EQ(t.current, 0);
}

TEST_F(Display, TheTestFiltersTheSortedBrowse) {
  // Same order as the plain LOCATOR sort, less OE3ABC, whose locator is blank.
  EXPECT_EQ(browse("LOCATOR", locator_sort_text()).calls, "G4XYZ IS0AAA I1XYZ DK0AB DL1ABC");
  EXPECT_EQ(browse("DATE", condition_text(Condition::DATE_BEFORE, "", *Date::parse_dmy("01.01.90"))).calls,
            "I1XYZ G4XYZ");
  // No call matches, yet the browse still has to open and take its Esc.
  EXPECT_EQ(browse("CALL", condition_text(Condition::WAE, "XX", {})).calls, "");
}

TEST_F(Display, FromTheMenuOverTheWholeScreenAndBack) {
  // Puts the menu on the entry that opens the browse, so the first Enter is enough.
  session.menus.second_level = 3;
  test::Harness hh;
  state::Context c = state::make_context(session, hh.con, &db);
  hh.run("Enter Down Esc", [&] { log_menu(c); });
  const auto& s = hh.wait(1);
  EXPECT_EQ(text(s, 0, 0, 54), "   WAE  │ CALL       │ NAME           │ LOC    │ DATUM");
  EXPECT_EQ(text(s, 24, 0, 3), "   ");
  EXPECT_EQ(text(s, 2, 10, 10), "DL1ABC    ");
  EXPECT_EQ(text(s, 7, 23, 14), "              ");  // the name of IS0AAA is blank
  const auto win1 = test::colors(ui::scheme::window);
  EXPECT_EQ(attr(s, 0, 0), win1.standard);
  // Six calls from row 2 on put the last one in row 7.
  EXPECT_EQ(attr(s, 7, 3), win1.enhanced);  // the newest call
  EXPECT_EQ(attr(hh.wait(2), 7, 3), win1.enhanced);  // Down stays on the last
  // Back in the menu, with every table closed.
  EXPECT_EQ(text(hh.wait(3), 3, 22, 8), " OUTPUT ");
  EXPECT_EQ(db.table(1), nullptr);
}

}  // namespace
}  // namespace veldora::logbook
