// A run of table operations in which the Nth call that changes a file
// fails (once, or from then on as on a full disk), for every N until a run
// passes without a failure; and the same run in a child process killed at
// its Nth call. After each run the files must open cleanly, carry indexes
// that agree with them, and read in other dBASE readers with the records
// the header counts. A failure that was reported leaves the table as it
// was before the step; a kill leaves it before or after the step.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "faulty_file_system.h"
#include "interop.h"
#include "table/memory_file_system.h"
#include "table/notice.h"
#include "table_fixture.h"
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
  s.push_back([](WorkAreas& db) { db.go_to(2); });
  s.push_back([](WorkAreas& db) { db.delete_and_pack(); });
  // Enough changes at once that the index files are written anew (folded)
  // at closing, and enough records packed away at once that the indexes
  // are renumbered in one pass.
  s.push_back([](WorkAreas& db) {
    std::string bytes;
    for (int i = 0; i < 400; ++i) {
      std::string rec = db.table()->blank_record();
      const std::string call = "M" + std::to_string(1000 + i);
      rec.replace(1, call.size(), call);
      rec.replace(7 + 4 - 1, 1, std::to_string(i % 10));
      bytes += rec;
    }
    db.table()->append_records(bytes.data(), 400);
  });
  s.push_back([](WorkAreas& db) { db.close(); });
  s.push_back([](WorkAreas& db) { db.use("T.DAT", {"C.IDX", "N.IDX"}); });
  for (int r = 10; r < 19; ++r) {
    s.push_back([r](WorkAreas& db) { db.go_to(static_cast<std::uint32_t>(r)); });
    s.push_back([](WorkAreas& db) { db.mark_deleted(); });
  }
  s.push_back([](WorkAreas& db) { db.pack(); });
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

// The byte after the records the header counts: 0x1A, where readers that
// read up to it (python3-dbfread) stop.
char after_counted(const std::string& bytes) {
  const std::uint32_t count = get_u32(bytes.data() + 4);
  const std::size_t hl = static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
  const std::size_t rl = static_cast<unsigned char>(bytes[10]) | (static_cast<unsigned char>(bytes[11]) << 8);
  const std::size_t end = hl + std::size_t{count} * rl;
  return end < bytes.size() ? bytes[end] : '\0';
}

// Reopens T.DAT with both indexes on `fs` and checks it: the records are
// `before` (exactly, when `exact`) or lie between it and `after`, the
// controlling index names every record once in key order, and the sorted
// copy opens. The records found.
std::vector<std::string> check_reopened(FileSystem& fs, const std::vector<std::string>& before,
                                        const std::vector<std::string>& after, bool exact) {
  WorkAreas check(fs);
  check.use("T.DAT", {"C.IDX", "N.IDX"});
  EXPECT_NE(check.table(), nullptr);
  if (!check.table()) return {};
  const auto got = dump(*check.table());
  if (exact)
    EXPECT_EQ(got, before) << "a failure that was reported must leave the table as it was";
  else
    EXPECT_TRUE(between(got, before, after)) << ::testing::PrintToString(got) << "\n"
                                             << ::testing::PrintToString(before) << "\n"
                                             << ::testing::PrintToString(after);
  std::vector<std::pair<std::string, std::uint32_t>> want, order;
  for (std::uint32_t r = 1; r <= got.size(); ++r) want.emplace_back(got[r - 1].substr(1, 6), r);
  std::sort(want.begin(), want.end());
  for (check.go_top(); !check.eof(); check.skip(1)) order.emplace_back(check.text("CALL"), check.recno());
  EXPECT_EQ(order, want);
  if (fs.exists("S.DAT")) {
    check.select(2);
    check.use("S.DAT");
    EXPECT_NE(check.table(), nullptr);
  }
  check.close_all();
  return got;
}

// The notices the engine gives while it lives.
class Notices {
 public:
  Notices() : old_(set_notice_sink([this](const std::string& l) { lines.push_back(l); })) {}
  ~Notices() { set_notice_sink(std::move(old_)); }
  std::vector<std::string> lines;

 private:
  NoticeSink old_;
};

