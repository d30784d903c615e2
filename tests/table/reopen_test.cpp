// A table closed and opened again: the work areas keep it, and take it
// back without reading when its files are proven unchanged; a table
// changed meanwhile by another program, even in place with the same size
// and within the same clock tick, is read anew. A save writes its record,
// the count and one block per index.
#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "counting_file_system.h"
#include "table/at_rest.h"
#include "table/memory_file_system.h"
#include "table_fixture.h"

namespace veldora::table {
namespace {

using testing::column;

const std::vector<FieldDef> kFields = {{"CALL", 'C', 8, 0}, {"WAE", 'C', 3, 0}, {"NOTE", 'C', 10, 0}};
const std::vector<IndexFile> kIndexes = {{"C.IDX", "CALL"}, {"W.IDX", "WAE+CALL"}};

// n records with calls from a seeded generator, and its two indexes.
void make_log(WorkAreas& db, std::uint32_t n) {
  auto t = Table::create(db.fs(), "T.DAT", kFields, db.site);
  std::mt19937 rng(9);
  std::string bytes;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::string rec = t->blank_record();
    for (int c = 0; c < 6; ++c) rec[1 + c] = static_cast<char>('A' + rng() % 26);
    rec[9] = static_cast<char>('A' + rng() % 4);
    bytes += rec;
  }
  t->append_records(bytes.data(), n);
  t->close();
  db.use("T.DAT");
  db.build_indexes(kIndexes);
  db.close();
}

TEST(Reopen, AnUnchangedTableIsTakenBackWithoutReadingAndChangesShow) {
  MemoryFileSystem disk;
  testing::CountingFileSystem counted(disk);
  WorkAreas db(counted);
  make_log(db, 5000);
  db.use("T.DAT", kIndexes);  // read once
  const auto order = column(db, "CALL");
  db.close();

  counted.reset();
  db.use("T.DAT", kIndexes);
  EXPECT_EQ(counted.read_total(), 0u) << "neither the records nor an index entry read again";
  EXPECT_EQ(column(db, "CALL"), order);
  // A save, then the next opening: still nothing read, the new call there.
  db.append({{"CALL", "AAAAAA"}, {"WAE", "A"}});
  db.close();
  counted.reset();
  db.use("T.DAT", kIndexes);
  EXPECT_EQ(counted.read_total(), 0u);
  ASSERT_TRUE(db.seek("AAAAAA"));
  EXPECT_EQ(db.recno(), 5001u);
  db.close();

  // Another program changes a key in place: same size, same count.
  disk.bytes("T.DAT")[32 + 3 * 32 + 1 + 1] = 'Z';
  db.use("T.DAT", kIndexes);
  EXPECT_GT(counted.read_total(), 5000u * 22) << "read anew";
  db.go_to(1);
  EXPECT_EQ(db.text("CALL").substr(0, 1), "Z");
  const std::string first = db.text("CALL");
  ASSERT_TRUE(db.seek(first));
  EXPECT_EQ(db.recno(), 1u) << "the index follows the changed key";
  db.close();

  // A kept index whose file went meanwhile is missing, not taken from memory.
  disk.remove("W.IDX");
  EXPECT_THROW(db.use("T.DAT", kIndexes), Error);
}

// A file system with times in whole seconds and no way to set them, as
// some are: no identity is unique, and one taken within the second of the
// file's last change proves nothing (the racily clean rule).
class CoarseFileSystem : public testing::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

 private:
  class CoarseFile : public testing::ForwardingFile {
   public:
    using ForwardingFile::ForwardingFile;
    int identity(FileIdentity& out) override {
      const int err = f_->identity(out);
      out.mtime -= out.mtime % 1000000000;
      out.ctime -= out.ctime % 1000000000;
      out.unique = false;
      return err;
    }
    int unique_identity(FileIdentity& out) override { return identity(out); }
  };
  std::unique_ptr<File> wrap(const std::string&, std::unique_ptr<File> f) override {
    return std::make_unique<CoarseFile>(std::move(f));
  }
};

class ReopenOnDisk : public testing::TempDir {};

TEST_F(ReopenOnDisk, ATableChangedInPlaceWithinTheTickIsReadAnew) {
  CoarseFileSystem coarse(posix_file_system());
  for (FileSystem* fs : {&posix_file_system(), static_cast<FileSystem*>(&coarse)}) {
    for (bool saved_by_us : {true, false}) {
      SCOPED_TRACE(std::string(fs == &coarse ? "whole seconds, " : "") + (saved_by_us ? "saved" : "only read"));
      WorkAreas db(*fs);
      make_log(db, 50);
      db.use("T.DAT", kIndexes);
      if (saved_by_us) {
        db.go_to(2);
        db.replace("NOTE", "MINE");
      }
      db.close();
      // At once, as fast as another dBASE program could: one key byte.
      std::string t = testing::slurp("T.DAT");
      const std::size_t at = 32 + 3 * 32 + 1 + 1;
      t[at] = t[at] == 'Q' ? 'R' : 'Q';
      testing::spit("T.DAT", t);
      db.use("T.DAT", kIndexes);
      db.go_to(1);
      EXPECT_EQ(db.text("CALL")[0], t[at]);
      ASSERT_TRUE(db.seek(db.text("CALL")));
      EXPECT_EQ(db.recno(), 1u);
      db.close();
    }
  }
}

