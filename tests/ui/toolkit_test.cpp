/*
 * Checks the layer beneath menus and forms: colour strings and number pictures as plain
 * conversions, then frames, message boxes and saved screen contents by reading cells back from the
 * harness's screen. Where a test needs a known background, it paints a frame first, which also
 * leaves the menu colours in force. That gives a message box a row and colours to put back, and
 * the tests compare both after it has returned.
 */
#include <gtest/gtest.h>

#include "screen_harness.h"
#include "ui/frame.h"
#include "ui/message.h"
#include "ui/picture.h"

namespace veldora {
namespace {

using test::attr;
using test::colors;
using test::text;
using ui::make_attr;

// make_attr takes the foreground, then the background, and "+" adds 8 to the foreground, so GR+ is
// 6 + 8 = 14. Letters count in either case and a missing foreground is 0. With only one pair
// given, enhanced comes out as 0 on 7, which is also the value passed in as its default.
TEST(ColorString, ParsesPairsAndBrightness) {
  struct Case {
    const char* text;
    ui::Attr standard, enhanced;
  } cases[] = {
      {"N/BG,W+/B", make_attr(0, 3), make_attr(15, 1)},
      {"W+/RB,R/W", make_attr(15, 5), make_attr(4, 7)},
      {"R/W+", make_attr(12, 7), make_attr(0, 7)},  // "+" after the background brightens the foreground
      {"/w", make_attr(0, 7), make_attr(0, 7)},
      {"BG/B", make_attr(3, 1), make_attr(0, 7)},
      {"N+/BG", make_attr(8, 3), make_attr(0, 7)},
      {"gr+/n,w/b", make_attr(14, 0), make_attr(7, 1)},
  };
  for (const auto& c : cases) {
    ui::Colors got = ui::parse_colors(c.text, ui::Colors{make_attr(7, 0), make_attr(0, 7)});
    EXPECT_EQ(got.standard, c.standard) << c.text;
    EXPECT_EQ(got.enhanced, c.enhanced) << c.text;
  }
}

// Results are rounded and right-aligned to the picture's width: 11.3961 in "9999.9" becomes "
// 11.4". A number that does not fit fills the picture with asterisks instead of losing digits, as
// 16825 does in four places.
TEST(Picture, FormatsNumbers) {
  struct Case {
    double v;
    const char* pic;
    const char* out;
  } cases[] = {{921, "9999", " 921"}, {16825, "9999", "****"}, {11.3961, "9999.9", "  11.4"},
               {-0.32, "9999.9", "  -0.3"}, {5, "#####", "    5"}, {298, "###", "298"}, {0, "###", "  0"}};
  for (const auto& c : cases) EXPECT_EQ(ui::format_number(c.v, c.pic), c.out) << c.v << " " << c.pic;
}

TEST(Frame, TitleScreensPlaceTheirTexts) {
  test::Harness h;
  ui::paint_log_frame(h.con);
  const auto& s = h.now();
  EXPECT_EQ(s.row_text(0), "╔" + [] { std::string r; for (int i = 0; i < 78; ++i) r += "═"; return r; }() + "╗");
  EXPECT_EQ(text(s, 1, 0, 1), "║");
  EXPECT_EQ(text(s, 1, 1, 30), " VELDORA                 V4.0 ");
  // Between the borders the row holds 30 + 31 + 17 = 78 characters, so the gap between the two
  // titles is columns 31 to 61.
  EXPECT_EQ(text(s, 1, 31, 31), std::string(31, ' '));
  EXPECT_EQ(text(s, 1, 62, 17), " V H F  -  L O G ");
  EXPECT_EQ(text(s, 1, 79, 1), "║");
  EXPECT_EQ(text(s, 22, 0, 1), "╠");
  EXPECT_EQ(text(s, 24, 79, 1), "╝");
  EXPECT_EQ(attr(s, 1, 5), colors(ui::scheme::parameter).standard);
  EXPECT_EQ(attr(s, 10, 0), colors(ui::scheme::menu).standard);
  EXPECT_EQ(h.con.colors(), colors(ui::scheme::menu));

  ui::paint_main_frame(h.con);
  EXPECT_EQ(text(h.now(), 1, 1, 31), " VELDORA                 v4.01 ");
}

TEST(MessageBox, YesNoQuestionLayoutAndRestore) {
  test::Harness h;
  ui::paint_main_frame(h.con);
  std::string before = h.now().row_text(23);
  bool answer = true;
  // x is no answer, so the box waits again with its screen unchanged, and n ends it without Enter.
  // answer starts as true, so a false can only come from the box.
  h.run("\"x\" \"n\"", [&] { answer = ui::message(h.con, ui::MessageKind::ask_yn, "Are you sure ?"); });
  const auto& q = h.wait(0);
  EXPECT_EQ(text(q, 23, 2, 16), " Are you sure ? ");
  EXPECT_EQ(text(q, 23, 17, 12), std::string(12, ' '));
  EXPECT_EQ(text(q, 23, 29, 3), "Y/N");
  EXPECT_EQ(attr(q, 23, 29), colors(ui::scheme::error).enhanced);  // Y highlighted first
  EXPECT_EQ(attr(q, 23, 31), colors(ui::scheme::error).standard);
  EXPECT_EQ(h.be.waits().size(), 2u);  // "x" changed nothing
  EXPECT_EQ(h.wait(1), h.wait(0));
  EXPECT_FALSE(answer);
  EXPECT_EQ(h.now().row_text(23), before);
  EXPECT_EQ(h.con.colors(), colors(ui::scheme::menu));
}

TEST(MessageBox, AnswersByKind) {
  using K = ui::MessageKind;
  struct Case {
    K kind;
    const char* keys;
    bool result;
  } cases[] = {{K::ask_yn, "\"y\"", true},       {K::ask_yn, "\"Y\"", true},  {K::ask_yn, "Enter", true},
               {K::ask_yn, "Esc", false},         {K::ask_yn, "Right Enter", false},
               {K::ask_jn, "\"j\"", true},        {K::ask_jn, "\"y\" \"n\"", false}  /* Y is no answer to J/N */,
               {K::wait_key, "Esc", false},       {K::wait_key, "Enter", true}, {K::wait_key, "\"q\"", true}};
  for (const auto& c : cases) {
    test::Harness h;
    ui::paint_main_frame(h.con);
    std::string keys = c.keys;
    // Starting from the opposite of the expected result makes the check fail if the call never
    // sets r.
    bool r = !c.result;
    ASSERT_TRUE(h.run(keys, [&] { r = ui::message(h.con, c.kind, "Question"); })) << static_cast<int>(c.kind) << c.keys;
    EXPECT_EQ(r, c.result) << static_cast<int>(c.kind) << " " << c.keys;
    EXPECT_EQ(text(h.now(), 23, 79, 1), "║");
  }
}

TEST(MessageBox, ANoticeStaysInRed) {
  test::Harness h;
  ui::paint_main_frame(h.con);
  // A notice returns true at once without waiting for a key. Its text stays on the screen, but the
  // console gets its earlier colours back for whatever is written next.
  EXPECT_TRUE(ui::message(h.con, ui::MessageKind::notice, "PLEASE WAIT, building indexfiles"));
  EXPECT_EQ(text(h.now(), 23, 3, 32), "PLEASE WAIT, building indexfiles");
  EXPECT_EQ(attr(h.now(), 23, 3), colors(ui::scheme::error).standard);
  EXPECT_EQ(h.con.colors(), colors(ui::scheme::menu));
  EXPECT_TRUE(h.be.waits().empty());
}

TEST(MessageBox, WaitingForAKeyHidesTheCursor) {
  test::Harness h;
  h.run("Enter", [&] { ui::message(h.con, ui::MessageKind::wait_key, "press any key"); });
  EXPECT_FALSE(h.wait(0).cursor_visible);
  EXPECT_TRUE(h.now().cursor_visible);
}

TEST(Console, SaveAndRestore) {
  test::Harness h;
  ui::paint_main_frame(h.con);
  h.con.save_slot();
  h.con.cls();
  h.con.restore_slot();
  EXPECT_EQ(text(h.now(), 0, 0, 1), "╔");
  h.con.cls();
  h.con.restore_slot();  // the slot was emptied
  EXPECT_EQ(text(h.now(), 0, 0, 1), " ");

  ui::paint_main_frame(h.con);
  ui::Area a = h.con.save_area(10, 10, 12, 20);
  // This clears the whole screen of 25 rows and 80 columns, while the restore brings back only
  // rows 10 to 12, columns 10 to 20, so the frame's corner at row 0 stays blank.
  h.con.blank(0, 0, 24, 79);
  h.con.restore_area(a);
  EXPECT_EQ(text(h.now(), 10, 10, 11), std::string(11, ' '));
  EXPECT_EQ(text(h.now(), 0, 0, 1), " ");
  EXPECT_EQ(attr(h.now(), 11, 15), colors(ui::scheme::menu).standard);
}

}  // namespace
}  // namespace veldora
