/*
 * Drives geo::locator_calculator with scripted keys on a test screen and reads the results from
 * the screens recorded while it waited for a key. The result box is gone once the calculator
 * returns, so values are taken from the last wait, and the current screen serves to check that
 * everything was put back. Calc does the whole run in its constructor, and the tests then only
 * inspect it.
 */
#include <gtest/gtest.h>

#include "geo/loc_calc.h"
#include "geo/qrb.h"
#include "screen_harness.h"
#include "ui/frame.h"
#include "ui/picture.h"

namespace veldora {
namespace {

using test::attr;
using test::text;

struct Calc {
  test::Harness h;
  state::Session session;
  // Built from session and h.con, so it has to be declared after both: members are initialised in
  // the order of their declaration.
  state::Context cx = state::make_context(session, h.con);
  ui::Screen before;
  bool returned = false;

  Calc(const char* keys, const char* own = "JN58TD") {
    session.station.locator = own;
    ui::paint_log_frame(h.con);
    ui::use_window_colors(h.con);
    // Taken after painting and before the run, as the picture that the calculator has to restore.
    before = h.now();
    returned = h.run(keys, [&] { geo::locator_calculator(cx); });
  }
  // The three values at the "press any key" wait.
  std::string distance() const { return text(h.wait(-1), 15, 59, 4); }
  std::string azimuth() const { return text(h.wait(-1), 16, 59, 4); }
  std::string elevation() const { return text(h.wait(-1), 17, 59, 6); }
};

TEST(LocCalc, ShowsDistanceAzimuthAndElevation) {
  // The sixth character completes the entry, so the one Enter answers the "press any key" wait. A
  // shorter entry needs an Enter of its own first.
  Calc c("\"io91wm\" Enter");
  ASSERT_TRUE(c.returned);
  const auto& s = c.h.wait(-1);
  EXPECT_EQ(text(s, 13, 45, 22), "┌────────────────────┐");
  EXPECT_EQ(text(s, 14, 45, 22), "│ LOCATOR...: IO91WM │");
  EXPECT_EQ(text(s, 15, 45, 22), "│ DISTANCE..:  921   │");
  EXPECT_EQ(text(s, 16, 45, 22), "│ AZIMUTH...:  298   │");
  EXPECT_EQ(text(s, 17, 45, 22), "│ ELEV. MS..:   11.4 │");
  EXPECT_EQ(text(s, 18, 45, 22), "└────────────────────┘");
  const auto win2 = test::colors(ui::scheme::parameter);
  const auto win2b = test::colors(ui::scheme::parameter_block);
  EXPECT_EQ(attr(s, 15, 47), win2.standard);
  // Columns 62 and 64 hold the last digit of the distance and of the elevation, so the values are
  // checked for the block colours and the label at column 47 for the standard ones.
  EXPECT_EQ(attr(s, 15, 62), win2b.standard);
  EXPECT_EQ(attr(s, 17, 64), win2b.standard);
  EXPECT_EQ(text(s, 23, 2, 15), " press any key ");
  EXPECT_EQ(attr(s, 23, 3), test::colors(ui::scheme::error).standard);
  // Any key puts the screen back, in the menu colours.
  EXPECT_EQ(c.h.now(), c.before);
  EXPECT_EQ(c.h.con.colors(), test::colors(ui::scheme::menu));
}

TEST(LocCalc, Entries) {
  // The expected texts are computed for JN58MM, so the first case tests the completion of the
  // square and not the distance formula.
  const std::string jn58 = ui::format_number(geo::qrb("JN58TD", "JN58MM"), "9999");
  const std::string jn58_az = ui::format_number(geo::qtf("JN58TD", "JN58MM"), "9999");
  struct Case {
    const char* keys;
    const char* own;
    std::string distance, azimuth, elevation;
  } cases[] = {
      {"\"jn58\" Enter Enter", "JN58TD", jn58, jn58_az, ""},  // a bare square: its subsquare MM
      {"\"pf95aa\" Enter", "JN58TD", "****", "  92", "-237.2"},  // beyond 9999 km: asterisks
      {"Enter Enter", "JN58TD", "****", " 226", ""},  // the blank entry is computed too
      {"\"jn58\" Enter Enter", "JN58MM", "   0", "   0", "  90.0"},  // 0 km: the limit of ELEV
  };
  for (const auto& c : cases) {
    Calc r(c.keys, c.own);
    EXPECT_EQ(r.distance(), c.distance) << c.keys << " from " << c.own;
    EXPECT_EQ(r.azimuth(), c.azimuth) << c.keys;
    // An empty elevation in the table means that it is not checked for that case.
    if (!c.elevation.empty()) {
      EXPECT_EQ(r.elevation(), c.elevation) << c.keys;
    }
  }
}

TEST(LocCalc, OwnLocatorAndEscShowNothing) {
  // The own locator typed in full ends the calculator without a result. In the last case above,
  // "jn58" becomes the own locator only by completion, and there the zeros are shown.
  for (const char* keys : {"\"jn58td\"", "\"io91\" Esc", "Esc"}) {
    Calc c(keys);
    EXPECT_TRUE(c.returned) << keys;  // no "press any key" wait
    EXPECT_EQ(c.h.now(), c.before) << keys;
    // These eleven columns would hold the label "DISTANCE..:". Blanks at the last wait show that
    // no result was drawn, which the restored screen alone could not prove.
    EXPECT_EQ(text(c.h.wait(-1), 15, 47, 11), "           ") << keys;
  }
}

}  // namespace
}  // namespace veldora
