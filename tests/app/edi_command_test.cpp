// `veldora edi import` as the program runs it: the summary with the files
// and lines it names, its status, and the one line of every refusal.
#include <gtest/gtest.h>

#include <sstream>

#include "app/first_run.h"
#include "cli/commands.h"
#include "table/dir_lock.h"
#include "table/table_fixture.h"

namespace veldora {
namespace {

using table::testing::slurp;
using table::testing::spit;

// Both logs and an empty data directory named log are laid out afresh for each test, so counts
// never depend on a test that ran before.
class EdiCommand : public table::testing::TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    // The report of init goes to local streams, so that err holds nothing but what the import
    // itself says; it is shown only if init fails.
    std::ostringstream o, e;
    ASSERT_EQ(app::init_data_dir("log", app::shipped_table_places(), o, e), 0) << e.str();
    spit("a.edi", "[REG1TEST;1]\nPBand=144 MHz\nTDate=20160507;20160508\n[QSORecords;3]\n"
                  "160507;1402;OK1KHL;1;59;001;59;023;;JO60LJ;501;;N;N;\n"
                  "160507;1412;OK1KHL;1;59;004;59;024;;JO60LJ;0;;;;D\n"
                  "170507;1420;DL1ABC;2;599;005;599;010;;JO62QM;566\n");
    spit("b.edi", "[REG1TEST;1]\nPBand=432 MHz\nTDate=20160507;20160508\n[QSORecords;1]\n"
                  "160507;1500;OK2KKW;1;59;001;59;100;;JN99AX;580\n");
  }
  int run(std::vector<std::string> args) {
    // Emptied first, so that err holds the text of the latest run alone.
    err.str("");
    return cli::run_edi_command(args, err, false);
  }
  std::ostringstream err;
};

// The three lines read come out as 1 added, 1 skipped for its mark D and 1 damaged. A skipped file
// or a damaged line turns the status to 1, though the good contact is still stored.
TEST_F(EdiCommand, OneSummaryForAllFilesAndStatus1WhenDoneInPart) {
  EXPECT_EQ(run({"import", "a.edi", "b.edi", "--dir", "log"}), 1);
  // The refusal of b.edi as a whole comes before the message on a line of a.edi, although a.edi is
  // named first.
  EXPECT_EQ(err.str(),
            "b.edi: a log of the 70cm band, not 2m (--band 70cm takes it); file skipped\n"
            "a.edi line 7: date \"170507\" is 2017-05-07, outside the contest's days 2016-05-07 to 2016-05-08; "
            "line skipped\n"
            "veldora: edi import of 2 files into log\n"
            "  files taken                                        1\n"
            "  files skipped                                      1\n"
            "  QSO lines read                                     3\n"
            "  calls added                                        1\n"
            "  further QSOs added                                 0\n"
            "  duplicates                                         0\n"
            "  skipped                                            1\n"
            "    marked as a duplicate in the contest log         1\n"
            "  damaged lines                                      1\n");
  // The same file again, as a dry run: nothing to add, and status 1 for its damaged line.
  const std::string calls = slurp("log/CALLS.DAT");
  EXPECT_EQ(run({"import", "a.edi", "--dir=log", "--dry-run", "--band", "144"}), 1);
  EXPECT_NE(err.str().find("into log (dry run: nothing written)\n"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("  calls to add                                       0\n"
                           "  further QSOs to add                                0\n"
                           "  duplicates                                         1\n"),
            std::string::npos)
      << err.str();
  // The log must keep its bytes through a dry run, even one that meets damaged lines.
  EXPECT_EQ(slurp("log/CALLS.DAT"), calls);
  // A log of one band in whole: status 0.
  EXPECT_EQ(run({"import", "b.edi", "--dir", "log", "--band", "70cm", "--prop", "es"}), 0) << err.str();
}

TEST_F(EdiCommand, RefusalsEndWithOneLineAndStatus2BeforeAnythingIsWritten) {
  // Taken before the refusals and compared after them, so that one stray write by any of these
  // runs would show.
  const std::string calls = slurp("log/CALLS.DAT");
  // In the second case a.edi can be read and missing.edi cannot. One unreadable file refuses the
  // whole command, so nothing of a.edi may reach the log.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"import"}, "veldora: edi import: edi import needs the FILEs to read\n"},
      {{"import", "a.edi", "missing.edi", "--dir", "log"},
       "veldora: edi import: cannot read missing.edi: No such file or directory\n"},
      {{"import", "a.edi", "--dir", "nolog"},
       "veldora: edi import: nolog holds no log: CALLS.DAT is missing (veldora init makes an empty one)\n"},
      {{"import", "a.edi", "--dir", "log", "--band", "2"},
       "veldora: edi import: not a band: 2 (144, 432, 1296 or 2m, 70cm, 23cm ...)\n"},
      {{"import", "a.edi", "--dir", "log", "--prop", "LOS"},
       "veldora: edi import: --prop needs one of TR AU MS ES F2 EM AE: LOS\n"},
      {{"import", "a.edi", "--dir", "log", "--dry-run=yes"}, "veldora: edi import: option --dry-run takes no value\n"},
      {{"import", "a.edi", "--force"}, "veldora: edi import: unknown option: --force\n"},
  };
  for (const auto& [args, line] : cases) {
    EXPECT_EQ(run(args), 2) << line;
    // The whole text is compared, so a second line or a partial summary would fail the case too.
    EXPECT_EQ(err.str(), line);
  }
  {
    // The lock is taken within this process, and the import must still refuse as if another
    // program held the directory.
    table::DirLock held;
    ASSERT_EQ(held.acquire("log"), table::DirLock::Result::acquired);
    EXPECT_EQ(run({"import", "a.edi", "--dir", "log"}), 2);
    EXPECT_EQ(err.str(), "veldora: edi import: another VELDORA is working on the data directory log\n");
  }
  EXPECT_EQ(slurp("log/CALLS.DAT"), calls);
  // A word other than import gets the usage line alone, without the prefix that the refusals of
  // import carry.
  EXPECT_EQ(run({"convert"}), 2);
  EXPECT_EQ(err.str(), "usage: veldora edi import FILE... [--dir DIR] [--band 144] [--prop PP] [--dry-run]\n");
}

}  // namespace
}  // namespace veldora
