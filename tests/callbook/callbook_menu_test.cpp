/*
 * Checks what the callbook menu does around its items: finding and opening the callbook, building
 * missing indexes, the first screen, and what it leaves behind. On entry the callbook is prepared
 * for use, and on leaving it is put at rest again with 0 in its first byte. rest_callbook does the
 * same for files that a stopped program left prepared. Files that cannot be used as a callbook
 * must give an open error and come out with their first byte as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/cp437.h"
#include "callbook/callbook_menu.h"
#include "callbook_fixture.h"
#include "ui/error_screen.h"
#include "ui/frame.h"

namespace veldora::callbook {
namespace {

using test::text;
using testing::kBook;

const char* const kBuilding = "please wait, building index-files, takes some minutes !";

class Menu : public testing::CallbookDir {
 protected:
  bool run(const std::string& keys) {
    return h.run(keys, [&] { callbook_menu(cx); });
  }
  // Looks at the screens shown, not at the key waits, because the message stands while no key is
  // awaited.
  int building_messages() const {
    int n = 0;
    for (const auto& s : h.be.shown()) n += text(s, 23, 3, 55) == kBuilding;
    return n;
  }
  std::filesystem::file_time_type stamp(const std::string& f) { return std::filesystem::last_write_time(f); }
};

TEST_F(Menu, MissingCallbookIsReportedAndTheMainMenuGetsAClearScreen) {
  h.con.set_color("W/N,N/W");
  // The startup colors are made different from the menu colors in force on entry, so the last
  // check proves that the menu changed them back.
  session.startup_colors = h.con.colors();
  ui::use_menu_colors(h.con);
  EXPECT_TRUE(run("Enter"));
  // The message waits for the one Enter; after it the line is blank.
  EXPECT_EQ(text(h.wait(0), 23, 3, 29), " callbook-database not found!");
  EXPECT_EQ(text(h.now(), 23, 3, 29), std::string(29, ' '));
  EXPECT_EQ(h.con.colors(), session.startup_colors);
}

TEST_F(Menu, EnteringBuildsBothMissingIndexesAndLeavesTheCallbookAtRest) {
  write_callbook(kBook);
  const ui::SavedScreen before = h.con.save();
  EXPECT_TRUE(run("Esc"));
  for (const auto& ix : schema::kCallbook.indexes) EXPECT_TRUE(exists(ix.file)) << ix.file;
  // One message covers both indexes.
  EXPECT_EQ(building_messages(), 1);
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  const ui::Screen& s = h.wait(0);
  EXPECT_EQ(text(s, 1, 1, 78), " VELDORA" + std::string(17, ' ') + "V4.0 " + std::string(31, ' ') + " C A L L B O O K ");
  EXPECT_EQ(text(s, 3, 3, 28), " INPUT     SELECT    OUTPUT ");
  EXPECT_EQ(text(s, 23, 2, 12), " ESC = EXIT ");
  EXPECT_EQ(text(s, 23, 26, 27), " input/check/change a call ");
  EXPECT_EQ(text(s, 6, 43, 35), "SORT-MODE···· NONE" + std::string(17, ' '));
  EXPECT_EQ(text(s, 7, 43, 35), "FILTER······· NONE" + std::string(17, ' '));
  EXPECT_EQ(test::attr(s, 7, 57), test::colors(ui::scheme::parameter_block).standard);
  // Esc puts back the screen that was there.
  for (int row = 0; row < ui::kRows; ++row) EXPECT_EQ(text(h.now(), row, 0, 80), text(before.screen, row, 0, 80));
  // DK0AB is the second record, so finding it first shows that the index is in call order.
  EXPECT_EQ(in_order(schema::kCallbookCallIndex, "CALL").front(), "DK0AB");
}

TEST_F(Menu, OnlyTheMissingIndexIsBuiltAndTheMessageShowsEitherWay) {
  write_callbook(kBook);
  index_callbook();
  // An unchanged time of last writing shows that the index already there was not built again.
  const auto call_vhf = stamp("CALL.VHF");
  std::filesystem::remove("LOC.VHF");
  run("Esc");
  EXPECT_TRUE(exists("LOC.VHF"));
  EXPECT_EQ(stamp("CALL.VHF"), call_vhf);
  // A new harness, so that only the screens of this second run are counted. Both indexes exist
  // now, and the message is still shown once.
  test::Harness again;
  state::Context c = state::make_context(session, again.con, &db);
  again.run("Esc", [&] { callbook_menu(c); });
  int shown = 0;
  for (const auto& s : again.be.shown()) shown += text(s, 23, 3, 55) == kBuilding;
  EXPECT_EQ(shown, 1);
}

TEST_F(Menu, CallbookLeftPreparedByAKilledProgramIsUsedAndPutAtRest) {
  write_callbook(kBook, false);  // 3 in the first byte, no indexes: killed while building them
  ASSERT_EQ(first(schema::kCallbook.file), 3);
  run("Esc");
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  EXPECT_TRUE(exists("CALL.VHF"));
}

TEST_F(Menu, StartPutsBackAtRestACallbookAndAnExchangeFileLeftPrepared) {
  write_callbook(kBook, false);
  write_exchange();
  table::mark_in_use(schema::kCallbookApp.file);
  rest_callbook(db);
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  EXPECT_EQ(first(schema::kCallbookApp.file), 0);
  // Putting the file at rest must not cost records: all eight are still there.
  EXPECT_EQ(rows_of(schema::kCallbook.file, {"CALL"}).size(), kBook.size());
  rest_callbook(db);  // at rest already: nothing changes
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  std::remove(schema::kCallbook.file.c_str());
  rest_callbook(db);  // no callbook: nothing to do
  EXPECT_FALSE(exists(schema::kCallbook.file));
}

TEST_F(Menu, DamagedCallbookIsAnOpenErrorNotAnEmptyIndex) {
  // The length is given because the text starts with a zero byte, where a plain C string would
  // end. That zero makes the file look like a callbook at rest.
  table::testing::spit(schema::kCallbook.file, std::string("\0not a table at all, only some bytes", 37));
  db.on_open_error = [this](const ErrorReport& r) { ui::report_retry(h.con, r); };
  EXPECT_THROW(run("\"n\""), ui::ProgramEnd);
  EXPECT_EQ(text(h.wait(-1), 0, 0, 56), "Proc OPEN_CB line 1, open error CALLBOOK.DAT (damaged)  ");
  // An index built over the damaged file would look valid at the next start.
  EXPECT_FALSE(exists("CALL.VHF"));
  EXPECT_EQ(first(schema::kCallbook.file), 0);
}

TEST_F(Menu, AFileThatIsNoCallbookKeepsItsFirstByte) {
  // A text file under the callbook's name: its first character is data.
  table::testing::spit(schema::kCallbook.file, "Hello, this is a letter, not a callbook.\n");
  db.on_open_error = [this](const ErrorReport& r) { ui::report_retry(h.con, r); };
  EXPECT_THROW(run("\"n\""), ui::ProgramEnd);
  EXPECT_EQ(text(h.wait(-1), 0, 0, 65), "Proc OPEN_CB line 1, open error CALLBOOK.DAT (not a dBASE table) ");
  // The whole content is compared: the H at the front is neither 0 nor 3 and must not be replaced
  // by either.
  EXPECT_EQ(table::testing::slurp(schema::kCallbook.file), "Hello, this is a letter, not a callbook.\n");
}

TEST_F(Menu, HighlightStartsOnTheItemLastChosenInAnyMenu) {
  write_callbook(kBook);
  // Items count from 1, so 3 is OUTPUT, whose highlight begins at column 23. Leaving with Esc sets
  // the remembered item to 0.
  session.menus.second_level = 3;
  run("Esc");
  EXPECT_EQ(test::attr(h.wait(0), 3, 23), test::colors(ui::scheme::window).enhanced);
  EXPECT_EQ(session.menus.second_level, 0);
}

}  // namespace
}  // namespace veldora::callbook
