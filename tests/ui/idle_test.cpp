// Work between keys: wakes run the idle work and the wait goes on; only a
// quiet wait outside hot-key routines offers its quiet point; a note stands
// until the next key and then gives the row back.
#include <gtest/gtest.h>

#include "screen_harness.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/menu.h"

namespace veldora {
namespace {

using test::text;

TEST(Idle, WakesRunTheWorkAndTheWaitGoesOnQuietOnlyWhereMarked) {
  test::Harness h;
  std::vector<std::string> seen;  // per wake: where it came
  int released = 0, retaken = 0;
  const ui::QuietPoint call_field{[&] { ++released; }, [&] { ++retaken; }};
  h.con.set_idle({{{}, 1000}, [&](ui::Console& c) {
                    const ui::QuietPoint* q = c.quiet_point();
                    seen.push_back(!q ? "busy" : q == &call_field ? "call field" : "menu");
                    if (q && q->release) q->release(), q->retake();
                  }});
  EXPECT_EQ(h.be.wake().period_ms, 1000);
  h.con.set_hot_key(key::F5, [](ui::Console& c, const Where&) { c.wait(); });
  std::string field = "   ";
  int choice = -1;
  int arrived = 0;
  h.be.add("Idle");  // in the menu
  h.be.add_idle([&] { ++arrived; });
  h.be.add("F5 Idle Enter");  // inside a hot-key routine: only gathers
  h.be.add("Enter");          // chooses
  h.be.add("Idle \"ab\" Idle Enter");  // the call field, typing or not
  h.be.add("Idle Enter");              // a form that is not marked
  ASSERT_TRUE(h.run("", [&] {
    {
      ui::Menu m(h.con);
      m.add(3, 3, " ONE ");
      m.add(3, 9, " TWO ");
      ui::QuietWait quiet(h.con);
      choice = m.run(1);
    }
    {
      ui::QuietWait quiet(h.con, &call_field);
      ui::Form f(h.con);
      f.add(4, 20, field, "XXX");
      f.read();
    }
    std::string other = "   ";
    ui::Form f(h.con);
    f.add(5, 20, other, "XXX");
    f.read();
  }));
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(field, "ab ");
  // Each quiet wait runs the work once at its start, then at each wake.
  EXPECT_EQ(seen, (std::vector<std::string>{"menu", "menu", "menu", "busy", "call field", "call field", "call field",
                                            "busy"}));
  EXPECT_EQ(released, 3);
  EXPECT_EQ(retaken, 3);
}

TEST(Idle, ARequestRunsTheWorkBeforeTheNextWaitWaits) {
  test::Harness h;
  int runs = 0;
  h.con.set_idle({{}, [&](ui::Console&) { ++runs; }});
  ASSERT_TRUE(h.run("\"a\" \"b\"", [&] {
    h.con.wait();
    EXPECT_EQ(runs, 0);
    h.con.request_idle();
    h.con.wait();
  }));
  EXPECT_EQ(runs, 1);
}

TEST(Idle, ANoteStandsUntilTheNextKeyAndGivesTheRowBack) {
  test::Harness h;
  h.con.set_color("W/B,N/W");
  h.con.say(23, 2, " <ESC> = EXIT ");
  h.con.say(23, 33, " VHF Logbook ");
  h.con.set_cursor(4, 22);
  const ui::Colors before = h.con.colors();
  const ui::Attr note = test::colors("GR+/B,N/W").standard;
  h.con.set_idle({{}, [&](ui::Console& c) { c.show_note("2 QSOs logged from WSJT-X: SP4XYZ, OH6XYZ", note); }});
  ASSERT_TRUE(h.run("Idle Idle \"x\"", [&] { h.con.wait(); }));
  // At the wait after the second wake: the note, once.
  const ui::Screen& shown = h.wait(2);
  EXPECT_EQ(text(shown, 23, 2, 76), " 2 QSOs logged from WSJT-X: SP4XYZ, OH6XYZ" + std::string(34, ' '));
  EXPECT_EQ(test::attr(shown, 23, 3), note);
  EXPECT_EQ(shown.cursor_row, 4);
  EXPECT_EQ(shown.cursor_col, 22);
  EXPECT_EQ(h.con.colors().standard, before.standard);
  // The key took it down.
  EXPECT_FALSE(h.con.note_shown());
  EXPECT_EQ(text(h.now(), 23, 2, 14), " <ESC> = EXIT ");
  EXPECT_EQ(text(h.now(), 23, 33, 13), " VHF Logbook ");
}

}  // namespace
}  // namespace veldora
