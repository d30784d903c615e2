/*
 * Drives the log menu with scripted keys over tables in a scratch directory and checks what it
 * draws, which index files it builds and how it ends. On entry the menu opens the log and builds
 * absent indexes, then shows a bar of six choices with a panel for sort mode, condition and number
 * of calls. The session carries the highlighted choice and the selection from one run to the next,
 * so several tests set or reset it between runs. The other tests damage the directory first and
 * check the error that entering the menu raises.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "log/log_menu.h"
#include "log_fixture.h"
#include "ui/error_screen.h"
#include "ui/frame.h"

namespace veldora::logbook {
namespace {

using test::attr;
using test::text;
using testing::kSixCalls;

// Exactly 32 characters long, the width that the comparisons read from row 23.
const char* const kWait = "PLEASE WAIT, building indexfiles";

class LogMenu : public testing::LogDir {
 protected:
  // Runs the log menu with the keys; true when it returned by itself.
  bool run(const char* keys, const LogSteps& steps = {}) {
    // Keys that run out before Esc leave the menu waiting, and the result is then false; tests use
    // this to look at a menu that is still open.
    return h.run(keys, [&] { log_menu(cx, steps); });
  }
  // How often the progress message was put on the terminal.
  int building_messages() const {
    int n = 0;
    for (const auto& s : h.be.shown()) n += text(s, 23, 3, 32) == kWait;
    return n;
  }
  // A rebuilt index is written as a new file and renamed into place, so it gets another inode. An
  // unchanged inode therefore shows that the index was left alone, which equal contents would not.
  ino_t inode(const std::string& f) {
    struct stat st{};
    EXPECT_EQ(::stat(f.c_str(), &st), 0) << f;
    return st.st_ino;
  }
  // Returns 1 to 6, the numbering of session.menus.second_level, or 0 when no choice is
  // highlighted. The columns are those of the blank before each label: SELECT starts at column 13,
  // so 12 is tested.
  int highlighted(const ui::Screen& s) const {
    const int cols[] = {3, 12, 22, 32, 41, 52};
    for (int i = 0; i < 6; ++i)
      if (attr(s, 3, cols[i]) == test::colors(ui::scheme::window).enhanced) return i + 1;
    return 0;
  }
};

TEST_F(LogMenu, EmptyLogBuildsEveryIndexAndShowsNoCalls) {
  write_log({});
  // No keys at all: the tables are opened, the menu is drawn once and it is still waiting when the
  // script ends.
  EXPECT_FALSE(run(""));
  for (const auto& ix : schema::kCalls.indexes) EXPECT_TRUE(exists(ix.file)) << ix.file;
  EXPECT_TRUE(exists("WAEPRF.IDX"));
  EXPECT_EQ(building_messages(), 5);
  const auto& s = h.wait(0);
  EXPECT_EQ(text(s, 1, 1, 78),
            " VELDORA" + std::string(17, ' ') + "V4.0 " + std::string(31, ' ') + " V H F  -  L O G ");
  EXPECT_EQ(text(s, 3, 3, 58), " INPUT    SELECT    OUTPUT    COUNT    LOCATOR    UPDATE  ");
  EXPECT_EQ(text(s, 23, 2, 14), " <ESC> = EXIT ");
  EXPECT_EQ(text(s, 23, 30, 19), " Input/Change calls");
  EXPECT_EQ(text(s, 23, 49, 28), std::string(28, ' '));  // the progress message is gone
  EXPECT_EQ(attr(s, 23, 2), test::colors(ui::scheme::window).standard);
  EXPECT_EQ(highlighted(s), 1);
  // The panel.
  std::string line;
  for (int i = 0; i < 35; ++i) line += "─";
  EXPECT_EQ(text(s, 6, 42, 37), "┌" + line + "┐");
  EXPECT_EQ(text(s, 10, 42, 37), "└" + line + "┘");
  EXPECT_EQ(text(s, 7, 42, 37), "│SORT-MODE: NONE" + std::string(20, ' ') + "│");
  EXPECT_EQ(text(s, 8, 43, 35), "CONDITION: NONE" + std::string(20, ' '));
  // The digit stands at column 58: 43, plus 7 for the label, plus 8 blanks. Other tests read the
  // count as the five columns 54 to 58, right-aligned.
  EXPECT_EQ(text(s, 9, 43, 35), "CALLS: " + std::string(8, ' ') + "0" + std::string(19, ' '));
  EXPECT_EQ(attr(s, 7, 43), test::colors(ui::scheme::parameter).standard);
  EXPECT_EQ(attr(s, 9, 58), test::colors(ui::scheme::parameter_block).standard);
  EXPECT_EQ(session.log_selection.calls, 0);
}

TEST_F(LogMenu, OnlyTheMissingIndexIsRebuilt) {
  write_log(kSixCalls);
  // This first run builds all the indexes, so that the next one has only the removed file to
  // replace.
  run("Esc");
  std::map<std::string, ino_t> before;
  for (const auto& ix : schema::kCalls.indexes) before[ix.file] = inode(ix.file);
  std::filesystem::remove("DOK.IDX");
  // A fresh harness starts with no screens, so the count below covers the second run alone.
  test::Harness again;
  state::Context cx2 = state::make_context(session, again.con, &db);
  again.run("Esc", [&] { log_menu(cx2); });
  int n = 0;
  for (const auto& s : again.be.shown()) n += text(s, 23, 3, 32) == kWait;
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(exists("DOK.IDX"));
  for (const auto& ix : schema::kCalls.indexes)
    if (ix.file != "DOK.IDX") {
      EXPECT_EQ(inode(ix.file), before[ix.file]) << ix.file;
    }
  // The rebuilt index orders by DOK.
  db.use(schema::kCalls.file, {schema::kDokIndex});
  // Four of the six calls have no DOK and sort before A12 and B01.
  EXPECT_EQ(table::testing::column(db, "DOK"), (std::vector<std::string>{"", "", "", "", "A12", "B01"}));
  db.close_all();
}

TEST_F(LogMenu, IndexNamesAreMatchedWithoutRegardToCase) {
  write_log(kSixCalls);
  run("Esc");
  std::filesystem::rename("LOC.IDX", "loc.idx");
  test::Harness again;
  state::Context cx2 = state::make_context(session, again.con, &db);
  again.run("Esc", [&] { log_menu(cx2); });
  // No screen may show the progress message, and no second file in capitals may appear beside
  // loc.idx.
  for (const auto& s : again.be.shown()) EXPECT_NE(text(s, 23, 3, 32), kWait);
  EXPECT_FALSE(std::filesystem::exists("LOC.IDX"));
}

TEST_F(LogMenu, MissingLogTableEndsTheProgram) {
  // The first pass has neither table, the second has only CALLS.DAT; the message on standard error
  // has to name exactly the absent ones.
  for (bool with_calls : {false, true}) {
    test::Harness hh;
    state::Context c = state::make_context(session, hh.con, &db);
    std::filesystem::remove("CALLS.DAT");
    write_log(kSixCalls, /*with_qso=*/false);
    std::filesystem::remove("CALLS.QSO");
    if (!with_calls) std::filesystem::remove("CALLS.DAT");
    hh.con.set_colors(test::colors("W/N,N/W"));
    // The startup colours are set to a pair of the test's own, so that the check of the blank
    // screen below can tell that they were put back.
    session.startup_colors = hh.con.colors();
    ui::paint_main_frame(hh.con);
    // The exception is caught by hand, since both its status and its message are checked.
    try {
      hh.run("Enter", [&] { log_menu(c); });
      ADD_FAILURE() << "the program goes on";
    } catch (const ui::ProgramEnd& end) {
      EXPECT_EQ(end.status, 1);
      // After the program, standard error says what is missing where, and what makes it.
      const std::string dir = std::filesystem::current_path().string();
      EXPECT_EQ(end.message, "call database not found: " +
                                 std::string(with_calls ? "CALLS.QSO is" : "CALLS.DAT and CALLS.QSO are") +
                                 " missing in " + dir + "; `veldora init " + dir + "` creates an empty log");
    }
    EXPECT_EQ(text(hh.wait(0), 23, 3, 24), "call database not found!");
    EXPECT_EQ(attr(hh.wait(0), 23, 3), test::colors(ui::scheme::error).standard);
    // Ending the program clears all 25 rows, the error message included.
    for (int row = 0; row < 25; ++row) EXPECT_EQ(text(hh.now(), row, 0, 80), std::string(80, ' '));
    EXPECT_EQ(attr(hh.now(), 12, 40), session.startup_colors.standard);
    EXPECT_EQ(db.table(1), nullptr);
  }
}

