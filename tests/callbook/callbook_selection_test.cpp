/*
 * Drives the callbook menu with scripted keys and checks what a chosen sort mode or filter does to
 * the panel, the browse and the session. Each run of the menu has its own harness but works on the
 * fixture's one session and database, so the next run sees what the last one chose. The tests set
 * a choice first and start further runs to read the panel and the listed calls. The last test
 * calls filter_text directly, without a menu.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/cp437.h"
#include "callbook/callbook_menu.h"
#include "callbook/callbook_selection.h"
#include "callbook_fixture.h"
#include "ui/frame.h"

namespace veldora::callbook {
namespace {

using test::text;
using testing::kBook;

// Home puts the highlight on a known item, whatever position an earlier run left in the session.
// kSelect ends in the selection menu, whose first item opens the sort menu and whose last opens
// the filter menu.
const std::string kSelect = "Home Right Enter ";
const std::string kOutput = "Home Right Right Enter ";
std::string filter(int kind) { return kSelect + "End Enter " + test::choose(kind); }
std::string sort(int mode) { return kSelect + "Home Enter " + test::choose(mode); }

class Selection : public testing::CallbookDir {
 protected:
  void SetUp() override {
    CallbookDir::SetUp();
    write_callbook(kBook);
  }
  // Runs the callbook menu with the keys and Esc on the shared session; the
  // last screen is the menu.
  test::Harness& menu(const std::string& keys) {
    // The harnesses stay here until the test ends, because callers hold references to them and
    // point into their recorded screens. Through unique_ptr a harness keeps its address when the
    // vector grows.
    runs.emplace_back(std::make_unique<test::Harness>());
    test::Harness& hh = *runs.back();
    state::Context c = state::make_context(session, hh.con, &db);
    hh.run(keys + " Esc", [&] { callbook_menu(c); });
    return hh;
  }
  std::string panel_filter() { return text(menu("").wait(-1), 7, 57, 21); }
  std::string panel_sort() { return text(menu("").wait(-1), 6, 57, 11); }
  // The calls the browse lists, from its first screen.
  std::vector<std::string> browsed() {
    test::Harness& hh = menu(kOutput + "Esc");
    for (const auto& s : hh.be.waits()) {
      if (text(s, 23, 2, 13) != " usable keys:") continue;
      std::vector<std::string> calls;
      for (int row = 5; row <= 21 && text(s, row, 3, 10) != std::string(10, ' '); ++row)
        calls.push_back(table::testing::trimmed(text(s, row, 3, 10)));
      return calls;
    }
    // A browse that lists nothing has already returned an empty vector above, so this failure
    // tells a missing browse screen from a filter that no call passes.
    ADD_FAILURE() << "no browse";
    return {};
  }
  std::vector<std::unique_ptr<test::Harness>> runs;
};

// In the order the browse shows without a sort mode, so a comparison checks the order as well as
// the set of calls.
const std::vector<std::string> kAll = {"DL1ABC", "DK0AB", "G4XYZ", "OE3ABC", "DL9OWN", "HB9XX", "DL5QQ", "TE'ST"};

TEST_F(Selection, EveryFilterKindWithItsValue) {
  struct Case {
    int kind;
    const char* keys;
    const char* panel;  // 21 columns
    std::vector<std::string> calls;
  } cases[] = {
      {2, "\"dl\" Enter", "WAE = DL             ", {"DL1ABC", "DK0AB", "DL9OWN", "DL5QQ"}},
      {2, "Enter", "WAE =                ", kAll},  // an empty value lets every call pass
      {3, "\"dl\" Enter", "CALL = DL            ", {"DL1ABC", "DL9OWN", "DL5QQ"}},
      {3, "Enter", "CALL =               ", kAll},
      {3, "\"te'st\" Enter", "CALL = TE'ST         ", {"TE'ST"}},
      {3, "\"d'\" Enter", "CALL = D'            ", {}},
      {3, "\"' or '\" Enter", "CALL = ' OR '        ", {}},
      {4, "\"jn58\" Enter", "EU-loc = JN58        ", {"DK0AB", "DL9OWN", "DL5QQ"}},
      {4, "Enter", "EU-loc =             ", kAll},
      {5, "", "QRV 2m MS            ", {"DL1ABC", "G4XYZ"}},
      {6, "", "QRV 6m               ", {"DK0AB", "G4XYZ"}},
      {7, "\"1ab\" Enter", "CALL-PHRASE = 1AB    ", {"DL1ABC"}},
      {7, "Enter", "CALL-PHRASE =        ", {}},  // an empty phrase lets none pass
      {7, "\"'\" Enter", "CALL-PHRASE = '      ", {"TE'ST"}},
      {7, "\"$'\" Enter", "CALL-PHRASE = $'     ", {}},
      {1, "", "NONE                 ", kAll},
  };
  // The cases run in turn on one session, so each also shows that a new choice replaces the kind
  // and value before it: Enter alone after "dl" has to list all eight calls again. Quotes typed
  // into a value, as in ' or ', are matched as text.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.keys);
    menu(filter(c.kind) + c.keys);
    EXPECT_EQ(session.callbook_selection.filter_kind, c.kind);
    EXPECT_EQ(panel_filter(), c.panel);
    EXPECT_EQ(browsed(), c.calls);
    EXPECT_EQ(first(schema::kCallbook.file), 0);
  }
}

TEST_F(Selection, EscInTheInputKeepsTheFilterItsValueAndThePanel) {
  menu(filter(2) + "\"g\" Enter");
  // The CALL filter is already picked when Esc is pressed, yet neither its kind nor DL may reach
  // the session.
  menu(filter(3) + "\"dl\" Esc");
  EXPECT_EQ(session.callbook_selection.filter_kind, 2);
  EXPECT_EQ(panel_filter(), "WAE = G              ");
  EXPECT_EQ(browsed(), std::vector<std::string>{"G4XYZ"});
  menu(kSelect + "End Enter Esc");  // Esc in the filter menu
  EXPECT_EQ(panel_filter(), "WAE = G              ");
}

TEST_F(Selection, LocatorOrderWithASquareFilter) {
  menu(sort(3));
  menu(filter(4) + "\"jn58\" Enter");
  EXPECT_EQ(panel_sort(), "WW-LOCATOR ");
  EXPECT_EQ(panel_filter(), "EU-loc = JN58        ");
  // The locators JN58, JN58SC and JN58TD put DL5QQ before DL9OWN; without an order DL9OWN comes
  // first, as seen below. Setting the filter leaves the sort mode alone, and changing the sort
  // mode leaves the filter.
  EXPECT_EQ(browsed(), (std::vector<std::string>{"DK0AB", "DL5QQ", "DL9OWN"}));
  menu(sort(2));
  EXPECT_EQ(panel_sort(), "CALL       ");
  EXPECT_EQ(browsed(), (std::vector<std::string>{"DK0AB", "DL5QQ", "DL9OWN"}));
  menu(sort(1));
  EXPECT_EQ(panel_sort(), "NONE       ");
  EXPECT_EQ(browsed(), (std::vector<std::string>{"DK0AB", "DL9OWN", "DL5QQ"}));
  menu(kSelect + "Home Enter Esc");  // Esc in the sort menu changes nothing
  EXPECT_EQ(session.callbook_selection.index, " ");
}

TEST_F(Selection, CallFilterInCallOrder) {
  menu(sort(2));
  menu(filter(3) + "\"dl\" Enter");
  EXPECT_EQ(browsed(), (std::vector<std::string>{"DL1ABC", "DL5QQ", "DL9OWN"}));
  menu(filter(3) + "\"zz\" Enter");
  EXPECT_EQ(browsed(), std::vector<std::string>{});
  menu(filter(3) + "Enter");
  EXPECT_EQ(browsed(), (std::vector<std::string>{"DK0AB", "DL1ABC", "DL5QQ", "DL9OWN", "G4XYZ", "HB9XX", "OE3ABC",
                                                 "TE'ST"}));
}

TEST_F(Selection, EscInTheSelectionMenuHighlightsItsFirstItemNextTime) {
  // Position 2 shows as the second line of the menu, row 6. Leaving by Esc stores 0, which the
  // second run shows as the first line, row 5.
  session.menus.selection = 2;
  test::Harness& first_run = menu(kSelect + "Esc");
  EXPECT_EQ(session.menus.selection, 0);
  const ui::Screen* sel = nullptr;
  for (const auto& s : first_run.be.waits())
    if (text(s, 5, 14, 13) == "  SORT-MODE  ") sel = &s;
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(test::attr(*sel, 6, 14), test::colors(ui::scheme::window).enhanced);
  test::Harness& second = menu(kSelect + "Esc");
  for (const auto& s : second.be.waits())
    if (text(s, 5, 14, 13) == "  SORT-MODE  ") {
      EXPECT_EQ(test::attr(s, 5, 14), test::colors(ui::scheme::window).enhanced);
    }
}

TEST_F(Selection, FilterMenuAndInputLayout) {
  test::Harness& hh = menu(filter(4) + "\"jn\" Esc");
  // The loop below keeps the last match, so this is the screen after both letters were typed; the
  // input shows them in capitals.
  const ui::Screen* input = nullptr;
  for (const auto& s : hh.be.waits())
    if (text(s, 12, 19, 15) == "WW-Locator···· ") input = &s;
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(text(*input, 7, 16, 13), " None        ");
  EXPECT_EQ(text(*input, 10, 16, 13), " Locator     ");
  EXPECT_EQ(text(*input, 11, 18, 23), "┌─────────────────────┐");
  EXPECT_EQ(text(*input, 12, 34, 6), "JN    ");
}

TEST_F(Selection, BrowseScreenInTheCallbookFrame) {
  test::Harness& hh = menu(kOutput + "Esc");
  const ui::Screen* browse = nullptr;
  for (const auto& s : hh.be.waits())
    if (text(s, 23, 2, 13) == " usable keys:") browse = &s;
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(text(*browse, 1, 62, 17), " C A L L B O O K ");
  EXPECT_EQ(text(*browse, 23, 2, 63), " usable keys:   PgUp    PgDwn     Crsr up     Crsr dwn     ESC ");
  EXPECT_EQ(test::attr(*browse, 23, 2), test::colors(ui::scheme::parameter).standard);
  EXPECT_EQ(text(*browse, 3, 3, 4), "CALL");
  EXPECT_EQ(test::attr(*browse, 5, 20), test::colors(ui::scheme::menu).standard);
  EXPECT_EQ(first(schema::kCallbook.file), 0);
}

TEST(CallbookFilterText, TypedTextIsDataOfTheTest) {
  // NONE ignores the text handed in. Trailing blanks are dropped, so "DL " gives 'DL', but a quote
  // inside the text is neither doubled nor removed.
  EXPECT_EQ(filter_text(FilterKind::NONE, "x"), " ");
  EXPECT_EQ(filter_text(FilterKind::WAE, "DL "), "WAE='DL'");
  EXPECT_EQ(filter_text(FilterKind::QRV6, ""), "QRV6='Y'");
  EXPECT_EQ(filter_text(FilterKind::CALL_STRING, "A'B   "), "CALL$'A'B'");
}

}  // namespace
}  // namespace veldora::callbook
