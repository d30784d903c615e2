/*
 * Plays scripted keys to the main menu and checks the screens recorded at each wait for a key.
 * MainRun does the whole run in its constructor, start-up first and then the menu, with subsystems
 * that only note that they were entered. The tests afterwards look back at the screens: wait 0 is
 * the menu before any key, and wait n is what stood there after n keys. The same object also shows
 * the session values left by start-up and whether the menu came to its end.
 */
#include <gtest/gtest.h>

#include "app/main_program.h"
#include "screen_harness.h"
#include "stats/statistics_state.h"
#include "ui/frame.h"

namespace veldora {
namespace {

using test::attr;
using test::text;

struct MainRun {
  test::Harness h;
  state::Session session;
  stats::StatisticsState statistics;
  // Built from the harness, the session and the statistics, so it must be declared after them:
  // members are initialised in the order of declaration.
  state::Context cx = state::make_context(session, h.con, nullptr, nullptr, &statistics);
  std::vector<int> entered;  // subsystems run, in order
  // Stays false when the keys run out while the menu is still waiting.
  bool ended = false;

  explicit MainRun(const char* keys) {
    app::Subsystems subs;
    subs.log_menu = [&](state::Context&) { entered.push_back(1); };
    subs.statistics_menu = [&](state::Context&) { entered.push_back(2); };
    subs.callbook_menu = [&](state::Context&) { entered.push_back(3); };
    ended = h.run(keys, [&] {
      app::start_up(cx, subs);
      app::main_menu(cx, subs);
    });
  }
  // The item highlighted at a key wait: the row whose item is in the window scheme's enhanced colour.
  int highlighted(int wait) const {
    const auto en = test::colors(ui::scheme::window).enhanced;
    // The items stand on every second row: item 1 on row 11, item 4 on row 17. The result is 0 if
    // none is highlighted.
    for (int item = 1; item <= 4; ++item)
      if (attr(h.wait(wait), 9 + 2 * item, 34) == en) return item;
    return 0;
  }
};

TEST(MainMenu, ScreenLayout) {
  MainRun r("");
  const auto& s = r.h.wait(0);
  EXPECT_EQ(text(s, 1, 1, 31), " VELDORA                 v4.01 ");
  EXPECT_EQ(text(s, 10, 33, 14), "╔════════════╗");
  EXPECT_EQ(text(s, 18, 33, 14), "╚════════════╝");
  EXPECT_EQ(text(s, 11, 34, 12), "  VHF-LOG   ");
  EXPECT_EQ(text(s, 13, 34, 12), " STATISTICS ");
  EXPECT_EQ(text(s, 15, 34, 12), "  CALLBOOK  ");
  EXPECT_EQ(text(s, 17, 34, 12), "    EXIT    ");
  EXPECT_EQ(text(s, 12, 34, 12), std::string(12, ' '));
  // The message is centred on 80 columns: 13 characters leave 67, so it starts at column 33.
  EXPECT_EQ(text(s, 23, 33, 13), " VHF Logbook ");
  EXPECT_EQ(attr(s, 12, 40), test::colors(ui::scheme::window).standard);
  EXPECT_EQ(r.highlighted(0), 1);
}

TEST(MainMenu, MessagesFollowTheHighlight) {
  MainRun r("Down Down Down");
  EXPECT_EQ(text(r.h.wait(1), 23, 30, 20), " Statistics Program ");
  EXPECT_EQ(text(r.h.wait(2), 23, 31, 18), " Callbook Program ");
  EXPECT_EQ(text(r.h.wait(3), 23, 28, 24), " Exit the VELDORA       ");
  // The columns left of the message, 2 to 27, must be blank.
  EXPECT_EQ(text(r.h.wait(3), 23, 2, 26), std::string(26, ' '));
}

// Esc only moves the bar to EXIT. Leaving takes Enter and then a yes, and after "n" the menu waits
// again.
TEST(MainMenu, EscHighlightsExitAndEnterAsks) {
  MainRun r("Esc Enter \"n\" Enter \"y\"");
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.highlighted(1), 4);
  EXPECT_EQ(text(r.h.wait(2), 23, 3, 14), "Are you sure ?");
  EXPECT_EQ(text(r.h.wait(2), 23, 29, 3), "Y/N");
  EXPECT_EQ(r.highlighted(3), 4);  // "n" came back with EXIT highlighted
  EXPECT_TRUE(r.entered.empty());
  // The end: start-up colours, cleared screen.
  for (int row = 0; row < 25; ++row) EXPECT_EQ(text(r.h.now(), row, 0, 80), std::string(80, ' '));
  EXPECT_EQ(attr(r.h.now(), 12, 40), r.session.startup_colors.standard);
}

// Enter alone counts as yes and a capital Y or N is taken too. Esc at the question goes back to
// the menu, and the letter e by itself does not end the program.
TEST(MainMenu, ExitQuestionAnswers) {
  struct Case {
    const char* keys;
    bool ended;
  } cases[] = {{"End Enter Enter", true}, {"End Enter \"Y\"", true}, {"End Enter \"N\"", false},
               {"End Enter Esc", false},  {"\"e\"", false}};
  for (const auto& c : cases) {
    MainRun r(c.keys);
    EXPECT_EQ(r.ended, c.ended) << c.keys;
  }
}

TEST(MainMenu, SubsystemsReturnToTheirItem) {
  // Space opens an item as Enter does. The last Enter falls on EXIT, so it adds no fourth entry to
  // the list.
  MainRun r("Space Down Enter Down Enter Down Enter");
  EXPECT_EQ(r.entered, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(r.highlighted(1), 1);  // after VHF-LOG the bar stays on it
  EXPECT_EQ(r.highlighted(3), 2);
  EXPECT_EQ(r.highlighted(5), 3);
}

TEST(MainMenu, StartUpSetsTheGlobals) {
  MainRun r("");
  EXPECT_EQ(r.session.station.locator, "      ");
  EXPECT_EQ(r.session.next_qso.date, Date::today());
  EXPECT_EQ(r.session.record.date, r.session.next_qso.date);
  EXPECT_EQ(r.session.next_qso.mode, "SSB");
  EXPECT_EQ(r.session.record.prop, "TR");
  EXPECT_EQ(r.session.log_selection.sort, " ");
  EXPECT_EQ(r.session.menus.main, 1);
  // Start-up reaches the statistics through the context, so the size shows that the state passed
  // in was set up.
  EXPECT_EQ(r.statistics.table_lines.size(), 600u);
}

}  // namespace
}  // namespace veldora