TEST_F(LogMenu, MissingPrefixTableIsAnOpenError) {
  write_log(kSixCalls);
  std::filesystem::remove("WAEPRF.DAT");
  try {
    // The fixture writes no WAEPRF.IDX, so entering has to build it and needs the prefix table for
    // that.
    run("");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.report().text, "open error");
    EXPECT_EQ(e.report().routine, "OPEN_VHF");
  }
  // With its index present the prefix table is not needed to enter the log.
  table::testing::spit("WAEPRF.IDX", "");
  // The index file is empty, so its mere presence is what lets the menu open.
  EXPECT_FALSE(run(""));
  EXPECT_EQ(text(h.wait(-1), 9, 54, 5), "    6");
}

// A log table of other fields is refused before an index is built on a
// field it lacks, naming the table and the field; nothing is written.
TEST_F(LogMenu, ALogTableOfOtherFieldsIsRefusedAtOpen) {
  struct Case {
    const char* file;
    std::string missing;
  };
  for (const Case& c : {Case{"CALLS.DAT", "no text field WAE"}, Case{"CALLS.QSO", "no text field CALL"}}) {
    // Indexes left by the case before would make the check for WAE.IDX below meaningless, so both
    // tables and their indexes are cleared first.
    for (const char* f : {"CALLS.DAT", "CALLS.QSO", "WAE.IDX", "CALL.IDX", "LOC.IDX", "DATUM.IDX", "DOK.IDX"})
      std::filesystem::remove(f);
    write_log(kSixCalls);
    // Only the table under test is replaced, by one with a single numeric field; the other stays
    // valid, so the error can come from this one alone.
    std::filesystem::remove(c.file);
    table::testing::make_table(db, c.file, {{"X", 'N', 3, 0}}, {{"1"}});
    const std::string before = table::testing::slurp(c.file);
    try {
      run("");
      ADD_FAILURE() << c.file << ": the log opened";
    } catch (const Error& e) {
      EXPECT_EQ(report_line(e.report()), std::string("Proc OPEN_VHF line 1, open error ") + c.file + " (wrong fields)");
      // The short report says only "wrong fields"; the name of the absent field is in the full
      // text of the exception.
      EXPECT_NE(std::string(e.what()).find(c.missing), std::string::npos) << e.what();
    }
    EXPECT_EQ(table::testing::slurp(c.file), before);
    EXPECT_FALSE(std::filesystem::exists("WAE.IDX")) << c.file;
    db.close_all();
  }
}

