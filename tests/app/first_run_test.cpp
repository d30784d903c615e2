/*
 * Sets up data directories in a scratch directory and checks both the report and the files left on
 * disk. The fixture first makes a small shipped prefix table with its index; most tests then call
 * init, which empties both streams and hands the places to search to app::init_data_dir. Since
 * each call wipes the former report, a test reads out and err before it calls init again. The
 * tests go from an empty directory through partly filled, foreign and locked ones to paths that
 * cannot be used, and one has the new tables read by a separate dBASE reader.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/dbfread_check.h"
#include "app/demo_data.h"
#include "app/first_run.h"
#include "cli/commands.h"
#include "schema/tables.h"
#include "table/table.h"
#include "table/held_lock.h"
#include "table/table_fixture.h"
#include "table/work_files.h"

namespace veldora {
namespace {

using table::testing::slurp;
using table::testing::spit;

// Each test runs in a fresh current directory holding a shipped prefix
// table of three rows in "shipped/".
class FirstRun : public table::testing::TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    std::filesystem::create_directory("shipped");
    table::WorkAreas db;
    // G and GM share their first letter, so a later seek for GM shows that the index tells a
    // prefix from a longer one.
    table::testing::make_table(db, "shipped/WAEPRF.DAT", {{"PREFIX", 'C', 6, 0}, {"DXCC", 'C', 4, 0}},
                               {{"DL", "DL"}, {"G", "G"}, {"GM", "GM"}});
    // The index is built on the table in use, so the table is opened first. All areas are closed
    // before a test copies or compares the two files.
    db.use("shipped/WAEPRF.DAT");
    db.build_index("PREFIX", "shipped/WAEPRF.IDX");
    db.close_all();
  }

  // By default the first place does not exist and the second holds the table, so the search has to
  // go on past a missing place.
  int init(const std::string& dir, std::vector<std::string> places = {"nowhere", "shipped"}) {
    out.str("");
    err.str("");
    return app::init_data_dir(dir, places, out, err);
  }

  std::vector<table::FieldDef> fields_of(const std::string& path) {
    table::Site site;
    auto o = table::Table::open(table::posix_file_system(), path, site);
    EXPECT_TRUE(o.table) << path;
    // A table that does not open gives an empty list, so the caller's comparison fails instead of
    // following a null pointer.
    return o.table ? o.table->fields() : std::vector<table::FieldDef>{};
  }

  std::ostringstream out, err;
};

int lines_with(const std::string& text, const std::string& word) {
  int n = 0;
  std::istringstream in(text);
  // The word must stand at the very start of the line. A line that begins with "not created" is
  // therefore not counted for "created".
  for (std::string line; std::getline(in, line);) n += line.rfind(word, 0) == 0;
  return n;
}

TEST_F(FirstRun, CreatesEveryFileOfANewInstallation) {
  ASSERT_EQ(init("station/data"), 0) << err.str();
  // The five are CALLS.DAT, CALLS.QSO, CALLBOOK.DAT, WAEPRF.DAT and WAEPRF.IDX.
  EXPECT_EQ(lines_with(out.str(), "created"), 5) << out.str();
  EXPECT_EQ(err.str(), "");

  // The files are checked against the schema, and the schema against field lists written out here.
  // A changed width in the schema would pass the first check and fail the second.
  EXPECT_EQ(fields_of("station/data/CALLS.DAT"), schema::kCalls.fields);
  EXPECT_EQ(fields_of("station/data/CALLS.QSO"), schema::kQso.fields);
  const std::vector<table::FieldDef> log = {{"WAE", 'C', 4, 0},  {"CALL", 'C', 10, 0}, {"NAME", 'C', 14, 0},
                                            {"LOC", 'C', 6, 0},  {"DATUM", 'D', 8, 0}, {"MODE", 'C', 3, 0},
                                            {"PROP", 'C', 2, 0}, {"DOK", 'C', 6, 0},   {"QSL", 'C', 3, 0}};
  EXPECT_EQ(schema::kCalls.fields, log);
  EXPECT_EQ(schema::kQso.fields, (std::vector<table::FieldDef>{
                                         {"CALL", 'C', 10, 0}, {"DATUM", 'D', 8, 0}, {"MODE", 'C', 3, 0},
                                         {"PROP", 'C', 2, 0}}));

  // The callbook rests with 0 in its first byte and opens after DATON.
  const std::string book = slurp("station/data/CALLBOOK.DAT");
  ASSERT_FALSE(book.empty());
  EXPECT_EQ(book[0], '\0');
  EXPECT_EQ(slurp("station/data/CALLS.DAT")[0], '\3');
  // Has to come before fields_of opens the callbook, and after the bytes at rest were read above.
  ASSERT_TRUE(table::mark_in_use("station/data/CALLBOOK.DAT"));
  EXPECT_EQ(fields_of("station/data/CALLBOOK.DAT"),
            (std::vector<table::FieldDef>{{"CALL", 'C', 10, 0},
                                          {"WAE", 'C', 3, 0},
                                          {"LOC", 'C', 5, 0},
                                          {"LOCNEU", 'C', 6, 0},
                                          {"QRV2MS", 'C', 1, 0},
                                          {"QRV6", 'C', 1, 0}}));

  // Table and index are both compared byte for byte with the shipped pair.
  EXPECT_EQ(slurp("station/data/WAEPRF.DAT"), slurp("shipped/WAEPRF.DAT"));
  EXPECT_EQ(slurp("station/data/WAEPRF.IDX"), slurp("shipped/WAEPRF.IDX"));
}

TEST_F(FirstRun, NeverChangesAFileThatIsThere) {
  std::filesystem::create_directory("d");
  // Whatever their content and the case of their names.
  spit("d/CALLS.DAT", "my log, not to be touched");
  // An empty file under a small-letter name still counts as there.
  spit("d/calls.qso", "");
  spit("d/WaePrf.Dat", "an operator's own prefix table");
  ASSERT_EQ(init("d"), 0) << err.str();
  EXPECT_EQ(slurp("d/CALLS.DAT"), "my log, not to be touched");
  EXPECT_EQ(slurp("d/calls.qso"), "");
  EXPECT_EQ(slurp("d/WaePrf.Dat"), "an operator's own prefix table");
  // Where names differ by case, a second file beside calls.qso would split the log, so the name in
  // capitals must not appear.
  EXPECT_FALSE(std::filesystem::exists("d/CALLS.QSO"));
  EXPECT_FALSE(std::filesystem::exists("d/WAEPRF.DAT"));
  // The three files put there by hand; the missing callbook is still made beside them.
  EXPECT_EQ(lines_with(out.str(), "left alone"), 3) << out.str();
  EXPECT_NE(out.str().find("created     d/CALLBOOK.DAT"), std::string::npos) << out.str();
  // No index can be built on a file that is not a table.
  EXPECT_NE(out.str().find("not created d/WAEPRF.IDX (d/WaePrf.Dat is not a readable table)"), std::string::npos)
      << out.str();
  EXPECT_FALSE(std::filesystem::exists("d/WAEPRF.IDX"));

  // A second run over a complete directory writes nothing at all.
  ASSERT_EQ(init("again"), 0);
  // Path and content of each file after the first run, to be held against the state after the
  // second.
  std::map<std::string, std::string> before;
  for (const auto& e : std::filesystem::directory_iterator("again")) before[e.path()] = slurp(e.path());
  // The time of writing shows a rewrite even when the bytes come out the same.
  const auto stamp = std::filesystem::last_write_time("again/CALLS.DAT");
  ASSERT_EQ(init("again"), 0);
  EXPECT_EQ(lines_with(out.str(), "left alone"), 5) << out.str();
  for (const auto& [path, bytes] : before) EXPECT_EQ(slurp(path), bytes) << path;
  EXPECT_EQ(std::filesystem::last_write_time("again/CALLS.DAT"), stamp);
}

TEST_F(FirstRun, BuildsAMissingPrefixIndexOnTheTableThere) {
  std::filesystem::create_directory("d");
  // The table is copied without its index, so init has to build one on the table in d.
  std::filesystem::copy_file("shipped/WAEPRF.DAT", "d/WAEPRF.DAT");
  ASSERT_EQ(init("d"), 0) << err.str();
  EXPECT_NE(out.str().find("created     d/WAEPRF.IDX (built on WAEPRF.DAT)"), std::string::npos) << out.str();
  table::WorkAreas db;
  db.use("d/WAEPRF.DAT", {"d/WAEPRF.IDX"});
  EXPECT_TRUE(db.seek("GM"));
  // The field is 4 wide, so the text comes back padded with two blanks.
  EXPECT_EQ(db.text("DXCC"), "GM  ");
}

// The first field is called PFX where the index needs PREFIX. The index is left out with the
// reason in the report, while the status stays 0 and err stays empty.
TEST_F(FirstRun, AForeignPrefixTableIsNamedForItsWrongFields) {
  std::filesystem::create_directory("d");
  table::WorkAreas db;
  table::testing::make_table(db, "d/WAEPRF.DAT", {{"PFX", 'C', 6, 0}, {"DXCC", 'C', 4, 0}}, {{"DL", "DL"}});
  ASSERT_EQ(init("d"), 0) << err.str();
  EXPECT_NE(out.str().find("not created d/WAEPRF.IDX (d/WAEPRF.DAT has the wrong fields for a prefix table: no text "
                           "field PREFIX)"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(err.str(), "");
}

// A running program holds its data directory: init and demo leave it alone.
TEST_F(FirstRun, CommandsWaitForNoRunningProgram) {
  std::filesystem::create_directory("held");
  table::testing::HeldElsewhere running("held");
  ASSERT_TRUE(running.held());
  EXPECT_EQ(init("held"), 2);
  EXPECT_EQ(err.str(), "veldora: another VELDORA is working on the data directory held\n");
  std::ostringstream o, e;
  // Demo is tried on the same held directory and must give the same refusal as init.
  EXPECT_EQ(cli::run_demo_command({"held", "--size", "20"}, o, e), 2);
  EXPECT_EQ(e.str(), "veldora: another VELDORA is working on the data directory held\n");
  std::vector<std::string> names;
  // Names that begin with a dot are passed over, so a hidden file belonging to the lock would not
  // count as data.
  for (const auto& f : std::filesystem::directory_iterator("held"))
    if (f.path().filename().string()[0] != '.') names.push_back(f.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{});
  // Nothing may be left beside the directory either.
  EXPECT_FALSE(std::filesystem::exists("held.new"));

  // A directory that has every file already is refused all the same.
  ASSERT_EQ(init("whole"), 0);
  table::testing::HeldElsewhere running_there("whole");
  ASSERT_TRUE(running_there.held());
  EXPECT_EQ(init("whole"), 2);
  // No "left alone" lines come out: the refusal stands in place of the report, even where init
  // would have had nothing to create.
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "veldora: another VELDORA is working on the data directory whole\n");
}

// The two log tables and the callbook do not depend on the shipped table, so three files are
// created. The prefix table and its index are reported as not created, and the run still ends with
// status 0.
TEST_F(FirstRun, GoesOnWithoutAShippedTable) {
  ASSERT_EQ(init("d", {"nowhere", "neither"}), 0);
  EXPECT_EQ(lines_with(out.str(), "created"), 3);
  EXPECT_EQ(lines_with(out.str(), "not created"), 2);
  EXPECT_NE(out.str().find("no shipped prefix table in nowhere, neither"), std::string::npos) << out.str();
  // The hint names the directory just set up, so it can be typed as shown.
  EXPECT_NE(out.str().find("veldora prefixes CTY.DAT d"), std::string::npos);
}

TEST_F(FirstRun, RefusesADirectoryItCannotMake) {
  // A plain file is in the way both as the data directory itself and as the parent of one.
  spit("plain", "a file");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"plain/data"}, "veldora: cannot create data directory plain/data"},
      {{"plain"}, "veldora: data directory plain is not a directory"},
      {{"a", "b"}, "veldora: usage: veldora init [DIR]"},
      {{"--force"}, "veldora: usage: veldora init [DIR]"},
  };
  for (const auto& c : cases) {
    std::ostringstream o, e;
    EXPECT_EQ(cli::run_init_command(c.args, o, e), 2) << c.args[0];
    // Only the start of the message is compared, which leaves room for a reason after it.
    EXPECT_EQ(e.str().rfind(c.message, 0), 0u) << e.str();
    EXPECT_EQ(o.str(), "");
  }
  EXPECT_EQ(slurp("plain"), "a file");
}

TEST_F(FirstRun, TablesReadByAnotherDbaseReader) {
  // A missing reader fails the test instead of skipping it, so the check cannot drop out
  // unnoticed.
  if (!test::dbfread_available()) FAIL() << "python3-dbfread is not installed (scripts/install-test-deps.sh installs it)";
  ASSERT_EQ(init("d"), 0);
  // A summary gives name, type and width of each field, then the record count, then the first
  // record if there is one: the three shipped prefixes give "3 records | DL,DL".
  struct Case {
    const char* file;
    const char* summary;
  } cases[] = {
      {"d/CALLS.DAT", "WAE:C:4 CALL:C:10 NAME:C:14 LOC:C:6 DATUM:D:8 MODE:C:3 PROP:C:2 DOK:C:6 QSL:C:3 | 0 records"},
      {"d/CALLS.QSO", "CALL:C:10 DATUM:D:8 MODE:C:3 PROP:C:2 | 0 records"},
      {"d/CALLBOOK.DAT", "CALL:C:10 WAE:C:3 LOC:C:5 LOCNEU:C:6 QRV2MS:C:1 QRV6:C:1 | 0 records"},
      {"d/WAEPRF.DAT", "PREFIX:C:6 DXCC:C:4 | 3 records | DL,DL"},
  };
  // The callbook is read as it rests, without mark_in_use. An unreadable file turns into a text
  // that matches no summary, so the failure names the file.
  for (const auto& c : cases) EXPECT_EQ(test::dbfread_summary(c.file).value_or("(unreadable)"), c.summary) << c.file;
}

}  // namespace
}  // namespace veldora
