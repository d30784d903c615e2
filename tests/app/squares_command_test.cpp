// `veldora squares`: the own square file written from the log, read back
// by another dBASE reader, rewritten whole, refused on a busy directory.
#include "app/squares_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/dbfread_check.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "table/dir_lock.h"
#include "table/table_fixture.h"

namespace veldora::app {
namespace {

using table::testing::column;
using table::testing::slurp;

std::optional<std::string> env_call;
std::optional<std::string> fake_env(const char* name) {
  return std::string(name) == "VELDORA_CALL" ? env_call : std::nullopt;
}

class SquaresCommand : public table::testing::TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    env_call.reset();
    std::filesystem::create_directory("sub");
  }
  // CALLS.DAT in sub with these locators, the last one marked deleted.
  void log(const std::vector<std::string>& locs) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < locs.size(); ++i) rows.push_back({"DL", "DL" + std::to_string(i) + "AA", "", locs[i]});
    table::testing::make_table(db, "sub/CALLS.DAT", schema::kCalls.fields, rows);
    db.use("sub/CALLS.DAT");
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
    const int status = run_squares_command(args, fake_env, out, err);
    return {status, out.str(), err.str()};
  }
  // The squares of the file through the index the new-square alert opens.
  std::vector<std::string> squares_of(const std::string& call) {
    schema::TableDef def = *schema::square_file(call);
    def.file = "sub/" + def.file;
    def.indexes.front().file = "sub/" + def.indexes.front().file;
    EXPECT_FALSE(schema::try_use_supplied(db, def, schema::square_file_fits));
    std::vector<std::string> out = column(db, "SQR");
    EXPECT_TRUE(db.seek("JN58XX"));
    db.close();
    return out;
  }
  ino_t inode(const std::string& f) {
    struct stat st {};
    EXPECT_EQ(::stat(f.c_str(), &st), 0) << f;
    return st.st_ino;
  }
  table::WorkAreas db;
};

TEST_F(SquaresCommand, WritesEachSquareOfTheLogOnce) {
  log({"JN58TD", "jo62qm", "IO91  ", "JN58AA", "", "ZZ99ZZ", "JN5", "KP20LE"});
  const Run r = run({"sub", "--call", "dl0vda"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "created     sub/DL0VDA.SQR (3 squares from 7 calls, with DL0VDA.IDX)\n");
  EXPECT_EQ(r.err, "");
  const std::string index = slurp("sub/DL0VDA.IDX");
  EXPECT_EQ(squares_of("DL0VDA"), (std::vector<std::string>{"IO91", "JN58", "JO62"}));
  EXPECT_EQ(slurp("sub/DL0VDA.IDX"), index) << "the index written is the one the program builds";
  if (!test::dbfread_available()) GTEST_SKIP() << "python3-dbfread missing";
  EXPECT_EQ(test::dbfread_summary("sub/DL0VDA.SQR"), "SQR:C:4 | 3 records | IO91");
}

TEST_F(SquaresCommand, RewritesTheFileThereWhole) {
  log({"JN58TD", "IO91WM", "JO62QM"});
  // An older own square file, spelt in small letters, with a square the log lacks.
  table::testing::make_table(db, "sub/dl0vda.sqr", schema::kSquareFields, {{"KP20"}, {"JN58"}});
  env_call = "DL0VDA";
  const ino_t before = inode("sub/dl0vda.sqr");
  const Run r = run({"sub"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "rewritten   sub/dl0vda.sqr (2 squares from 2 calls, with DL0VDA.IDX; 1 squares of the old file kept "
            "that are not in the log)\n");
  EXPECT_NE(inode("sub/dl0vda.sqr"), before) << "a new file renamed over the old one";
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("sub")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CALLS.DAT", "DL0VDA.IDX", "dl0vda.sqr"}));
  EXPECT_EQ(squares_of("DL0VDA"), (std::vector<std::string>{"IO91", "JN58", "KP20"}))
      << "a square kept by hand stays";

  // A new file that cannot be put in place leaves the old one as it was.
  const std::string old = slurp("sub/dl0vda.sqr");
  std::filesystem::create_directory("sub/DL0VDA.SQR.new");
  std::filesystem::create_directory("sub/DL0VDA.SQR.new/keep");
  log({"KP20LE"});
  const Run failed = run({"sub", "--call", "DL0VDA"});
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err.rfind("veldora: cannot write sub/DL0VDA.SQR.new", 0), 0u) << failed.err;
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
  other.release();

  env_call = "DL0VDA";
  struct Case {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{}, "veldora: cannot read CALLS.DAT: No such file or directory\n"},
      {{"sub", "--call", "DL0VDA/P"}, "veldora: call sign DL0VDA/P cannot name a square file: only letters and digits\n"},
      {{"sub", "--call", "../X1"}, "veldora: call sign ../X1 cannot name a square file: only letters and digits\n"},
      {{"nowhere"}, "veldora: nowhere is not a directory\n"},
      {{"sub", "sub"}, "veldora: usage: veldora squares [DIR] [--call CALL]\n"},
      {{"sub", "--call"}, "veldora: option --call needs a value\n"},
  };
  for (const auto& c : cases) {
    const Run r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  env_call.reset();
  EXPECT_EQ(run({"sub"}).err, "veldora: squares needs the own call sign: --call CALL or VELDORA_CALL\n");
  table::testing::spit("sub/CALLS.DAT", std::string(40, '\x03'));
  EXPECT_EQ(run({"sub", "--call", "DL0VDA"}).err,
            "veldora: cannot read sub/CALLS.DAT: not a dBASE table it can use\n");
  EXPECT_FALSE(std::filesystem::exists("sub/DL0VDA.SQR"));
}

}  // namespace
}  // namespace veldora::app
