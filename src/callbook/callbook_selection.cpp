/*
 * Lets the operator choose the callbook's sort mode and filter, and shows the current choice in a
 * panel. Two constant tables drive the menus, the value input, the condition text and the panel,
 * and a menu choice counted from 1 picks the row. The results stay in cx.callbook_selection: an
 * index name, and a filter held as kind, typed value and finished condition text. A menu left
 * without a choice keeps the index and the filter as they were.
 */
#include "base/text.h"
#include "callbook/callbook_selection.h"

#include <iterator>

#include "base/cp437.h"
#include "state/condition.h"
#include "schema/tables.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/menu.h"

namespace veldora::callbook {

namespace {

// The filter menu in CB_LEVEL4 order: the field the test reads, its
// operator, and for the kinds that take a value the input's label,
// template and right box column.
struct KindInfo {
  const char* item;
  const char* field;
  const char* op;
  const char* label;  // UTF-8; the dots are code page 437's middle dot
  // Also decides whether the kind asks for a value: an empty picture means no input, and the test
  // compares with "Y".
  const char* picture;
  // The input starts at column 34, so this is 34 plus the length of the picture: 3 signs for WAE
  // give 37, 10 for Call give 44.
  int right;
  const char* panel;
};
// The rows must stay in the order of FilterKind, since both the menu choice and info() find a row
// by its position.
constexpr KindInfo kKinds[] = {
    {" None        ", "", "", "", "", 0, "NONE       "},
    {" WAE         ", "WAE", "=", "WAE··········· ", "!!!", 37, "WAE = "},
    {" Call        ", "CALL", "=", "Call·········· ", "!!!!!!!!!!", 44, "CALL = "},
    {" Locator     ", "LOCNEU", "=", "WW-Locator···· ", "!!99!!", 40, "EU-loc = "},
    {" QRV 2m MS   ", "QRV2MS", "=", "", "", 0, "QRV 2m MS "},
    {" QRV 6m      ", "QRV6", "=", "", "", 0, "QRV 6m "},
    {" Call-string ", "CALL", "$", "Call-string··· ", "!!!!!!", 40, "CALL-PHRASE = "},
};

// FilterKind starts at 1 and the table at 0: WAE is 2 and reads row 1. There is no range check, so
// a number taken from the state is tested before it comes here.
const KindInfo& info(FilterKind k) { return kKinds[static_cast<int>(k) - 1]; }
bool takes_value(FilterKind k) { return *info(k).picture != '\0'; }

struct SortInfo {
  const char* item;
  const char* indexset;
  const char* panel;
};
constexpr SortInfo kSorts[] = {{" None        ", " ", "NONE       "},
                               {" Call        ", "CALL.VHF", "CALL       "},
                               {" WW-Locator  ", "LOC.VHF", "WW-LOCATOR "}};


void sort_menu(state::Context& cx) {
  const char* items[std::size(kSorts)];
  for (std::size_t i = 0; i < std::size(kSorts); ++i) items[i] = kSorts[i].item;
  ui::boxed_menu(cx.con, 10, items, cx.menus.sort, [&cx](int choice) {
    cx.menus.sort = choice;
    if (choice != 0) cx.callbook_selection.index = kSorts[choice - 1].indexset;
  });
}

// The filter input of a kind that takes a value; true when it was confirmed.
bool filter_input(ui::Console& con, FilterKind k, std::string& value) {
  const KindInfo& ki = info(k);
  con.box(11, 18, 13, ki.right, false);
  con.say(12, 19, cp437(ki.label));
  // The value starts as blanks, one for each sign of the picture, so a value typed earlier is not
  // offered again.
  value.assign(std::char_traits<char>::length(ki.picture), ' ');
  ui::Form f(con);
  f.add(12, 34, value, ki.picture, {}, "CB_FILTERBED");
  return f.read() != key::Esc;
}

void filter_menu(state::Context& cx) {
  const char* items[std::size(kKinds)];
  for (std::size_t i = 0; i < std::size(kKinds); ++i) items[i] = kKinds[i].item;
  ui::boxed_menu(cx.con, 14, items, cx.callbook_selection.filter_kind, [&cx](int choice) {
    if (choice == 0) return;
    const auto k = static_cast<FilterKind>(choice);
    std::string value = "Y";
    // Esc in the input returns before anything is stored, so kind, value and condition text change
    // together or not at all.
    if (takes_value(k) && !filter_input(cx.con, k, value)) return;
    cx.callbook_selection.filter_kind = choice;
    // NONE leaves the old value in place; the panel does not show it, because the condition text
    // is then blank.
    if (k != FilterKind::NONE) cx.callbook_selection.filter_value = value;
    cx.callbook_selection.filter = filter_text(k, value);
  });
}

}  // namespace

std::string filter_text(FilterKind kind, std::string_view value) {
  if (kind == FilterKind::NONE) return " ";
  const KindInfo& ki = info(kind);
  // A WAE typed as "DL " is compared as "DL"; the QRV kinds ignore `value` and compare with "Y".
  return state::test_text(ki.field, ki.op, takes_value(kind) ? trimmed(value) : "Y");
}

std::vector<table::IndexFile> browse_indexes(std::string_view index) {
  // The blank index name of the sort mode NONE matches no index and falls through to the empty
  // list.
  if (const table::IndexFile* ix = schema::find_index(schema::kCallbook, trimmed(index))) return {*ix};
  return {};
}

void callbook_selection_menu(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "CB_SELEKT");
  // Restoring this at the end removes the boxes of this menu and of the submenu in one step.
  const ui::SavedScreen saved = con.save();
  con.box(4, 13, 7, 27, false);
  ui::Menu m(con);
  m.add(5, 14, "  SORT-MODE  ");
  m.add(6, 14, "   FILTER    ");
  cx.menus.selection = m.run(cx.menus.selection);
  if (cx.menus.selection == 1) sort_menu(cx);
  else if (cx.menus.selection == 2) filter_menu(cx);
  con.restore(saved);
}

void show_callbook_selection_panel(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::use_parameter_colors(con);
  con.box(5, 42, 8, 78, false);
  con.blank(6, 43, 7, 77);
  con.say(6, 43, cp437("SORT-MODE····"));
  ui::use_parameter_block_colors(con);
  std::string sort = kSorts[0].panel;
  for (const auto& s : kSorts)
    if (trimmed(cx.callbook_selection.index) == trimmed(s.indexset)) sort = s.panel;
  con.say(6, 57, sort);
  ui::use_parameter_colors(con);
  con.say(7, 43, cp437("FILTER·······"));
  ui::use_parameter_block_colors(con);
  std::string filter = "NONE       ";
  // The kind is a plain number in the shared state, so its range is checked before info() uses it
  // as a position.
  if (!state::no_test(cx.callbook_selection.filter) && cx.callbook_selection.filter_kind >= 1 && cx.callbook_selection.filter_kind <= static_cast<int>(std::size(kKinds))) {
    const auto k = static_cast<FilterKind>(cx.callbook_selection.filter_kind);
    filter = info(k).panel;
    if (takes_value(k)) filter += cx.callbook_selection.filter_value;
  }
  // The text starts at column 57 and the box's right edge is at 78, which leaves 21 columns.
  // Padding to that width also overwrites a longer earlier text.
  filter.resize(21, ' ');
  con.say(7, 57, filter);
  ui::use_window_colors(con);
}

}  // namespace veldora::callbook
