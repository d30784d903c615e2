/*
 * Error reports are turned into one line of text, shown on row 0 of the screen and answered from
 * scripted keys. Depending on the report, the program asks whether to retry, asks whether to
 * continue, or ends at once; ending is a ProgramEnd exception, which passes through the harness
 * and can carry the report's text. The break key uses the same row to pause a running menu. The
 * last test joins this to the table layer: an open that fails calls the handler, and when the
 * handler returns, the open is tried again.
 */
#include <gtest/gtest.h>

#include "screen_harness.h"
#include "ui/error_screen.h"
#include "ui/frame.h"
#include "ui/menu.h"

namespace veldora {
namespace {

using test::text;

// The 2 is the system's error number for a missing file; the two empty fields at the end are the
// short reason and the longer detail.
ErrorReport open_error() {
  return {ErrorClass::open, "OPEN_VHF", 12, "open error", "CALLS.DAT", 2, {}, {}};
}

TEST(ErrorScreen, ReportLines) {
  // The class decides the wording as much as the text does: an open error puts the number in
  // brackets, a write error spells out the system's message, a printer report needs no text of its
  // own, and a fatal one begins with a small "proc".
  struct Case {
    ErrorReport r;
    const char* line;
  } cases[] = {
      {open_error(), "Proc OPEN_VHF line 12, open error CALLS.DAT (2)"},
      {{ErrorClass::expression, "QRB", 3, "zero divide", "", 0, {}, {}}, "Proc QRB line 3, zero divide"},
      {{ErrorClass::undefined, "ANZEIGEN", 7, "undefined identifier", "LOCNEU", 0, {}, {}},
       "Proc ANZEIGEN line 7, undefined identifier LOCNEU"},
      {{ErrorClass::data, "SELEKT", 1, "database required", "", 0, {}, {}}, "Proc SELEKT line 1, database required"},
      {{ErrorClass::printer, "DRUCK", 4, "", "", 0, {}, {}}, "Proc DRUCK line 4, printer not ready"},
      {{ErrorClass::fatal, "STAT", 9, "out of memory", "", 0, {}, {}}, "proc STAT line 9, out of memory"},
      // A file the system opened but that is no usable table has a reason in place of the number.
      {{ErrorClass::open, "OPEN_VHF", 1, "open error", "CALLS.DAT", 0, "damaged", "record count 9 but ..."},
       "Proc OPEN_VHF line 1, open error CALLS.DAT (damaged)"},
      // A write names the file and the system's reason.
      {{ErrorClass::data, "OPEN_VHF", 1, "write error", "WAE.IDX", 21, {}, {}},
       "Proc OPEN_VHF line 1, write error WAE.IDX: Is a directory"},
      {{ErrorClass::data, "EINGABE", 4, "write error", "CALLS.DAT", 28, {}, {}},
       "Proc EINGABE line 4, write error CALLS.DAT: No space left on device"},
  };
  for (const auto& c : cases) EXPECT_EQ(report_line(c.r), c.line);
}

TEST(ErrorScreen, RetryWaitsForYesOrNo) {
  test::Harness h;
  ui::paint_main_frame(h.con);
  // Four keys give four waits, since Enter, Esc and q are ignored and y ends the question. The
  // report fills columns 0 to 46, blanks follow up to 64 and the prompt starts at 65; after y the
  // whole row is blank again.
  bool returned = h.run("Enter Esc \"q\" \"y\"", [&] { ui::report_retry(h.con, open_error()); });
  EXPECT_TRUE(returned);
  ASSERT_EQ(h.be.waits().size(), 4u);
  const auto& s = h.wait(0);
  EXPECT_EQ(text(s, 0, 0, 47), "Proc OPEN_VHF line 12, open error CALLS.DAT (2)");
  EXPECT_EQ(text(s, 0, 47, 18), std::string(18, ' '));
  EXPECT_EQ(text(s, 0, 65, 12), "Retry? (Y/N)");
  EXPECT_EQ(h.wait(3), h.wait(0));  // other keys changed nothing
  EXPECT_EQ(text(h.now(), 0, 0, 80), std::string(80, ' '));

  // N leaves by exception, so the harness is declared outside the try block and its screen can
  // still be read in the handler.
  test::Harness no;
  try {
    no.run("\"n\"", [&] { ui::report_retry(no.con, open_error()); });
    FAIL() << "N must end the program";
  } catch (const ui::ProgramEnd& e) {
    EXPECT_EQ(e.message, "Proc OPEN_VHF line 12, open error CALLS.DAT (2)");
    EXPECT_EQ(text(no.now(), 0, 65, 12), "Retry? (Y/N)");
  }
}

// Row 0 holds what fits before "Retry? (Y/N)"; standard error gets the
// whole line and what exactly was wrong.
TEST(ErrorScreen, LongReportsAreCutOnTheScreenOnly) {
  // This line comes to 92 characters. The screen keeps the first 64 and a blank before the prompt,
  // while the exception carries all of it plus the detail, which never appears on the row.
  ErrorReport r{ErrorClass::open, "OPEN_VHF", 1, "open error", "A-VERY-LONG-DIRECTORY-NAME/CALLBOOK.DAT", 0,
                "not a dBASE table", "first byte 0x48, where a dBASE III table has 0x03"};
  test::Harness h;
  try {
    h.run("\"n\"", [&] { ui::report_retry(h.con, r); });
    FAIL() << "N must end the program";
  } catch (const ui::ProgramEnd& e) {
    const std::string line = report_line(r);
    ASSERT_GT(line.size(), 64u);
    EXPECT_EQ(text(h.wait(0), 0, 0, 65), line.substr(0, 64) + " ");
    EXPECT_EQ(text(h.wait(0), 0, 65, 15), "Retry? (Y/N)   ");
    EXPECT_EQ(e.message, line + ": first byte 0x48, where a dBASE III table has 0x03");
  }
  // A report that ends the program at once may use the whole row.
  ErrorReport w{ErrorClass::data, "OPEN_VHF", 1, "write error", "LONG-NAME-OF-A-DIRECTORY/WAE.IDX", 30, {}, {}};
  // The empty key script shows that a data error ends without asking anything. With no prompt to
  // make room for, the cut comes at column 80.
  test::Harness g;
  EXPECT_THROW(g.run("", [&] { ui::report_and_end(g.con, w); }), ui::ProgramEnd);
  EXPECT_EQ(text(g.now(), 0, 0, 80), report_line(w).substr(0, 80));
  EXPECT_GT(report_line(w).size(), 80u);
}

TEST(ErrorScreen, FatalAsksContinueThenEnds) {
  test::Harness h;
  // Even y ends the program here: the answer to a fatal report makes no difference.
  EXPECT_THROW(h.run("\"y\"", [&] { ui::report_and_end(h.con, {ErrorClass::fatal, "STAT", 9, "multiple errors", "", 0, {}, {}}); }),
               ui::ProgramEnd);
  EXPECT_EQ(text(h.wait(0), 0, 0, 33), "proc STAT line 9, multiple errors");
  EXPECT_EQ(text(h.wait(0), 0, 61, 12), "  Continue? ");
}

TEST(ErrorScreen, BreakKeyPausesAnyWait) {
  // Wait 0 is the menu's and wait 1 the pause's. J, T and Y go on, in small or capital letters as
  // the cases mix them, and Enter then reaches the menu, which returns 1. Esc and N throw, so the
  // Enter after them is never used.
  struct Case {
    const char* keys;
    bool continues;
  } cases[] = {{"AltC \"j\" Enter", true}, {"AltC \"T\" Enter", true}, {"AltC \"y\" Enter", true},
               {"AltC Esc Enter", false}, {"AltC \"n\" Enter", false}};
  for (const auto& c : cases) {
    test::Harness h;
    ui::install_break(h.con);
    ui::paint_main_frame(h.con);
    int choice = -1;
    auto run = [&] {
      h.run(c.keys, [&] {
        // The pause line takes its name and line number from this object, so it must be alive
        // while the menu waits.
        ui::Proc p(h.con, "VHF_PROC", 5);
        ui::Menu m(h.con);
        m.add(11, 34, " ONE ");
        choice = m.run(1);
      });
    };
    if (c.continues) {
      run();
      EXPECT_EQ(choice, 1) << c.keys;
      EXPECT_EQ(text(h.now(), 0, 0, 80), std::string(80, ' ')) << c.keys;
    } else {
      EXPECT_THROW(run(), ui::ProgramEnd) << c.keys;
    }
    EXPECT_EQ(text(h.wait(1), 0, 0, 30), "proc VHF_PROC line 5, paused..") << c.keys;
    EXPECT_EQ(text(h.wait(1), 0, 61, 12), "  Continue? ") << c.keys;
  }
}

}  // namespace
}  // namespace veldora

