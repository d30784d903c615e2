// `veldora squares`: the own square file written from the log, read back
// by another dBASE reader, rewritten whole, refused on a busy directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/dbfread_check.h"
#include "app/foxpro_table.h"
#include "cli/commands.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "table/dir_lock.h"
#include "table/table_fixture.h"

namespace veldora::app {
namespace {

using table::testing::column;
using table::testing::slurp;

// Kept outside the fixture because the command takes a plain function, which cannot capture a
// member.
std::optional<std::string> env_call;
std::optional<std::string> fake_env(const char* name) {
  return std::string(name) == "VELDORA_CALL" ? env_call : std::nullopt;
}

class SquaresCommand : public table::testing::TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    // Outlives a single test, so a call set by one would otherwise reach the next.
    env_call.reset();
    std::filesystem::create_directory("sub");
  }
  // CALLS.DAT in sub with these locators, the last one marked deleted.
  void log(const std::vector<std::string>& locs) {
    std::vector<std::vector<std::string>> rows;
    // The values are WAE, CALL, NAME and LOC. The calls differ by their number, DL0AA, DL1AA and
    // so on, so equal locators still belong to different calls.
    for (std::size_t i = 0; i < locs.size(); ++i) rows.push_back({"DL", "DL" + std::to_string(i) + "AA", "", locs[i]});
    table::testing::make_table(db, "sub/CALLS.DAT", schema::kCalls.fields, rows);
    db.use("sub/CALLS.DAT");
    // The deleted record must not count, so a list of n locators stands for n - 1 calls. A test
    // that needs all its locators puts an empty one at the end.
    db.go_bottom();
    db.mark_deleted();
    db.close();
  }
  struct Run {
    int status;
    std::string out, err;
  };
  Run run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::run_squares_command(args, fake_env, out, err);
    return {status, out.str(), err.str()};
  }
  // The squares of the file through the index the new-square alert opens.
  std::vector<std::string> squares_of(const std::string& call) {
    // Works on a copy of the definition, whose names are then pointed into sub. The call must be
    // one that can name a square file, since the result is used unchecked.
    schema::TableDef def = *schema::square_file(call);
    def.file = "sub/" + def.file;
    def.indexes.front().file = "sub/" + def.indexes.front().file;
    // A result that tests as true would mean the file could not be used with its index.
    EXPECT_FALSE(schema::try_use_supplied(db, def, schema::square_file_fits));
    std::vector<std::string> out = column(db, "SQR");
    // A full locator has to find its four-character square. Each file read through this helper
    // must therefore hold JN58.
    EXPECT_TRUE(db.seek("JN58XX"));
    db.close();
    return out;
  }
  // Tells a file that was replaced from one written over in place, which the content alone cannot
  // show.
  ino_t inode(const std::string& f) {
    struct stat st {};
    EXPECT_EQ(::stat(f.c_str(), &st), 0) << f;
    return st.st_ino;
  }
  table::WorkAreas db;
};

