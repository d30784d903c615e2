// Readers beside a writer: a table read on SharedReads is whole, the
// tables read together are those of one moment, and the reader changes
// nothing, not even what a killed writer left.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "table/shared_reads.h"
#include "table/table.h"
#include "table_fixture.h"

namespace veldora::table::testing {
namespace {

const std::vector<FieldDef> kCallFields = {{"CALL", 'C', 10, 0}};

class SharedReadsTest : public TempDir {
 protected:
  // The values of CALL in the table as a reader sees it.
  static std::vector<std::string> calls(FileSystem& fs, const std::string& file) {
    Where where;
    Table::Opened o = Table::open(fs, file, Site{&where});
    EXPECT_FALSE(o.error) << (o.error ? report_full(*o.error) : "");
    std::vector<std::string> out;
    if (!o.table) return out;
    for (o.table->go_top(); !o.table->eof(); o.table->skip()) out.push_back(trimmed(o.table->text("CALL")));
    return out;
  }
};

TEST_F(SharedReadsTest, AWriteWaitsForTheReaderAndIsSeenByTheNextOne) {
  WorkAreas db;
  make_table(db, "CALLS.DAT", kCallFields, {{"DL1AAA"}});
  SharedReads reads;
  EXPECT_EQ(calls(reads, "CALLS.DAT"), std::vector<std::string>{"DL1AAA"});

  std::atomic<bool> written{false};
  std::thread writer([&] {
    WorkAreas w;
    w.use("CALLS.DAT");
    w.append({{"CALL", std::string("OH6XYZ")}});
    w.close_all();
    written = true;
  });
  // The append cannot take the file while the reader holds it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(written);
  EXPECT_EQ(calls(reads, "CALLS.DAT"), std::vector<std::string>{"DL1AAA"});
  reads.release();
  writer.join();
  SharedReads later;
  EXPECT_EQ(calls(later, "CALLS.DAT"), (std::vector<std::string>{"DL1AAA", "OH6XYZ"}));
}

TEST_F(SharedReadsTest, TablesReadTogetherAreOfOneMomentOfTheWriter) {
  // The writer logs a new call, then a further QSO of it, again and again;
  // a reader that read the calls before a call went in must not see its QSO.
  WorkAreas db;
  make_table(db, "CALLS.DAT", kCallFields, {});
  make_table(db, "CALLS.QSO", kCallFields, {});
  std::atomic<bool> stop{false};
  std::atomic<int> logged{0};
  std::thread writer([&] {
    WorkAreas w;
    for (int i = 0; !stop; ++i, ++logged) {
      char call[16];
      std::snprintf(call, sizeof call, "DL%dX", i);
      w.use("CALLS.DAT");
      w.append({{"CALL", std::string(call)}});
      w.close();
      w.use("CALLS.QSO");
      w.append({{"CALL", std::string(call)}});
      w.close();
    }
  });
  std::string orphan;  // a further QSO read without its call record
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (logged < 1500 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // the writer's turn
    SharedReads reads;
    const std::vector<std::string> c = calls(reads, "CALLS.DAT");
    const std::set<std::string> known(c.begin(), c.end());
    for (const std::string& q : calls(reads, "CALLS.QSO"))
      if (!known.count(q) && orphan.empty()) orphan = q;
    if (!orphan.empty()) break;
  }
  stop = true;
  writer.join();
  EXPECT_EQ(orphan, "");
  EXPECT_GE(logged, 1500);
}

TEST_F(SharedReadsTest, AReaderChangesNothingAKilledWriterLeft) {
  WorkAreas db;
  make_table(db, "CALLS.DAT", kCallFields, {{"DL1AAA"}});
  // A record written after the counted one, its count never: what a writer
  // killed inside an append leaves, and a leftover of a replacement.
  std::string bytes = slurp("CALLS.DAT");
  bytes.pop_back();  // the end mark
  bytes += " SP4XYZ    ";
  spit("CALLS.DAT", bytes);
  spit("CALLS.DAT.new", "half");
  SharedReads reads;
  EXPECT_EQ(calls(reads, "CALLS.DAT"), std::vector<std::string>{"DL1AAA"});
  WorkAreas r(reads);
  r.use("CALLS.DAT");
  EXPECT_EQ(r.reccount(), 1u);
  r.close_all();
  EXPECT_EQ(slurp("CALLS.DAT"), bytes);
  EXPECT_EQ(slurp("CALLS.DAT.new"), "half");
  int err = 0;
  EXPECT_EQ(reads.create("X.DAT", err), nullptr);
  EXPECT_EQ(err, EROFS);
}

// The callbook rests with 0 in its first byte, which a reader may not
// switch: it reads the table as it stands, and leaves the byte alone.
TEST_F(SharedReadsTest, ATableStoredClosedIsReadAsItStands) {
  WorkAreas db;
  make_table(db, "CALLBOOK.DAT", kCallFields, {{"SP4XYZ"}});
  std::string bytes = slurp("CALLBOOK.DAT");
  bytes[0] = 0;
  spit("CALLBOOK.DAT", bytes);
  SharedReads reads;
  WorkAreas r(reads);
  r.use("CALLBOOK.DAT");
  EXPECT_EQ(r.table(), nullptr);  // as the program opens it: not without DATON
  r.use("CALLBOOK.DAT", {}, Versions::at_rest_too);
  ASSERT_NE(r.table(), nullptr);
  EXPECT_EQ(trimmed(r.text("CALL")), "SP4XYZ");
  r.close_all();
  EXPECT_EQ(slurp("CALLBOOK.DAT"), bytes);
}

TEST_F(SharedReadsTest, AReaderWaitingForAFileRenamedOverReadsTheNewOne) {
  WorkAreas db;
  make_table(db, "CALLS.DAT", kCallFields, {{"DL1OLD"}});
  make_table(db, "NEXT.DAT", kCallFields, {{"DL1NEW"}});
  // A writer in the middle of a pack: it holds the old file.
  const int fd = ::open("CALLS.DAT", O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  std::vector<std::string> seen;
  std::thread reader([&] {
    SharedReads reads;
    seen = calls(reads, "CALLS.DAT");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(::rename("NEXT.DAT", "CALLS.DAT"), 0);
  ::close(fd);
  reader.join();
  EXPECT_EQ(seen, std::vector<std::string>{"DL1NEW"});
}

}  // namespace
}  // namespace veldora::table::testing