// A save costs its own size: the record, the count and one block of a few
// dozen bytes in each index file, however big the table; a delete rewrites
// the table and adds one block per index.
TEST(SaveCost, ASaveWritesItsRecordTheCountAndABlockPerIndex) {
  MemoryFileSystem disk;
  testing::CountingFileSystem counted(disk);
  WorkAreas db(counted);
  make_log(db, 20000);
  db.use("T.DAT", kIndexes);
  db.close();
  const std::size_t rl = 1 + 8 + 3 + 10;
  struct Step {
    const char* what;
    std::function<void()> change;
    std::uint64_t table_most;  // bytes written to T.DAT
  } steps[] = {
      {"a new record", [&] { db.append({{"CALL", "DL1NEW"}, {"WAE", "DL"}}); }, rl + 1 + 4 + 12 + 1},
      {"a key changed", [&] { db.seek("DL1NEW"); db.replace_fields({{"CALL", "DL2NEW"}}); }, 8 + 12 + 1},
      {"a record deleted", [&] { db.seek("DL2NEW"); db.delete_and_pack(); }, 32 + 3 * 32 + 1 + 20000 * rl + 1 + 12 + 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    db.use("T.DAT", kIndexes);
    counted.reset();
    s.change();
    db.close();
    EXPECT_LE(counted.counts["T.DAT"].written, s.table_most);
    for (const auto& ix : kIndexes) EXPECT_LE(counted.counts[ix.file].written, 150u) << ix.file;
  }
  WorkAreas fresh(disk);
  fresh.use("T.DAT", kIndexes);
  EXPECT_FALSE(fresh.seek("DL1NEW"));
  EXPECT_FALSE(fresh.seek("DL2NEW"));
  EXPECT_EQ(fresh.reccount(), 20000u);
}

// Saves go on: the tail grows to its share of the body, then the file is
// written anew, and every reopening from the files gives the model's order.
TEST(SaveCost, TheTailIsFoldedIntoTheBodyWhenItGrows) {
  MemoryFileSystem disk;
  WorkAreas db(disk);
  make_log(db, 2000);
  db.use("T.DAT", kIndexes);
  std::vector<std::pair<std::string, std::uint32_t>> model;
  for (std::uint32_t r = 1; r <= db.reccount(); ++r) {
    db.go_to(r);
    model.emplace_back(db.text("CALL"), r);
  }
  db.close();
  const std::size_t body = 2000 * (8 + 4);
  std::size_t largest = 0, smallest_after_growth = SIZE_MAX;
  for (int i = 0; i < 300; ++i) {
    db.use("T.DAT", kIndexes);
    const std::string call = "S" + std::to_string(100000 + i);
    db.append({{"CALL", call}, {"WAE", "S"}});
    model.emplace_back((call + "        ").substr(0, 8), db.recno());
    db.close();
    const std::size_t size = disk.bytes("C.IDX").size();
    largest = std::max(largest, size);
    if (i > 100) smallest_after_growth = std::min(smallest_after_growth, size);
    if (i % 37 == 0) {
      WorkAreas fresh(disk);
      fresh.use("T.DAT", kIndexes);
      std::vector<std::pair<std::string, std::uint32_t>> got;
      for (fresh.go_top(); !fresh.eof(); fresh.skip(1)) got.emplace_back(fresh.text("CALL"), fresh.recno());
      auto want = model;
      std::sort(want.begin(), want.end());
      ASSERT_EQ(got, want) << "after " << i + 1 << " saves";
    }
  }
  EXPECT_LT(largest, 56 + 4 + (2300 * 12) + 4096 + 2 * 200) << "the tail never grew past its share";
  EXPECT_LT(smallest_after_growth, 56 + 4 + 2300 * 12 + 200) << "folded: a body and one block";
  (void)body;
}

// The program's own DATON and DATOFF keep the callbook's table: the
// second use reads its header only.
TEST(Reopen, TheCallbooksOwnFirstByteSwitchKeepsItsTable) {
  MemoryFileSystem disk;
  testing::CountingFileSystem counted(disk);
  WorkAreas db(counted);
  testing::make_table(db, "CB.DAT", kFields, {});
  {
    auto t = Table::open(disk, "CB.DAT", db.site).table;
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += t->blank_record();
    t->append_records(bytes.data(), 3000);
    t->build_index("CALL", "CB.IDX");
    t->close();
  }
  ASSERT_TRUE(mark_at_rest("CB.DAT", disk));
  for (int use = 0; use < 3; ++use) {
    counted.reset();
    AtRestUse at_rest(db, "CB.DAT", kFields);
    db.use("CB.DAT", {{"CB.IDX", "CALL"}});
    ASSERT_NE(db.table(), nullptr);
    EXPECT_EQ(db.reccount(), 3000u);
    at_rest.end();
    EXPECT_EQ(first_byte("CB.DAT", disk), 0);
    if (use > 0) {
      EXPECT_LT(counted.read_total(), 1000u) << "use " << use;
    }
  }
}

}  // namespace
}  // namespace veldora::table