// An index that cannot be written ends the program with the file and the
// system's reason on row 0, and its whole path on standard error.
TEST_F(LogMenu, AnIndexPathThatIsADirectoryIsAWriteError) {
  write_log(kSixCalls);
  // Writing WAE.IDX.new succeeds and the rename fails, because a file cannot be renamed onto a
  // directory. That is where "Is a directory" comes from.
  std::filesystem::create_directory("WAE.IDX");
  try {
    run("");
    FAIL() << "the log opened";
  } catch (const Error& e) {
    EXPECT_EQ(report_line(e.report()), "Proc OPEN_VHF line 1, write error WAE.IDX: Is a directory");
    const std::string dir = std::filesystem::current_path().string();
    EXPECT_EQ(std::string(e.what()), report_line(e.report()) + ": renaming " + dir + "/WAE.IDX.new to " + dir +
                                         "/WAE.IDX");
  }
  EXPECT_TRUE(std::filesystem::is_directory("WAE.IDX"));
  EXPECT_FALSE(std::filesystem::exists("WAE.IDX.new")) << "the new index was left behind";
  db.close_all();
}

TEST_F(LogMenu, EscPutsTheScreenBackAndInputIsHighlightedNextTime) {
  write_log(kSixCalls);
  ASSERT_TRUE(open_log_tables(cx));  // no progress message on the way in
  ui::paint_main_frame(h.con);
  // The whole screen is kept, so that the comparison after Esc covers characters and colours in
  // every cell.
  const ui::Screen before = h.now();
  session.menus.second_level = 4;
  EXPECT_TRUE(run("Esc"));
  EXPECT_EQ(highlighted(h.wait(0)), 4);
  // Esc resets the remembered choice, which is why the second run starts at INPUT and not at COUNT
  // again.
  EXPECT_EQ(session.menus.second_level, 0);
  EXPECT_EQ(h.now(), before);
  EXPECT_EQ(db.table(1), nullptr);
  run("Esc");
  EXPECT_EQ(highlighted(h.wait(-1)), 1);
}

