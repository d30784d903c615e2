// A data directory the program may read but not write: the log opens, the
// browse, the count and the calculator work, a change fails with the write
// error naming the file and the reason, and no file changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "log/log_menu.h"
#include "log_fixture.h"
#include "table/dir_lock.h"
#include "table/read_only_file_system.h"

namespace veldora::logbook {
namespace {

using test::text;
using testing::kSixCalls;

const std::string kCount = "Home Right Right Right Enter ";
const std::string kOutput = "Home Right Right Enter Down Esc ";
const std::string kLocator = "Home Right Right Right Right Enter \"jo62qm\" ";

class ReadOnlyDir : public testing::LogDir {
 protected:
  void SetUp() override {
    LogDir::SetUp();
    write_log(kSixCalls);
    ASSERT_TRUE(open_log_tables(cx));  // every index is there, as after any earlier run
    // One index left stale: it is rebuilt in memory and cannot be saved.
    table::testing::spit("DOK.IDX", "stale");
  }
  std::map<std::string, std::string> files() {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator("."))
      out[e.path().filename().string()] = table::testing::slurp(e.path().string());
    return out;
  }
  // The log menu over `areas`: count, browse, calculator, then Esc.
  void read_everything(table::WorkAreas& areas) {
    test::Harness hh;
    state::Context c = state::make_context(session, hh.con, &areas);
    EXPECT_TRUE(hh.run(kCount + kOutput + kLocator + "Enter Esc", [&] { log_menu(c); }));
    bool counted = false, browsed = false, calculated = false;
    for (const auto& s : hh.be.waits()) {
      counted |= text(s, 9, 54, 5) == "    6";
      browsed |= text(s, 0, 3, 20) == "WAE  │ CALL       │ ";
      calculated |= text(s, 15, 47, 16) == "DISTANCE..:  502";
    }
    EXPECT_TRUE(counted);
    EXPECT_TRUE(browsed);
    EXPECT_TRUE(calculated);
    // The reports of the next steps name the fixture's routine, not that of
    // the harness gone with this scope.
    areas.site = table::Site{&h.con.where};
  }
  // A change: the write error names the table and the reason; nothing is written.
  void change_fails(table::WorkAreas& areas) {
    areas.use(schema::kCalls.file, schema::kCalls.indexes);
    try {
      areas.append_blank();
      ADD_FAILURE() << "appended";
    } catch (const Error& e) {
      EXPECT_EQ(report_line(e.report()), "Proc MAIN line 0, write error CALLS.DAT: Permission denied");
      EXPECT_NE(e.report().detail.find(std::filesystem::current_path().string() + "/CALLS.DAT"), std::string::npos)
          << e.report().detail;
    }
    areas.go_top();
    try {
      areas.replace("NAME", "OTTO");
      ADD_FAILURE() << "replaced";
    } catch (const Error& e) {
      EXPECT_EQ(e.report().os_error, EACCES);
    }
    EXPECT_NO_THROW(areas.close_all());
  }
};

TEST_F(ReadOnlyDir, ReadsAndRefusesChanges) {
  const auto before = files();
  table::testing::ReadOnlyFileSystem ro(table::posix_file_system());
  table::WorkAreas areas(ro);
  read_everything(areas);
  change_fails(areas);
  EXPECT_EQ(files(), before);
  EXPECT_GT(ro.refused, 0) << "the stale index was to be saved";
}

// The same with the system's own permissions, which hold for everyone but root.
TEST_F(ReadOnlyDir, WithTheSystemsPermissions) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes regardless of permissions; the test above covers the engine";
  for (const auto& e : std::filesystem::directory_iterator(".")) ::chmod(e.path().c_str(), 0444);
  ASSERT_EQ(::chmod(".", 0555), 0);
  const auto before = files();
  table::DirLock lock;
  EXPECT_EQ(lock.acquire("."), table::DirLock::Result::acquired);
  table::WorkAreas areas;
  read_everything(areas);
  change_fails(areas);
  EXPECT_EQ(files(), before);
  ::chmod(".", 0755);
  for (const auto& e : std::filesystem::directory_iterator(".")) ::chmod(e.path().c_str(), 0644);
}

}  // namespace
}  // namespace veldora::logbook
