/*
 * Runs the callbook locator update on a small log and callbook written to a scratch directory,
 * with scripted keys answering its prompts, and then checks the LOC column, the screens and the
 * bytes on disk. The fixture writes and indexes both tables and closes the log before a test
 * starts, so the update opens what it needs by itself. Variations come from removing a file,
 * answering no, or running the update twice over the same session. The last test needs no files:
 * it checks the rule for a single pair of locators.
 */
#include <gtest/gtest.h>

#include "callbook/callbook_fixture.h"
#include "log/locator_update.h"
#include "ui/error_screen.h"

namespace veldora::logbook {
namespace {

using callbook::testing::Rows;
using test::text;

// WAE, CALL, NAME, LOC, DATUM, MODE, PROP, DOK, QSL.
const Rows kLog = {
    {"DL", "DK0AB", "", "JN58", "19900102", "FM", "TR", "", ""},      // square, same square in the book
    {"DL", "DL1ABC", "", "JN58", "19920101", "SSB", "TR", "", ""},    // square, another square in the book
    {"G", "G4XYZ", "", "JN58AB", "19891231", "CW", "MS", "", ""},     // locator, never replaced
    {"OE", "OE3ABC", "", "", "19900101", "SSB", "ES", "", ""},        // blank, filled
    {"I", "I1XYZ", "", "", "19850704", "CW", "AU", "", ""},           // blank, book blank too
    {"IS", "IS0AAA", "", "JM49", "19930615", "SSB", "ES", "", ""},    // not in the book
};
// CALL, WAE, LOC, LOCNEU, QRV2MS, QRV6.
const Rows kBook = {{"DK0AB", "DL", "", "JN58TD", "", ""},  {"DL1ABC", "DL", "", "JN59AB", "", ""},
                    {"G4XYZ", "G", "", "JN58TD", "", ""},   {"OE3ABC", "OE", "", "JN58TD", "", ""},
                    {"I1XYZ", "I", "", "", "", ""}};

class Update : public callbook::testing::CallbookDir {
 protected:
  void SetUp() override {
    CallbookDir::SetUp();
    write_log(kLog);
    // build_index works on the table in use, so the log is opened first. The update is called
    // directly here and not through the log menu, so the log's indexes have to exist already.
    db.use(schema::kCalls.file);
    for (const auto& ix : schema::kCalls.indexes) db.build_index(ix.key, ix.file);
    db.close_all();
    write_callbook(kBook);
    index_callbook();
  }
  // Without c the update runs in the fixture's own context; a test that wants another set of work
  // areas passes its own.
  bool run(const std::string& keys, state::Context* c = nullptr) {
    state::Context& use = c ? *c : cx;
    return h.run(keys, [&] { update_locators_from_callbook(use); });
  }
  std::vector<std::string> locators() {
    Rows r = rows_of(schema::kCalls.file, {"LOC"});
    std::vector<std::string> out;
    for (auto& row : r) out.push_back(row[0]);
    return out;
  }
  // The header's date of last update set back, so that a rewrite shows.
  void date_log_back() {
    // Bytes 1 to 3 of a DBF header are the year less 1900, the month and the day, so this sets 1
    // January 1980. Without it, a rewrite on the same day could leave identical bytes.
    std::string b = table::testing::slurp(schema::kCalls.file);
    b[1] = 80;
    b[2] = 1;
    b[3] = 1;
    table::testing::spit(schema::kCalls.file, b);
  }
};

TEST_F(Update, ExtendsSquaresOfTheSameSquareAndFillsBlanksOnly) {
  EXPECT_TRUE(run("\"y\" Enter"));
  EXPECT_EQ(locators(), (std::vector<std::string>{"JN58TD", "JN58", "JN58AB", "JN58TD", "", "JM49"}));
  const ui::Screen& result = h.wait(-1);
  // The two are DK0AB, extended from JN58 to JN58TD, and OE3ABC, filled from blank.
  EXPECT_EQ(text(result, 23, 3, 24), "EXTENDED LOCATORS :    2");
  EXPECT_EQ(text(result, 1, 62, 17), " V H F  -  L O G ");
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  EXPECT_EQ(text(h.wait(0), 23, 3, 18), "Ready for update ?");
  // LOC.IDX was rebuilt: the locator order has the new locators in place.
  db.use(schema::kCalls.file, {schema::kLocIndex});
  // Blank sorts first, then JM49, JN58, JN58AB and the two JN58TD, which stand in record order.
  // With the old locators OE3ABC would stand among the blanks at the front.
  EXPECT_EQ(table::testing::column(db, "CALL"),
            (std::vector<std::string>{"I1XYZ", "IS0AAA", "DL1ABC", "G4XYZ", "DK0AB", "OE3ABC"}));
  db.close_all();
}

TEST_F(Update, WritesOnlyTheRecordsThatChange) {
  EXPECT_TRUE(run("\"y\" Enter"));
  date_log_back();
  const std::string before = table::testing::slurp(schema::kCalls.file);
  // A second harness keeps the screens of the second run apart from those of the first; session
  // and work areas stay the same.
  test::Harness again;
  state::Context c = state::make_context(session, again.con, &db);
  EXPECT_TRUE(again.run("\"y\" Enter", [&] { update_locators_from_callbook(c); }));
  EXPECT_EQ(text(again.wait(-1), 23, 3, 24), "EXTENDED LOCATORS :    0");
  EXPECT_EQ(table::testing::slurp(schema::kCalls.file), before);
}

TEST_F(Update, NoChangesNothing) {
  date_log_back();
  const std::string before = table::testing::slurp(schema::kCalls.file);
  // The index is compared too, because an update that goes ahead rebuilds it.
  const std::string loc_idx = table::testing::slurp(schema::kLocIndex.file);
  EXPECT_TRUE(run("\"n\""));
  EXPECT_EQ(table::testing::slurp(schema::kCalls.file), before);
  EXPECT_EQ(table::testing::slurp(schema::kLocIndex.file), loc_idx);
  EXPECT_EQ(h.wait(-1).text_at(23, 3, 18), "Ready for update ?");
}

TEST_F(Update, MissingCallbookIsReportedAndNothingChanges) {
  std::remove(schema::kCallbook.file.c_str());
  // One Enter is enough: the message comes at the first wait, before any question whether to
  // update.
  EXPECT_TRUE(run("Enter"));
  EXPECT_EQ(text(h.wait(0), 23, 3, 29), " callbook-database not found!");
  EXPECT_EQ(locators()[0], "JN58");
}

TEST_F(Update, MissingCallIndexIsBuiltAsTheLookupBuildsIt) {
  std::remove(schema::kCallbookCallIndex.file.c_str());
  EXPECT_TRUE(run("\"y\" Enter"));
  EXPECT_EQ(text(h.wait(-1), 23, 3, 24), "EXTENDED LOCATORS :    2");
  EXPECT_EQ(locators()[0], "JN58TD");
  EXPECT_TRUE(exists(schema::kCallbookCallIndex.file));
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  bool told = false;
  // The progress message waits for no key, so it is looked for among all screens shown and not
  // among the waits.
  for (const auto& s : h.be.shown()) told = told || text(s, 23, 3, 49) == "PLEASE WAIT, building the callbook index CALL.VHF";
  EXPECT_TRUE(told);
}

TEST_F(Update, ReadOnlyCallbookIsAnOpenError) {
  guarded.read_only = {"CALLBOOK.DAT"};
  gdb.on_open_error = [this](const ErrorReport& r) { ui::report_retry(h.con, r); };
  // The "y" starts the update and the "n" declines the retry that the open error offers, which
  // ends the program by exception.
  EXPECT_THROW(run("\"y\" \"n\"", &gcx), ui::ProgramEnd);
  EXPECT_EQ(text(h.wait(-1), 0, 0, 49), "Proc UPDATE line 1, open error CALLBOOK.DAT (13) ");
  EXPECT_EQ(locators()[0], "JN58");
  EXPECT_EQ(first(schema::kCallbook.file), 0);
}

TEST(Completes, TheTwoCasesThatChangeALocator) {
  // Locators are padded to six characters, as the field holds them. A bare square in the book
  // fills a blank but adds nothing to the same square, so that pair counts as unchanged.
  struct Case {
    const char* loc;
    const char* locneu;
    const char* after;
    bool changed;
  } cases[] = {
      {"JN58  ", "JN58TD", "JN58TD", true},  {"JN58  ", "JN59AB", "JN58  ", false},
      {"JN58AB", "JN58TD", "JN58AB", false}, {"      ", "JN58TD", "JN58TD", true},
      {"      ", "      ", "      ", false}, {"JN58  ", "JN58  ", "JN58  ", false},
      {"      ", "JN58  ", "JN58  ", true},
  };
  for (const auto& c : cases) {
    std::string loc = c.loc;
    // completes edits loc in place and returns whether it did; both are checked, since the return
    // value alone would not show a wrong text.
    EXPECT_EQ(completes(loc, c.locneu), c.changed) << c.loc << " " << c.locneu;
    EXPECT_EQ(loc, c.after);
  }
}

}  // namespace
}  // namespace veldora::logbook
