// Hot keys inside hot-key steps, and the save key's commit of a running form.
#include <gtest/gtest.h>

#include "screen_harness.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/message.h"

namespace veldora {
namespace {

using test::text;

TEST(HotKeys, AStepIsNeverRunNestedAndItsOwnKeysServeOnlyItself) {
  test::Harness h;
  int outer = 0, inner = 0;
  std::string in_step;
  h.con.set_hot_key(key::F3, [&](ui::Console& c, const Where&) {
    ++outer;
    EXPECT_TRUE(c.in_hot_key());
    // The step's question: F3 pressed here is an ordinary key, F9 is the step's own.
    c.set_hot_key(key::F9, [&](ui::Console&, const Where&) { ++inner; });
    ui::Form f(c);
    f.add(3, 3, in_step, "XXX");
    f.read();
    c.set_hot_key(key::F9, {});
  });
  in_step = "   ";
  int k = 0;
  // F3 runs the step; inside it F3 is ignored by the field and F9 is
  // served; the second F3 of the outer wait runs the step once more.
  ASSERT_TRUE(h.run("F3 F3 F9 \"ab\" F3 Enter F3 Enter \"z\"", [&] { k = h.con.wait(); }));
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(in_step, "ab ");
  EXPECT_EQ(k, 'z');
  EXPECT_FALSE(h.con.in_hot_key());
  EXPECT_TRUE(h.con.has_hot_key(key::F3));  // the outer table is back
  EXPECT_FALSE(h.con.has_hot_key(key::F9));
}

TEST(HotKeys, TheOuterTableComesBackWhenAStepThrows) {
  test::Harness h;
  h.con.set_hot_key(key::F2, [](ui::Console&, const Where&) { throw 7; });
  h.be.add("F2");
  EXPECT_THROW(h.con.wait(), int);
  EXPECT_TRUE(h.con.has_hot_key(key::F2));
  EXPECT_FALSE(h.con.in_hot_key());
}

// Three fields, the last of which must not be blank; F2 saves what the form holds.
struct SaveForm {
  test::Harness h;
  std::string a = "AAA", b = "BBB", c = "   ";
  std::vector<std::string> saved;  // "a|b|c" at each save
  int last = 0;
  void run(const char* keys) {
    h.con.set_hot_key(key::F2, [&](ui::Console& con, const Where&) {
      if (!ui::commit_form(con)) return;
      saved.push_back(a + "|" + b + "|" + c);
      con.stuff(key::Esc);
    });
    h.run(keys, [&] {
      ui::Form f(h.con);
      auto not_blank = [](const ui::FieldValue& v) { return std::get<std::string>(v) != "   "; };
      auto no_q = [](const ui::FieldValue& v) { return std::get<std::string>(v)[0] != 'Q'; };
      f.add(3, 3, a, "XXX", no_q);
      f.add(4, 3, b, "XXX");
      f.add(5, 3, c, "XXX", not_blank);
      last = f.read();
    });
  }
};

TEST(CommitForm, TakesTheFieldUnderTheCursorAndSendsTheCursorToTheFirstFailingField) {
  SaveForm s;
  s.run("\"x\" F2 \"zz\" F2");
  // The first F2 took "xAA" but found the last field blank: nothing saved,
  // the cursor in that field; there "zz" and F2 save everything.
  ASSERT_EQ(s.saved.size(), 1u);
  EXPECT_EQ(s.saved[0], "xAA|BBB|zz ");
  EXPECT_EQ(s.last, key::Esc);
  const ui::Screen& after_first = s.h.wait(2);
  EXPECT_EQ(after_first.cursor_row, 5);
  EXPECT_EQ(after_first.cursor_col, 3);
}

TEST(CommitForm, AFailingFieldUnderTheCursorKeepsIt) {
  SaveForm s;
  s.c = "CCC";
  s.run("\"Q\" F2 Home \"P\" F2");
  ASSERT_EQ(s.saved.size(), 1u);
  EXPECT_EQ(s.saved[0], "PAA|BBB|CCC");
  EXPECT_EQ(s.h.wait(2).cursor_row, 3);
}

TEST(CommitForm, WithoutARunningFormEverythingPasses) {
  test::Harness h;
  EXPECT_TRUE(ui::commit_form(h.con));
  // After a form has ended its hook is gone.
  std::string v = "AB";
  h.run("Enter", [&] {
    ui::Form f(h.con);
    f.add(1, 1, v, "XX", [](const ui::FieldValue&) { return true; });
    f.read();
  });
  EXPECT_FALSE(h.con.form_commit);
}

TEST(Form, AfterAHotKeyStepTheFieldsShowTheirVariablesAndTheCursorIsBack) {
  test::Harness h;
  std::string a = "AAA", b = "BBB";
  // F6 writes elsewhere on the screen and changes b; inside it, its own key
  // F9 is served in a menu without the form being shown again.
  h.con.set_hot_key(key::F6, [&](ui::Console& c, const Where&) {
    b = "NEW";
    c.say(20, 40, "elsewhere");
    c.set_hot_key(key::F9, [&](ui::Console& cc, const Where&) {
      cc.say(21, 40, "x");
    });
    ui::Menu m(c);
    m.add(22, 10, "ONE");
    m.run(1);
    c.set_hot_key(key::F9, {});
  });
  ui::Form f(h.con);
  f.add(1, 1, a, "XXX");
  f.add(2, 1, b, "XXX");
  // "z" typed in a, F6 (F9 and Enter in its menu), then a look at the form;
  // Down into b shows the step's value there, which Enter keeps.
  h.run("\"z\" F6 F9 Enter Down Enter", [&] { f.read(); });
  EXPECT_EQ(text(h.wait(3), 2, 1, 3), "BBB");  // F9 inside the step does not show the form again
  const ui::Screen& back = h.wait(4);  // the form's wait after the step
  EXPECT_EQ(text(back, 1, 1, 3), "zAA");  // what was typed stays
  EXPECT_EQ(text(back, 2, 1, 3), "NEW");
  EXPECT_EQ(back.cursor_row, 1);
  EXPECT_EQ(back.cursor_col, 2);
  EXPECT_EQ(a, "zAA");
  EXPECT_EQ(b, "NEW");
  EXPECT_FALSE(h.con.after_hot_key);
}

TEST(Form, AFieldKeepsItsColourWhenATestSelectsAnother) {
  test::Harness h;
  std::string a = "A", b = "B";
  h.con.set_colors(test::colors("W/N,N/W"));
  h.run("\"x\" \"y\"", [&] {
    ui::Form f(h.con);
    f.add(1, 1, a, "X", [&](const ui::FieldValue&) {
      h.con.set_colors(test::colors("R/B,G/R"));
      return true;
    });
    f.add(2, 1, b, "X");
    f.read();
  });
  EXPECT_EQ(test::attr(h.now(), 1, 1), test::colors("W/N,N/W").enhanced);
  EXPECT_EQ(test::attr(h.now(), 2, 1), test::colors("W/N,N/W").enhanced);
  EXPECT_EQ(text(h.now(), 1, 1, 1), "x");
}

}  // namespace
}  // namespace veldora