TEST_F(LogMenu, MessagesFollowTheHighlight) {
  write_log(kSixCalls);
  // Five steps right reach UPDATE and one left goes back to LOCATOR. Wait 0 comes before the first
  // key, so wait i shows the menu after i keys.
  run("Right Right Right Right Right Left");
  // Messages are centred on 80 columns, rounded down: 19 characters start at (80 - 19) / 2 = 30,
  // and 36 characters at 22.
  struct Case {
    int col;
    const char* message;
  } cases[] = {{30, " Input/Change calls"},           {31, " Define selection"},
               {29, " output selected calls"},        {27, " count all/selected calls"},
               {29, " calculates a locator "},        {22, " updates Locators from the Callbook "}};
  for (int i = 0; i < 6; ++i) {
    const std::string m = cases[i].message;
    EXPECT_EQ(text(h.wait(i), 23, cases[i].col, static_cast<int>(m.size())), m);
    EXPECT_EQ(highlighted(h.wait(i)), i + 1);
  }
  // The UPDATE message covers 36 columns from 22 on, the LOCATOR message only 22 from 29 on. The
  // seven blanks on either side show that the longer text was wiped.
  EXPECT_EQ(text(h.wait(6), 23, 22, 36), std::string(7, ' ') + " calculates a locator " + std::string(7, ' '));
}

TEST_F(LogMenu, CountUpdatesThePanel) {
  write_log(kSixCalls);
  // The comparison matches the beginning of the call, so 'D' selects DL1ABC and DK0AB, the two
  // counted below.
  session.log_selection.test = "CALL='D'";
  session.log_selection.condition = 3;
  session.log_selection.condition_text = "D       ";
  session.menus.second_level = 4;
  run("Enter");
  EXPECT_EQ(text(h.wait(0), 9, 54, 5), "    6");  // entering counts every call
  EXPECT_EQ(text(h.wait(0), 8, 54, 15), "CALL = D       ");
  EXPECT_EQ(text(h.wait(1), 9, 54, 5), "    2");
  EXPECT_EQ(session.log_selection.calls, 2);
  EXPECT_EQ(highlighted(h.wait(1)), 4);
  EXPECT_EQ(db.table(1), nullptr);
}

TEST_F(LogMenu, InputAndUpdateRunTheirStepsOrReturn) {
  write_log(kSixCalls);
  // Both steps are empty functions, so Enter on INPUT or UPDATE has to come back to the menu
  // instead of calling them. Waits 1 and 3 are those after the two Enters.
  run("Enter End Enter", LogSteps{{}, {}});
  EXPECT_EQ(highlighted(h.wait(1)), 1);
  EXPECT_EQ(highlighted(h.wait(3)), 6);
  std::vector<int> ran;
  LogSteps steps{[&](state::Context&) { ran.push_back(1); }, [&](state::Context&) { ran.push_back(6); }};
  // The run before ended on UPDATE without Esc, so the start is set back to INPUT; otherwise the
  // first Enter could run the wrong step.
  session.menus.second_level = 1;
  run("Enter End Enter Esc", steps);
  EXPECT_EQ(ran, (std::vector<int>{1, 6}));
}

}  // namespace
}  // namespace veldora::logbook
