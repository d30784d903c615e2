/*
 * Scripted keys drive the table browser over small tables, and the tests check what stood on the
 * screen at each key wait and which record is current afterwards. The fixture makes a four-record
 * table in a fresh directory and leaves it closed, so a test first opens it and sets any index or
 * filter. Then run() browses and returns the call reached. The harness keeps one screen per wait:
 * wait(n) is the screen after n keys of a run, counted from a fresh harness, and wait(-1) the last
 * one. Data rows start at screen row 2, below the headings and the rule.
 */
#include <gtest/gtest.h>

#include "screen_harness.h"
#include "table/table_fixture.h"
#include "ui/browse.h"
#include "ui/frame.h"

namespace veldora {
namespace {

using table::FieldDef;
using test::attr;
using test::text;

class Browse : public table::testing::TempDir {
 protected:
  void SetUp() override {
    // This must come first: it changes to the temporary directory, and the relative name CALLS.DAT
    // is created wherever the process then stands.
    TempDir::SetUp();
    table::testing::make_table(db, "CALLS.DAT",
                               {{"WAE", 'C', 4, 0}, {"CALL", 'C', 10, 0}, {"DATUM", 'D', 8, 0},
                                {"QRB", 'N', 5, 0}, {"OK", 'L', 1, 0}},
                               {{"DL", "DL1ABC", "19920101", "120", "T"},
                                {"G", "G4XYZ", "19850704", "921", "F"},
                                {"OE", "OE3ABC", "19901231", "400", "T"},
                                {"DL", "DK0AB", "19950101", "5", "F"}});
  }
  // Browses with the keys; returns the call of the current record afterwards.
  std::string run(const char* keys, int right = 76) {
    // The colour checks compare cells with the menu scheme, so it has to be set before the browser
    // paints.
    ui::use_menu_colors(h.con);
    h.run(keys, [&] { ui::browse(h.con, db, 0, 3, 24, right); });
    if (db.eof()) return "";
    std::string call = db.text("CALL");
    return call.substr(0, call.find(' '));
  }
  // The row (0-based from the window's first data row) whose CALL cell is highlighted.
  int highlighted_row(const ui::Screen& s, int col) const {
    // Rows 2 to 24 are the 23 data rows of a window whose bottom is 24. The column is a screen
    // column, not a field number, and -1 means no highlighted cell was found there.
    for (int r = 2; r < 25; ++r)
      if (attr(s, r, col) == test::colors(ui::scheme::menu).enhanced) return r - 2;
    return -1;
  }
  table::WorkAreas db;
  test::Harness h;
};

TEST_F(Browse, ShowsHeadingsAndValuesAsStored) {
  db.use("CALLS.DAT");
  run("Enter");
  const auto& s = h.wait(0);
  auto rep = [](int n) { std::string r; while (n--) r += "═"; return r; };
  EXPECT_EQ(text(s, 0, 3, 43), "WAE  │ CALL       │ DATUM    │ QRB   │ OK  ");
  // A column is as wide as the wider of its heading and its field: OK holds one character but
  // takes two. With three cells between columns, CALL starts at screen column 3 + 4 + 3 = 10.
  EXPECT_EQ(text(s, 1, 3, 42), rep(5) + "╤" + rep(12) + "╤" + rep(10) + "╤" + rep(7) + "╤" + rep(3) + " ");
  EXPECT_EQ(text(s, 2, 3, 40), "DL   │ DL1ABC     │ 01.01.92 │   120 │ T");
  EXPECT_EQ(text(s, 5, 3, 40), "DL   │ DK0AB      │ 01.01.95 │     5 │ F");
  EXPECT_EQ(text(s, 6, 3, 74), std::string(74, ' '));
  EXPECT_EQ(attr(s, 2, 3), test::colors(ui::scheme::menu).enhanced);  // the current cell only
  EXPECT_EQ(attr(s, 2, 10), test::colors(ui::scheme::menu).standard);
  // The cursor rests on the highlighted cell, also after a move.
  EXPECT_EQ(s.cursor_row, 2);
  EXPECT_EQ(s.cursor_col, 3);
  // A fresh backend drops the waits of the first run.
  h.be = {};
  db.use("CALLS.DAT");
  run("Down Right Enter");
  EXPECT_EQ(h.wait(-1).cursor_row, 3);
  EXPECT_EQ(h.wait(-1).cursor_col, 10);
}

TEST_F(Browse, MovesInTheControllingOrder) {
  // By call the order is DK0AB, DL1ABC, G4XYZ, OE3ABC, while DL1ABC is the first record stored.
  // All four fit in one window, so PgDn goes to the last record, and moves past either end stay
  // where they are.
  struct Case {
    const char* keys;
    const char* call;
  } cases[] = {
      {"Enter", "DK0AB"},          {"Down Enter", "DL1ABC"},      {"CtrlPgDn Esc", "OE3ABC"},
      {"CtrlPgDn Down Esc", "OE3ABC"}, {"Up Esc", "DK0AB"},       {"PgDn Esc", "OE3ABC"},
      {"PgDn PgUp Esc", "DK0AB"},  {"Down Down CtrlPgUp Enter", "DK0AB"},
  };
  for (const auto& c : cases) {
    db.use("CALLS.DAT");
    db.build_index("call", "CALL.IDX");
    EXPECT_EQ(run(c.keys), c.call) << c.keys;
  }
}

TEST_F(Browse, FilteredRecordsNeverAppear) {
  db.use("CALLS.DAT");
  db.set_filter([](const table::Table& t) { return t.text("WAE").rfind("DL", 0) == 0; });
  db.go_top();
  EXPECT_EQ(run("Down Down Down CtrlPgDn Up CtrlPgUp PgDn Esc"), "DK0AB");
  // Records 1 and 4 pass, so every screen shows two DL rows and a blank third, whatever key came
  // before it.
  for (const auto& s : h.be.waits()) {
    EXPECT_EQ(text(s, 2, 3, 4), "DL  ");
    EXPECT_EQ(text(s, 3, 3, 4), "DL  ");
    EXPECT_EQ(text(s, 4, 3, 4), "    ");
  }
  EXPECT_EQ(highlighted_row(h.wait(4), 3), 1);  // after Ctrl-PgDn the last passing record

  // With no record passing, the table is at its end after go_top; the browser must still draw its
  // headings over empty rows and wait for a key.
  db.set_filter([](const table::Table&) { return false; });
  db.go_top();
  run("Esc");
  EXPECT_EQ(text(h.wait(-1), 0, 3, 10), "WAE  │ CAL");
  EXPECT_EQ(text(h.wait(-1), 2, 3, 74), std::string(74, ' '));
}

TEST_F(Browse, ManyWindowsUnderAFilterMoveLikeAFewRecords) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 200; ++i) {
    char call[8];
    std::snprintf(call, sizeof call, "C%03d", i);
    rows.push_back({i % 2 ? "G" : "DL", call, "19900101", "1", "T"});
  }
  // Even numbers get DL, so C000, C002 up to C198 pass the filter below and every second record is
  // skipped.
  table::testing::make_table(db, "MANY.DAT",
                             {{"WAE", 'C', 4, 0}, {"CALL", 'C', 10, 0}, {"DATUM", 'D', 8, 0}, {"QRB", 'N', 5, 0},
                              {"OK", 'L', 1, 0}},
                             rows);
  // 100 records pass, 23 to a window; each passing record n is call 2n.
  struct Case {
    // PgDn moves both window and cursor by 23 passing records: two of them reach number 46, C092,
    // and Down then gives C094. The window stops once its last row holds number 99, so its top is
    // at most number 77, C154.
    const char* keys;
    const char* call;
    const char* top;  // on the window's first row at the last key wait
  } cases[] = {
      {"PgDn PgDn PgDn PgDn PgDn Esc", "C198", "C154"}, {"PgDn PgDn Down Esc", "C094", "C092"},
      {"CtrlPgDn PgUp Esc", "C152", "C108"},          {"CtrlPgDn CtrlPgUp Esc", "C000", "C000"},
      {"PgDn Up Up Esc", "C042", "C042"},
  };
  // A recno of 0 starts at the first passing record. Record numbers count from 1, so record 101 is
  // C100, passing record 50; PgUp from there gives 50 - 23 = 27, C054. The new harness keeps
  // wait(-1) to this case alone.
  auto browse_from = [&](std::uint32_t recno, const Case& c) {
    SCOPED_TRACE(std::to_string(recno) + ": " + c.keys);
    test::Harness again;
    db.use("MANY.DAT");
    db.set_filter([](const table::Table& t) { return t.text("WAE").rfind("DL", 0) == 0; });
    if (recno) db.go_to(recno);
    else db.go_top();
    ui::use_menu_colors(again.con);
    again.run(c.keys, [&] { ui::browse(again.con, db, 0, 3, 24, 76); });
    EXPECT_EQ(table::testing::trimmed(db.text("CALL")), c.call);
    EXPECT_EQ(table::testing::trimmed(text(again.wait(-1), 2, 10, 10)), c.top);
  };
  for (const auto& c : cases) browse_from(0, c);
  // From a record in the middle, the records before it are there to move to.
  const Case middle[] = {
      {"Esc", "C100", "C100"},          {"Up Esc", "C098", "C098"},         {"PgUp Esc", "C054", "C054"},
      {"CtrlPgUp Esc", "C000", "C000"}, {"CtrlPgDn Esc", "C198", "C154"},   {"PgUp PgUp PgUp Esc", "C000", "C000"},
  };
  for (const auto& c : middle) browse_from(101, c);
  // From the last one the window ends with it; from one the filter refuses, at the first.
  browse_from(199, {"Esc", "C198", "C154"});
  // Record 2 is C001, a G record that the filter hides.
  browse_from(2, {"Esc", "C000", "C000"});
}

