/*
 * Drives the callbook menu with scripted keys and judges it by the screens kept at the key waits
 * and by the records, index order and first bytes left in the files. A typed call that the
 * callbook has brings the question whether to change it; a new one opens the form at once. F2 in
 * the form saves to the callbook and then to the exchange file, if there is one, and both are
 * expected at rest afterwards. Tests of refused or failing writes run the same menu on other work
 * areas over the same directory.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/cp437.h"
#include "callbook/callbook_menu.h"
#include "app/dbfread_check.h"
#include "callbook_fixture.h"
#include "geo/qrb.h"
#include "golden.h"
#include "table/faulty_file_system.h"
#include "ui/error_screen.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/picture.h"

namespace veldora::callbook {
namespace {

using test::text;
using testing::kBook;

using testing::Rows;
// In the column order of kBook, so that rows read back by these names compare directly with it.
const std::vector<std::string> kSix = {"CALL", "WAE", "LOC", "LOCNEU", "QRV2MS", "QRV6"};
const char* const kQuestion = "call exists, change ? ";

class Entry : public testing::CallbookDir {
 protected:
  void SetUp() override {
    CallbookDir::SetUp();
    // Written without its indexes: unless a test calls index_callbook(), the menu builds them on
    // entry.
    write_callbook(kBook);
    // F10 notes the callbook's first byte at that moment of the run.
    h.con.set_hot_key(key::F10, [this](ui::Console&, const Where&) {
      // Adds one value for each F10 pressed, so a test can see the state of the file in the middle
      // of a run and not only after it.
      bytes_seen.push_back(first(schema::kCallbook.file));
    });
  }
  // Runs the callbook menu with the keys; true when it returned by itself.
  bool run(const std::string& keys, state::Context* c = nullptr) {
    // Without a context the menu works on the plain file system; gcx takes it through the guarded
    // one.
    state::Context& use = c ? *c : cx;
    return h.run(keys, [&] { callbook_menu(use); });
  }
  // The first screen at a key wait that shows `what` at row, col.
  const ui::Screen* screen_with(int row, int col, const std::string& what) {
    // The result points into the list of waits itself, so it must be used before h.be is reset or
    // run again.
    for (const auto& s : h.be.waits())
      if (text(s, row, col, static_cast<int>(what.size())) == what) return &s;
    return nullptr;
  }
  Rows book() { return rows_of(schema::kCallbook.file, kSix); }
  Rows exchange() { return rows_of(schema::kCallbookApp.file, kSix); }
  std::vector<int> bytes_seen;
};

TEST_F(Entry, WorkedCallInTheCallbookAsksBeforeChangingAndNLeavesItAlone) {
  EXPECT_TRUE(run("Enter \"dl1abc\" Enter \"n\" F10 Esc Esc"));
  const ui::Screen* q = screen_with(23, 3, kQuestion);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(text(*q, 5, 5, 15), "Call···········");
  EXPECT_EQ(text(*q, 5, 20, 10), "DL1ABC    ");
  EXPECT_EQ(text(*q, 5, 32, 16), "already worked !");
  EXPECT_EQ(h.be.tones(), (std::vector<ui::Tone>{{800, 6}}));
  EXPECT_EQ(text(*q, 7, 5, 18), "WAE············DL ");
  EXPECT_EQ(text(*q, 9, 20, 5), "EK63B");
  EXPECT_EQ(text(*q, 11, 5, 21), "WW-locator·····JO62QM");
  EXPECT_EQ(text(*q, 7, 45, 16), "QRV 2 m MS·····Y");
  // The own locator is JN58TD. The expected figures come from the same geo functions, so this
  // checks that LOCNEU is used and where the result stands, not the calculation.
  EXPECT_EQ(text(*q, 15, 5, 25), "QRB············" + ui::format_number(geo::qrb("JN58TD", "JO62QM"), 10, 0));
  EXPECT_EQ(text(*q, 15, 60, 10), ui::format_number(geo::qtf("JN58TD", "JO62QM"), 10, 0));
  EXPECT_EQ(text(*q, 23, 36, 3), "Y/N");
  EXPECT_EQ(test::attr(*q, 7, 20), test::colors(ui::scheme::window_block).standard);
  // N: an empty call field again, the callbook untouched and at rest.
  const ui::Screen& after = h.wait(-3);
  EXPECT_EQ(text(after, 5, 20, 28), std::string(28, ' '));
  EXPECT_EQ(text(after, 7, 20, 3), "   ");
  EXPECT_EQ(bytes_seen, std::vector<int>{0});
  EXPECT_EQ(book(), kBook);
}

TEST_F(Entry, OwnLocatorShowsNoDistanceAndANewCallNoBox) {
  // DL9OWN has the own locator JN58TD, hence distance and bearing 0. The three Esc leave the form,
  // the call field and the menu.
  run("Enter \"dl9own\" Enter \"n\" \"pa0new\" Enter Esc Esc Esc");
  const ui::Screen* own = screen_with(23, 3, kQuestion);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(text(*own, 5, 32, 16), std::string(16, ' '));  // not in the log
  EXPECT_TRUE(h.be.tones().empty());
  EXPECT_EQ(text(*own, 15, 20, 10), "         0");
  EXPECT_EQ(text(*own, 15, 60, 10), "         0");
  const ui::Screen* form = screen_with(23, 48, "F2 - SAVE           ESC - Exit");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(text(*form, 5, 20, 10), "PA0NEW    ");
  EXPECT_EQ(text(*form, 14, 3, 74), std::string(74, ' '));
}

// A call of two characters is not accepted, but it stays in the field: two Rights step over DL and
// the rest is typed behind it.
TEST_F(Entry, ShortCallOpensTheFieldAgainAndAMissingLogSkipsTheCheck) {
  std::remove(schema::kCallIndex.file.c_str());
  run("Enter \"dl\" Enter Right Right \"1abc\" Enter \"n\" Esc Esc");
  const ui::Screen* q = screen_with(23, 3, kQuestion);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(text(*q, 5, 20, 10), "DL1ABC    ");
  EXPECT_EQ(text(*q, 5, 32, 16), std::string(16, ' '));  // worked, but without CALL.IDX nobody asks
  EXPECT_TRUE(h.be.tones().empty());
  // The sum is 3 waits for d, l and Enter, then 7 for two Rights, four characters and Enter.
  // Comparing addresses ends the count at the question, because q points into the same list.
  int call_field_waits_before = 0;
  for (const auto& s : h.be.waits()) {
    if (&s == q) break;
    call_field_waits_before += s.cursor_row == 5;
  }
  EXPECT_EQ(call_field_waits_before, 10);  // d l Enter, then the field again with DL in it
}

TEST_F(Entry, NewCallIsAppendedToTheCallbookAndTheExchangeFile) {
  write_exchange();
  // "g" needs Enter because WAE is three wide; the two locators and "y" fill their fields, and the
  // cursor moves on by itself. F10 after the save looks at the callbook while the call field
  // waits.
  run("Enter \"g4new\" Enter \"g\" Enter \"io91w\" \"io91wm\" \"y\" F2 F10 Esc Esc");
  // The fifth character of LOC stays small as typed, while LOCNEU is put in capitals throughout.
  const std::vector<std::string> saved = {"G4NEW", "G", "IO91w", "IO91WM", "Y", ""};
  Rows want = kBook;
  want.push_back(saved);
  EXPECT_EQ(book(), want);
  EXPECT_EQ(exchange(), Rows{saved});
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  EXPECT_EQ(first(schema::kCallbookApp.file), 0);
  EXPECT_EQ(bytes_seen, std::vector<int>{0});
  // Both indexes hold it.
  EXPECT_EQ(in_order(schema::kCallbookCallIndex, "CALL"),
            (std::vector<std::string>{"DK0AB", "DL1ABC", "DL5QQ", "DL9OWN", "G4NEW", "G4XYZ", "HB9XX", "OE3ABC",
                                      "TE'ST"}));
  EXPECT_EQ(in_order(schema::kCallbookLocIndex, "LOCNEU")[1], "IO91WM");
  // After the save the screen asks for the next call.
  EXPECT_EQ(text(h.wait(-2), 5, 20, 10), std::string(10, ' '));
  if (test::dbfread_available()) {
    auto app = test::dbfread_summary(schema::kCallbookApp.file);
    ASSERT_TRUE(app.has_value());
    EXPECT_NE(app->find("| 1 records | G4NEW,G,IO91w,IO91WM,Y,"), std::string::npos) << *app;
  }
}

// Each write of a save failing in turn, as on a failing disk: the callbook
// never holds a blank or half-filled entry, the exchange file gets nothing
// the callbook lacks, and after the next start both are at rest.
TEST_F(Entry, ASaveWithAnyWriteFailingLeavesNoPartOfAnEntry) {
  const std::vector<std::string> saved = {"G4NEW", "G", "IO91w", "IO91WM", "Y", ""};
  Rows with_saved = kBook;
  with_saved.push_back(saved);
  const std::string keys = "Enter \"g4new\" Enter \"g\" Enter \"io91w\" \"io91wm\" \"y\" F2 Esc Esc";
  // One save from a fresh start on the given file system. The tables and indexes are laid out
  // through the real one beforehand, so only what the menu itself does is counted or made to fail.
  auto save_on = [&](table::FileSystem& fs) {
    write_callbook(kBook);
    index_callbook();
    write_exchange();
    table::WorkAreas areas(fs);
    test::Harness again;
    state::Context c = state::make_context(session, again.con, &areas);
    try {
      again.run(keys, [&] { callbook_menu(c); });
    } catch (const Error&) {
      // the failing write, which ends the program
    }
    try {
      // Closing has its own try: it must also be done after a failed run, and an error it raises
      // must not end the test.
      areas.close_all();
    } catch (const Error&) {
    }
  };
  // A run without a failure finds how many calls there are to fail, and proves that these keys do
  // save the entry; otherwise the loop below would show nothing.
  table::testing::FaultyFileSystem counting(table::posix_file_system());
  save_on(counting);
  ASSERT_EQ(book(), with_saved);
  for (long n = 1; n <= counting.calls; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(counting.calls) + " fails");
    table::testing::FaultyFileSystem faulty(table::posix_file_system());
    faulty.fail_at = n;
    save_on(faulty);
    // Needed before the first bytes are checked: a run cut short may leave a file marked in use.
    rest_callbook(db);  // the program's next start
    EXPECT_EQ(first(schema::kCallbook.file), 0);
    EXPECT_EQ(first(schema::kCallbookApp.file), 0);
    const Rows b = book(), e = exchange();
    EXPECT_TRUE(b == kBook || b == with_saved) << ::testing::PrintToString(b.back());
    // An entry in the callbook with an empty exchange file is an accepted outcome of a failure
    // between the two; the reverse is not.
    EXPECT_TRUE(e.empty() || (e == Rows{saved} && b == with_saved)) << ::testing::PrintToString(e);
  }
}

TEST_F(Entry, ExchangeFileLeftInUseIsTakenAndPutAtRest) {
  write_exchange();
  table::mark_in_use(schema::kCallbookApp.file);  // 3: a program stopped while it appended
  // F2 is pressed in LOC. The locators and both QRV fields may stay blank, so CALL and WAE are
  // enough for a save.
  run("Enter \"g4new\" Enter \"g\" F2 Esc Esc");
  EXPECT_EQ(exchange(), (Rows{{"G4NEW", "G", "", "", "", ""}}));
  EXPECT_EQ(first(schema::kCallbookApp.file), 0);
}

TEST_F(Entry, BlanksBeforeTheCallAreDropped) {
  // The blanks are gone before the lookups, since both the callbook and the log find the call.
  run("Enter \"  dl1abc\" Enter \"n\" Esc Esc");
  const ui::Screen* q = screen_with(23, 3, kQuestion);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(text(*q, 5, 20, 10), "DL1ABC    ");
  EXPECT_EQ(text(*q, 5, 32, 16), "already worked !");
}

// The WW-locator takes what the log can keep with a call.
TEST_F(Entry, WwLocatorTestOfTheLog) {
  struct Case {
    const char* typed;
    bool accepted;
  } cases[] = {{"jn58td", true}, {"jn58", true}, {"", true}, {"zz99zz", false}, {"jn58t", false}, {"jn", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Forgets the screens and keys of the case before, as the check below looks at the last wait.
    h.be = {};
    // Six characters fill the field and are tested without Enter; an Enter after them would act on
    // whatever field comes next.
    const bool runs_off = std::string(c.typed).size() == 6;
    run(std::string("Enter \"pa0new\" Enter \"pa\" Enter Enter \"") + c.typed + "\"" + (runs_off ? "" : " Enter"));
    // The keys run out with the form still open, so the last wait tells where the cursor stands:
    // row 7 is QRV 2 m MS, the field after the locator, and row 11 is the locator itself, refused.
    // "jn58t" ends in row 11, "jn58" in row 7.
    EXPECT_EQ(h.wait(-1).cursor_row, c.accepted ? 7 : 11);
  }
  EXPECT_EQ(book(), kBook);
}

TEST_F(Entry, FormOnAFoundCallWithItsDistanceBoxIsTheGoldenScreen) {
  // No key follows the "y", so the last wait is the form as it opens.
  run("Enter \"dl1abc\" Enter \"y\"");
  test::expect_golden(h.wait(-1), "callbook_entry_with_distance");
}

TEST_F(Entry, ChangeInPlaceAppendsToTheExchangeFileAndTheLocatorIndexFollows) {
  write_exchange();
  index_callbook();
  // From WAE two Downs lead over LOC to LOCNEU, where the six characters replace JN58.
  run("Enter \"dk0ab\" Enter \"y\" Down Down \"jn58td\" F2 Esc Esc");
  Rows want = kBook;
  want[1] = {"DK0AB", "DL", "", "JN58TD", "", "Y"};
  EXPECT_EQ(book(), want);
  EXPECT_EQ(exchange(), Rows{want[1]});
  // With JN58 the call stood before DL5QQ (JN58SC). With JN58TD it moves behind it and next to
  // DL9OWN, which has the same key; there the lower record number comes first.
  EXPECT_EQ(in_order(schema::kCallbookLocIndex, "CALL"),
            (std::vector<std::string>{"TE'ST", "G4XYZ", "HB9XX", "DL5QQ", "DK0AB", "DL9OWN", "OE3ABC", "DL1ABC"}));
}

// At the second F2 "pa" is still being edited, with no Enter after it, and is saved all the same.
TEST_F(Entry, SaveTakesTheFieldUnderTheCursorAndChecksEveryField) {
  // F2 at once on a new call: the blank WAE holds the save.
  run("Enter \"pa0new\" Enter F2 \"pa\" F2 Esc Esc");
  EXPECT_EQ(book().back(), (std::vector<std::string>{"PA0NEW", "PA", "", "", "", ""}));
  EXPECT_EQ(book().size(), kBook.size() + 1);
}

TEST_F(Entry, SaveHoldsWhileAnotherFieldFailsItsTest) {
  Rows odd = kBook;
  // Record 4, OE3ABC, gets N in QRV2MS, a field the cursor has not visited when F2 is pressed.
  odd[3][4] = "N";  // a supplied value the form refuses
  write_callbook(odd);
  test::Harness again;
  state::Context c = state::make_context(session, again.con, &db);
  again.run("Enter \"oe3abc\" Enter \"y\" F2 F2 \"y\" F2 Esc Esc", [&] { callbook_menu(c); });
  // The first F2 moved the cursor to QRV 2 m MS; the second found it still
  // refused; "y" made it good.
  EXPECT_EQ(rows_of(schema::kCallbook.file, kSix)[3], (std::vector<std::string>{"OE3ABC", "OE", "", "JN88EF", "Y", ""}));
  // Row 7, column 60 is QRV 2 m MS. It waits there once for the second F2 and once more for the
  // "y".
  int waits_in_qrv = 0;
  for (const auto& s : again.be.waits()) waits_in_qrv += s.cursor_row == 7 && s.cursor_col == 60;
  EXPECT_GE(waits_in_qrv, 2);
}

TEST_F(Entry, EscInTheFormAndF2OutsideItChangeNothing) {
  write_exchange();
  // F2 is pressed in the call field, at the question and again after the form was left. "xx" goes
  // into WAE and is dropped by Esc.
  run("Enter F2 \"dk0ab\" Enter F2 \"y\" \"xx\" Esc F2 Esc Esc");
  EXPECT_EQ(book(), kBook);
  EXPECT_TRUE(exchange().empty());
  // Had one of the F2 ended the menu early, keys would be left over.
  EXPECT_FALSE(h.be.keys_left());
}

TEST_F(Entry, SuppliedCallbookKeepsItsFieldOrderAndFurtherFields) {
  // The order differs from the program's own definition and NOTE is unknown to it, so the form has
  // to find its fields by name.
  const std::vector<table::FieldDef> fields = {{"QRV6", 'C', 1, 0},   {"NOTE", 'C', 12, 0}, {"CALL", 'C', 10, 0},
                                               {"LOCNEU", 'C', 6, 0}, {"WAE", 'C', 3, 0},   {"LOC", 'C', 5, 0},
                                               {"QRV2MS", 'C', 1, 0}};
  table::testing::make_table(db, schema::kCallbook.file, fields, {{"", "since 1972", "DK0AB", "JN58", "DL", "", ""}});
  table::mark_at_rest(schema::kCallbook.file);
  // After the change, Home and two Rights go to OUTPUT, the third menu item, to browse the table.
  run("Enter \"dk0ab\" Enter \"y\" Down Down \"jn58td\" F2 Esc Home Right Right Enter Esc Esc");
  EXPECT_EQ(rows_of(schema::kCallbook.file, {"QRV6", "NOTE", "CALL", "LOCNEU", "WAE", "LOC", "QRV2MS"}),
            (Rows{{"", "since 1972", "DK0AB", "JN58TD", "DL", "", ""}}));
  const ui::Screen* browse = screen_with(23, 2, " usable keys:");
  ASSERT_NE(browse, nullptr);
  // The browse columns follow the order of the file, further field included.
  EXPECT_EQ(text(*browse, 3, 3, 41), "QRV6 │ NOTE         │ CALL       │ LOCNEU");
  EXPECT_EQ(text(*browse, 5, 3, 41), "     │ since 1972   │ DK0AB      │ JN58TD");
}

TEST_F(Entry, ReadOnlyCallbookIsAnOpenErrorAndNothingIsWritten) {
  write_exchange();
  index_callbook();
  guarded.read_only = {"CALLBOOK.DAT"};
  // Without this handler there would be no Retry? question; N to it ends the program, which
  // arrives here as ProgramEnd.
  gdb.on_open_error = [this](const ErrorReport& r) { ui::report_retry(h.con, r); };
  EXPECT_THROW(run("Enter \"g4new\" Enter \"n\"", &gcx), ui::ProgramEnd);
  const ui::Screen& s = h.wait(-1);
  EXPECT_EQ(text(s, 0, 0, 53), "Proc CB_EINGABE line 1, open error CALLBOOK.DAT (13) ");
  EXPECT_EQ(text(s, 0, 65, 12), "Retry? (Y/N)");
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  EXPECT_EQ(book(), kBook);
  EXPECT_TRUE(exchange().empty());
}

TEST_F(Entry, FailedWriteToTheCallbookWritesNothingToTheExchangeFile) {
  write_exchange();
  index_callbook();
  // The guarded file system still lets through the single byte at offset 0, so the callbook can be
  // put at rest although its records cannot be written.
  guarded.failing = {"CALLBOOK.DAT"};
  try {
    run("Enter \"g4new\" Enter \"g\" F2", &gcx);
    ADD_FAILURE() << "the write went through";
  } catch (const Error& e) {
    EXPECT_EQ(e.report().text, "write error");
    EXPECT_EQ(e.report().name, "CALLBOOK.DAT");
  }
  // The error stops the save before the exchange file is reached.
  EXPECT_TRUE(exchange().empty());
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  EXPECT_EQ(book(), kBook);
}

}  // namespace
}  // namespace veldora::callbook
