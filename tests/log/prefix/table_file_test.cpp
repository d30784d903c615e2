/*
 * Checks writing and reading the prefix table WAEPRF.DAT with its index, both directly and through
 * the prefixes command that makes it from a country file. Rows generated from a country text are
 * written to a directory of the test's own, read back, and compared as rows, as bytes or through a
 * lookup. The refusal tests take the table's bytes first and compare them afterwards, because a
 * failed command has to leave the old table in place. One test works on a file system in memory,
 * where every step of a replacement can be made to fail in turn.
 */
#include "log/prefix/prefix_table_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "cli/commands.h"
#include "formats/country_file.h"
#include "log/prefix/country_match.h"
#include "log/prefix/prefix_lookup.h"
#include "log/prefix/prefix_rows.h"
#include "table/faulty_file_system.h"
#include "table/held_lock.h"
#include "table/memory_file_system.h"
#include "table/table.h"
#include "tricky_calls.h"

namespace veldora::prefix {
namespace {

namespace fs = std::filesystem;

// "=" marks a whole call: R9ABC belongs to European Russia although the prefix R9 is Asiatic. The
// third record begins with "*" and its code reads GM/S in the table.
const char* const small_cty =
    "European Russia: 16: 29: EU: 53.65: -41.37: -4.0: UA:\n    R,U,=R9ABC;\n"
    "Asiatic Russia: 17: 30: AS: 55.88: -84.08: -7.0: UA9:\n    R0,R8,R9,UA9,UA0;\n"
    "Shetland Islands: 14: 27: EU: 60.50: 1.50: 0.0: *GM/s:\n    =GB2SB;\n";

std::vector<PrefixRow> small_rows() {
  return generate_prefix_rows(CountryMatch(formats::cty::parse_country_file(small_cty).entities));
}

// Reads in binary, so comparisons are byte for byte. A file that cannot be opened gives an empty
// string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A directory of its own under the test's temporary directory.
class PrefixTableDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The directory is named after the test, so tests do not see each other's files; removing it
    // first clears what an interrupted run left.
    dir_ = fs::path(::testing::TempDir()) / (std::string("prefix_") + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir() const { return dir_.string(); }
  std::string file(const char* name) const { return (dir_ / name).string(); }
  void write(const char* name, const std::string& text) const { std::ofstream(dir_ / name, std::ios::binary) << text; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
};

TEST_F(PrefixTableDir, WrittenTableHoldsTheRowsInPrefixOrderWithItsIndex) {
  const std::vector<PrefixRow> rows = small_rows();
  write_prefix_table(rows, dir());
  // Exactly two names: no temporary file of the writing may remain.
  EXPECT_EQ(names(), (std::vector<std::string>{"WAEPRF.DAT", "WAEPRF.IDX"}));
  EXPECT_EQ(read_prefix_table(dir()), rows);

  const Where where{"TEST", 0, {}};
  // Opens the file as an ordinary table, so that fields and index are checked apart from
  // read_prefix_table.
  table::Table::Opened t = table::Table::open(table::posix_file_system(), file("WAEPRF.DAT"), table::Site{&where});
  ASSERT_TRUE(t.table);
  const std::vector<table::FieldDef> fields = {{"PREFIX", 'C', 6, 0}, {"DXCC", 'C', 4, 0}};
  EXPECT_EQ(t.table->fields(), fields);
  // False is the good result here: the index is open and is used by the lines below.
  EXPECT_FALSE(t.table->open_index(file("WAEPRF.IDX")));
  EXPECT_EQ(t.table->index_expression(0), "PREFIX");
  EXPECT_TRUE(t.table->seek("R9"));
  // The field is four wide, so the three letters of UA9 come back with a blank.
  EXPECT_EQ(t.table->text("DXCC"), "UA9 ");
}

TEST_F(PrefixTableDir, OtherProgramsReadTheSameRows) {
  // The import is tried first, so that an absent module is reported as such and not as a
  // difference in the rows.
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) FAIL() << "/usr/bin/python3 cannot import dbfread (scripts/install-test-deps.sh installs python3-dbfread)";
  const std::vector<PrefixRow> rows = small_rows();
  write_prefix_table(rows, dir());
  const std::string command = "/usr/bin/python3 -c \"import sys, dbfread\n"
                              "for r in dbfread.DBF(sys.argv[1], encoding='cp437'): print(r['PREFIX'] + '|' + r['DXCC'])\" " +
                              file("WAEPRF.DAT");
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[4096];
  // The output is read to its end before pclose, which would otherwise close the pipe on a script
  // that is still writing. Its status 0 then shows that the script raised nothing.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  ASSERT_EQ(::pclose(p), 0);
  std::string expected;
  for (const PrefixRow& r : rows) expected += r.prefix + "|" + r.dxcc + "\n";
  EXPECT_EQ(text, expected);
}

TEST_F(PrefixTableDir, RefusedCountryFileLeavesTheTableAsItWas) {
  write_prefix_table(small_rows(), dir());
  const std::string dat = slurp(file("WAEPRF.DAT")), idx = slurp(file("WAEPRF.IDX"));
  write("MASTER.SCP", "#\n# Release 2023.05.02.00\n1N7N\n2D0MGV\n");
  std::ostringstream out, err;
  EXPECT_EQ(cli::run_prefixes_command(file("MASTER.SCP"), dir(), out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "veldora prefixes: " + file("MASTER.SCP") +
                           " is not a country file: line 1: a record must begin with 8 fields each ended by \":\" on "
                           "one line\n");
  EXPECT_EQ(slurp(file("WAEPRF.DAT")), dat);
  EXPECT_EQ(slurp(file("WAEPRF.IDX")), idx);
  // The listing also shows that no half-written table was left beside the old one.
  EXPECT_EQ(names(), (std::vector<std::string>{"MASTER.SCP", "WAEPRF.DAT", "WAEPRF.IDX"}));
}

TEST_F(PrefixTableDir, CommandReportsEachFailureInOneLine) {
  write("cty.dat", small_cty);
  // Each case packs the country file and the data directory into one string, split again at the
  // bar. The directory "sub" is never created, and in the last case a plain file stands in the
  // directory's place.
  const std::pair<std::string, std::string> cases[] = {
      {file("none.dat") + "|" + dir(), "veldora prefixes: " + file("none.dat") + " cannot be read: No such file or directory\n"},
      {file("cty.dat") + "|" + file("sub"), "veldora prefixes: " + file("sub") + " is not a directory\n"},
      {file("cty.dat") + "|" + file("cty.dat"), "veldora prefixes: " + file("cty.dat") + " is not a directory\n"},
  };
  for (const auto& [args, message] : cases) {
    const size_t bar = args.find('|');
    std::ostringstream out, err;
    EXPECT_EQ(cli::run_prefixes_command(args.substr(0, bar), args.substr(bar + 1), out, err), 2) << args;
    EXPECT_EQ(err.str(), message);
  }
  // The same country file with a proper directory succeeds, so the failures above come from the
  // arguments and not from its contents.
  std::ostringstream out, err;
  EXPECT_EQ(cli::run_prefixes_command(file("cty.dat"), dir(), out, err), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(), dir() + "/WAEPRF.DAT: " + std::to_string(small_rows().size()) + " rows for 3 countries from " +
                           file("cty.dat") + ", with WAEPRF.IDX\n");
  EXPECT_EQ(read_prefix_table(dir()), small_rows());
}

// Country files that once ended the converter with an abort: a primary
// prefix of 5 or more characters, a prefix longer than the table's 6, an
// endless file, bytes that are not text, a file beyond the size limit.
TEST_F(PrefixTableDir, HostileCountryFilesEndInOneLine) {
  const std::string malta = "Malta: 15: 28: EU: 41.90: -12.43: -1.0: 1A:\n    1A;\n";
  // The code field holds four characters. ABCDE and ABCDF would both be cut to ABCD, which the
  // last record owns, so they become ABC0 and ABC1.
  write("long_primary.dat", malta + "Somewhere: 15: 28: EU: 1: 1: 1: ABCDE:\n    ABCDE,ABCD9;\n" +
                                "Elsewhere: 15: 28: EU: 1: 1: 1: ABCDF:\n    ABCDF;\n" +
                                "Near: 15: 28: EU: 1: 1: 1: ABCD:\n    ABCD;\n");
  write("long_prefix.dat", malta + "Far: 15: 28: EU: 1: 1: 1: 1B:\n    1B,1ABCDEFG;\n");
  // The length is given because the text begins with a zero byte, at which a C string would end.
  write("binary.dat", malta + std::string("\0\1", 2));
  {
    std::ofstream big(file("big.dat"));
    big << malta;
  }
  // Extends the file with zero bytes to one byte past the limit. The message expected below names
  // the size and not a zero byte, so the size is what decides.
  fs::resize_file(fs::path(file("big.dat")), formats::cty::country_file_limit + 1);

  std::ostringstream out, err;
  ASSERT_EQ(cli::run_prefixes_command(file("long_primary.dat"), dir(), out, err), 0) << err.str();
  // The notes on shortened codes come before the summary line, which starts with the directory;
  // the text is cut there.
  EXPECT_EQ(out.str().substr(0, out.str().find("\n" + dir())),
            "code shortened to 4 characters: Somewhere (ABCDE) is ABC0\n"
            "code shortened to 4 characters: Elsewhere (ABCDF) is ABC1");
  const PrefixLookup lookup(read_prefix_table(dir()));
  EXPECT_EQ(lookup.country("ABCDE1"), "ABC0");
  // ABCD9 is longer than the prefix ABCD and wins, while ABCD1 below falls back to ABCD.
  EXPECT_EQ(lookup.country("ABCD9X"), "ABC0");
  EXPECT_EQ(lookup.country("ABCDF1"), "ABC1");
  EXPECT_EQ(lookup.country("ABCD1"), "ABCD");

  out.str("");
  ASSERT_EQ(cli::run_prefixes_command(file("long_prefix.dat"), dir(), out, err), 0) << err.str();
  EXPECT_NE(out.str().find("prefix longer than 6 characters left out: 1ABCDEFG (Far)\n"), std::string::npos) << out.str();
  // With the eight-character prefix left out, the call falls back to the shorter prefix 1A.
  EXPECT_EQ(PrefixLookup(read_prefix_table(dir())).country("1ABCDEFG"), "1A");

  const std::pair<std::string, std::string> refused[] = {
      {"/dev/zero", "/dev/zero is not text: byte 0x00 at offset 0"},
      {file("binary.dat"), file("binary.dat") + " is not text: byte 0x00 at offset " + std::to_string(malta.size())},
      {file("big.dat"), file("big.dat") + " is larger than 16 MiB"},
  };
  // This is the table from the last successful command; the three refusals must not touch it.
  const std::string before = slurp(file("WAEPRF.DAT"));
  for (const auto& [path, message] : refused) {
    std::ostringstream o, e;
    EXPECT_EQ(cli::run_prefixes_command(path, dir(), o, e), 2) << path;
    EXPECT_EQ(e.str(), "veldora prefixes: " + message + "\n");
  }
  EXPECT_EQ(slurp(file("WAEPRF.DAT")), before);
}

TEST_F(PrefixTableDir, ANewTableKeepsThePermissionsOfTheOld) {
  write_prefix_table(small_rows(), dir());
  // The two files get different modes, so the test would notice if one file's permissions were
  // applied to both.
  fs::permissions(file("WAEPRF.DAT"), fs::perms(0640));
  fs::permissions(file("WAEPRF.IDX"), fs::perms(0604));
  write_prefix_table({{"D", "?"}, {"DL", "DL"}}, dir());
  EXPECT_EQ(fs::status(file("WAEPRF.DAT")).permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status(file("WAEPRF.IDX")).permissions(), fs::perms(0604));
  EXPECT_EQ(read_prefix_table(dir()), (std::vector<PrefixRow>{{"D", "?"}, {"DL", "DL"}}));
}

TEST_F(PrefixTableDir, LeavesTheTableOfARunningProgramAlone) {
  write_prefix_table(small_rows(), dir());
  const std::string before = slurp(file("WAEPRF.DAT"));
  // Malta is not in the existing table, so a write that went through would change the bytes.
  write("cty.dat", std::string(small_cty) + "Malta: 15: 28: EU: 41.90: -12.43: -1.0: 1A:\n    1A;\n");
  table::testing::HeldElsewhere running(dir());
  // Without the lock in place the command would have no reason to refuse, and the test would prove
  // nothing.
  ASSERT_TRUE(running.held());
  std::ostringstream out, err;
  EXPECT_EQ(cli::run_prefixes_command(file("cty.dat"), dir(), out, err), 2);
  EXPECT_EQ(err.str(), "veldora prefixes: another VELDORA is working on the data directory " + dir() + "\n");
  EXPECT_EQ(slurp(file("WAEPRF.DAT")), before);
}

// Fails every step of a replacement in turn: the old table stays, or the new
// table stands (its stale index then rebuilt); no temporary file is left.
TEST(PrefixTableFile, AFailureAtAnyStepLeavesAUsableTable) {
  const std::vector<PrefixRow> old_rows = {{"D", "?"}, {"DL", "DL"}};
  const std::vector<PrefixRow> new_rows = small_rows();
  // Run n lets the nth operation fail. The loop goes on until a run finishes without reaching its
  // fault, so the number of steps need not be known here.
  for (long n = 1;; ++n) {
    table::MemoryFileSystem memory;
    // The old table is written straight to memory, before the faulty layer is put on top, so these
    // steps are not counted.
    write_prefix_table(old_rows, "d", memory);
    const std::string dat = memory.bytes("d/WAEPRF.DAT"), idx = memory.bytes("d/WAEPRF.IDX");
    table::testing::FaultyFileSystem faulty(memory);
    faulty.fail_at = n;
    bool thrown = false;
    try {
      write_prefix_table(new_rows, "d", faulty);
    } catch (const Error& e) {
      thrown = true;
      EXPECT_EQ(e.report().os_error, ENOSPC) << n;
    }
    std::vector<std::string> names;
    memory.list("d", names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"WAEPRF.DAT", "WAEPRF.IDX"})) << n;
    const bool old_table = memory.bytes("d/WAEPRF.DAT") == dat;
    // Old bytes are accepted only together with an exception and the old index. With the new table
    // in place either outcome is allowed, since the failure may come after the table was replaced.
    if (old_table) {
      EXPECT_TRUE(thrown) << n;
      EXPECT_EQ(memory.bytes("d/WAEPRF.IDX"), idx) << n;
    }
    // Reading has to give complete rows of one table or the other, even when the index beside the
    // new table is still the old one.
    EXPECT_EQ(read_prefix_table("d", memory), old_table ? old_rows : new_rows) << n;
    if (!faulty.failed) break;
    // Ends the test if faults keep being hit, instead of looping forever.
    ASSERT_LT(n, 1000);
  }
}

#ifdef VELDORA_DATA_DIR
TEST(PrefixTableFile, ShippedTableGivesTheTrickyCalls) {
  const std::string dir = VELDORA_DATA_DIR;
  // Built only when a data directory is configured, and skipped rather than failed when that
  // directory holds no table.
  if (!fs::exists(dir + "/WAEPRF.DAT")) GTEST_SKIP() << "no shipped table in " << dir;
  const PrefixLookup lookup(read_prefix_table(dir));
  for (const TrickyCall& t : tricky_calls) EXPECT_EQ(lookup.country(t.call), t.code) << t.call;
}
#endif

}  // namespace
}  // namespace veldora::prefix