TEST_F(SquaresCommand, WritesEachSquareOfTheLogOnce) {
  // JN58TD and JN58AA give one square, jo62qm is taken in capitals, and IO91 is long enough
  // without its last two letters. The empty text, ZZ99ZZ and JN5 give none, and KP20LE is the
  // deleted record: 3 squares from 7 calls.
  log({"JN58TD", "jo62qm", "IO91  ", "JN58AA", "", "ZZ99ZZ", "JN5", "KP20LE"});
  const Run r = run({"sub", "--call", "dl0vda"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "created     sub/DL0VDA.SQR (3 squares from 7 calls, with DL0VDA.IDX)\n");
  EXPECT_EQ(r.err, "");
  // Read before the index is opened, so that a rebuild on opening would show as a difference.
  const std::string index = slurp("sub/DL0VDA.IDX");
  EXPECT_EQ(squares_of("DL0VDA"), (std::vector<std::string>{"IO91", "JN58", "JO62"}));
  EXPECT_EQ(slurp("sub/DL0VDA.IDX"), index) << "the index written is the one the program builds";
  // Stands last, so a missing reader skips no more than the check by that reader.
  if (!test::dbfread_available()) GTEST_SKIP() << "python3-dbfread missing";
  // The first record is IO91 although JN58 comes first in the log: the records themselves are in
  // sorted order.
  EXPECT_EQ(test::dbfread_summary("sub/DL0VDA.SQR"), "SQR:C:4 | 3 records | IO91");
}

TEST_F(SquaresCommand, RewritesTheFileThereWhole) {
  log({"JN58TD", "IO91WM", "JO62QM"});
  // An older own square file, spelt in small letters, with a square the log lacks.
  table::testing::make_table(db, "sub/dl0vda.sqr", schema::kSquareFields, {{"KP20"}, {"JN58"}});
  // No --call is given below, so the call sign has to come from the environment.
  env_call = "DL0VDA";
  const ino_t before = inode("sub/dl0vda.sqr");
  const Run r = run({"sub"});
  EXPECT_EQ(r.status, 0) << r.err;
  // JO62QM is deleted, so the log gives JN58 and IO91. KP20 is found in the old file alone and is
  // counted apart, while JN58 is in both and counts for the log. The file therefore holds three
  // squares.
  EXPECT_EQ(r.out,
            "rewritten   sub/dl0vda.sqr (2 squares from 2 calls, with DL0VDA.IDX; 1 squares of the old file kept "
            "that are not in the log)\n");
  EXPECT_NE(inode("sub/dl0vda.sqr"), before) << "a new file renamed over the old one";
  // The full listing shows that no work file stays behind, and that the table keeps its
  // small-letter name instead of gaining a twin in capitals.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("sub")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CALLS.DAT", "DL0VDA.IDX", "dl0vda.sqr"}));
  EXPECT_EQ(squares_of("DL0VDA"), (std::vector<std::string>{"IO91", "JN58", "KP20"}))
      << "a square kept by hand stays";

  // A new file that cannot be put in place leaves the old one as it was.
  const std::string old = slurp("sub/dl0vda.sqr");
  std::filesystem::create_directory("sub/DL0VDA.SQR.new");
  // With an entry inside, the directory under the work file's name cannot be removed as an empty
  // one could, so the way stays blocked.
  std::filesystem::create_directory("sub/DL0VDA.SQR.new/keep");
  log({"KP20LE"});
  const Run failed = run({"sub", "--call", "DL0VDA"});
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err.rfind("veldora: cannot write sub/DL0VDA.SQR.new", 0), 0u) << failed.err;
  // The reason after the file name may vary, but the message must be a single line.
  EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1);
  EXPECT_EQ(slurp("sub/dl0vda.sqr"), old);
}

TEST_F(SquaresCommand, RefusesABusyDirectoryAndWhatItCannotUse) {
  log({"JN58TD"});
  table::DirLock other;
  ASSERT_EQ(other.acquire("sub"), table::DirLock::Result::acquired);
  const Run busy = run({"sub", "--call", "DL0VDA"});
  EXPECT_EQ(busy.status, 2);
  EXPECT_EQ(busy.err, "veldora: another VELDORA is working on the data directory sub\n");
  EXPECT_FALSE(std::filesystem::exists("sub/DL0VDA.SQR"));
  // Given back before the table of cases, which would otherwise meet the busy directory instead of
  // their own errors.
  other.release();

  // Set so that the cases without --call get past the question of the call sign and reach the
  // error they are meant for.
  env_call = "DL0VDA";
  // With no arguments the current directory is used, which has no log. The text with control
  // characters is split after \x07 because a hex escape runs on over hex digits and would take in
  // the D of DL1.
  struct Case {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{}, "veldora: cannot read CALLS.DAT: No such file or directory\n"},
      {{"sub", "--call", "DL0VDA/P"}, "veldora: call sign DL0VDA/P cannot name a square file: only letters and digits name one\n"},
      {{"sub", "--call", "../X1"}, "veldora: call sign ../X1 cannot name a square file: only letters and digits name one\n"},
      {{"sub", "--call", "X1"}, "veldora: call sign X1 cannot name a square file: shorter than 3 characters\n"},
      {{"sub", "--call", "DL1ABCDEFGH"}, "veldora: call sign DL1ABCDEFGH cannot name a square file: longer than 10 characters\n"},
      {{"sub", "--call", "DLABC"}, "veldora: call sign DLABC cannot name a square file: a call sign has a letter and a digit\n"},
      // What a terminal would take for commands is shown, not sent.
      {{"sub", "--call", "\x1b]0;X\x07" "DL1\\\xC4"},
       "veldora: call sign \\x1B]0;X\\x07DL1\\\\xC4 cannot name a square file: only letters and digits name one\n"},
      {{"nowhere"}, "veldora: nowhere is not a directory\n"},
      {{"sub", "sub"}, "veldora: usage: veldora squares [DIR] [--call CALL] [--replace]\n"},
      {{"sub", "--call"}, "veldora: option --call needs a value\n"},
  };
  for (const auto& c : cases) {
    const Run r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // With neither the option nor the variable there is no name for the file, and the command says
  // how to give one.
  env_call.reset();
  EXPECT_EQ(run({"sub"}).err, "veldora: squares needs the own call sign: --call CALL or VELDORA_CALL\n");
  // The first byte 0x03 passes for a dBASE III table. The header length is taken from bytes 8 and
  // 9, low byte first: 0x0303 is 771, far more than the 40 bytes there.
  table::testing::spit("sub/CALLS.DAT", std::string(40, '\x03'));
  EXPECT_EQ(run({"sub", "--call", "DL0VDA"}).err,
            "veldora: cannot read sub/CALLS.DAT: damaged (header length 771 but the file holds 40 bytes)\n");
  // A table that is not a log.
  table::testing::make_table(db, "sub/CALLS.DAT", {{"CALL", 'C', 10, 0}, {"LOC", 'C', 6, 0}}, {{"DL1ABC", "JN58TD"}});
  EXPECT_EQ(run({"sub", "--call", "DL0VDA"}).err, "veldora: sub/CALLS.DAT has the wrong fields: no text field WAE\n");
  EXPECT_FALSE(std::filesystem::exists("sub/DL0VDA.SQR"));
}

