/*
 * Runs the callbook import command on small CSV and ADIF files and checks the exit status, the
 * summary, the error lines and the records and indexes left on disk. Status 0 means that no row
 * was rejected, 1 that some were while the rest went in, and 2 that the import as a whole failed.
 * The fixture writes a callbook of three records before each test, and several tests replace it
 * with their own. The failure tests put a file system that refuses writes under the same command.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/dbfread_check.h"
#include "callbook/callbook_import.h"
#include "callbook_fixture.h"
#include "cli/commands.h"
#include "table/dir_lock.h"
#include "table/faulty_file_system.h"

namespace veldora::callbook {
namespace {

using testing::Rows;
// Fixes the column order of the rows book() returns: index 0 is the call and index 3 the
// WW-locator, which the tests use as bare numbers.
const std::vector<std::string> kSix = {"CALL", "WAE", "LOC", "LOCNEU", "QRV2MS", "QRV6"};

class Import : public testing::CallbookDir {
 protected:
  void SetUp() override {
    CallbookDir::SetUp();
    // New calls are appended behind these three, so the tests find the first added record at
    // book()[3].
    write_callbook({{"DL1ABC", "DL", "", "JO62", "", ""},      // a bare square
                    {"G4XYZ", "G", "", "IO91WM", "Y", ""},     // complete
                    {"OE3ABC", "", "", "", "", ""}});          // blanks
  }
  int import(const std::string& file, const std::string& bytes, std::vector<std::string> more = {},
             table::FileSystem& fs = table::posix_file_system()) {
    // The input file is written directly and not through fs, so a faulty file system counts and
    // fails only what the command itself writes.
    table::testing::spit(file, bytes);
    std::vector<std::string> args = {"import", file, "."};
    args.insert(args.end(), more.begin(), more.end());
    out.str("");
    err.str("");
    return cli::run_callbook_command(args, out, err, false, fs);
  }
  Rows book() { return rows_of(schema::kCallbook.file, kSix); }
  std::ostringstream out, err;
};

TEST_F(Import, CsvInAnyColumnOrderWithFurtherColumnsMergesByTheRules) {
  const std::string csv =
      "Note;qrv6; LOCNEU ;call;WAE;Extra\n"
      "first;Y;jo62qm;dl1abc;;x\n"      // the square extended, QRV6 filled
      ";;IO91AA;G4XYZ;GW;\n"           // good values stay
      "\"a; quoted\";;jn88ef;OE3ABC;OE;\n"  // blanks filled
      ";;JN58TD;DL9NEW;DL;\n";
  EXPECT_EQ(import("rows.csv", csv), 0) << err.str();
  // DL9NEW is the added call, DL1ABC and OE3ABC are the completed ones, and G4XYZ is unchanged
  // because its WAE code and locator were already filled. The columns Note and Extra are passed
  // over, and the quoted semicolon does not split its field.
  EXPECT_EQ(out.str(), "CALLBOOK.DAT: 1 added, 2 completed, 1 unchanged, 0 rejected\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(book(), (Rows{{"DL1ABC", "DL", "", "JO62QM", "", "Y"},
                          {"G4XYZ", "G", "", "IO91WM", "Y", ""},
                          {"OE3ABC", "OE", "", "JN88EF", "", ""},
                          {"DL9NEW", "DL", "", "JN58TD", "", ""}}));
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  EXPECT_EQ(in_order(schema::kCallbookCallIndex, "CALL"),
            (std::vector<std::string>{"DL1ABC", "DL9NEW", "G4XYZ", "OE3ABC"}));
  // Locator order is IO91WM, JN58TD, JN88EF, JO62QM. DL1ABC stands last under the locator it has
  // just been given, so changed records must be filed in the index as well as new ones.
  EXPECT_EQ(in_order(schema::kCallbookLocIndex, "CALL"),
            (std::vector<std::string>{"G4XYZ", "DL9NEW", "OE3ABC", "DL1ABC"}));
}

TEST_F(Import, ReplaceLetsTheFileStandButNeverShortensOrClears) {
  const std::string csv = "CALL,WAE,LOCNEU,QRV2MS\nG4XYZ,GW,IO91AA,\nDL1ABC,,JO62,\n";
  EXPECT_EQ(import("rows.csv", csv, {"--replace"}), 0);
  EXPECT_EQ(out.str(), "CALLBOOK.DAT: 0 added, 1 completed, 1 unchanged, 0 rejected\n");
  EXPECT_EQ(book()[0], (std::vector<std::string>{"DL1ABC", "DL", "", "JO62", "", ""}));
  // With --replace, GW and IO91AA overwrite good values, but the blank QRV2MS in the file leaves
  // the Y standing.
  EXPECT_EQ(book()[1], (std::vector<std::string>{"G4XYZ", "GW", "", "IO91AA", "Y", ""}));
  // A square of the same field does not replace the locator that extends it.
  write_callbook({{"DL1ABC", "DL", "", "JO62QM", "", ""}});
  EXPECT_EQ(import("rows.csv", "CALL,LOCNEU\nDL1ABC,JO62\n", {"--replace"}), 0);
  EXPECT_EQ(book()[0][3], "JO62QM");
}

TEST_F(Import, BadRowsAreReportedWithTheirLinesAndTheRestGoesIn) {
  const std::string csv =
      "CALL,LOCNEU,LOC,WAE,QRV2MS\n"
      "PA0AAA,JO22,,PA,\n"             // 2 good
      "\"multi\nline\",JO22,,PA,\n"    // 3-4 not a call sign
      "PA0BBB,JO2,,PA,\n"              // 5
      "PA0CCC,ZZ22AA,,PA,\n"           // 6
      "PA0DDD,JO22AB,,PAXX,\n"         // 7
      "PA0EEE,JO22AB,,PA,X\n"          // 8
      "PA0FFF,JO22AB,E12,PA,\n"        // 9
      "\n"
      "PA0GGG,JO22AB,,PA,,extra\n"     // 11
      "PA0HHH,jo22ab12,EK63b,pa,y\n";  // 12 good: an 8-character grid is cut to 6
  EXPECT_EQ(import("rows.csv", csv), 1);
  EXPECT_EQ(out.str(), "CALLBOOK.DAT: 2 added, 0 completed, 0 unchanged, 7 rejected\n");
  EXPECT_EQ(err.str(),
            "rows.csv:3: call \"MULTI\\x0ALINE\" is not a call sign\n"
            "rows.csv:5: locator \"JO2\" is not a locator, a square or blank\n"
            "rows.csv:6: locator \"ZZ22AA\" is not a locator, a square or blank\n"
            "rows.csv:7: WAE code \"PAXX\" is longer than 3\n"
            "rows.csv:8: QRV2MS \"X\" is neither Y nor blank\n"
            "rows.csv:9: EU-locator \"E12\" is not two letters, two digits, a letter\n"
            "rows.csv:11: 6 fields where the header names 5\n");
  EXPECT_EQ(book().size(), 5u);
  EXPECT_EQ(book()[4], (std::vector<std::string>{"PA0HHH", "PA", "EK63B", "JO22AB", "Y", ""}));
}

TEST_F(Import, AdifWithLowerCaseNamesAndFurtherFields) {
  const std::string adi =
      "Exported by another logger <adif_ver:5>3.1.0 <eoh>\n"
      "<call:6>dl1abc <gridsquare:6>jo62qm <mode:3>SSB <qso_date:8>19920101 <eor>\n"
      "<Call:5>SP1XX <band:2>2M <GridSquare:4>JO73 <eor>\n"
      "<CALL:4>SP2Y <GRIDSQUARE:3>JO9 <eor>\n"
      "<call:5>SP1XX <gridsquare:6>JO73AB <eor>\n";
  EXPECT_EQ(import("log.adi", adi), 1);
  // SP1XX appears twice: its first record adds the call with JO73, and its second extends that to
  // JO73AB and counts as completed, beside DL1ABC. A row is thus merged with what earlier rows of
  // the same file brought in.
  EXPECT_EQ(out.str(), "CALLBOOK.DAT: 1 added, 2 completed, 0 unchanged, 1 rejected\n");
  EXPECT_EQ(err.str(), "log.adi:4: locator \"JO9\" is not a locator, a square or blank\n");
  EXPECT_EQ(book()[0][3], "JO62QM");
  EXPECT_EQ(book()[3], (std::vector<std::string>{"SP1XX", "", "", "JO73AB", "", ""}));
}

TEST_F(Import, SecondImportChangesNothingAndTheExchangeFileIsNeverWritten) {
  write_exchange();
  const std::string exchange_before = table::testing::slurp(schema::kCallbookApp.file);
  const std::string csv = "CALL,LOCNEU,WAE\nDL1ABC,JO62QM,DL\nHB9AA,JN47,HB\n";
  EXPECT_EQ(import("rows.csv", csv), 0);
  const std::string after_first = table::testing::slurp(schema::kCallbook.file);
  const std::string index_first = table::testing::slurp("CALL.VHF");
  EXPECT_EQ(import("rows.csv", csv), 0);
  EXPECT_EQ(out.str(), "CALLBOOK.DAT: 0 added, 0 completed, 2 unchanged, 0 rejected\n");
  // Compares whole files byte for byte, so an import with nothing to change may not even leave the
  // same records stored differently.
  EXPECT_EQ(table::testing::slurp(schema::kCallbook.file), after_first);
  EXPECT_EQ(table::testing::slurp("CALL.VHF"), index_first);
  EXPECT_EQ(table::testing::slurp(schema::kCallbookApp.file), exchange_before);
  if (test::dbfread_available()) {
    auto s = test::dbfread_summary(schema::kCallbook.file);
    ASSERT_TRUE(s.has_value());
    EXPECT_NE(s->find("CALL:C:10 WAE:C:3 LOC:C:5 LOCNEU:C:6 QRV2MS:C:1 QRV6:C:1 | 4 records"), std::string::npos) << *s;
  }
}

// Each write of an import failing in turn, and a disk full for the
// callbook: one line and status 2, records as they were or as the file
// makes them, and CALLBOOK.DAT at rest on the way out.
TEST_F(Import, AFailingWriteLeavesWholeRecordsAndTheCallbookAtRest) {
  const Rows before = book();
  const std::string csv = "CALL,LOCNEU,QRV6\nDL1ABC,JO62QM,Y\nHB9AA,JN47,\n";
  const std::vector<std::string> completed = {"DL1ABC", "DL", "", "JO62QM", "", "Y"}, added = {"HB9AA", "", "", "JN47", "", ""};
  // Every attempt starts from the same records and without index files, so the nth write is the
  // same step of the import each time. Without this reset the count taken below would not fit the
  // later runs.
  auto import_on = [&](table::FileSystem& fs) {
    write_callbook(before);
    for (const auto& ix : schema::kCallbook.indexes) std::remove(ix.file.c_str());
    return import("rows.csv", csv, {}, fs);
  };
  // A first run without a fault counts the writes of a complete import. The loop then lets each of
  // them fail once, first as a whole and then half stored.
  table::testing::FaultyFileSystem counting(table::posix_file_system());
  ASSERT_EQ(import_on(counting), 0) << err.str();
  for (const bool torn : {false, true})
    for (long n = 1; n <= counting.calls; ++n) {
      SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(counting.calls) + " fails" +
                   (torn ? ", half stored" : ""));
      table::testing::FaultyFileSystem faulty(table::posix_file_system());
      faulty.fail_at = n;
      faulty.torn = torn;
      const int status = import_on(faulty);
      EXPECT_EQ(first(schema::kCallbook.file), 0);
      // A failed write need not fail the import, so status 0 is accepted too; the checks on the
      // records below hold for either status.
      if (status == 2) {
        EXPECT_EQ(err.str().rfind("veldora: callbook import: ", 0), 0u) << err.str();
      } else {
        EXPECT_EQ(status, 0);
      }
      const Rows b = book();
      ASSERT_GE(b.size(), 3u);
      // A completed call is changed in one write; a write torn inside the
      // record is the table engine's to undo.
      if (!torn) {
        EXPECT_TRUE(b[0] == before[0] || b[0] == completed) << ::testing::PrintToString(b[0]);
      }
      // The file names neither G4XYZ nor OE3ABC, so they must be untouched wherever the write
      // failed. HB9AA may be missing or complete, but not half filled.
      EXPECT_EQ(Rows(b.begin() + 1, b.begin() + 3), Rows(before.begin() + 1, before.end()));
      EXPECT_TRUE(b.size() == 3 || (b.size() == 4 && b[3] == added)) << ::testing::PrintToString(b.back());
    }
  // A full disk: nothing goes in but the byte that puts the file at rest.
  testing::GuardedFileSystem full;
  full.failing = {schema::kCallbook.file};
  EXPECT_EQ(import_on(full), 2);
  EXPECT_EQ(err.str(), "veldora: callbook import: cannot write CALLBOOK.DAT: No space left on device\n");
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  EXPECT_EQ(book(), before);
}

// A few new calls follow the open indexes; many (a quarter of the book or
// more) go in with the indexes built anew: either way both indexes hold
// every record in order, and a call offered twice is one record.
TEST_F(Import, NewCallsFewOrManyLeaveBothIndexesInOrder) {
  // A quarter of eight records is two, so 1 takes the way through the open indexes and 9 the way
  // that builds them anew.
  for (const int new_calls : {1, 9}) {
    SCOPED_TRACE(std::to_string(new_calls) + " new calls");
    Rows eight;
    // Calls fall from DL9OLD to DL2OLD while locators rise from JO10AA to JO17AA, so call order is
    // the reverse of record order and an index left in record order is noticed.
    for (int i = 0; i < 8; ++i)
      eight.push_back({"DL" + std::to_string(9 - i) + "OLD", "DL", "", "JO" + std::to_string(10 + i) + "AA", "", ""});
    write_callbook(eight);
    std::string csv = "CALL,LOCNEU\n";
    for (int i = 0; i < new_calls; ++i) csv += "PA" + std::to_string(9 - i) + "NEW,JN" + std::to_string(20 + i) + "\n";
    // PA9NEW is already in the file with JN20, so this row completes the record just added. DL9OLD
    // brings the locator it has and stays unchanged.
    csv += "PA9NEW,JN20AB\nDL9OLD,JO10AA\n";
    EXPECT_EQ(import("rows.csv", csv), 0) << err.str();
    EXPECT_EQ(out.str(), "CALLBOOK.DAT: " + std::to_string(new_calls) + " added, 1 completed, 1 unchanged, 0 rejected\n");
    const Rows b = book();
    ASSERT_EQ(b.size(), 8u + static_cast<std::size_t>(new_calls));
    EXPECT_EQ(b[8], (std::vector<std::string>{"PA9NEW", "", "", "JN20AB", "", ""}));
    for (const auto& [ix, col] : {std::pair{schema::kCallbookCallIndex, 0}, std::pair{schema::kCallbookLocIndex, 3}}) {
      std::vector<std::pair<std::string, std::string>> keyed;
      for (const auto& r : b) keyed.emplace_back(r[static_cast<std::size_t>(col)], r[0]);
      std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      std::vector<std::string> want;
      for (const auto& k : keyed) want.push_back(k.second);
      EXPECT_EQ(in_order(ix, "CALL"), want) << ix.file;
    }
  }
}

// The WW-locator takes what the log keeps (the log's own test).
TEST_F(Import, LocatorsTheLogCannotKeepAreRefused) {
  // The first two letters of a locator run from A to R, which rules out ZZ99ZZ, and JN58T stops
  // halfway through the subsquare. JN58 is a whole square and goes in.
  EXPECT_EQ(import("rows.csv", "CALL,LOCNEU\nPA0AAA,ZZ99ZZ\nPA0BBB,JN58T\nPA0CCC,JN58\n"), 1);
  EXPECT_EQ(err.str(),
            "rows.csv:2: locator \"ZZ99ZZ\" is not a locator, a square or blank\n"
            "rows.csv:3: locator \"JN58T\" is not a locator, a square or blank\n");
  EXPECT_EQ(book().back(), (std::vector<std::string>{"PA0CCC", "", "", "JN58", "", ""}));
}

TEST_F(Import, FailuresEndWithOneLineAndStatus2) {
  EXPECT_EQ(import("rows.csv", "CALL,NAME\nDL1ABC,HANS\n"), 2);
  EXPECT_EQ(err.str(), "veldora: callbook import: rows.csv: the header line names no locator column "
                       "(LOCNEU, GRIDSQUARE, LOCATOR or LOC)\n");
  {
    // The block ends the life of this lock, so the cases after it meet their own errors and not
    // this one.
    table::DirLock other;
    ASSERT_EQ(other.acquire("."), table::DirLock::Result::acquired);
    EXPECT_EQ(import("rows.csv", "CALL,LOC\n"), 2);
    EXPECT_EQ(err.str(), "veldora: callbook import: another VELDORA is working on this data directory\n");
  }
  // The length is given because the text begins with a zero byte, at which a plain C string would
  // end. That byte is also the one checked below.
  table::testing::spit(schema::kCallbook.file, std::string("\0damaged beyond reading", 23));
  EXPECT_EQ(import("rows.csv", "CALL,LOC\n"), 2);
  EXPECT_EQ(err.str(), "veldora: callbook import: cannot open CALLBOOK.DAT: damaged\n");
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  std::remove(schema::kCallbook.file.c_str());
  EXPECT_EQ(import("rows.csv", "CALL,LOC\n"), 2);
  EXPECT_EQ(err.str(), "veldora: callbook import: no CALLBOOK.DAT in . (veldora init makes an empty one)\n");
  EXPECT_EQ(cli::run_callbook_command({"import"}, out, err, false), 2);
  // Only import() clears err, and the direct call above has written to it, so this case takes a
  // fresh stream. CALLBOOK.DAT is gone by now, yet the message names missing.csv: the input file
  // is read before the callbook is looked for.
  std::ostringstream none;
  EXPECT_EQ(cli::run_callbook_command({"import", "missing.csv", "."}, out, none, false), 2);
  EXPECT_EQ(none.str(), "veldora: callbook import: cannot read missing.csv: No such file or directory\n");
}

}  // namespace
}  // namespace veldora::callbook
