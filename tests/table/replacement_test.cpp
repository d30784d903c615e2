// Files replaced whole (pack, index files, sort targets): the old file's
// permissions stay, and what an interrupted replacement left is cleared away
// when the table or index is next opened.
#include <sys/stat.h>

#include <filesystem>

#include "table_fixture.h"

namespace veldora::table {
namespace {

using testing::make_table;
using testing::spit;

unsigned mode_of(const char* path) {
  struct stat st {};
  EXPECT_EQ(::stat(path, &st), 0) << path;
  return st.st_mode & 07777;
}

class ReplacementTest : public testing::TempDir {
 protected:
  WorkAreas db;
  const std::vector<FieldDef> fields = {{"CALL", 'C', 6, 0}};
};

TEST_F(ReplacementTest, ReplacedFilesKeepTheirPermissions) {
  make_table(db, "T.DAT", fields, {{"DL1ABC"}, {"OH2BH"}});
  db.use("T.DAT");
  db.build_index("CALL", "T.IDX");
  db.close();
  ::chmod("T.DAT", 0640);
  ::chmod("T.IDX", 0604);

  db.use("T.DAT", {"T.IDX"});
  db.go_to(1);
  db.mark_deleted();
  db.pack();  // a new T.DAT, and T.IDX written again
  db.close();
  EXPECT_EQ(mode_of("T.DAT"), 0640u);
  EXPECT_EQ(mode_of("T.IDX"), 0604u);

  db.use("T.DAT");
  db.build_index("CALL", "T.IDX");
  db.close();
  EXPECT_EQ(mode_of("T.IDX"), 0604u);
}

TEST_F(ReplacementTest, LeftoversOfAnInterruptedReplacementGoWhenTheFileIsOpened) {
  make_table(db, "T.DAT", fields, {{"DL1ABC"}});
  db.use("T.DAT");
  db.build_index("CALL", "T.IDX");
  db.close();
  // What a program killed while packing and while writing the index leaves.
  spit("T.DAT.new", "half a table");
  spit("t.idx.new", "half an index");
  db.use("T.DAT", {"T.IDX"});
  EXPECT_FALSE(std::filesystem::exists("T.DAT.new"));
  EXPECT_FALSE(std::filesystem::exists("t.idx.new"));
  EXPECT_EQ(testing::column(db, "CALL"), std::vector<std::string>{"DL1ABC"});
}

}  // namespace
}  // namespace veldora::table
