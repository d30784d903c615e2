// The call-entry screen: worked calls, new calls from the callbook and the
// prefix table, the forms and their save key, and what reaches the files.
#include <gtest/gtest.h>

#include "call_entry_fixture.h"
#include "geo/qrb.h"
#include "golden.h"
#include "log/new_call.h"
#include "log/record_screen.h"
#include "table/faulty_file_system.h"
#include "ui/error_screen.h"
#include "ui/frame.h"

namespace veldora::logbook {
namespace {

using test::attr;
using test::text;
using testing::CallEntry;

const std::string kKeys = kWorkedCallKeys;

TEST_F(CallEntry, WorkedCallIsShownWithDistanceAndTheKeyWait) {
  ui::use_menu_colors(h.con);
  h.con.cls();
  const ui::Screen before = h.now();
  EXPECT_TRUE(run("\"dl1abc\" Enter Esc Esc"));
  const ui::Screen* s = wait_showing(23, 3, kKeys);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(text(*s, 4, 5, 25), "Call···········DL1ABC    ");
  EXPECT_EQ(text(*s, 6, 5, 19), "WAE············DL  ");
  EXPECT_EQ(text(*s, 8, 20, 14), "HANS          ");
  EXPECT_EQ(text(*s, 10, 20, 6), "JO62QM");
  EXPECT_EQ(text(*s, 12, 5, 16), "QSL-Card·(Y/N)·Y");
  EXPECT_EQ(text(*s, 14, 5, 21), "Award-Info·····B01   ");
  EXPECT_EQ(text(*s, 6, 45, 23), "Date···········01.01.92");
  EXPECT_EQ(text(*s, 8, 60, 3), "SSB");
  EXPECT_EQ(text(*s, 10, 45, 17), "Propagation····TR");
  EXPECT_EQ(text(*s, 12, 45, 22), "(TR AU MS ES F2 EM AE)");
  EXPECT_EQ(attr(*s, 6, 20), test::colors(ui::scheme::window_block).standard);
  EXPECT_EQ(attr(*s, 6, 5), test::colors(ui::scheme::window).standard);
  // Distance and bearing from JN58TD.
  char qrb[8], qtf[8];
  std::snprintf(qrb, sizeof qrb, "%4d", geo::qrb("JN58TD", "JO62QM"));
  std::snprintf(qtf, sizeof qtf, "%3d", geo::qtf("JN58TD", "JO62QM"));
  EXPECT_EQ(text(*s, 18, 15, 4), qrb);
  EXPECT_EQ(text(*s, 20, 16, 3), qtf);
  EXPECT_EQ(text(*s, 17, 3, 1), "┌");
  EXPECT_EQ(text(*s, 16, 44, 19), "  no further QSOs  ");
  EXPECT_EQ(text(*s, 17, 43, 21), "└───────────────────┘");
  EXPECT_FALSE(s->cursor_visible);
  // Esc in the call field puts the screen back and closes every table.
  EXPECT_EQ(h.now(), before);
  for (int a = 1; a <= 3; ++a) EXPECT_EQ(db.table(a), nullptr);
}

TEST_F(CallEntry, ShortCallsAreAskedAgainAndSmallLettersBecomeCapitals) {
  run("\"dl\" Enter");
  EXPECT_EQ(text(h.wait(-1), 4, 20, 10), "DL        ");
  EXPECT_EQ(h.wait(-1).cursor_row, 4);
  EXPECT_EQ(waits_showing(23, 3, kKeys), 0);
}

TEST_F(CallEntry, OwnLocatorShowsTheDistanceBoxWithoutValues) {
  session.station.locator = "JO62QM";
  run("\"dl1abc\" Enter");
  EXPECT_EQ(text(h.wait(-1), 18, 5, 14), "QRB······     ");
  EXPECT_EQ(text(h.wait(-1), 20, 5, 14), "QTF······     ");
}

TEST_F(CallEntry, NewSquareAlert) {
  session.station.call = "DL0VDA";
  const schema::TableDef own = *schema::square_file(session.station.call);
  table::testing::make_table(db, own.file, own.fields, {{"JN58"}, {"JO62"}});
  db.use(own.file);
  db.build_index(own.indexes[0].key, own.indexes[0].file);
  db.close();
  run("\"dl1abc\" Enter Esc \"g4xyz\" Enter Enter");
  EXPECT_EQ(waits_showing(23, 3, "Would be a new square !!"), 1);  // IO91 only
  EXPECT_EQ(text(h.wait(-1), 23, 3, 20), kKeys.substr(0, 20));
  EXPECT_EQ(h.be.tones().size(), 3u);
}

TEST_F(CallEntry, StoredLocatorsAreShownAsTheyStand) {
  write_log({{"DL", "DL7AAA", "", "JN    ", "19920101", "SSB", "TR", "", ""}});
  ASSERT_TRUE(open_log_tables(cx));
  run("\"dl7aaa\" Enter");
  EXPECT_EQ(text(h.wait(-1), 10, 20, 6), "JN    ");
}

// --- further QSOs

class FurtherQsos : public CallEntry {
 protected:
  // n QSOs of DL1ABC between QSOs of other calls, in an order that is not by date.
  void with_qsos(int n) {
    testing::Rows rows;
    for (int i = 0; i < n; ++i) {
      rows.push_back({"G4XYZ", "19900101", "SSB", "TR"});
      const int year = 1994 - i % 7;
      rows.push_back({"DL1ABC", std::to_string(year) + "0" + std::to_string(1 + i % 9) + "15",
                      i % 2 ? "CW" : "SSB", i % 3 ? "MS" : "ES"});
    }
    qsos(rows);
  }
  const std::string marker = "left by the statistics";
};

TEST_F(FurtherQsos, UpToFiveInABox) {
  with_qsos(5);
  run("\"dl1abc\" Enter");
  const ui::Screen& s = h.wait(-1);
  EXPECT_EQ(text(s, 15, 43, 21), "┌───────────────────┐");
  EXPECT_EQ(text(s, 16, 43, 21), "│15.01.1994  SSB  ES│");
  EXPECT_EQ(text(s, 17, 44, 19), "15.02.1993  CW   MS");
  EXPECT_EQ(text(s, 20, 44, 19), "15.05.1990  SSB  MS");
  EXPECT_EQ(text(s, 21, 43, 21), "└───────────────────┘");
  EXPECT_EQ(attr(s, 16, 44), test::colors(ui::scheme::window).standard);
  EXPECT_EQ(text(s, 23, 3, 20), kKeys.substr(0, 20));
}

TEST_F(FurtherQsos, WorkedCallWithFiveIsTheGoldenScreen) {
  with_qsos(5);
  run("\"dl1abc\" Enter");
  test::expect_golden(h.wait(-1), "worked_call_five_qsos");
}

TEST_F(FurtherQsos, SixToAHundredInAPickListOfOnlyThisCall) {
  for (int n : {6, 100}) {
    SCOPED_TRACE(n);
    h.be = {};
    with_qsos(n);
    std::fill(statistics.table_lines.begin(), statistics.table_lines.end(), marker);
    run("\"dl1abc\" Enter End Enter");
    // The list's first wait: five lines, the first one highlighted.
    const ui::Screen* list = wait_showing(16, 44, "15.01.1994  SSB  ES");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(text(*list, 21, 43, 21), "└───────────────────┘");
    EXPECT_EQ(attr(*list, 16, 44), test::colors(ui::scheme::window).enhanced);
    EXPECT_EQ(attr(*list, 17, 44), test::colors(ui::scheme::window).standard);
    // End shows the last of this call's QSOs at the bottom, and no other call's.
    const ui::Screen& end = h.wait(-2);
    const int last = n - 1;
    EXPECT_EQ(text(end, 20, 44, 10), "15.0" + std::to_string(1 + last % 9) + "." + std::to_string(1994 - last % 7));
    EXPECT_EQ(attr(end, 20, 44), test::colors(ui::scheme::window).enhanced);
    EXPECT_EQ(text(h.wait(-1), 23, 3, 20), kKeys.substr(0, 20));
    EXPECT_EQ(statistics.table_lines[static_cast<std::size_t>(n)], marker);  // nothing built beyond this call's lines
  }
}

TEST_F(FurtherQsos, MoreThanAHundredIsAnErrorAndNoLineIsBuilt) {
  for (int n : {101, 601}) {
    SCOPED_TRACE(n);
    h.be = {};
    with_qsos(n);
    std::fill(statistics.table_lines.begin(), statistics.table_lines.end(), marker);
    run("\"dl1abc\" Enter Enter");
    EXPECT_EQ(text(h.wait(-2), 23, 3, 20), "to many QSOs - error");
    EXPECT_EQ(text(h.wait(-1), 23, 3, 20), kKeys.substr(0, 20));
    EXPECT_EQ(statistics.table_lines[0], marker);
  }
}

// --- new calls

TEST_F(CallEntry, NewCallFromTheCallbookStartsPastTheWaeCodeItGave) {
  callbook({{"3A2BFR", "3A", "", "JN33NR", "", ""}, {"3A2MD", "3A", "", "JN33OR", "", ""},
            {"OK2XY", "", "", "JO70AB", "", ""}});
  run("\"3a2bfr\" Enter \"marco\" F2");
  const ui::Screen* form = wait_showing(23, 3, " <F2> - SAVE    <F6> CHECK SQR      ESC - EXIT");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(text(*form, 4, 32, 39), "(not worked, but found in the callbook)");
  EXPECT_EQ(text(*form, 6, 20, 4), "3A  ");
  EXPECT_EQ(text(*form, 10, 20, 6), "JN33NR");
  EXPECT_EQ(form->cursor_row, 8);
  EXPECT_EQ(form->cursor_col, 20);
  EXPECT_EQ(records(schema::kCalls.file).back(), "3A|3A2BFR|MARCO|JN33NR|03.01.93|SSB|TR||");
  EXPECT_EQ(table::testing::slurp(schema::kCallbook.file)[0], '\0');  // at rest again
  // An entry without a WAE code leaves the cursor in the WAE field.
  h.be = {};
  run("\"ok2xy\" Enter");
  EXPECT_EQ(text(h.wait(-1), 10, 20, 6), "JO70AB");
  EXPECT_EQ(h.wait(-1).cursor_row, 6);
  // A new square: its alert waits for its own key, then the form starts in Name.
  session.station.call = "DL0VDA";
  const schema::TableDef own = *schema::square_file(session.station.call);
  table::testing::make_table(db, own.file, own.fields, {{"JN58"}});
  h.be = {};
  run("\"3a2md\" Enter Enter");
  EXPECT_EQ(text(h.wait(-2), 23, 3, 24), "Would be a new square !!");
  EXPECT_EQ(h.wait(-1).cursor_row, 8);
}

TEST_F(CallEntry, NewCallFormProposedFromTheCallbookIsTheGoldenScreen) {
  callbook({{"OK1ABC", "OK", "GK45a", "JO70AB", "Y", ""}});
  run("\"ok1abc\" Enter");
  test::expect_golden(h.wait(-1), "new_call_from_callbook");
}

TEST_F(CallEntry, NewCallFromThePrefixTableStartsInName) {
  callbook({{"OK1ABC", "OK", "", "JO70AB", "", ""}});
  run("\"dl9xyz\" Enter");
  const ui::Screen& s = h.wait(-1);
  EXPECT_EQ(text(s, 4, 32, 42), "(not worked and not found in the callbook)");
  EXPECT_EQ(text(s, 6, 20, 4), "DL  ");
  EXPECT_EQ(s.cursor_row, 8);
  EXPECT_EQ(s.cursor_col, 20);
}

TEST_F(CallEntry, WithoutCallbookOnlyThePrefixTableIsAsked) {
  run("\"dl9xyz\" Enter");
  EXPECT_EQ(text(h.wait(-1), 4, 32, 10), "          ");
  EXPECT_EQ(h.wait(-1).cursor_row, 8);
}

TEST_F(CallEntry, NewCallFoundNowhereCannotLeaveABlankWae) {
  run("\"zz9zz\" Enter Enter Down F2 \"x\" F2");
  const auto& waits = h.be.waits();
  // The form's first wait, then Enter, Down and F2 leave the cursor in the blank WAE field.
  for (std::size_t i = 6; i <= 9; ++i) {
    EXPECT_EQ(waits[i].cursor_row, 6) << i;
    EXPECT_EQ(waits[i].cursor_col, 20) << i;
  }
  // "X" in WAE, then F2: the call is saved with it.
  const auto recs = records(schema::kCalls.file);
  ASSERT_EQ(recs.size(), 7u);
  EXPECT_EQ(recs.back(), "X|ZZ9ZZ|||03.01.93|SSB|TR||");
}

TEST_F(CallEntry, CutCallbookCodeIsCompletedFromThePrefixTable) {
  callbook({{"GM3ABC", "GM/", "", "IO90AB", "", ""}, {"GM4XYZ", "G", "", "IO85AB", "", ""}});
  run("\"gm3abc\" Enter F2 \"gm4xyz\" Enter F2");
  const auto recs = records(schema::kCalls.file);
  ASSERT_EQ(recs.size(), 8u);
  EXPECT_EQ(recs[6].substr(0, 12), "GM/S|GM3ABC|");
  EXPECT_EQ(recs[7].substr(0, 9), "G|GM4XYZ|");  // a whole code stays as the callbook has it
}

TEST_F(CallEntry, CallbookWithoutItsIndexGetsItBuilt) {
  callbook({{"OK1ABC", "OK", "", "JO70AB", "", ""}});
  ASSERT_FALSE(exists(schema::kCallbookCallIndex.file));
  run("\"ok1abc\" Enter");
  EXPECT_EQ(text(h.wait(-1), 4, 32, 39), "(not worked, but found in the callbook)");
  EXPECT_TRUE(exists(schema::kCallbookCallIndex.file));
  bool told = false;
  for (const auto& s : h.be.shown()) told = told || text(s, 23, 3, 11) == "PLEASE WAIT";
  EXPECT_TRUE(told);
  EXPECT_EQ(text(h.wait(-1), 23, 4, 11), "<F2> - SAVE");
  EXPECT_EQ(table::testing::slurp(schema::kCallbook.file)[0], '\0');
}

TEST_F(CallEntry, CallbookThatCannotBePreparedIsReportedWithItsReason) {
  struct Case {
    bool disk_fails;
    unsigned char first_byte;
    const char* message;
  } cases[] = {
      {true, 0, "CALLBOOK.DAT: No space left on device - callbook not used"},
      {false, 'H', "CALLBOOK.DAT: not a dBASE table - callbook not used"},  // a letter under its name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    h.be = {};
    callbook({{"DL9XYZ", "DL", "", "JO70AB", "", ""}});
    std::string bytes = table::testing::slurp(schema::kCallbook.file);
    bytes[0] = static_cast<char>(c.first_byte);
    table::testing::spit(schema::kCallbook.file, bytes);
    table::testing::FaultyFileSystem faulty(table::posix_file_system());
    if (c.disk_fails) faulty.fail_at = 1;  // the first write is DATON's
    table::WorkAreas areas(faulty);
    // Told on the message line, not offered as the open error that ends the program.
    int open_errors = 0;
    areas.on_open_error = [&](const ErrorReport&) { ++open_errors; };
    state::Context c2 = state::make_context(session, h.con, &areas);
    h.run("\"dl9xyz\" Enter Enter", [&] { call_entry(c2); });
    areas.close_all();
    EXPECT_EQ(open_errors, 0);
    const ui::Screen& told = h.wait(-2);
    EXPECT_EQ(table::testing::trimmed(text(told, 23, 3, 76)), c.message);
    EXPECT_EQ(text(told, 23, 79, 1), "║");
    EXPECT_EQ(text(h.wait(-1), 6, 20, 4), "DL  ");  // the prefix table still proposes
    EXPECT_EQ(text(h.wait(-1), 10, 20, 6), "      ");
    EXPECT_EQ(table::testing::slurp(schema::kCallbook.file), bytes);
  }
  // A reason too long for the message line is cut, and the end stays.
  const ErrorReport r{ErrorClass::open, "CALLBOOK", 1, "open error", schema::kCallbook.file, 0, std::string(80, 'x'), ""};
  const std::string line = callbook_not_used(r);
  EXPECT_EQ(line.size(), 75u);
  EXPECT_EQ(line.substr(55), " - callbook not used");
}

// --- the forms and their save key

TEST_F(CallEntry, DefaultsAreCarriedToTheNextCallAndQso) {
  run("\"dl9xyz\" Enter Enter Enter Enter Enter \"241292\" \"cw \" \"ms\" F2 "
      "\"dl8aaa\" Enter Esc \"dl1abc\" Enter F5");
  // The second new call's form and the QSO form offer the first one's values.
  const ui::Screen* second = nullptr;
  for (const auto& w : h.be.waits())
    if (text(w, 4, 20, 6) == "DL8AAA" && text(w, 23, 4, 4) == "<F2>") second = &w;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(text(*second, 6, 60, 8), "24.12.92");
  EXPECT_EQ(text(*second, 8, 60, 3), "CW ");
  EXPECT_EQ(text(*second, 10, 60, 2), "MS");
  const ui::Screen& qso = h.wait(-1);
  EXPECT_EQ(text(qso, 23, 3, 43), "<F2> - SAVE    <F6> CHECK SQR    ESC - EXIT");
  EXPECT_EQ(text(qso, 6, 60, 8), "24.12.92");
  EXPECT_EQ(qso.cursor_row, 6);
  EXPECT_EQ(qso.cursor_col, 60);
  EXPECT_EQ(records(schema::kCalls.file).back(), "DL|DL9XYZ|||24.12.92|CW|MS||");
  EXPECT_EQ(records(schema::kCalls.file).size(), 7u);  // Esc saved nothing
}

TEST_F(CallEntry, InTheKeyWaitEnterAndF4ChangeALetterOrDigitBeginsTheNextCall) {
  enum Then { change_form, waits_on, next_call };
  struct Case {
    const char* key;
    Then then;
    const char* call_field;  // for next_call
  } cases[] = {
      {"F4", change_form, ""},    {"Enter", change_form, ""}, {"F2", waits_on, ""},
      {"Down", waits_on, ""},     {"\"-\"", waits_on, ""},    {"Esc", next_call, ""},
      {"\"d\"", next_call, "D"}, {"\"5\"", next_call, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    h.be = {};
    run(std::string("\"g4xyz\" Enter ") + c.key);
    const ui::Screen& s = h.wait(-1);
    switch (c.then) {
      case change_form:
        EXPECT_EQ(text(s, 23, 3, 25), "<F2> - SAVE    ESC - EXIT");
        EXPECT_EQ(s.cursor_row, 6);
        EXPECT_EQ(s.cursor_col, 20);
        EXPECT_TRUE(s.cursor_visible);
        break;
      case waits_on:
        EXPECT_EQ(text(s, 23, 3, 20), kKeys.substr(0, 20));
        EXPECT_EQ(waits_showing(23, 3, kKeys), 2);
        EXPECT_FALSE(s.cursor_visible);
        break;
      case next_call: {
        const std::string typed = c.call_field;
        EXPECT_EQ(text(s, 4, 20, 10), typed + std::string(10 - typed.size(), ' '));
        EXPECT_EQ(s.cursor_row, 4);
        EXPECT_EQ(s.cursor_col, 20 + static_cast<int>(typed.size()));
        EXPECT_EQ(text(s, 6, 20, 4), "    ");  // a new screen
        break;
      }
    }
  }
}

TEST_F(CallEntry, TheNextCallTypedInTheKeyWaitLeavesTheWorkedCallAlone) {
  testing::Rows calls = testing::kSixCalls;
  calls.push_back({"ON", "ON5SFH", "", "JO20", "19930101", "SSB", "TR", "", ""});
  write_log(calls);
  ASSERT_TRUE(open_log_tables(cx));
  run("\"on5sfh\" Enter \"dk6nl\" Enter F2");
  EXPECT_NE(wait_showing(4, 20, "DK6NL"), nullptr);
  const auto recs = records(schema::kCalls.file);
  ASSERT_EQ(recs.size(), 8u);
  EXPECT_EQ(recs[6], "ON|ON5SFH||JO20|01.01.93|SSB|TR||");
  EXPECT_EQ(recs[7], "DL|DK6NL|||03.01.93|SSB|TR||");
}

TEST_F(CallEntry, BlanksBeforeTheCallAreDropped) {
  run("\"  g4xyz\" Enter");
  EXPECT_EQ(text(h.wait(-1), 23, 3, 20), kKeys.substr(0, 20));  // found as worked
  EXPECT_EQ(text(h.wait(-1), 4, 20, 10), "G4XYZ     ");
  h.be = {};
  run("\" dl9xyz\" Enter F2 \"  dl\" Enter");
  EXPECT_EQ(records(schema::kCalls.file).back(), "DL|DL9XYZ|||03.01.93|SSB|TR||");
  EXPECT_EQ(h.wait(-1).cursor_row, 4);  // two characters: asked again
  EXPECT_EQ(text(h.wait(-1), 4, 20, 10), "DL        ");
}

// The help line on the message line leaves the menu colours, in which every
// form draws its fields; the values that cannot be changed stay as shown.
TEST_F(CallEntry, FormFieldsAreDrawnInTheMenuColours) {
  struct Case {
    const char* keys;
    std::vector<std::pair<int, int>> fields, fixed;
  } cases[] = {
      {"\"dl9xyz\" Enter", {{6, 20}, {8, 20}, {10, 20}, {12, 20}, {14, 20}, {6, 60}, {8, 60}, {10, 60}}, {}},
      {"\"g4xyz\" Enter F4", {{6, 20}, {8, 20}, {10, 20}, {12, 20}, {14, 20}}, {{6, 60}, {8, 60}, {10, 60}}},
      {"\"g4xyz\" Enter F5", {{6, 60}, {8, 60}, {10, 60}}, {{6, 20}, {8, 20}, {10, 20}, {12, 20}}},
  };
  const ui::Colors menu = test::colors(ui::scheme::menu), values = test::colors(ui::scheme::window_block);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    h.be = {};
    run(c.keys);
    const ui::Screen& s = h.wait(-1);
    for (const auto& [row, col] : c.fields) EXPECT_EQ(attr(s, row, col), menu.enhanced) << row << "," << col;
    for (const auto& [row, col] : c.fixed) EXPECT_EQ(attr(s, row, col), values.standard) << row << "," << col;
  }
}

TEST_F(CallEntry, LocatorChangeIsSavedAndTheFirstQsoStays) {
  run("\"g4xyz\" Enter F4 Enter Enter \"io92ab\" F2 Esc");
  const auto recs = records(schema::kCalls.file);
  EXPECT_EQ(recs[1], "G|G4XYZ|JOHN|IO92AB|31.12.89|CW|MS||");
  EXPECT_EQ(calls_by(schema::kLocIndex).back(), "DL1ABC");  // the index followed: IO92 before JO62
  EXPECT_EQ(recs.size(), 6u);
}

TEST_F(CallEntry, LocatorTestOfTheForms) {
  struct Case {
    const char* typed;
    bool accepted;
  } cases[] = {{"jn58td", true}, {"jn58", true}, {"", true}, {"jn", false}, {"zz99zz", false},
               {"jn58t", false}, {"aa00yy", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    h.be = {};
    // Into the change form's locator field: blank it, type, Enter.
    const bool runs_off = std::string(c.typed).size() == 6;
    run(std::string("\"g4xyz\" Enter F4 Enter Enter Del Del Del Del Del Del \"") + c.typed + "\"" +
        (runs_off ? "" : " Enter"));
    const ui::Screen& s = h.wait(-1);
    EXPECT_EQ(s.cursor_row, c.accepted ? 12 : 10);
  }
}

TEST_F(CallEntry, F2TakesTheFieldUnderTheCursorAndRefusesFailingFields) {
  // Name typed and F2 at once: the name is saved.
  run("\"dl9xyz\" Enter \"hans\" F2 Esc");
  EXPECT_EQ(records(schema::kCalls.file).back(), "DL|DL9XYZ|HANS||03.01.93|SSB|TR||");
  // A date before 1961 under the cursor, and a blank WAE elsewhere: nothing written.
  h.be = {};
  run("\"zz8zz\" Enter \"q\" Enter Enter Enter Enter Enter \"010160\" F2");
  EXPECT_EQ(h.wait(-1).cursor_row, 6);
  EXPECT_GE(h.wait(-1).cursor_col, 60);
  h.be = {};
  run("\"zz8zz\" Enter Down F2");
  EXPECT_EQ(records(schema::kCalls.file).size(), 7u);
}

TEST_F(CallEntry, F6ThenF2SavesTheNewCallOnce) {
  // Five friends who all need the square: F6 shows them in a pick list, in
  // which F2 and F6 are no hot keys; Esc closes it and F2 saves the call.
  testing::Rows users;
  for (int i = 1; i <= 5; ++i) {
    const std::string call = "DL0" + std::to_string(i) + "AA";
    users.push_back({call, "JO50AA"});
    table::testing::make_table(db, call + ".SQR", schema::kSquareFields, {});
  }
  table::testing::make_table(db, schema::kUsers.file, schema::kUsers.fields, users);
  callbook({{"OK1ABC", "OK", "", "JO70AB", "", ""}});
  run("\"ok1abc\" Enter F6 F2 F6 Down Esc F2 \"ok1abc\" Enter");
  EXPECT_NE(wait_showing(18, 5, "DL01AA"), nullptr);
  const auto recs = records(schema::kCalls.file);
  ASSERT_EQ(recs.size(), 7u);
  EXPECT_EQ(recs.back(), "OK|OK1ABC||JO70AB|03.01.93|SSB|TR||");
  EXPECT_EQ(records(schema::kUsers.file).size(), 5u);
  EXPECT_EQ(text(h.wait(-1), 23, 3, 20), kKeys.substr(0, 20));  // now a worked call
  // Without a locator the check asks for one; F2 there is no save either.
  h.be = {};
  run("\"dl9xyz\" Enter F6 F2 Esc F2");
  ASSERT_EQ(records(schema::kCalls.file).size(), 8u);
  EXPECT_EQ(records(schema::kCalls.file).back(), "DL|DL9XYZ|||03.01.93|SSB|TR||");
}

TEST_F(CallEntry, LocatorAskedByF6IsWhatTheFormShowsAndSaves) {
  table::testing::make_table(db, "DL0AA.SQR", schema::kSquareFields, {});
  table::testing::make_table(db, schema::kUsers.file, schema::kUsers.fields, {{"DL0AA", "JO50AA"}});
  // A new call without a locator, F6 in its blank locator field, a locator
  // typed for the check: the form's field shows it at once, with the
  // cursor back in it, and F2 there saves it.
  run("\"dl9xyz\" Enter Down F6 \"jo62qm\" F2");
  const ui::Screen* back = nullptr;
  for (const auto& w : h.be.waits())
    if (text(w, 18, 5, 5) == "DL0AA") back = back ? back : &w;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(text(*back, 10, 20, 6), "JO62QM");
  EXPECT_EQ(back->cursor_row, 10);
  EXPECT_EQ(back->cursor_col, 20);
  EXPECT_TRUE(back->cursor_visible);
  EXPECT_EQ(records(schema::kCalls.file).back(), "DL|DL9XYZ||JO62QM|03.01.93|SSB|TR||");
  // What was typed in the field under the cursor stays when the check does not touch it.
  h.be = {};
  run("\"dl8xyz\" Enter \"ot\" F6 Esc \"to\" F2");
  EXPECT_EQ(records(schema::kCalls.file).back(), "DL|DL8XYZ|OTTO||03.01.93|SSB|TR||");
  // A worked call without a locator: the key wait hides the cursor, the
  // check's locator entry shows it, and the wait hides it again.
  h.be = {};
  run("\"oe3abc\" Enter F6 \"jo62\"");
  EXPECT_FALSE(h.be.waits().at(h.be.waits().size() - 6).cursor_visible);  // the key wait
  EXPECT_EQ(h.wait(-1).cursor_row, 11);
  EXPECT_TRUE(h.wait(-1).cursor_visible);
  h.be = {};
  run("\"oe3abc\" Enter F6 \"jo62qm\"");
  EXPECT_EQ(text(h.wait(-1), 18, 5, 5), "DL0AA");
  EXPECT_FALSE(h.wait(-1).cursor_visible);
}

TEST_F(CallEntry, ASecondSaveOfANewCallChangesItsRecord) {
  db.select(1);
  db.use(schema::kCalls.file, schema::kCalls.indexes);
  session.record.on_file = false;
  session.record.call = "DL9XYZ    ";
  clear_call_record(cx);
  session.record.wae = "DL  ";
  session.record.date = session.next_qso.date;
  EXPECT_TRUE(save_call_record(cx));
  session.record.name = "HANS          ";
  db.select(2);  // a step left area 2 current
  EXPECT_TRUE(save_call_record(cx));
  db.close_all();
  const auto recs = records(schema::kCalls.file);
  ASSERT_EQ(recs.size(), 7u);
  EXPECT_EQ(recs.back().substr(0, 15), "DL|DL9XYZ|HANS|");
}

// --- QSO entry

TEST_F(CallEntry, NewQsoIsAppendedAndItsValuesBecomeTheDefaults) {
  run("\"dl1abc\" Enter F5 \"030193\" \"fm \" \"es\" F2 \"dl1abc\" Enter F5 Esc \"dl1abc\" Enter");
  EXPECT_EQ(records(schema::kQso.file), (std::vector<std::string>{"DL1ABC|03.01.93|FM|ES"}));
  EXPECT_EQ(text(h.wait(-1), 16, 44, 19), "03.01.1993  FM   ES");
  EXPECT_EQ(session.next_qso.mode, "FM ");
  EXPECT_EQ(session.next_qso.prop, "ES");
  EXPECT_EQ(records(schema::kCalls.file)[0], "DL|DL1ABC|HANS|JO62QM|01.01.92|SSB|TR|B01|QSL");
}

// The new-call and QSO forms take every code of the mode table, in small
// letters too, and keep the cursor in the mode field for anything else.
TEST_F(CallEntry, TheFormsTakeTheDigitalModes) {
  run("\"dl9xyz\" Enter Enter Enter Enter Enter \"060824\" \"msk\" \"ms\" F2 "
      "\"dl1abc\" Enter F5 \"070824\" \"q65\" \"em\" F2");
  EXPECT_EQ(records(schema::kCalls.file).back(), "DL|DL9XYZ|||06.08.24|MSK|MS||");
  EXPECT_EQ(records(schema::kQso.file), (std::vector<std::string>{"DL1ABC|07.08.24|Q65|EM"}));
  for (const char* refused : {"ft ", "x  ", "   "}) {
    h.be = {};
    run("\"dl1abc\" Enter F5 Enter \"" + std::string(refused) + "\" Enter");
    EXPECT_EQ(h.wait(-1).cursor_row, 8) << refused;
  }
  EXPECT_EQ(records(schema::kQso.file).size(), 1u);
}

// --- deleting

TEST_F(CallEntry, DeleteAnsweredNoKeepsTheCall) {
  run("\"g4xyz\" Enter F3 \"n\" \"g4xyz\" Enter");
  EXPECT_NE(wait_showing(23, 3, "SURE TO DELETE THE CALL "), nullptr);
  EXPECT_EQ(text(h.wait(-1), 23, 3, 20), kKeys.substr(0, 20));
  EXPECT_EQ(records(schema::kCalls.file).size(), 6u);
}

TEST_F(CallEntry, DeletedCallIsGoneFromEveryIndexAndItsQsosComeBack) {
  qsos({{"G4XYZ", "19900505", "CW", "AU"}, {"DL1ABC", "19930303", "SSB", "TR"}});
  run("\"g4xyz\" Enter F3 \"y\" Enter");
  EXPECT_EQ(waits_showing(23, 3, "Call is now deleted, press any key"), 1);
  const std::vector<std::string> others = {"DK0AB", "DL1ABC", "I1XYZ", "IS0AAA", "OE3ABC"};
  for (const auto& ix : schema::kCalls.indexes) {
    std::vector<std::string> calls = calls_by(ix);
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, others) << ix.file;
  }
  // Every other call is still found as worked; G4XYZ comes back as a new call
  // and, once saved, with its old further QSO.
  h.be = {};
  run("\"dl1abc\" Enter Esc \"g4xyz\" Enter \"g\" F2 \"g4xyz\" Enter");
  EXPECT_EQ(text(h.wait(-1), 16, 44, 19), "05.05.1990  CW   AU");
  EXPECT_EQ(records(schema::kCalls.file).size(), 6u);
  EXPECT_EQ(records(schema::kQso.file).size(), 2u);
}

// --- hot keys inside hot-key steps

TEST_F(CallEntry, HotKeysAreNotServedInsideTheirSteps) {
  // F3 and F2 in the delete question, F3 as the key after the deletion:
  // one call deleted.
  run("\"g4xyz\" Enter F3 F3 F2 \"y\" F3 \"oe3abc\" Enter");
  EXPECT_EQ(records(schema::kCalls.file).size(), 5u);
  EXPECT_EQ(text(h.wait(-1), 23, 3, 20), kKeys.substr(0, 20));  // OE3ABC still there
  // F5 and F3 inside the QSO form are no steps: one QSO, no deletion.
  h.be = {};
  run("\"oe3abc\" Enter F5 F5 F3 F2 \"oe3abc\" Enter");
  EXPECT_EQ(records(schema::kQso.file).size(), 1u);
  EXPECT_EQ(records(schema::kCalls.file).size(), 5u);
}

// --- failures

TEST_F(CallEntry, AFailureLaterLosesNothingSaved) {
  run("\"dl9xyz\" Enter F2");
  std::filesystem::remove(schema::kPrefix.file);
  std::filesystem::remove(schema::kPrefixIndex.file);
  EXPECT_THROW(run("\"dl8xyz\" Enter"), Error);
  // On the next entry the saved call is found through CALL.IDX.
  h.be = {};
  run("\"dl9xyz\" Enter");
  EXPECT_EQ(text(h.wait(-1), 23, 3, 20), kKeys.substr(0, 20));
}

TEST_F(CallEntry, EndingTheProgramInAFormKeepsWhatWasSaved) {
  ui::install_break(h.con);
  // A further QSO and a new call saved, then the program ended by the
  // break key while the next new-call form is open.
  EXPECT_THROW(run("\"dl1abc\" Enter F5 F2 \"dl9xyz\" Enter F2 \"dl8xyz\" Enter \"na\" AltC \"n\""),
               ui::ProgramEnd);
  db.close_all();  // as the program does on its way out
  EXPECT_EQ(records(schema::kQso.file), (std::vector<std::string>{"DL1ABC|03.01.93|SSB|TR"}));
  const auto recs = records(schema::kCalls.file);
  ASSERT_EQ(recs.size(), 7u);
  EXPECT_EQ(recs.back().substr(0, 10), "DL|DL9XYZ|");
  EXPECT_EQ(calls_by(schema::kCallIndex)[2], "DL9XYZ");  // DK0AB DL1ABC DL9XYZ ...
}

}  // namespace
}  // namespace veldora::logbook
