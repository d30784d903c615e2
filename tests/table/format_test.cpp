// The file format and the file conventions: exact dBASE III bytes, header
// rewrite at close, write-through, the first-byte rule, damaged files,
// case-insensitive names, work files and the directory lock.
#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "table/at_rest.h"
#include "table/dbf_layout.h"
#include "faulty_file_system.h"
#include "interop.h"
#include "table/dir_lock.h"
#include "read_only_file_system.h"
#include "table/memory_file_system.h"
#include "table/notice.h"
#include "table/unfinished_append.h"
#include "table/work_files.h"
#include "table_fixture.h"

namespace veldora::table {
namespace {

using testing::make_table;
using testing::slurp;
using testing::spit;

const std::vector<FieldDef> kAll = {{"CALL", 'C', 10, 0}, {"DIST", 'N', 5, 1}, {"DATUM", 'D', 8, 0}, {"QSL", 'L', 1, 0}};

class FormatTest : public testing::TempDir {
 protected:
  WorkAreas db;
  void make_log() {
    make_table(db, "LOG.DAT", kAll, {{"DL1ABC", "12.5", "19890401", "T"}, {"OH2XYZ", "-3", "20011231", "F"}});
  }
};

TEST_F(FormatTest, NewTableHasTheExactDbaseIiiBytes) {
  make_log();
  auto t = Table::create(db.fs(), "E.DAT", kAll, db.site);
  t->append_blank();  // an empty record: every field blank
  t->close();
  const std::string f = slurp("E.DAT");
  const Date today = Date::today();
  const std::uint32_t hl = 32 + 32 * 4 + 1, rl = 1 + 10 + 5 + 8 + 1;
  ASSERT_EQ(f.size(), hl + rl + 1);
  EXPECT_EQ(f[0], 0x03);
  EXPECT_EQ(f[1], today.year() - 1900);
  EXPECT_EQ(f[2], today.month());
  EXPECT_EQ(f[3], today.day());
  EXPECT_EQ(get_u32(f.data() + 4), 1u);
  EXPECT_EQ(static_cast<unsigned char>(f[8]) | (static_cast<unsigned char>(f[9]) << 8), hl);
  EXPECT_EQ(static_cast<unsigned char>(f[10]) | (static_cast<unsigned char>(f[11]) << 8), rl);
  EXPECT_EQ(f[29], 0x01) << "language driver: code page 437";
  EXPECT_EQ(f.substr(32, 11), std::string("CALL\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(f[32 + 11], 'C');
  EXPECT_EQ(f[32 + 16], 10);
  EXPECT_EQ(f[64 + 11], 'N');
  EXPECT_EQ(f[64 + 16], 5);
  EXPECT_EQ(f[64 + 17], 1);
  EXPECT_EQ(f[hl - 1], 0x0D);
  EXPECT_EQ(f.substr(hl, rl), std::string(rl, ' ')) << "empty date is 8 blanks, empty logical a blank";
  EXPECT_EQ(f.back(), 0x1A);

  const std::string log = slurp("LOG.DAT");
  EXPECT_EQ(log.substr(hl, rl), " DL1ABC     12.519890401T");
  EXPECT_EQ(log.substr(hl + rl, rl), " OH2XYZ     -3.020011231F");
}

TEST_F(FormatTest, ChangedTableGetsTodayInItsHeaderUnchangedTableIsNotWritten) {
  make_log();
  std::string f = slurp("LOG.DAT");
  f[1] = 80, f[2] = 1, f[3] = 2;  // last update 2.1.1980
  f += "trailing junk";
  spit("LOG.DAT", f);

  db.use("LOG.DAT");
  while (!db.eof()) db.skip(1);
  db.go_bottom();
  db.close();
  EXPECT_EQ(slurp("LOG.DAT"), f) << "reading must not write";

  db.use("LOG.DAT");
  db.replace("CALL", "DL1ABC");  // the same value: no change
  db.close();
  EXPECT_EQ(slurp("LOG.DAT"), f);

  db.use("LOG.DAT");
  db.replace("CALL", "DK0ZZ");
  db.close();
  const std::string g = slurp("LOG.DAT");
  const Date today = Date::today();
  EXPECT_EQ(g[1], today.year() - 1900);
  EXPECT_EQ(g[3], today.day());
  EXPECT_EQ(g.size(), 161u + 2 * 25 + 1) << "the file is cut after 0x1A";
  EXPECT_EQ(g.back(), 0x1A);
}

TEST_F(FormatTest, EveryChangeIsOnDiskBeforeTheTableIsClosed) {
  make_log();
  db.use("LOG.DAT");
  db.append_blank();
  db.replace("CALL", "G4NEW");
  db.go_to(1);
  db.mark_deleted();
  const std::string f = slurp("LOG.DAT");  // the table is still open
  EXPECT_EQ(get_u32(f.data() + 4), 3u);
  EXPECT_EQ(f[161], '*');
  EXPECT_EQ(f.substr(161 + 2 * 25, 11), " G4NEW     ");
  EXPECT_EQ(f[161 + 3 * 25], 0x1A);
}

// A saved record is one write of its bytes (and the count for an append),
// however many fields it sets; a bad value stops it before any write.
TEST(RecordWrites, ARecordReachesTheFileInOneWrite) {
  MemoryFileSystem disk;
  testing::FaultyFileSystem counting(disk);  // never fails, only counts
  WorkAreas db(counting);
  Table::create(counting, "LOG.DAT", kAll, db.site)->close();
  db.use("LOG.DAT", {});
  Table& t = *db.table();
  long at = counting.calls;
  t.append({{"CALL", "DL1ABC"}, {"DIST", 12.5}, {"DATUM", *Date::from_ymd(1989, 4, 1)}, {"QSL", true}});
  EXPECT_EQ(counting.calls - at, 2) << "the record with 0x1A, then the count";
  const std::string rec = " DL1ABC     12.519890401T";
  EXPECT_EQ(disk.bytes("LOG.DAT").substr(161, 26), rec + "\x1A");
  EXPECT_EQ(get_u32(disk.bytes("LOG.DAT").data() + 4), 1u);

  at = counting.calls;
  t.replace_fields({{"CALL", "G4X"}, {"QSL", false}, {"DIST", 12.5}});
  EXPECT_EQ(counting.calls - at, 1);
  EXPECT_EQ(disk.bytes("LOG.DAT").substr(161, 25), " G4X        12.519890401F");
  at = counting.calls;
  t.replace_fields({{"CALL", "G4X"}, {"QSL", false}});
  EXPECT_EQ(counting.calls - at, 0) << "nothing changed, nothing written";

  struct Bad {
    const char* what;
    std::vector<FieldValue> values;
    const char* text;
  } bad[] = {{"too big", {{"CALL", "OH2BH"}, {"DIST", 123456.0}}, "field numeric overflow"},
             {"wrong type", {{"CALL", "OH2BH"}, {"DIST", "12"}}, "type mismatch"},
             {"no such field", {{"CALL", "OH2BH"}, {"LOC", "JO31"}}, "undefined identifier"}};
  for (const auto& b : bad) {
    at = counting.calls;
    EXPECT_THROW(t.append(b.values), Error) << b.what;
    try {
      t.replace_fields(b.values);
      ADD_FAILURE() << b.what;
    } catch (const Error& e) {
      EXPECT_EQ(e.report().text, b.text) << b.what;
    }
    EXPECT_EQ(counting.calls, at) << b.what;
    EXPECT_EQ(t.reccount(), 1u);
    EXPECT_EQ(t.text("CALL"), "G4X       ");
  }
}

TEST_F(FormatTest, HeaderCountSmallerThanTheDataIsHonoured) {
  make_log();
  std::string f = slurp("LOG.DAT");
  put_u32(f.data() + 4, 1);  // an older writer was killed after writing record 2
  spit("LOG.DAT", f);
  db.use("LOG.DAT");
  EXPECT_EQ(db.reccount(), 1u);
  db.append_blank();  // takes the place of the uncounted record
  db.replace("CALL", "SM5NEW");
  db.close();
  db.use("LOG.DAT");
  EXPECT_EQ(testing::column(db, "CALL"), (std::vector<std::string>{"DL1ABC", "SM5NEW"}));
  EXPECT_EQ(slurp("LOG.DAT").size(), 161u + 2 * 25 + 1);
}

// An append writes the record (0x1A after it), then the count; a program
// killed in between, or inside the record, leaves bytes after the counted
// records that readers going up to 0x1A take for records. The count rules:
// opening cuts them off and says so; a table stored closed is mended
// without opening it; the end mark followed by other bytes, and a file
// that may not be written, are left alone.
TEST_F(FormatTest, WhatAnInterruptedAppendLeftIsCutOffAndTold) {
  make_log();
  const std::string good = slurp("LOG.DAT");  // 2 records of 25 bytes from offset 161
  const std::string rec = good.substr(161 + 25, 25);
  std::vector<std::string> told;
  const NoticeSink old = set_notice_sink([&](const std::string& l) { told.push_back(l); });
  struct Case {
    const char* what;
    std::string tail;   // after the two counted records
    std::string kept;   // what stays after them
    const char* notice; // "" for none
  } cases[] = {
      {"a whole record before its count", rec + "\x1A", "\x1A", "1 whole record"},
      {"a record cut short", rec.substr(0, 9), "\x1A", "9 bytes of a record"},
      {"a bulk append cut short", rec + rec + rec.substr(0, 3), "\x1A", "2 whole records and 3 bytes of a record"},
      {"the end mark, then bytes of another program", "\x1A" + rec, "\x1A" + rec, ""},
      {"no end mark at all", "", "", ""},
  };
  for (const auto& c : cases) {
    for (bool closed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (closed ? ", stored closed" : ""));
      told.clear();
      std::string f = good.substr(0, 161 + 50) + c.tail;
      if (closed) f[0] = 0;
      spit("LOG.DAT", f);
      if (closed) {
        mend_unfinished_append(db.fs(), "log.dat");
      } else {
        db.use("LOG.DAT");
        EXPECT_EQ(db.reccount(), 2u);
        db.close();
      }
      EXPECT_EQ(slurp("LOG.DAT"), f.substr(0, 161 + 50) + c.kept);
      if (*c.notice)
        EXPECT_EQ(told, std::vector<std::string>{"LOG.DAT: cut off what an interrupted save left after its last "
                                                 "counted record (" + std::string(c.notice) + ")"});
      else
        EXPECT_EQ(told, std::vector<std::string>{});
    }
  }
  // Where nothing may be written, the count still rules what is read.
  const std::string f = good.substr(0, 161 + 50) + rec.substr(0, 9);
  spit("LOG.DAT", f);
  testing::ReadOnlyFileSystem ro(posix_file_system());
  WorkAreas rdb(ro);
  rdb.use("LOG.DAT");
  EXPECT_EQ(rdb.reccount(), 2u);
  rdb.close();
  EXPECT_EQ(slurp("LOG.DAT"), f);
  set_notice_sink(old);
}

// A first byte 0 (or 0x80) before a sound header is a table stored closed:
// the area stays empty without a word. Any other first byte but 3 is not a
// dBASE III table, and the open error says so.
TEST_F(FormatTest, FirstByteDecidesWhetherTheFileOpens) {
  make_log();
  const std::string good = slurp("LOG.DAT");
  struct Case {
    unsigned char first;
    bool opens;
    bool silent;
  } cases[] = {{0x03, true, true},   {0x83, true, true},   {0x00, false, true}, {0x80, false, true},
               {0x30, false, false}, {0x8B, false, false}, {0x04, false, false}};
  for (const auto& c : cases) {
    std::string f = good;
    f[0] = static_cast<char>(c.first);
    spit("LOG.DAT", f);
    try {
      db.use("LOG.DAT");
      EXPECT_TRUE(c.silent) << int(c.first) << ": no open error";
    } catch (const Error& e) {
      EXPECT_FALSE(c.silent) << int(c.first) << ": " << e.what();
      EXPECT_EQ(e.report().reason, "not a dBASE table");
      char first[8];
      std::snprintf(first, sizeof first, "0x%02X", c.first);
      EXPECT_NE(e.report().detail.find(first), std::string::npos) << e.report().detail;
    }
    EXPECT_EQ(db.table() != nullptr, c.opens) << int(c.first);
    EXPECT_EQ(db.reccount(), c.opens ? 2u : 0u);
    EXPECT_TRUE(db.table() || (db.eof() && db.text("CALL").empty()));
    db.close();
    EXPECT_EQ(slurp("LOG.DAT"), f);
  }
  // A file of zeros is no closed table, and a text file is no table at all.
  for (const std::string& f : {std::string(512, '\0'), std::string("CALL;NAME\nDL1ABC;HANS\n")}) {
    spit("LOG.DAT", f);
    try {
      db.use("LOG.DAT");
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_EQ(report_line(e.report()), "Proc MAIN line 0, open error LOG.DAT (not a dBASE table)");
    }
  }
}

TEST_F(FormatTest, DatonAndDatoffSwitchTheCallbookOnAndOff) {
  make_table(db, "CALLBOOK.DAT", {{"CALL", 'C', 10, 0}}, {{"DL1ABC"}});
  ASSERT_TRUE(mark_at_rest("callbook.dat"));
  EXPECT_EQ(slurp("CALLBOOK.DAT")[0], 0);
  db.use("CALLBOOK.DAT");
  EXPECT_EQ(db.table(), nullptr) << "first byte 0: the area stays empty";
  ASSERT_TRUE(mark_in_use("callbook.dat"));
  db.use("CALLBOOK.DAT");
  ASSERT_NE(db.table(), nullptr);
  EXPECT_EQ(testing::trimmed(db.text("CALL")), "DL1ABC");
  db.append_blank();
  db.close();
  EXPECT_EQ(slurp("CALLBOOK.DAT")[0], 3) << "closing a changed table writes 3";
  mark_at_rest("callbook.dat");
  EXPECT_EQ(slurp("CALLBOOK.DAT")[0], 0);
  EXPECT_FALSE(mark_in_use("nothere.dat"));
  EXPECT_FALSE(file_exists("nothere.dat")) << "DATON must not create the file";
}

// The callbook is switched between rest (0) and use (3) only when it will
// open: any other file placed under its name keeps every byte, and the
// open error says why. A memo table keeps its top bit through the switch.
TEST_F(FormatTest, OnlyATableThatWillOpenIsSwitchedBetweenRestAndUse) {
  const std::vector<FieldDef> book = {{"CALL", 'C', 10, 0}, {"LOCNEU", 'C', 6, 0}};
  make_table(db, "CALLBOOK.DAT", {{"NAME", 'C', 10, 0}, {"NOTES", 'C', 10, 0}}, {{"HANS", "0000000001"}});
  std::string memo = slurp("CALLBOOK.DAT");
  memo[0] = static_cast<char>(0x83);
  memo[64 + 11] = 'M';
  make_table(db, "CALLBOOK.DAT", {{"CALL", 'C', 10, 0}, {"LOCNEU", 'C', 6, 0}, {"NOTES", 'C', 10, 0}},
             {{"DL1ABC", "JO31AA", "0000000001"}});
  std::string good_memo = slurp("CALLBOOK.DAT");
  good_memo[0] = static_cast<char>(0x83);
  good_memo[96 + 11] = 'M';
  std::string damaged = good_memo;
  damaged[0] = 3;
  put_u32(damaged.data() + 4, 9);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // "" when it is switched
  } cases[] = {
      {"a dBASE III+ memo table of other fields", memo, "field CALL is missing"},
      {"the same at rest", std::string(1, '\0') + memo.substr(1), "field CALL is missing"},
      {"a damaged callbook left in use", damaged, "damaged"},
      {"a text file", "CALL;LOCNEU\nDL1ABC;JO31AA\n", "not a dBASE table"},
      {"a callbook with a memo field", good_memo, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    spit("CALLBOOK.DAT", c.bytes);
    try {
      AtRestUse use(db, "callbook.dat", book);
      EXPECT_STREQ(c.reason, "");
      db.use("CALLBOOK.DAT");
      ASSERT_NE(db.table(), nullptr);
      EXPECT_EQ(static_cast<unsigned char>(slurp("CALLBOOK.DAT")[0]), 0x83);
      EXPECT_EQ(testing::trimmed(db.text("CALL")), "DL1ABC");
      use.end();
      EXPECT_EQ(static_cast<unsigned char>(slurp("CALLBOOK.DAT")[0]), 0x80) << "at rest, the memo mark kept";
      EXPECT_FALSE(put_back_to_rest(db.fs(), "CALLBOOK.DAT", book)) << "already at rest";
      spit("CALLBOOK.DAT", c.bytes);  // left in use by a killed program
      EXPECT_TRUE(put_back_to_rest(db.fs(), "CALLBOOK.DAT", book));
      EXPECT_EQ(static_cast<unsigned char>(slurp("CALLBOOK.DAT")[0]), 0x80);
    } catch (const Error& e) {
      EXPECT_EQ(report_line(e.report()), std::string("Proc MAIN line 0, open error callbook.dat (") + c.reason + ")");
      EXPECT_NE(e.report().detail.find("left as it is"), std::string::npos) << e.report().detail;
      EXPECT_EQ(slurp("CALLBOOK.DAT"), c.bytes);
      EXPECT_FALSE(put_back_to_rest(db.fs(), "CALLBOOK.DAT", book));
      EXPECT_EQ(slurp("CALLBOOK.DAT"), c.bytes);
      // DATON and DATOFF know no fields, but no table is no table.
      if (std::string(c.reason).find("field") == std::string::npos) {
        EXPECT_FALSE(mark_in_use("CALLBOOK.DAT"));
        EXPECT_FALSE(mark_at_rest("CALLBOOK.DAT"));
        EXPECT_EQ(slurp("CALLBOOK.DAT"), c.bytes);
      }
    }
  }
}

TEST_F(FormatTest, DamagedFilesAreOpenErrorsAndStayUntouched) {
  make_log();
  const std::string good = slurp("LOG.DAT");
  using Edit = std::function<void(std::string&)>;
  auto u16 = [](std::string& f, std::size_t at, unsigned v) {
    f[at] = static_cast<char>(v & 0xFF);
    f[at + 1] = static_cast<char>(v >> 8);
  };
  struct Case {
    const char* what;
    Edit edit;
    const char* detail;  // what standard error is told
  } cases[] = {
      {"empty file", [](std::string& f) { f.clear(); }, "the file is empty"},
      {"cut inside the header", [](std::string& f) { f.resize(20); }, "the file holds only 20 bytes, less than a header"},
      {"cut inside the descriptors", [](std::string& f) { f.resize(100); },
       "header length 161 but the file holds 100 bytes"},
      {"cut inside the records", [](std::string& f) { f.resize(161 + 30); },
       "record count 2 but the file holds 1 record"},
      {"header length beyond the file", [&](std::string& f) { u16(f, 8, 60000); },
       "header length 60000 but the file holds 212 bytes"},
      {"header length too small", [&](std::string& f) { u16(f, 8, 40); }, "header length 40 leaves no room for a field"},
      {"record length not the fields' sum", [&](std::string& f) { u16(f, 10, 26); },
       "record length 26 but the fields take 25 bytes"},
      {"record count beyond the file", [](std::string& f) { put_u32(f.data() + 4, 3); },
       "record count 3 but the file holds 2 records"},
      {"huge record count", [](std::string& f) { put_u32(f.data() + 4, 0xFFFFFFFF); },
       "record count 4294967295 but the file holds 2 records"},
      {"no terminator", [](std::string& f) { f[160] = 'X'; }, "no end mark 0x0D"},
      {"garbage field name", [](std::string& f) { std::memset(f.data() + 32, 0xFF, 11); }, "field 1 has no valid name"},
      {"empty field name", [](std::string& f) { std::memset(f.data() + 32, 0, 11); }, "field 1 has no valid name"},
      {"unknown field type", [](std::string& f) { f[32 + 11] = 'X'; }, "field 1 (CALL) has type X, length 10 and 0 decimals"},
      {"date of length 6", [](std::string& f) { f[96 + 16] = 6; }, "field 3 (DATUM) has type D, length 6 and 0 decimals"},
      {"number of length 0", [](std::string& f) { f[64 + 16] = 0; }, "field 2 (DIST) has type N, length 0 and 1 decimals"},
      {"decimals beyond the length", [](std::string& f) { f[64 + 17] = 9; }, "field 2 (DIST) has type N, length 5 and 9 decimals"},
      {"two fields of one name", [](std::string& f) { std::memcpy(f.data() + 64, "CALL\0", 5); },
       "field CALL appears twice"},
  };
  for (const auto& c : cases) {
    std::string f = good;
    c.edit(f);
    spit("LOG.DAT", f);
    try {
      db.where.routine = "EINGABE";
      db.where.line = 7;
      db.use("log.dat");
      ADD_FAILURE() << c.what << ": opened";
      db.close();
    } catch (const Error& e) {
      EXPECT_EQ(e.report().cls, ErrorClass::open) << c.what;
      EXPECT_EQ(e.report().name, "log.dat") << c.what;
      EXPECT_EQ(e.report().routine, "EINGABE") << c.what;
      // Row 0 says "damaged" where a system error has its number; standard
      // error gets the line and exactly what is wrong.
      EXPECT_EQ(report_line(e.report()), "Proc EINGABE line 7, open error log.dat (damaged)") << c.what;
      EXPECT_NE(e.report().detail.find(c.detail), std::string::npos) << c.what << ": " << e.report().detail;
      EXPECT_EQ(std::string(e.what()), report_line(e.report()) + ": " + e.report().detail);
    }
    EXPECT_EQ(slurp("LOG.DAT"), f) << c.what << ": written to";
  }
}

// Other dBASE programs write F fields and N fields wider than 20 into
// dBASE III files. Such a table opens and keeps those fields as they are;
// only reading or writing one by its value, or keying on it, is refused,
// with the field named.
TEST_F(FormatTest, FieldsKeptAsBytesOpenAndStayAsTheyAre) {
  make_table(db, "FOREIGN.DAT", {{"CALL", 'C', 10, 0}, {"ALT", 'N', 12, 3}, {"BIG", 'C', 24, 0}},
             {{"DL1ABC", "0", ""}, {"OH2BH", "0", ""}});
  std::string f = slurp("FOREIGN.DAT");
  f[64 + 11] = 'F';  // ALT F 12.3
  f[96 + 11] = 'N';  // BIG N 24
  const std::size_t hl = 32 + 3 * 32 + 1, rl = 1 + 10 + 12 + 24;
  for (std::size_t r = 0; r < 2; ++r) {
    std::memcpy(f.data() + hl + r * rl + 11, "   -1234.500", 12);
    std::memcpy(f.data() + hl + r * rl + 23, "   123456789012345678901", 24);
  }
  spit("FOREIGN.DAT", f);

  db.use("FOREIGN.DAT");
  ASSERT_NE(db.table(), nullptr);
  db.go_to(2);
  db.replace("CALL", "OH2XYZ");
  db.append({{"CALL", "G4NEW"}});
  db.close();
  const std::string g = slurp("FOREIGN.DAT");
  for (std::size_t r = 0; r < 2; ++r)
    EXPECT_EQ(g.substr(hl + r * rl + 11, 36), f.substr(hl + r * rl + 11, 36)) << "record " << r + 1;
  EXPECT_EQ(g.substr(hl + rl + 1, 10), "OH2XYZ    ");
  EXPECT_EQ(g.substr(hl + 2 * rl + 11, 36), std::string(36, ' '));
  auto out = testing::run_interop("count FOREIGN.DAT");
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, "dbfread|FOREIGN.DAT|3|0\n");

  db.use("FOREIGN.DAT");
  using Use = std::function<void()>;
  struct Case {
    const char* what;
    Use use;
    const char* text;
  } cases[] = {
      {"reading F", [&] { db.number("ALT"); }, "field ALT has type F"},
      {"reading a wide N", [&] { db.number("BIG"); }, "field BIG has type N and 24 positions"},
      {"writing F", [&] { db.replace("ALT", 1.5); }, "field ALT has type F"},
      {"keying on a wide N", [&] { db.build_index("BIG", "BIG.IDX"); }, "field BIG has type N and 24 positions"},
      {"sorting on F", [&] { db.sort_to("S.DAT", {"ALT"}); }, "field ALT has type F"},
  };
  for (const auto& c : cases) {
    try {
      c.use();
      ADD_FAILURE() << c.what;
    } catch (const Error& e) {
      EXPECT_EQ(e.report().text, c.text) << c.what;
    }
  }
  db.close();
  EXPECT_EQ(field_mismatch(Layout().fields, {{"CALL", 'C', 10, 0}}), "field CALL is missing");
  const std::vector<FieldDef> have = {{"CALL", 'C', 10, 0}, {"ALT", 'F', 12, 3}, {"BIG", 'N', 24, 0}};
  EXPECT_EQ(field_mismatch(have, {{"CALL", 'C', 6, 0}}), "") << "lengths are the caller's concern";
  EXPECT_EQ(field_mismatch(have, {{"call", 'N', 10, 0}}), "field CALL has type C");
  EXPECT_EQ(field_mismatch(have, {{"CALL", 'C', 10, 0}, {"ALT", 'N', 12, 3}}), "field ALT has type F");
  EXPECT_EQ(field_mismatch(have, {{"BIG", 'N', 20, 0}}), "field BIG has type N and 24 positions");
}

TEST_F(FormatTest, MissingFilesAreOpenErrorsWithRetry) {
  db.where.routine = "LOG";
  db.where.line = 3;
  try {
    db.use("CALLS.DAT");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(report_line(e.report()), "Proc LOG line 3, open error CALLS.DAT (2)");
  }
  // The error screen's Retry: the hook returns and the open is repeated.
  int calls = 0;
  db.on_open_error = [&](const ErrorReport& r) {
    EXPECT_EQ(r.cls, ErrorClass::open);
    ++calls;
    if (calls == 2) make_table(db, "calls.dat", {{"CALL", 'C', 10, 0}}, {{"DL1ABC"}});
    if (calls == 3) spit("call.idx", "not an index");  // rebuilt on the key named
  };
  db.use("CALLS.DAT", {{"CALL.IDX", "call"}});
  EXPECT_EQ(calls, 3) << "twice for the table, once for the missing index";
  ASSERT_NE(db.table(), nullptr);
  EXPECT_EQ(db.table()->index_count(), 1u);
  EXPECT_TRUE(db.seek("DL1"));
  // A hook that throws ends the loop (the error screen's N).
  db.on_open_error = [](const ErrorReport& r) { throw Error(r); };
  EXPECT_THROW(db.use("GONE.DAT"), Error);
  EXPECT_EQ(db.table(), nullptr);
}

TEST_F(FormatTest, NamesMatchWithoutRegardToCase) {
  make_table(db, "calls.dat", {{"CALL", 'C', 10, 0}}, {{"DL1ABC"}});
  EXPECT_TRUE(file_exists("CALLS.DAT"));
  EXPECT_TRUE(file_exists("Calls.Dat"));
  EXPECT_EQ(resolve("CALLS.DAT"), "calls.dat");
  EXPECT_EQ(resolve("NEW.DAT"), "NEW.DAT");
  db.use("CALLS.DAT");
  db.build_index("CALL", "CALL.IDX");
  db.close();
  db.use("Calls.dat", {"call.idx"});
  ASSERT_NE(db.table(), nullptr);
  EXPECT_EQ(db.table()->index_count(), 1u);
  db.append_blank();
  db.close();
  make_table(db, "CALLS.DAT", {{"CALL", 'C', 10, 0}}, {});  // replaces calls.dat, no second file
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CALL.IDX", "calls.dat"}));
}

TEST_F(FormatTest, WorkFilesAreDeletedByName) {
  make_table(db, "stat.tmp", {{"CALL", 'C', 10, 0}}, {});
  Where where{"INSTALL", 4, {}};
  Site site{&where};
  EXPECT_TRUE(delete_work_file("STAT.TMP", site));
  EXPECT_FALSE(file_exists("stat.tmp"));
  EXPECT_FALSE(delete_work_file("STAT.TMP", site));
  std::filesystem::create_directory("dir.tmp");
  try {
    delete_work_file("DIR.TMP", site);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.report().text, "RUN error");
  }
}

TEST_F(FormatTest, OneProgramPerDirectory) {
  DirLock first, second;
  EXPECT_EQ(first.acquire("."), DirLock::Result::acquired);
  EXPECT_EQ(second.acquire("."), DirLock::Result::busy);
  first.release();
  EXPECT_EQ(second.acquire("."), DirLock::Result::acquired);
  DirLock third;
  EXPECT_EQ(third.acquire("/nonexistent/dir"), DirLock::Result::failed);
  EXPECT_EQ(third.os_error(), ENOENT);
  spit("plain.txt", "x");
  EXPECT_EQ(third.acquire("plain.txt"), DirLock::Result::failed);
  EXPECT_EQ(third.os_error(), ENOTDIR);
  // The lock is the directory's own: it leaves no file behind.
  second.release();
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"plain.txt"});
}

}  // namespace
}  // namespace veldora::table