#include <filesystem>

#include "table/table_fixture.h"

namespace veldora {
namespace {

// The directory starts empty, so the first attempt to open CALLS.DAT fails with error 2.
class OpenRetry : public table::testing::TempDir {};

// Y after the file has been put back goes on as if nothing had happened.
TEST_F(OpenRetry, YesRepeatsTheOpening) {
  test::Harness h;
  table::WorkAreas db;
  db.site = table::Site{&h.con.where};
  int reports = 0;
  // Returning from here means "try again". On N, report_retry throws instead and the table is
  // never made; on Y the file is created before the return, so the second attempt succeeds and the
  // handler runs just once.
  db.on_open_error = [&](const ErrorReport& r) {
    ++reports;
    ui::report_retry(h.con, r);
    table::testing::make_table(db, "CALLS.DAT", {{"CALL", 'C', 10, 0}}, {{"DL1ABC"}});
  };
  ASSERT_TRUE(h.run("\"y\"", [&] {
    ui::Proc p(h.con, "OPEN_VHF", 3);
    db.use("CALLS.DAT");
  }));
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(text(h.wait(0), 0, 0, 46), "Proc OPEN_VHF line 3, open error CALLS.DAT (2)");
  EXPECT_EQ(db.text("CALL"), "DL1ABC    ");
  EXPECT_EQ(text(h.now(), 0, 0, 80), std::string(80, ' '));
}

}  // namespace
}  // namespace veldora
