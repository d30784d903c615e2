// Taking the data directory clears away what a killed program left there:
// the temporary files of its replacements and of the statistics install,
// in any case, and the tail of an unfinished append; nothing else, and
// nothing while another program holds the directory.
#include <algorithm>
#include <filesystem>

#include "schema/data_dir.h"
#include "schema/tables.h"
#include "table/held_lock.h"
#include "table/notice.h"
#include "table/table_fixture.h"

namespace veldora::schema {
namespace {

using table::testing::slurp;
using table::testing::spit;

class DataDirTest : public table::testing::TempDir {
 protected:
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator("data")) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(DataDirTest, TakingTheDirectoryClearsWhatAKilledProgramLeft) {
  std::filesystem::create_directory("data");
  const std::vector<std::string> leftovers = {"CALLS.DAT.new", "call.idx.new", "CALLBOOK.DAT.NEW", "STAT.NEW",
                                              "wae.new",       "LOC.NEW",      "STAT_KON.NEW",     "Calls.Qso.New"};
  const std::vector<std::string> kept = {"CALLS.DAT", "NOTES.new", "DL1ABC.SQR.new", "CALLS.DAT.new.bak", "MY.NEW"};
  for (const auto& n : leftovers) spit("data/" + n, "half a file");
  for (const auto& n : kept) spit("data/" + n, "the operator's");
  std::filesystem::create_directory("data/STAT.NEW.d");

  {
    // While another program works there, nothing of its is touched.
    table::testing::HeldElsewhere other("data");
    table::DirLock lock;
    EXPECT_NE(lock_data_dir(lock, "data"), "");
    EXPECT_EQ(names().size(), leftovers.size() + kept.size() + 1);
  }
  table::DirLock lock;
  ASSERT_EQ(lock_data_dir(lock, "data"), "");
  std::vector<std::string> want = kept;
  want.push_back("STAT.NEW.d");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names(), want);
}

TEST_F(DataDirTest, TakingTheDirectoryCutsAnUnfinishedAppendAndTellsIt) {
  std::filesystem::create_directory("data");
  table::WorkAreas db;
  table::testing::make_table(db, "data/CALLS.QSO", kQso.fields, {{"DL1ABC", "19890401", "CW", "TR"}});
  const std::string whole = slurp("data/CALLS.QSO");
  // A kill inside the write of the second record.
  spit("data/CALLS.QSO", whole.substr(0, whole.size() - 1) + " OH2BH     1990");
  std::vector<std::string> told;
  const table::NoticeSink old = table::set_notice_sink([&](const std::string& l) { told.push_back(l); });
  table::DirLock lock;
  ASSERT_EQ(lock_data_dir(lock, "data"), "");
  table::set_notice_sink(old);
  EXPECT_EQ(slurp("data/CALLS.QSO"), whole);
  EXPECT_EQ(told, std::vector<std::string>{"data/CALLS.QSO: cut off what an interrupted save left after its last "
                                           "counted record (15 bytes of a record)"});
}

}  // namespace
}  // namespace veldora::schema
