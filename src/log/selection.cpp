#include "log/selection.h"

#include <functional>
#include <iterator>
#include <span>
#include <string>

#include "base/cp437.h"
#include "log/selection_state.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/picture.h"

namespace veldora::logbook {

namespace {

// What the condition menu offers, in condition-kind order, with the width of the
// typed text value (the dates are date fields).
struct ConditionInfo {
  const char* item;
  const char* label;  // UTF-8; the dots are code page 437's middle dot
  const char* panel;
  int width;
  int right;  // right column of the input box
};
constexpr ConditionInfo kConditions[] = {
    {" NONE        ", "", "NONE  ", 0, 0},
    {" WAE         ", "WAE···········", "WAE = ", 3, 38},
    {" CALL        ", "CALL··········", "CALL = ", 8, 43},
    {" DATE BEFORE ", "DATE BEFORE···", "DATE BEFORE ", 0, 43},
    {" DATE AFTER  ", "DATE AFTER····", "DATE AFTER ", 0, 43},
    {" LOCATOR     ", "LOCATOR·······", "LOCATOR = ", 6, 41},
    {" PROPAGATION ", "PROPAGATION···", "PROPAGATION = ", 2, 37},
    {" AWARD INFO  ", "AWARD-INFO····", "DOK = ", 6, 41},
    {" QSL-CARD    ", "QSL-CARD······", "QSL-CARD = ", 1, 37},
};

const ConditionInfo& info(Condition c) { return kConditions[static_cast<int>(c) - 1]; }
bool is_date(Condition c) { return c == Condition::DATE_BEFORE || c == Condition::DATE_AFTER; }

const char* const kSortItems[] = {" NONE        ", " CALL        ", " DATE        ", " LOCATOR     ",
                                  " AWARD-INFO  "};

void sort_menu(state::Context& cx) {
  ui::boxed_menu(cx.con, 12, kSortItems, cx.menus.sort, [&](int choice) {
    cx.menus.sort = choice;
    if (choice == 0) return;
    const auto mode = static_cast<SortMode>(choice);
    cx.log_selection.sort = indexset_of(mode);
    if (mode == SortMode::LOCATOR) cx.log_selection.test = locator_sort_text();
  });
}

// Draws the input of a condition and reads its one field; true when the
// field was left other than with Esc.
bool read_input(ui::Console& con, Condition c, std::string& text, Date& date) {
  const ConditionInfo& ci = info(c);
  con.box(11, 18, 13, ci.right, false);
  con.blank(12, 19, 12, ci.right - 1);
  con.say(12, 19, cp437(ci.label));
  ui::Form f(con);
  if (is_date(c)) f.add(12, 34, date, {}, "FILTERDAT");
  else f.add(12, 34, text, std::string(static_cast<size_t>(ci.width), '!'), {}, "FILTERBED");
  return f.read() != key::Esc;
}

// The input of a condition other than NONE; on confirmation the condition
// and its test are in force.
void condition_input(state::Context& cx, Condition c) {
  ui::Console& con = cx.con;
  const size_t width = static_cast<size_t>(info(c).width);
  std::string text(width, ' ');
  Date date = cx.log_selection.condition_date;
  if (c == Condition::QSL_CARD) {
    // Only Y or N end this input, Esc included.
    for (;;) {
      text = " ";
      read_input(con, c, text, date);
      if (text == "Y" || text == "N") break;
    }
  } else if (!read_input(con, c, text, date)) {
    return;
  }
  cx.log_selection.condition = static_cast<int>(c);
  if (is_date(c)) cx.log_selection.condition_date = date;
  else cx.log_selection.condition_text = text;
  cx.log_selection.test = condition_text(c, text, date);
}

void condition_menu(state::Context& cx) {
  const char* items[std::size(kConditions)];
  for (size_t i = 0; i < std::size(kConditions); ++i) items[i] = kConditions[i].item;
  ui::boxed_menu(cx.con, 16, items, cx.log_selection.condition, [&](int choice) {
    if (choice == static_cast<int>(Condition::NONE)) {
      cx.log_selection.test = " ";
      cx.log_selection.condition = 1;
      cx.log_selection.condition_text = " ";
    } else if (choice != 0) {
      condition_input(cx, static_cast<Condition>(choice));
    }
  });
}

}  // namespace

void selection_menu(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "SELEKT");
  ui::SavedScreen saved = con.save();
  con.box(4, 13, 7, 25, false);
  ui::Menu m(con);
  m.add(5, 14, " SORT MODE ");
  m.add(6, 14, " CONDITION ");
  cx.menus.selection = m.run(cx.menus.selection);
  if (cx.menus.selection == 1) sort_menu(cx);
  else if (cx.menus.selection == 2) condition_menu(cx);
  con.restore(saved);
}

void show_selection_panel(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "DISP_PARAM");
  ui::use_parameter_colors(con);
  con.box(6, 42, 10, 78, false);
  con.blank(7, 43, 9, 77);
  con.say(7, 43, "SORT-MODE:  ");
  con.say(8, 43, "CONDITION:  ");
  con.say(9, 43, "CALLS: ");
  ui::use_parameter_block_colors(con);
  con.say(7, 54, sort_panel_text(sort_mode(cx.log_selection.sort)));
  std::string condition;
  if (no_test(cx.log_selection.test)) {
    condition = "NONE  ";
  } else if (cx.log_selection.condition > 1 && cx.log_selection.condition <= 9) {
    // Under the locator-sort test this is still the condition last confirmed.
    const auto c = static_cast<Condition>(cx.log_selection.condition);
    condition = info(c).panel;
    condition += is_date(c) ? cx.log_selection.condition_date.dmy() : cx.log_selection.condition_text;
  }
  con.say(8, 54, condition);
  con.say(9, 54, ui::format_number(cx.log_selection.calls, "99999"));
  ui::use_window_colors(con);
}

}  // namespace veldora::logbook