TEST_F(SquaresCommand, ReadsAFoxProSquareFileAndKeepsItsSquares) {
  log({"JN58TD", "KN12AB", ""});
  // KN12 is in the log as well, so only JN94 and KN22 count as kept. The log gives JN58 and KN12,
  // and the four together make up the new file.
  table::testing::spit("sub/DL0VDA.SQR", test::foxpro_square_file({"JN94", "KN12", "KN22"}));
  const Run r = run({"sub", "--call", "DL0VDA"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "rewritten   sub/DL0VDA.SQR (2 squares from 2 calls, with DL0VDA.IDX; 2 squares of the old file kept "
            "that are not in the log)\n");
  EXPECT_EQ(squares_of("DL0VDA"), (std::vector<std::string>{"JN58", "JN94", "KN12", "KN22"}));
}

// Whatever else lies under the square file's name is the operator's: it is
// named with the reason and left byte for byte, unless --replace is given.
TEST_F(SquaresCommand, RefusesAFileItCannotReadAsASquareFileUnlessToReplaceIt) {
  log({"JN58TD", ""});
  // Builds each table outside sub and returns its bytes, so that the same content can be put under
  // the square file's name and compared afterwards.
  auto table_bytes = [&](const std::vector<table::FieldDef>& fields, const std::vector<std::vector<std::string>>& rows) {
    table::testing::make_table(db, "other.dbf", fields, rows);
    return slurp("other.dbf");
  };
  std::string damaged = table_bytes(schema::kSquareFields, {{"JN58"}});
  // Byte 4 is the low byte of the record count, so the header now claims 9 records where 1
  // follows.
  damaged[4] = 9;  // more records than the file holds
  // One wrong record is enough to refuse a file whose fields fit. The blank record before it is
  // passed over, yet it counts in the numbering, hence record 3. The plain text is refused by its
  // first byte, the letter J, which is 0x4A.
  struct Case {
    std::string bytes;
    std::string why;
  } cases[] = {
      {table_bytes({{"CALL", 'C', 10, 0}}, {{"DL1ABC"}}), "it has the wrong fields: no text field SQR"},
      {table_bytes({{"SQR", 'C', 2, 0}}, {{"JN"}}), "it has the wrong fields: field SQR is narrower than 4"},
      {table_bytes({{"SQR", 'N', 4, 0}}, {{"58"}}), "it has the wrong fields: field SQR is numeric, not text"},
      {table_bytes(schema::kSquareFields, {{"JN58"}, {""}, {"xx99"}}), "record 3 holds \"XX99\", which is no square"},
      {"JN58\nJO62\n", "not a dBASE table: first byte 0x4A, where a dBASE III table has 0x03"},
      {damaged, "damaged: record count 9 but the file holds 1 record"},
  };
  for (const auto& c : cases) {
    table::testing::spit("sub/DL0VDA.SQR", c.bytes);
    const Run r = run({"sub", "--call", "DL0VDA"});
    EXPECT_EQ(r.status, 2) << c.why;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "veldora: sub/DL0VDA.SQR is not a square file it can read (" + c.why +
                         "); left as it is: move it away, or give --replace to write it anew\n");
    EXPECT_EQ(slurp("sub/DL0VDA.SQR"), c.bytes) << c.why;
    // The index must not appear either, as it would belong to a table that was never written.
    EXPECT_FALSE(std::filesystem::exists("sub/DL0VDA.IDX")) << c.why;
  }
  // The damaged table of the last case is still in place here. With --replace nothing is taken
  // over from it, so the report speaks of a replaced file and counts no kept squares.
  const Run r = run({"sub", "--call", "DL0VDA", "--replace"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "rewritten   sub/DL0VDA.SQR (1 squares from 1 calls, with DL0VDA.IDX; the old file, no square file, "
                   "replaced)\n");
  EXPECT_EQ(squares_of("DL0VDA"), (std::vector<std::string>{"JN58"}));
}

}  // namespace
}  // namespace veldora::app
