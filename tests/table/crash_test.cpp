// A child process appends and replaces records and is killed with SIGKILL
// at a random moment, again and again. Each reopened table must open in
// this engine and in python3-dbfread, and hold every change whose call had
// returned before the kill (the child logs each one after it returns).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "interop.h"
#include "table_fixture.h"

namespace veldora::table {
namespace {

struct Done {
  char op;  // 'a' appended, 'c' CALL set, 'n' CNT set
  std::uint32_t recno;
  std::uint32_t value;
};

[[noreturn]] void child(int log, unsigned seed) {
  std::mt19937 rng(seed);
  WorkAreas db;
  db.use("CRASH.DAT", {"C.IDX"});
  auto note = [log](Done d) {
    if (::write(log, &d, sizeof d) != sizeof d) ::_exit(3);
  };
  for (int i = 0; i < 200000; ++i) {
    if (rng() % 3 || db.reccount() == 0) {
      db.append_blank();
      const std::uint32_t r = db.recno();
      note({'a', r, 0});
      db.replace("CALL", "K" + std::to_string(r));
      note({'c', r, 0});
    } else {
      db.go_to(1 + rng() % db.reccount());
      const auto v = static_cast<std::uint32_t>(db.number("CNT")) + 1;
      db.replace("CNT", v);
      note({'n', db.recno(), v});
    }
  }
  ::_exit(0);
}

class CrashTest : public testing::TempDir {};

TEST_F(CrashTest, AKilledWriterLosesNothingThatWasStored) {
  {
    WorkAreas db;
    auto t = Table::create(db.fs(), "CRASH.DAT", {{"CALL", 'C', 8, 0}, {"CNT", 'N', 6, 0}, {"DATUM", 'D', 8, 0}},
                           db.site);
    t->close();
    db.use("CRASH.DAT");
    db.build_index("CALL", "C.IDX");
  }
  std::mt19937 rng(2024);
  std::uint32_t appended = 0;
  std::map<std::uint32_t, std::uint32_t> cnt;  // least CNT each record must hold
  std::vector<std::uint32_t> named;           // records whose CALL was set
  std::string copies;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int log = ::open("done.log", O_RDWR | O_CREAT | O_TRUNC | O_APPEND, 0644);
    ASSERT_GE(log, 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) child(log, static_cast<unsigned>(rng()));
    ::usleep(static_cast<useconds_t>(rng() % 40000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
    Done d;
    ::lseek(log, 0, SEEK_SET);
    while (::read(log, &d, sizeof d) == sizeof d) {
      if (d.op == 'a') appended = std::max(appended, d.recno);
      if (d.op == 'c') named.push_back(d.recno);
      if (d.op == 'n') cnt[d.recno] = d.value;
    }
    ::close(log);

    WorkAreas db;
    db.use("CRASH.DAT", {"C.IDX"});
    ASSERT_NE(db.table(), nullptr);
    ASSERT_GE(db.reccount(), appended);
    for (auto [r, v] : cnt) {
      db.go_to(r);
      ASSERT_GE(db.number("CNT"), v) << "record " << r;
    }
    for (std::uint32_t r : named) {
      ASSERT_TRUE(db.seek("K" + std::to_string(r) + " ")) << "record " << r << " by its index";
      ASSERT_EQ(db.recno(), r);
    }
    db.close();
    const std::string copy = "copy" + std::to_string(round) + ".dat";
    testing::spit(copy, testing::slurp("CRASH.DAT"));
    copies += " " + copy;
  }
  EXPECT_GT(appended, 100u) << "the child hardly wrote";

  auto out = testing::run_interop("count" + copies);
  ASSERT_TRUE(out);
  // Every copy reads in dbfread. It reads up to 0x1A and not by the
  // header's count: what an append cut off between writing the record and
  // writing the count left was cut off when the table was reopened.
  for (int round = 0; round < 12; ++round) {
    const std::string copy = "copy" + std::to_string(round) + ".dat";
    WorkAreas db;
    db.use(copy);
    const std::string head = "dbfread|" + copy + "|";
    const auto at = out->find(head);
    ASSERT_NE(at, std::string::npos) << *out;
    const unsigned long n = std::stoul(out->substr(at + head.size()));
    EXPECT_EQ(n, db.reccount()) << copy;
  }
}

}  // namespace
}  // namespace veldora::table
