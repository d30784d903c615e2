// A run of table operations in which the Nth call that changes a file
// fails (once, or from then on as on a full disk), for every N until a run
// passes without a failure. The files live in memory; the crash test runs
// on the disk. After each run the files must open cleanly,
// hold the state before or after the operation that failed, and carry
// indexes that agree with them.
#include <algorithm>

#include "faulty_file_system.h"
#include "table/memory_file_system.h"
#include <gtest/gtest.h>

#include "table/work_areas.h"

namespace veldora::table {
namespace {

using Step = std::function<void(WorkAreas&)>;

const std::vector<FieldDef> kFields = {{"CALL", 'C', 6, 0}, {"N", 'N', 4, 0}};

// Every record's bytes (flag and fields) in record-number order; the
// position stays where it was.
std::vector<std::string> dump(Table& t) {
  const std::uint32_t at = t.recno();
  std::vector<std::string> out;
  for (std::uint32_t r = 1; r <= t.reccount(); ++r) {
    t.go_to(r);
    std::string rec(1, t.deleted() ? '*' : ' ');
    for (int f = 0; f < static_cast<int>(t.fields().size()); ++f) rec += t.raw(f);
    out.push_back(rec);
  }
  t.go_to(at);
  return out;
}

// Equal to `a` or `b`, or byte for byte one of them (a replace cut short).
bool between(const std::vector<std::string>& got, const std::vector<std::string>& a,
             const std::vector<std::string>& b) {
  if (got == a || got == b) return true;
  if (got.size() != a.size() || a.size() != b.size()) return false;
  for (std::size_t r = 0; r < got.size(); ++r)
    for (std::size_t i = 0; i < got[r].size(); ++i)
      if (got[r][i] != a[r][i] && got[r][i] != b[r][i]) return false;
  return true;
}

std::vector<Step> script() {
  std::vector<Step> s;
  auto add = [&](std::string call, int n) {
    s.push_back([](WorkAreas& db) { db.append_blank(); });
    s.push_back([call](WorkAreas& db) { db.replace("CALL", call); });
    s.push_back([n](WorkAreas& db) { db.replace("N", n); });
  };
  for (int i = 0; i < 6; ++i) add("C" + std::to_string(7 - i), i);
  s.push_back([](WorkAreas& db) { db.go_to(2); });
  s.push_back([](WorkAreas& db) { db.replace("CALL", "AAAAAA"); });
  s.push_back([](WorkAreas& db) { db.mark_deleted(); });
  s.push_back([](WorkAreas& db) { db.go_to(4); });
  s.push_back([](WorkAreas& db) { db.mark_deleted(); });
  s.push_back([](WorkAreas& db) { db.pack(); });
  add("B1", 99);
  s.push_back([](WorkAreas& db) { db.sort_to("S.DAT", {"N"}); });
  s.push_back([](WorkAreas& db) { db.build_index("N", "N.IDX"); });
  s.push_back([](WorkAreas& db) { db.use("T.DAT", {"C.IDX", "N.IDX"}); });
  add("B2", 7);
  // A record written whole: before the failure or after it, never between.
  s.push_back([](WorkAreas& db) { db.table()->append({{"CALL", "A0"}, {"N", 5}}); });
  s.push_back([](WorkAreas& db) { db.reindex(); });
  add("B3", 8);
  s.push_back([](WorkAreas& db) { db.close(); });
  return s;
}

// Writes the starting table and its index with a file system that works.
void start(FileSystem& fs) {
  WorkAreas db(fs);
  auto t = Table::create(fs, "T.DAT", kFields, db.site);
  t->close();
  db.use("T.DAT");
  db.build_index("CALL", "C.IDX");
  db.build_index("N", "N.IDX");
  db.close();
}

// The table's state after each step of the script, from a run that cannot fail.
std::vector<std::vector<std::string>> reference() {
  MemoryFileSystem fs;
  start(fs);
  WorkAreas db(fs);
  db.use("T.DAT", {"C.IDX"});
  std::vector<std::vector<std::string>> states{dump(*db.table())};
  std::vector<std::string> last = states.back();
  for (auto& step : script()) {
    step(db);
    if (db.table()) last = dump(*db.table());
    states.push_back(last);
  }
  return states;
}

TEST(FaultTest, EveryFailedWriteLeavesConsistentFiles) {
  const auto states = reference();
  for (bool sticky : {false, true}) {
    for (long n = 1;; ++n) {
      SCOPED_TRACE((sticky ? "full disk at call " : "failed call ") + std::to_string(n));
      MemoryFileSystem disk;
      start(disk);
      testing::FaultyFileSystem faulty(disk);
      faulty.fail_at = n;
      faulty.sticky = sticky;
      std::size_t done = 0;  // steps that returned
      {
        WorkAreas db(faulty);
        db.use("T.DAT", {"C.IDX"});
        auto steps = script();
        try {
          for (; done < steps.size(); ++done) steps[done](db);
        } catch (const Error& e) {
          EXPECT_EQ(e.report().text, "write error");
          EXPECT_EQ(e.report().os_error, ENOSPC);
          // The line names the file and the system's reason.
          EXPECT_NE(std::string("T.DAT C.IDX N.IDX S.DAT").find(e.report().name), std::string::npos)
              << e.report().name;
          EXPECT_FALSE(e.report().name.empty());
          EXPECT_EQ(report_line(e.report()), "Proc MAIN line 0, write error " + e.report().name +
                                                 ": No space left on device");
        }
        try {
          db.close_all();  // what ending after an error does
        } catch (const Error&) {
          EXPECT_TRUE(sticky) << "closing failed although only one call was to fail";
        }
      }

      WorkAreas check(disk);
      check.use("T.DAT", {"C.IDX", "N.IDX"});
      ASSERT_NE(check.table(), nullptr);
      const auto got = dump(*check.table());
      const auto& before = states[done];
      const auto& after = states[std::min(done + 1, states.size() - 1)];
      EXPECT_TRUE(between(got, before, after)) << "after " << done << " steps\n"
                                               << ::testing::PrintToString(got) << "\n"
                                               << ::testing::PrintToString(before) << "\n"
                                               << ::testing::PrintToString(after);
      // The controlling index holds every record once, in key order.
      std::vector<std::pair<std::string, std::uint32_t>> want, order;
      for (std::uint32_t r = 1; r <= got.size(); ++r) want.emplace_back(got[r - 1].substr(1, 6), r);
      std::sort(want.begin(), want.end());
      for (check.go_top(); !check.eof(); check.skip(1)) order.emplace_back(check.text("CALL"), check.recno());
      EXPECT_EQ(order, want);
      if (disk.exists("S.DAT")) {
        check.select(2);
        check.use("S.DAT");
        EXPECT_NE(check.table(), nullptr);
      }
      check.close_all();
      if (!faulty.failed) {
        EXPECT_EQ(done, script().size());
        EXPECT_EQ(got, states.back());
        EXPECT_GT(n, 60) << "every change of the script is a call that can fail";
        break;
      }
      ASSERT_LT(n, 2000) << "the script never completed";
    }
  }
}

}  // namespace
}  // namespace veldora::table