TEST_F(Browse, ScrollsSidewaysWhenFieldsDoNotFit) {
  db.use("CALLS.DAT");
  // Just whole columns are shown: WAE and CALL take 4 + 3 + 10 = 17 of the 22 cells, and DATUM
  // would need 11 more. The numbers passed to wait() below count the keys already taken.
  run("Right Right Right Right CtrlHome CtrlEnd Left CtrlLeft Esc", 3 + 21);  // 22 columns wide
  EXPECT_EQ(text(h.wait(0), 0, 3, 22), "WAE  │ CALL           ");
  // Moving to DATUM pushes WAE out on the left; CALL and DATUM then take 10 + 3 + 8 = 21 cells,
  // with DATUM starting at column 16.
  EXPECT_EQ(text(h.wait(2), 0, 3, 22), "CALL       │ DATUM    ");
  EXPECT_EQ(attr(h.wait(2), 2, 16), test::colors(ui::scheme::menu).enhanced);  // DATUM current
  EXPECT_EQ(text(h.wait(6), 0, 3, 22), "DATUM    │ QRB   │ OK ");  // Ctrl-End shows the last field
  EXPECT_EQ(attr(h.wait(6), 2, 22), test::colors(ui::scheme::menu).enhanced);
  // Ctrl-Left brings CALL back on the left, and QRB and OK no longer fit.
  EXPECT_EQ(text(h.wait(8), 0, 3, 22), "CALL       │ DATUM    ");  // Ctrl-Left shifted the columns
  EXPECT_EQ(text(h.wait(5), 0, 3, 5), "WAE  ");  // Ctrl-Home back to the first
}

