/*
 * Plays scripted keys into menus, forms and pick lists, then checks the returned result, the
 * stored values and the screens seen on the way. The harness runs a callback while feeding it the
 * keys and records a screen at each wait: h.wait(0) is the one before the first key, h.wait(n) the
 * one after n keys, h.wait(-1) the last, and h.now() what stands at the end. run_menu and run_form
 * build the controls that several tests share. Table-driven tests take a new harness for each
 * case, so no case inherits another's screen.
 */
#include <gtest/gtest.h>

#include "screen_harness.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/picklist.h"

namespace veldora {
namespace {

using test::attr;
using test::text;

// Four items in rows 11-17 like the main menu, with messages.
int run_menu(test::Harness& h, int start, const char* keys) {
  ui::use_window_colors(h.con);
  int r = -1;
  h.run(keys, [&] {
    ui::Menu m(h.con);
    m.add(11, 34, "  ALPHA ", " first ");
    m.add(13, 34, "BRAVO   ", " second item ");
    m.add(15, 34, "bravo2  ");
    m.add(17, 34, "Delta   ", " last ");
    r = m.run(start);
  });
  return r;
}

// A start outside 1 to 4 moves to the nearest item: 7 begins on item 4, -3 on item 1. The bar
// stops at both ends instead of wrapping. PgUp, PgDn and CtrlW choose as Enter does, and Esc gives
// 0. A letter chooses at once in either case; "b" fits two items and takes the first, BRAVO.
TEST(Menu, KeysAndResults) {
  struct Case {
    int start;
    const char* keys;
    int result;
  } cases[] = {
      {7, "Enter", 4},        {0, "Enter", 1},           {-3, "Enter", 1},
      {1, "Up Left Enter", 1}, {4, "Down Right Enter", 4}, {2, "End PgUp", 4},
      {3, "Home PgDn", 1},    {1, "Down CtrlW", 2},       {2, "Esc", 0},
      {1, "\"x\" Space", 1},  {1, "\"b\"", 2},            {1, "\"D\"", 4},
  };
  for (const auto& c : cases) {
    test::Harness h;
    EXPECT_EQ(run_menu(h, c.start, c.keys), c.result) << c.start << " " << c.keys;
  }
}

TEST(Menu, HighlightAndMessageFollowTheBar) {
  test::Harness h;
  run_menu(h, 2, "Down Down Enter");
  const auto en = test::colors(ui::scheme::window).enhanced, st = test::colors(ui::scheme::window).standard;
  const auto& first = h.wait(0);
  EXPECT_EQ(attr(first, 13, 34), en);
  EXPECT_EQ(attr(first, 11, 34), st);
  EXPECT_EQ(text(first, 23, (80 - 13) / 2, 13), " second item ");
  // An item without a message leaves the row as it was.
  EXPECT_EQ(text(h.wait(1), 23, (80 - 13) / 2, 13), " second item ");
  // The next message blanks the previous one.
  const auto& last = h.wait(2);
  EXPECT_EQ(text(last, 23, 0, 80), std::string(37, ' ') + " last " + std::string(37, ' '));
  EXPECT_EQ(attr(last, 17, 34), en);
  EXPECT_EQ(attr(last, 15, 34), st);
}

// A three-field form: a locator, a number and a date.
struct ThreeFields {
  std::string loc = "JN58TD";
  double num = 7;
  Date date = *Date::from_ymd(1992, 12, 24);
  int last = 0;
};

// The form edits the members of the local copy v, which outlives it, so the returned struct holds
// what was stored; text given up with Esc shows only on the screen.
ThreeFields run_form(test::Harness& h, const char* keys, ThreeFields v = {}) {
  ui::use_menu_colors(h.con);
  h.run(keys, [&] {
    ui::Form f(h.con);
    f.add(5, 10, v.loc, "!!99!!");
    f.add(6, 10, v.num, "999");
    f.add(7, 10, v.date);
    v.last = f.read();
  });
  return v;
}

TEST(Form, LocatorTemplate) {
  test::Harness h;
  auto v = run_form(h, "\"jo\" \"ab\" \"12cd\" Esc");
  EXPECT_EQ(v.loc, "JO12CD");  // letters refused in positions 3-4; the sixth character leaves the field
  EXPECT_EQ(v.last, key::Esc);
  EXPECT_EQ(h.wait(-1).cursor_row, 6);  // in the second field
  EXPECT_EQ(text(h.wait(2), 5, 10, 6), "JO58TD");
  EXPECT_EQ(attr(h.wait(0), 5, 10), test::colors(ui::scheme::menu).enhanced);
}

// Down, Enter and PgUp store the field they leave; Esc drops only the field it is pressed in. In
// the fourth case the third Down stays in the date, Up returns to the number and 5 replaces the 7.
// In the last, CtrlHome jumps from the date to the locator, Right and P make KP58TD, and the
// date's sixth digit ends the form, so that digit is the key returned.
TEST(Form, LeavingKeys) {
  struct Case {
    const char* keys;
    std::string loc;
    double num;
    int last;
    int final_row;  // cursor row at the last wait
  } cases[] = {
      {"Up Up \"k\" Esc", "JN58TD", 7, key::Esc, 5},  // Up in the first field stays; Esc keeps the old value
      {"PgDn", "JN58TD", 7, key::PgDn, 5},
      {"\"k\" Down \"42\" Esc", "KN58TD", 7, key::Esc, 6},  // Esc in the second field keeps its old value
      {"Down Down Down \"0101\" Up \"5\" PgUp", "JN58TD", 5, key::PgUp, 6},
      {"\"k\" Down \"5\" Enter CtrlHome Right \"P\" Enter Enter \"24129\" \"2\"", "KP58TD", 5, '2', 7},
  };
  for (const auto& c : cases) {
    test::Harness h;
    auto v = run_form(h, c.keys);
    EXPECT_EQ(v.loc, c.loc) << c.keys;
    EXPECT_EQ(v.num, c.num) << c.keys;
    EXPECT_EQ(v.last, c.last) << c.keys;
    EXPECT_EQ(h.wait(-1).cursor_row, c.final_row) << c.keys;
  }
}

TEST(Form, DateFieldRefusesImpossibleDates) {
  test::Harness h;
  auto v = run_form(h, "Down Down \"310292\" Enter Home \"28\" Enter");
  EXPECT_EQ(v.date, *Date::from_ymd(1992, 2, 28));
  EXPECT_EQ(v.last, key::Enter);
  // After 31.02.92 the cursor stayed in the date field.
  EXPECT_EQ(h.wait(9).cursor_row, 7);

  test::Harness blank;
  auto w = run_form(blank, "Down Down Del Del Del Del Del Del Enter");
  EXPECT_TRUE(w.date.empty());
}

TEST(Form, ARefusedFullNumberIsTypedAnewFromItsFirstDigit) {
  // A year field: typing 1960 runs off its end and is refused; typing 1990
  // then must give 1990, not 1960 with its last digit overwritten.
  test::Harness h;
  double year = 0;
  h.run("\"1960\" \"1990\"", [&] {
    ui::Form f(h.con);
    f.add(5, 10, year, "9999", [](const ui::FieldValue& v) {
      const double y = std::get<double>(v);
      return y >= 1961 && y <= 2026;
    });
    f.read();
  });
  EXPECT_EQ(year, 1990);
}

TEST(Form, NumericFieldClearsOnFirstKeyAndEditsInPlace) {
  test::Harness h;
  auto v = run_form(h, "Down \"4\" Enter");
  EXPECT_EQ(v.num, 4);
  EXPECT_EQ(text(h.now(), 6, 10, 3), "  4");
  test::Harness ins;
  auto w = run_form(ins, "Ins \"NX\" Esc", {"JN58TD", 0, {}, 0});
  // T and D fall off the end, while J and N move into places that take only digits when typed: the
  // picture does not check shifted characters.
  EXPECT_EQ(text(ins.now(), 5, 10, 6), "NXJN58");  // Ins pushes the rest right
  EXPECT_EQ(w.loc, "JN58TD");
}

TEST(Form, ValidityConditionKeepsTheCursor) {
  test::Harness h;
  std::string call = "      ";
  int calls = 0;
  h.run("\"DL\" Enter \"1ABC\" Enter", [&] {
    ui::Form f(h.con);
    f.add(3, 3, call, "!!!!!!", [&](const ui::FieldValue& v) {
      ++calls;
      // For "DL" the last non-blank is at index 1, so the length is 2 and is refused. An all-blank
      // value gives npos + 1, which wraps to 0 and is refused too.
      return std::get<std::string>(v).find_last_not_of(' ') + 1 >= 3;
    });
    f.read();
  });
  EXPECT_EQ(call, "DL1ABC");
  EXPECT_EQ(calls, 2);
}

TEST(Form, HotKeyStuffingEscEndsTheForm) {
  test::Harness h;
  std::string a = "AAAA", b = "BBBB";
  int last = 0;
  std::string seen_field;
  h.con.set_hot_key(key::F2, [&](ui::Console& c, const Where& interrupted) {
    seen_field = interrupted.field;
    // The form reads the stuffed Esc as its next key, so the typed y is dropped and b stays BBBB,
    // while a was already stored by the earlier Enter.
    c.stuff(key::Esc);
  });
  ASSERT_TRUE(h.run("\"x\" Enter \"y\" F2", [&] {
    ui::Form f(h.con);
    f.add(3, 3, a, "", {}, "A");
    f.add(4, 3, b, "", {}, "B");
    last = f.read();
  }));
  EXPECT_EQ(last, key::Esc);
  EXPECT_EQ(a, "xAAA");
  EXPECT_EQ(b, "BBBB");
  EXPECT_EQ(seen_field, "B");
}

TEST(Form, TemplateCharacters) {
  struct Case {
    const char* picture;
    const char* typed;
    const char* result;
  } cases[] = {
      {"AAAA", "a1b2c", "abc "}, {"NNNN", "a-1.b", "a1b "}, {"LLL", "yxjtn", "yjt"},
      {"YY", "ynx", "YN"},       {"##.#", "1 2a3", "1 .2"},  {"!!!", "äbc", "ÄBC"},
      {"XX-XX", "abcd", "ab-cd"},
  };
  for (const auto& c : cases) {
    test::Harness h;
    // One blank per picture character, so places never filled stay blank: "a1b2c" gives "abc ". In
    // "##.#" the 1 and the blank are taken, the point is passed over, 2 fills the last place and
    // the rest comes too late.
    std::string v(std::string(c.picture).size(), ' ');
    std::string keys = std::string("\"") + c.typed + "\" Enter";
    h.run(keys, [&] {
      ui::Form f(h.con);
      f.add(3, 3, v, c.picture);
      f.read();
    });
    EXPECT_EQ(utf8(v), c.result) << c.picture << " " << c.typed;
  }
}

std::vector<std::string> texts(int n) {
  std::vector<std::string> t;
  const char* first = "ABCDEFGHIJ";
  // Entry 1 gets B and entry 10 gets A, so initials repeat every ten entries: D begins 3, 13 and
  // 23.
  for (int i = 1; i <= n; ++i) t.push_back(std::string(1, first[i % 10]) + "text " + std::to_string(i));
  return t;
}

// Rows 5 to 19 show 15 entries, so PgDn goes from 1 to 16, and CtrlHome and CtrlEnd go to the
// first and last entry in view. An empty text ends the list: "four" cannot be reached, and a list
// that begins with one returns 0 without needing a key.
TEST(PickList, ChoosesAndEnds) {
  struct Case {
    std::vector<std::string> list;
    const char* keys;
    int result;
  } cases[] = {
      {{"one", "two", "", "four"}, "Down Down Down Enter", 2},
      {{"one", "two"}, "Left", 0},
      {{"one", "two"}, "Right", 0},
      {{"", "two"}, "", 0},
      {texts(30), "End Enter", 30},
      {texts(30), "PgDn Enter", 16},
      {texts(30), "PgDn CtrlHome Enter", 16},
      {texts(30), "CtrlEnd Enter", 15},
      {texts(30), "\"d\" Enter", 3},
      {texts(30), "End \"d\" Enter", 3},  // searches round from the start
  };
  for (const auto& c : cases) {
    test::Harness h;
    int r = -1;
    EXPECT_TRUE(h.run(c.keys, [&] { r = ui::pick_list(h.con, 5, 10, 19, 30, c.list); })) << c.keys;
    EXPECT_EQ(r, c.result) << c.keys;
  }
}

TEST(PickList, WindowShowsOnlyItsTexts) {
  test::Harness h;
  ui::use_menu_colors(h.con);
  h.run("End Esc", [&] { ui::pick_list(h.con, 5, 10, 19, 30, texts(30)); });
  const auto& s = h.wait(1);
  // End puts entry 30 on row 19, so row 5, fourteen rows higher, shows entry 16, padded to the
  // window's 21 columns.
  EXPECT_EQ(text(s, 5, 10, 21), "Gtext 16             ");
  EXPECT_EQ(text(s, 19, 10, 8), "Atext 30");
  EXPECT_EQ(attr(s, 19, 10), test::colors(ui::scheme::menu).enhanced);
  EXPECT_FALSE(s.cursor_visible);

  test::Harness two;
  two.con.say(7, 10, "untouched");
  two.run("Esc", [&] { ui::pick_list(two.con, 5, 10, 19, 30, {"one", "two", ""}); });
  EXPECT_EQ(text(two.now(), 7, 10, 9), "untouched");
}

}  // namespace
}  // namespace veldora
