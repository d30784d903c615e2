#include <gtest/gtest.h>

#include "app/main_program.h"
#include "geo/own_locator.h"
#include "geo/qrb.h"
#include "screen_harness.h"
#include "ui/frame.h"

namespace veldora {
namespace {

using test::text;

// Runs the question on the title screen with the keys; returns the own locator.
std::string ask(test::Harness& h, const char* keys) {
  std::string own_locator = "      ";
  ui::paint_main_frame(h.con);
  h.run(keys, [&] { geo::own_locator_question(h.con, own_locator); });
  return own_locator;
}

TEST(OwnLocator, BoxAndField) {
  test::Harness h;
  ask(h, "");
  const auto& s = h.wait(0);
  EXPECT_EQ(text(s, 10, 30, 21), "┌───────────────────┐");
  EXPECT_EQ(text(s, 11, 30, 21), "│WW-Locator:        │");
  EXPECT_EQ(text(s, 12, 30, 21), "└───────────────────┘");
  EXPECT_EQ(test::attr(s, 11, 31), test::colors(ui::scheme::parameter).standard);
  EXPECT_EQ(test::attr(s, 11, 43), test::colors(ui::scheme::parameter).enhanced);
  EXPECT_EQ(s.cursor_row, 11);
  EXPECT_EQ(s.cursor_col, 43);
}

TEST(OwnLocator, AcceptsOnlyNearLocators) {
  // Neighbouring subsquares at exactly 3499 and 3500 km from JN48OS.
  ASSERT_EQ(geo::qrb("GO85UX", "JN48OS"), 3499);
  ASSERT_EQ(geo::qrb("GO85UW", "JN48OS"), 3500);
  struct Case {
    const char* keys;
    const char* result;  // the own locator afterwards; blanks when the question ended unanswered
    bool ended;
  } cases[] = {
      {"\"jn58td\"", "JN58TD", true},
      {"\"jnab58td\"", "JN58TD", true},  // letters refused in positions 3-4
      {"\"JN48OS\"", "JN48OS", true},
      {"Esc", "      ", true},
      {"\"jn5\" Esc", "      ", true},
      {"\"go85ux\"", "GO85UX", true},
      {"\"go85uw\"", "      ", false},  // 3500 km cannot leave the field
      {"\"go85uw\" Enter Down PgDn", "      ", false},
      {"\"go85uwx\"", "GO85UX", true},    // retyped in place, then it can
      // Only a real locator leaves the field: no blanks, no character outside A-R / A-X.
      {"\"\\n58td\"", "      ", false},
      {"\"jn58\" Enter", "      ", false},
      {"\"jn58\" Enter Esc", "      ", true},  // Esc still leaves it blank
      {"\"sn58td\"", "      ", false},  // S is beyond the field letters
      {"\"jn58tz\"", "      ", false},  // Z is beyond the subsquare letters
      {"\"jn58\" Enter \"td\"", "JN58TD", true},
  };
  for (const auto& c : cases) {
    test::Harness h;
    std::string got = "??????";
    bool ended = h.run(c.keys, [&] {
      got = "      ";
      ui::paint_main_frame(h.con);
      geo::own_locator_question(h.con, got);
    });
    EXPECT_EQ(got, c.result) << c.keys;
    EXPECT_EQ(ended, c.ended) << c.keys;
  }
}

}  // namespace
}  // namespace veldora

namespace veldora {
namespace {

// The start-up asks only while the own locator is blank.
TEST(OwnLocator, StartUpAsksUnlessPreset) {
  struct Case {
    const char* preset;
    const char* keys;
    const char* result;
    bool asked;
  } cases[] = {{"      ", "\"jn58td\"", "JN58TD", true}, {"JO62QM", "", "JO62QM", false}, {"      ", "Esc", "      ", true}};
  for (const auto& c : cases) {
    test::Harness h;
    state::Session session;
    session.station.locator = c.preset;
    state::Context cx = state::make_context(session, h.con);
    app::Subsystems subs;
    subs.own_locator = [](state::Context& x) { geo::own_locator_question(x.con, x.station.locator); };
    h.run(c.keys, [&] { app::start_up(cx, subs); });
    EXPECT_EQ(session.station.locator, c.result) << c.preset << c.keys;
    EXPECT_EQ(!h.be.waits().empty(), c.asked) << c.preset << c.keys;
  }
}

}  // namespace
}  // namespace veldora