TEST_F(Browse, HomeAndEndGoToTheEdgesOfTheColumnsShown) {
  // Home and End stay within the columns on the screen, unlike Ctrl-Home and Ctrl-End, which go to
  // the table's first and last field. After two Rights, Home therefore stops at CALL and not at
  // WAE.
  struct Case {
    const char* keys;
    const char* heading;  // unchanged by Home and End
    int col;              // of the current cell
  } cases[] = {
      {"End Esc", "WAE  │ CALL           ", 10},
      {"End Home Esc", "WAE  │ CALL           ", 3},
      {"Right Right Home Esc", "CALL       │ DATUM    ", 3},
      {"Right Right Home End Esc", "CALL       │ DATUM    ", 16},
      {"CtrlEnd Home Esc", "DATUM    │ QRB   │ OK ", 3},
      {"CtrlEnd Home End Esc", "DATUM    │ QRB   │ OK ", 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    h.be = {};
    db.use("CALLS.DAT");
    run(c.keys, 3 + 21);  // 22 columns wide
    const ui::Screen& s = h.wait(-1);
    EXPECT_EQ(text(s, 0, 3, 22), c.heading);
    EXPECT_EQ(attr(s, 2, c.col), test::colors(ui::scheme::menu).enhanced);
    EXPECT_EQ(s.cursor_col, c.col);
  }
}

TEST_F(Browse, NoTableIsADataError) {
  // No table was opened in this area. The error must come out through the harness to the caller
  // instead of being shown by the browser.
  db.select(2);
  try {
    run("Esc");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.report().text, "database required");
  }
}

}  // namespace
}  // namespace veldora
