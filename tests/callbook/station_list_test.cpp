// The station list of the digital programs (CALL3.TXT) into the callbook
// and out of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "callbook/file_export.h"
#include "callbook_fixture.h"
#include "cli/commands.h"
#include "table/dir_lock.h"

namespace veldora::callbook {
namespace {

using testing::Rows;
const std::vector<std::string> kSix = {"CALL", "WAE", "LOC", "LOCNEU", "QRV2MS", "QRV6"};

// A current list as the digital programs share it: the date line and
// further comments, CR LF, the subsquare in small letters, bare squares,
// the EME mark of older lists, a few entries that are no locator, and an
// older list's end line with rubbish after it.
const std::string kCall3 =
    "// Version: 2024-01-08_13:48Z\r\n"
    "// CALL3.TXT: a list of stations for the digital VHF programs\r\n"
    "DL1ABC,JO62qm,,,\r\n"       // 3: extends the square the callbook holds
    "2E0AZU,JO01,,,\r\n"         // 4: a square stays a square
    "3B9C,MH10qg,,,\r\n"         // 5
    "3A/F5VKV,JN33RR,,,\r\n"     // 6
    "G4XYZ,IO91AA,EME,,\r\n"     // 7: the callbook's locator stays
    "dl7xyz,jo62,,,\r\n"         // 8
    "DL8XYZ,JO6,,,\r\n"          // 9: no locator
    "// a comment between\r\n"   // 10
    "DL9XYZ,,,,\r\n"             // 11: no locator at all
    "PA0ABC\r\n"                 // 12: no comma
    "G0ABC,IO91WM,,,\r\n"        // 13
    "ZZZZZZ,ZZ00,,,\r\n"         // 14: the end of older lists
    "DL0END,JO62AA,,,\r\n";

class StationList : public testing::CallbookDir {
 protected:
  void SetUp() override {
    CallbookDir::SetUp();
    write_callbook({{"DL1ABC", "DL", "", "JO62", "", ""}, {"G4XYZ", "G", "", "IO91WM", "Y", ""}});
  }
  int callbook(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return cli::run_callbook_command(args, out, err, false);
  }
  Rows book() { return rows_of(schema::kCallbook.file, kSix); }
  std::ostringstream out, err;
};

TEST_F(StationList, IsRecognisedByItsFormAndMergedByTheImportsRules) {
  table::testing::spit("CALL3.TXT", kCall3);
  EXPECT_EQ(callbook({"import", "CALL3.TXT", "."}), 1);
  EXPECT_EQ(out.str(), "CALLBOOK.DAT: 5 added, 1 completed, 1 unchanged, 3 rejected\n");
  EXPECT_EQ(err.str(),
            "CALL3.TXT:9: locator \"JO6\" is not a locator, a square or blank\n"
            "CALL3.TXT:11: no locator\n"
            "CALL3.TXT:12: no comma after the call\n");
  // The WAE codes from the prefix table (the fixture's knows DL and G only).
  EXPECT_EQ(book(), (Rows{{"DL1ABC", "DL", "", "JO62QM", "", ""},
                          {"G4XYZ", "G", "", "IO91WM", "Y", ""},
                          {"2E0AZU", "", "", "JO01", "", ""},
                          {"3B9C", "", "", "MH10QG", "", ""},
                          {"3A/F5VKV", "", "", "JN33RR", "", ""},
                          {"DL7XYZ", "DL", "", "JO62", "", ""},
                          {"G0ABC", "G", "", "IO91WM", "", ""}}));
  EXPECT_EQ(first(schema::kCallbook.file), 0);
  EXPECT_EQ(in_order(schema::kCallbookCallIndex, "CALL"),
            (std::vector<std::string>{"2E0AZU", "3A/F5VKV", "3B9C", "DL1ABC", "DL7XYZ", "G0ABC", "G4XYZ"}));

  // A list without comment lines, under another name, is one too.
  table::testing::spit("stations.txt", "SM5XYZ,JO89wm,,,\nOH2BH,KP20,,,\n");
  EXPECT_EQ(callbook({"import", "stations.txt", "."}), 0) << err.str();
  EXPECT_EQ(out.str(), "CALLBOOK.DAT: 2 added, 0 completed, 0 unchanged, 0 rejected\n");
  EXPECT_EQ(book().back(), (std::vector<std::string>{"OH2BH", "", "", "KP20", "", ""}));
}

TEST_F(StationList, ExportWritesTheCallsWithALocatorSortedAndOnlyReads) {
  write_callbook(testing::kBook);
  index_callbook();
  const std::string before = table::testing::slurp(schema::kCallbook.file);
  const std::string index_before = table::testing::slurp("CALL.VHF");
  std::ostringstream list, says;
  ASSERT_EQ(export_call3_file("CALL3.TXT", ".", list, says, table::posix_file_system(), *Date::from_ymd(2024, 1, 8)), 0)
      << says.str();
  EXPECT_EQ(says.str(), "veldora: callbook export: 7 stations written to CALL3.TXT\n");
  EXPECT_EQ(table::testing::slurp("CALL3.TXT"),
            "// Version: 2024-01-08\n"
            "DK0AB,JN58,,,\n"
            "DL1ABC,JO62QM,,,\n"
            "DL5QQ,JN58SC,,,\n"
            "DL9OWN,JN58TD,,,\n"
            "G4XYZ,IO91WM,,,\n"
            "HB9XX,JN47AA,,,\n"
            "OE3ABC,JN88EF,,,\n");
  EXPECT_EQ(table::testing::slurp(schema::kCallbook.file), before) << "the first byte stays 0";
  EXPECT_EQ(table::testing::slurp("CALL.VHF"), index_before);
  EXPECT_FALSE(std::filesystem::exists("CALL3.TXT.new"));

  // Exported, then imported into an empty callbook: the same calls and locators.
  write_callbook({});
  EXPECT_EQ(callbook({"import", "CALL3.TXT", "."}), 0) << err.str();
  EXPECT_EQ(out.str(), "CALLBOOK.DAT: 7 added, 0 completed, 0 unchanged, 0 rejected\n");
  std::vector<std::string> lines;
  for (const auto& r : book()) lines.push_back(r[0] + "," + r[3] + ",,,");
  EXPECT_EQ(lines, (std::vector<std::string>{"DK0AB,JN58,,,", "DL1ABC,JO62QM,,,", "DL5QQ,JN58SC,,,", "DL9OWN,JN58TD,,,",
                                             "G4XYZ,IO91WM,,,", "HB9XX,JN47AA,,,", "OE3ABC,JN88EF,,,"}));
}

TEST_F(StationList, ExportToStandardOutputAndItsRefusals) {
  EXPECT_EQ(callbook({"export", "--call3=-"}), 0) << err.str();
  EXPECT_EQ(out.str().substr(out.str().find('\n') + 1), "DL1ABC,JO62,,,\nG4XYZ,IO91WM,,,\n");
  EXPECT_EQ(err.str(), "veldora: callbook export: 2 stations written to standard output\n");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"export"}, "veldora: callbook export: callbook export needs --call3 FILE, the station list to write\n"},
      {{"export", "--call3"}, "veldora: callbook export: option --call3 needs a value\n"},
      {{"export", "--call3", "x.txt", ".", "more"}, "veldora: callbook export: unknown option: more\n"},
      {{"export", "--call3", "x.txt", "nodir"},
       "veldora: callbook export: cannot use data directory nodir: No such file or directory\n"},
      {{"export", "--call3", "no/such/dir/x.txt"},
       "veldora: callbook export: cannot write no/such/dir/x.txt: No such file or directory\n"},
  };
  for (const auto& [args, line] : cases) {
    EXPECT_EQ(callbook(args), 2) << line;
    EXPECT_EQ(err.str(), line);
  }
  EXPECT_EQ(callbook({"frob"}), 2);
  EXPECT_EQ(err.str(), "usage: veldora callbook import FILE [DIR] [--replace]\n"
                       "       veldora callbook export --call3 FILE [DIR]\n");
  {
    table::DirLock other;
    ASSERT_EQ(other.acquire("."), table::DirLock::Result::acquired);
    // Only reads: runs beside the program that holds the directory.
    EXPECT_EQ(callbook({"export", "--call3", "x.txt"}), 0) << err.str();
    EXPECT_EQ(err.str(), "veldora: callbook export: 2 stations written to x.txt\n");
  }
  std::remove("x.txt");
  table::testing::spit(schema::kCallbook.file, std::string("\0damaged beyond reading", 23));
  EXPECT_EQ(callbook({"export", "--call3", "x.txt"}), 2);
  EXPECT_EQ(err.str().rfind("veldora: callbook export: cannot read CALLBOOK.DAT: ", 0), 0u) << err.str();
  std::remove(schema::kCallbook.file.c_str());
  EXPECT_EQ(callbook({"export", "--call3", "x.txt"}), 2);
  EXPECT_EQ(err.str(), "veldora: callbook export: no CALLBOOK.DAT in . (veldora init makes an empty one)\n");
  EXPECT_FALSE(std::filesystem::exists("x.txt"));
}

}  // namespace
}  // namespace veldora::callbook
