// The program works on the data directory it was given without changing
// its current directory: every name the work areas get lies there.
#include <filesystem>

#include "schema/data_dir_file_system.h"
#include "table/table_fixture.h"

namespace veldora::schema {
namespace {

using table::testing::slurp;

class DataDirFiles : public table::testing::TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    std::filesystem::create_directory("data");
    ASSERT_EQ(whole_data_dir("data", dir), 0);
  }
  std::string dir;
};

TEST_F(DataDirFiles, NamesLieInTheDataDirectoryAndAreFoundWithoutRegardToCase) {
  EXPECT_EQ(dir, std::filesystem::canonical("data").string());
  DataDirFileSystem fs(table::posix_file_system(), dir);
  table::WorkAreas db(fs);
  table::testing::make_table(db, "calls.dat", {{"CALL", 'C', 10, 0}}, {{"DL1ABC"}});
  EXPECT_TRUE(std::filesystem::exists("data/calls.dat"));
  EXPECT_FALSE(std::filesystem::exists("calls.dat"));
  // A report names the file as the program does; the path is the whole one.
  EXPECT_EQ(fs.resolve("CALLS.DAT"), dir + "/calls.dat");
  EXPECT_EQ(fs.resolve("NEW.DAT"), dir + "/NEW.DAT");
  EXPECT_EQ(fs.resolve(fs.resolve("CALLS.DAT")), dir + "/calls.dat");
  db.use("CALLS.DAT");
  ASSERT_NE(db.table(), nullptr);
  EXPECT_EQ(db.table()->name(), "CALLS.DAT");
  db.build_index("CALL", "CALL.IDX");
  db.close_all();
  EXPECT_TRUE(std::filesystem::exists("data/CALL.IDX"));
  EXPECT_EQ(fs.sync_dir("."), 0);

  table::testing::spit("outside.txt", "x");
  const std::string outside = std::filesystem::absolute("outside.txt").string();
  EXPECT_TRUE(fs.exists(outside));
  EXPECT_EQ(fs.resolve(outside), outside);
}

TEST_F(DataDirFiles, ADirectoryThatCannotBeOneIsToldByItsReason) {
  table::testing::spit("file", "x");
  std::string whole = "unchanged";
  EXPECT_EQ(whole_data_dir("no/such", whole), ENOENT);
  EXPECT_EQ(whole_data_dir("file", whole), ENOTDIR);
  EXPECT_EQ(whole, "unchanged");
}

}  // namespace
}  // namespace veldora::schema