TEST(FaultTest, EveryFailedWriteLeavesConsistentFiles) {
  const auto states = reference();
  for (bool sticky : {false, true}) {
    for (long n = 1;; ++n) {
      SCOPED_TRACE((sticky ? "full disk at call " : "failed call ") + std::to_string(n));
      Notices told;
      MemoryFileSystem disk;
      start(disk);
      testing::FaultyFileSystem faulty(disk);
      faulty.fail_at = n;
      faulty.sticky = sticky;
      std::size_t done = 0;  // steps that returned
      bool threw = false;
      {
        WorkAreas db(faulty);
        db.use("T.DAT", {"C.IDX"});
        auto steps = script();
        try {
          for (; done < steps.size(); ++done) steps[done](db);
        } catch (const Error& e) {
          threw = true;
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

      told.lines.clear();
      const auto& before = states[done];
      const auto& after = states[std::min(done + 1, states.size() - 1)];
      const auto got = check_reopened(disk, before, after, threw && !sticky);
      // A failure once is taken back at once: nothing is left to mend.
      if (!sticky) {
        EXPECT_EQ(told.lines, std::vector<std::string>{});
      }
      EXPECT_EQ(after_counted(disk.bytes("T.DAT")), 0x1A) << "other readers would see other records";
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

class KillTest : public testing::TempDir {};

// The script in a child process on the disk, killed inside its Nth call
// that changes a file, for every N: a crash at every write of an append,
// a replace, a delete mark, a pack, a sort and an index build.
TEST_F(KillTest, AKillAtEveryWriteLeavesFilesEveryReaderAgreesOn) {
  const auto states = reference();
  std::filesystem::create_directory("copies");
  std::vector<std::pair<std::string, std::size_t>> copies;  // with the engine's count
  for (long n = 1;; ++n) {
    SCOPED_TRACE("killed at call " + std::to_string(n));
    for (const char* f : {"T.DAT", "C.IDX", "N.IDX", "S.DAT"}) std::filesystem::remove(f);
    start(posix_file_system());
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(progress[0]);
      testing::FaultyFileSystem faulty(posix_file_system());
      faulty.fail_at = n;
      faulty.kill = true;
      WorkAreas db(faulty);
      db.use("T.DAT", {"C.IDX"});
      for (auto& step : script()) {
        step(db);
        if (::write(progress[1], "s", 1) != 1) ::_exit(3);
      }
      db.close_all();
      ::_exit(0);
    }
    ::close(progress[1]);
    std::size_t done = 0;
    char c;
    while (::read(progress[0], &c, 1) == 1) ++done;
    ::close(progress[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
    const bool killed = WEXITSTATUS(status) == testing::FaultyFileSystem::kKilled;
    ASSERT_TRUE(killed || WEXITSTATUS(status) == 0) << "status " << WEXITSTATUS(status);

    Notices told;
    const auto& before = states[done];
    const auto& after = states[std::min(done + 1, states.size() - 1)];
    const auto got = check_reopened(posix_file_system(), before, after, false);
    for (const auto& line : told.lines) EXPECT_EQ(line.rfind("T.DAT: cut off what an interrupted save left", 0), 0u) << line;
    const std::string bytes = testing::slurp("T.DAT");
    EXPECT_EQ(after_counted(bytes), 0x1A) << "other readers would see other records";
    const std::string copy = "copies/k" + std::to_string(n) + ".dat";
    testing::spit(copy, bytes);
    copies.emplace_back(copy, got.size());
    if (!killed) {
      EXPECT_EQ(got, states.back());
      EXPECT_GT(n, 60);
      break;
    }
    ASSERT_LT(n, 2000) << "the script never completed";
  }
  // python3-dbfread reads up to 0x1A, not by the count: it must find the
  // records the engine found, deleted ones apart.
  std::string args;
  for (const auto& [copy, count] : copies) args += " " + copy;
  auto out = testing::run_interop("count" + args);
  ASSERT_TRUE(out);
  for (const auto& [copy, count] : copies) {
    const std::string head = "dbfread|" + copy + "|";
    const auto at = out->find(head);
    ASSERT_NE(at, std::string::npos) << *out;
    std::size_t used = 0;
    const unsigned long records = std::stoul(out->substr(at + head.size()), &used);
    const unsigned long deleted = std::stoul(out->substr(at + head.size() + used + 1));
    EXPECT_EQ(records + deleted, count) << copy;
  }
}

}  // namespace
}  // namespace veldora::table
