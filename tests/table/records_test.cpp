// The record operations: field access, positioning with filters and
// indexes, deleted records, pack, sort and creation from a structure table.
#include <algorithm>
#include <map>

#include <random>

#include "base/cp437.h"
#include "table/memory_file_system.h"
#include "table/work_files.h"
#include "table_fixture.h"

namespace veldora::table {
namespace {

using testing::column;
using testing::make_table;
using testing::trimmed;

// Drives the record operations through WorkAreas and Table, mostly on small tables whose order can
// be worked out by hand. The fixture writes CB.DAT for each test, and a test opens it when it
// needs it or makes further tables beside it. The position in an area is shared state: a seek,
// skip, count or append moves it, and the checks that follow depend on where it was left. The last
// test works without the fixture, in a memory file system, and compares a lookup by field value
// with a full scan through 3000 random steps.
const std::vector<FieldDef> kCallbook = {{"CALL", 'C', 10, 0}, {"WAE", 'C', 3, 0}, {"LOCNEU", 'C', 6, 0}};

class RecordsTest : public testing::TempDir {
 protected:
  WorkAreas db;
  void SetUp() override {
    TempDir::SetUp();
    // Record numbers follow this list, from 1 for OH2BH to 6 for SM5XYZ. Tests go to records by
    // these numbers and expect end-of-file at 7, so a row added or moved here changes their
    // results.
    make_table(db, "CB.DAT", kCallbook,
               {{"OH2BH", "OH", "KP20LE"},
                {"DL1ABC", "DL", "JO31AA"},
                {"G4ABC", "G", "IO91AA"},
                {"DL7AA", "DL", "JO62QM"},
                {"DK0XX", "DL", "JN58TD"},
                {"SM5XYZ", "SM", "JO89AA"}});
  }
};

TEST_F(RecordsTest, FieldsAreFoundByNameWithoutRegardToCase) {
  db.use("CB.DAT");
  // The name is matched without its case or outer blanks, but the value keeps its padding: five
  // letters and five blanks fill the ten bytes of CALL.
  EXPECT_EQ(db.text("call"), "OH2BH     ");
  EXPECT_EQ(db.text(" Call "), "OH2BH     ");
  EXPECT_EQ(db.text("LocNeu"), "KP20LE");
  // The report takes its routine and line from here, so both are set before the call that fails.
  db.where.routine = "CB_LESE_SA";
  db.where.line = 12;
  try {
    db.text("QRV6");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(report_line(e.report()), "Proc CB_LESE_SA line 12, undefined identifier QRV6");
  }
  EXPECT_THROW(db.number("CALL"), Error) << "type mismatch";
}

TEST_F(RecordsTest, ValuesAreStoredInTheirDbaseForms) {
  auto t = Table::create(db.fs(), "V.DAT",
                         {{"NAME", 'C', 6, 0}, {"DIST", 'N', 7, 2}, {"CNT", 'N', 3, 0}, {"DATUM", 'D', 8, 0},
                          {"QSL", 'L', 1, 0}},
                         db.site);
  t->append_blank();
  EXPECT_EQ(t->number("DIST"), 0) << "blank number reads 0";
  EXPECT_TRUE(t->date("DATUM").empty());
  EXPECT_FALSE(t->logical("QSL"));
  t->replace("NAME", cp437("MÜLLER-LÜDENSCHEID"));
  // Two decimals round -12.345 to -12.35, set to the right in seven bytes with one leading blank.
  t->replace("DIST", -12.345);
  t->replace("CNT", 42);
  t->replace("DATUM", *Date::from_ymd(1961, 7, 4));
  t->replace("QSL", true);
  EXPECT_EQ(t->text("NAME"), cp437("MÜLLER")) << "cut to the field, bytes as given";
  EXPECT_EQ(t->text("DIST"), " -12.35");
  EXPECT_EQ(t->text("CNT"), " 42");
  EXPECT_EQ(t->text("DATUM"), "19610704");
  EXPECT_EQ(t->text("QSL"), "T");
  EXPECT_DOUBLE_EQ(t->number("DIST"), -12.35);
  EXPECT_EQ(t->date("DATUM"), *Date::from_ymd(1961, 7, 4));
  t->replace("NAME", "AB");
  EXPECT_EQ(t->text("NAME"), "AB    ");
  t->replace("DATUM", Date());
  EXPECT_EQ(t->text("DATUM"), "        ");
  t->replace("DIST", -0.001);
  EXPECT_EQ(t->text("DIST"), "   0.00") << "no negative zero";
  try {
    // 1000 needs four digits and CNT holds three. The error must come before the field is touched,
    // since 42 is expected to be still there.
    t->replace("CNT", 1000);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.report().text, "field numeric overflow");
  }
  EXPECT_EQ(t->text("CNT"), " 42") << "an overflow leaves the field as it was";
  t->go_to(2);  // end-of-file: every field empty, changes do nothing
  EXPECT_TRUE(t->eof());
  t->replace("NAME", "X");
  EXPECT_EQ(t->text("NAME"), "      ");
  EXPECT_EQ(t->number("CNT"), 0);
  EXPECT_EQ(t->reccount(), 1u);
  t->close();
}

TEST_F(RecordsTest, SeekComparesOverTheLengthOfTheSearchValue) {
  db.use("CB.DAT");
  db.build_index("call", "CALL.IDX");
  // The comparison runs over the shorter of value and key. "DL7" compares three bytes; "DL1ABCD"
  // fails at its seventh, where the key has a blank; the empty value compares nothing and so finds
  // DK0XX, the first key in order. "DM" would fall between DL7AA and G4ABC, but a miss goes to
  // end-of-file and not to the next greater key.
  struct Case {
    const char* value;
    bool found;
    const char* call;  // "" = end-of-file
  } cases[] = {
      {"DL", true, "DL1ABC"},       {"DL7", true, "DL7AA"},      {"D", true, "DK0XX"},
      {"DM", false, ""},            {"ZZ", false, ""},           {"", true, "DK0XX"},
      {"dl", false, ""},            {"DL1ABC    ", true, "DL1ABC"}, {"DL1ABCD", false, ""},
      {"DL1ABC     X", true, "DL1ABC"},  // longer than the key: compared over the key
  };
  for (const auto& c : cases) {
    EXPECT_EQ(db.seek(c.value), c.found) << c.value;
    EXPECT_EQ(db.found(), c.found) << c.value;
    EXPECT_EQ(db.eof(), !c.found) << c.value;
    EXPECT_EQ(trimmed(db.text("CALL")), c.call) << c.value;
    if (!c.found) {
      EXPECT_EQ(db.recno(), 7u) << "end-of-file is the record count + 1";
      EXPECT_EQ(db.text("WAE"), "   ");
    }
  }
  // The filter is applied after the key is found.
  db.set_filter([](const Table& t) { return t.text("CALL") != "DL1ABC    "; });
  // The hidden DL1ABC is passed over for the next key that still begins with DL. With both DL
  // records hidden, as below, the search ends with the matching keys and does not run on to G4ABC.
  EXPECT_TRUE(db.seek("DL"));
  EXPECT_EQ(trimmed(db.text("CALL")), "DL7AA");
  db.set_filter([](const Table& t) { return t.text("WAE") != "DL "; });
  EXPECT_FALSE(db.seek("DL"));
  EXPECT_TRUE(db.eof());
  db.set_filter(nullptr);
  db.close();
  db.use("CB.DAT");
  EXPECT_THROW(db.seek("DL"), Error) << "no controlling index";
}

// Every movement against the model of a filtered list in controlling order.
TEST_F(RecordsTest, FiltersGovernTopBottomSkipAndCount) {
  struct Case {
    const char* what;
    std::function<bool(const std::string& call, const std::string& wae)> pass;
  } cases[] = {
      {"no filter", nullptr},
      {"DL only", [](auto&, auto& w) { return w == "DL "; }},
      {"nothing", [](auto&, auto&) { return false; }},
      {"one record", [](auto& c, auto&) { return c == "G4ABC     "; }},
      {"not the first nor the last", [](auto& c, auto&) { return c != "OH2BH     " && c != "SM5XYZ    "; }},
  };
  for (bool indexed : {false, true}) {
    db.use("CB.DAT");
    if (indexed) db.build_index("LOCNEU", "LOC.IDX");
    // Collected with no filter set. The second pass depends on close having dropped the last
    // case's filter, which would leave four records instead of six. For "DL only" the expected
    // numbers are 2, 4, 5 by record number and 5, 2, 4 by LOCNEU.
    std::vector<std::pair<std::string, std::uint32_t>> order;  // (call, recno) in controlling order
    for (db.go_top(); !db.eof(); db.skip(1)) order.emplace_back(db.text("CALL"), db.recno());
    ASSERT_EQ(order.size(), 6u);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (indexed ? ", by index" : ", by record number"));
      std::vector<std::uint32_t> want;
      db.set_filter(nullptr);
      for (auto& [call, r] : order) {
        db.go_to(r);
        if (!c.pass || c.pass(db.text("CALL"), db.text("WAE"))) want.push_back(r);
      }
      if (c.pass) {
        auto pass = c.pass;
        db.set_filter([pass](const Table& t) { return pass(t.text("CALL"), t.text("WAE")); });
      } else {
        db.set_filter(nullptr);
      }
      std::vector<std::uint32_t> forward, backward;
      for (db.go_top(); !db.eof(); db.skip(1)) forward.push_back(db.recno());
      EXPECT_EQ(forward, want);
      EXPECT_EQ(db.recno(), 7u);
      // A skip back from the first passing record stays on it and sets bof, which ends the loop
      // before that record is pushed twice. When nothing passes, go_bottom is already at
      // end-of-file and the loop body never runs.
      for (db.go_bottom(); !db.eof() && !db.bof(); db.skip(-1)) backward.push_back(db.recno());
      std::reverse(backward.begin(), backward.end());
      EXPECT_EQ(backward, want);
      if (!want.empty()) {
        EXPECT_EQ(db.recno(), want.front()) << "before the first record it stays on it";
        EXPECT_TRUE(db.bof());
        EXPECT_FALSE(db.eof());
        db.go_bottom();
        // Skipping too far stops at end-of-file and is not remembered: a single step back reaches
        // the last passing record.
        db.skip(5);
        EXPECT_TRUE(db.eof());
        db.skip(-1);
        EXPECT_EQ(db.recno(), want.back()) << "back from end-of-file to the last";
      } else {
        EXPECT_TRUE(db.eof());
        EXPECT_EQ(db.text("CALL"), std::string(10, ' '));
      }
      EXPECT_EQ(db.count(), want.size());
      EXPECT_TRUE(db.eof()) << "count ends at end-of-file";
      db.go_to(3);  // regardless of the filter
      EXPECT_EQ(db.recno(), 3u);
      EXPECT_FALSE(db.eof());
    }
    db.close();
  }
}

TEST_F(RecordsTest, SettingAFilterDoesNotMove) {
  db.use("CB.DAT");
  db.go_to(2);
  // Record 2 has DL and fails this filter, yet stays current until the next movement applies it.
  db.set_filter([](const Table& t) { return t.text("WAE") == "SM "; });
  EXPECT_EQ(db.recno(), 2u);
  db.go_top();
  EXPECT_EQ(db.recno(), 6u);
}

TEST_F(RecordsTest, DeletedRecordsStayVisibleUntilPack) {
  // In index order the calls A to J stand at records 2, 4, 6, 8, 10, 9, 7, 5, 3, 1. Deleting 2, 5
  // and 9 therefore takes out A, H and F, which lie apart in both orders.
  make_table(db, "TEN.DAT", {{"N", 'N', 2, 0}, {"CALL", 'C', 6, 0}},
             {{"1", "J"}, {"2", "A"}, {"3", "I"}, {"4", "B"}, {"5", "H"}, {"6", "C"}, {"7", "G"}, {"8", "D"},
              {"9", "F"}, {"10", "E"}});
  db.use("TEN.DAT");
  db.build_index("CALL", "TEN.IDX");
  for (std::uint32_t r : {2u, 5u, 9u}) {
    db.go_to(r);
    db.mark_deleted();
    EXPECT_TRUE(db.deleted());
  }
  EXPECT_EQ(db.count(), 10u);
  EXPECT_TRUE(db.seek("H"));
  EXPECT_TRUE(db.deleted());
  EXPECT_EQ(column(db, "CALL").size(), 10u);
  // Sorted before the pack, so the copy still holds all ten records with their deletion marks;
  // record 2 is checked at the end.
  db.sort_to("SORTED.DAT", {"N"});
  db.pack();
  EXPECT_EQ(db.reccount(), 7u);
  EXPECT_EQ(trimmed(db.text("CALL")), "B") << "after pack: the first record in index order";
  std::vector<std::string> by_recno;
  for (std::uint32_t r = 1; r <= 7; ++r) {
    db.go_to(r);
    by_recno.push_back(trimmed(db.text("N")));
    EXPECT_FALSE(db.deleted());
  }
  EXPECT_EQ(by_recno, (std::vector<std::string>{"1", "3", "4", "6", "7", "8", "10"}));
  EXPECT_EQ(column(db, "CALL"), (std::vector<std::string>{"B", "C", "D", "E", "G", "I", "J"}));
  // The pack must renew the index as well as the records: H has no entry left, and E has moved
  // from record 10 to 7.
  EXPECT_FALSE(db.seek("H"));
  ASSERT_TRUE(db.seek("E"));
  EXPECT_EQ(db.recno(), 7u);
  db.close();
  db.use("TEN.DAT", {"TEN.IDX"});
  EXPECT_EQ(column(db, "CALL"), (std::vector<std::string>{"B", "C", "D", "E", "G", "I", "J"}));
  db.use("SORTED.DAT");
  EXPECT_EQ(db.reccount(), 10u) << "the sort took the deleted records too";
  db.go_to(2);
  EXPECT_TRUE(db.deleted());
}

TEST_F(RecordsTest, IndexOrderIsByteWiseByDateAndByValue) {
  make_table(db, "S.DAT", {{"WAE", 'C', 4, 0}, {"CALL", 'C', 6, 0}, {"DATUM", 'D', 8, 0}, {"DIST", 'N', 6, 1}},
             {{"IS", "A1", "19900101", "10"},
              {"I", "Z9", "", "-5"},
              {"I", "A1", "19891231", "3.5"},
              {"IS", "9A", "20000229", "-12.5"},
              {"", "X", "19610101", "0"}});
  // Joined keys use whole fields, so "I   Z9" comes before "IS  9A" because a blank sorts below S.
  // Numbers need an order of their own: as padded text, "   3.5" would come before "  -5.0".
  struct Case {
    const char* key;
    std::vector<std::string> calls;
  } cases[] = {
      {"wae+call", {"X", "A1", "Z9", "9A", "A1"}},  // blank, then "I   " before "IS  " whatever the call
      {"call", {"9A", "A1", "A1", "X", "Z9"}},      // digits before letters
      {"datum", {"Z9", "X", "A1", "A1", "9A"}},     // empty date first, then by date
      {"dist", {"9A", "Z9", "X", "A1", "A1"}},      // by value, negatives first
  };
  db.use("S.DAT");
  for (const auto& c : cases) {
    db.build_index(c.key, "S.IDX");
    EXPECT_EQ(column(db, "CALL"), c.calls) << c.key;
  }
  db.build_index("dist", "S.IDX");
  EXPECT_TRUE(db.table()->seek(-5.0));
  EXPECT_EQ(trimmed(db.text("CALL")), "Z9");
  db.build_index("datum", "S.IDX");
  // A string is compared with the date's digits, so the year alone finds 19891231.
  EXPECT_TRUE(db.seek("1989"));
  EXPECT_EQ(trimmed(db.text("CALL")), "A1");
  EXPECT_TRUE(db.table()->seek(*Date::from_ymd(2000, 2, 29)));
  EXPECT_EQ(trimmed(db.text("CALL")), "9A");
}

TEST_F(RecordsTest, AnAppendWithValuesIsOneRecordWithItsKeysOrNothing) {
  db.use("CB.DAT");
  db.build_index("CALL", "CALL.IDX");
  // A known place to start from, so that the refused append can be seen to leave the position
  // alone. CALL is valid and comes first; the wrong WAE after it must still keep CALL out of both
  // table and index.
  db.go_to(3);
  Table& t = *db.table();
  // A value of the wrong type stops the append before anything is written.
  EXPECT_THROW(t.append({{"CALL", "XX1XX"}, {"WAE", 5}}), Error);
  EXPECT_EQ(t.reccount(), 6u);
  EXPECT_EQ(t.recno(), 3u);
  EXPECT_FALSE(db.seek("XX1XX"));

  t.append({{"CALL", "AA1AA"}, {"WAE", "OH"}});
  EXPECT_EQ(t.reccount(), 7u);
  EXPECT_EQ(t.recno(), 7u);
  db.close();
  // Opened again with the index, so the new key must have reached the index file and not just
  // memory.
  db.use("CB.DAT", {"CALL.IDX"});
  ASSERT_TRUE(db.seek("AA1AA"));
  EXPECT_EQ(db.recno(), 7u);
  EXPECT_EQ(db.text("WAE"), "OH ");
  db.go_top();
  EXPECT_EQ(db.text("CALL"), "AA1AA     ");
}

TEST_F(RecordsTest, SortWritesANewTableInKeyOrder) {
  make_table(db, "STAT.TMP", {{"CALL", 'C', 6, 0}, {"WAE", 'C', 3, 0}, {"DATUM", 'D', 8, 0}, {"DIST", 'N', 5, 0}},
             {{"B", "DL", "19900102", "700"},
              {"A", "OH", "19900101", "300"},
              {"C", "DL", "19900101", "900"},
              {"A", "DL", "19900101", "501"},
              {"B", "DL", "19900101", "50"},
              {"A", "DL", "19900101", "800"}});
  db.use("STAT.TMP");
  // Any record but the first or last would do: the sort reads the whole table and must then come
  // back here.
  db.go_to(4);
  db.sort_to("stat.dat", {"datum", "wae", "call"});
  EXPECT_EQ(db.recno(), 4u) << "the current table stays where it was";
  EXPECT_EQ(db.table()->name(), "STAT.TMP");
  // The sort takes only what the filter passes: 300 and 50 drop out. By CALL, A gives 501 and 800
  // in reading order, then B 700 and C 900. The filter is cleared again before BYDIST.DAT, which
  // expects all six.
  db.set_filter([](const Table& t) { return t.number("DIST") >= 500; });
  db.sort_to("STAT_KON.DAT", {"CALL"});
  db.set_filter(nullptr);
  db.sort_to("BYDIST.DAT", {"DIST"});
  db.close();

  db.use("STAT.DAT");
  std::vector<std::string> got;
  for (db.go_top(); !db.eof(); db.skip(1)) got.push_back(trimmed(db.text("WAE")) + trimmed(db.text("CALL")));
  // Equal keys (DLA twice) keep their order of reading.
  EXPECT_EQ(got, (std::vector<std::string>{"DLA", "DLA", "DLB", "DLC", "OHA", "DLB"}));
  db.go_to(1);
  EXPECT_EQ(db.number("DIST"), 501);
  db.use("STAT_KON.DAT");
  EXPECT_EQ(column(db, "DIST"), (std::vector<std::string>{"501", "800", "700", "900"}));
  db.use("BYDIST.DAT");
  EXPECT_EQ(column(db, "DIST"), (std::vector<std::string>{"50", "300", "501", "700", "800", "900"}));
  EXPECT_THROW(db.sort_to("BYDIST.DAT", {"DIST"}), Error) << "not into itself";
  EXPECT_THROW(db.sort_to("X.DAT", {"NOPE"}), Error);
}

TEST_F(RecordsTest, TablesAreCreatedFromAStructureTable) {
  db.create_structure("TEMP.DAT");
  struct Row {
    const char* name;
    const char* type;
    int len, dec;
  } rows[] = {{"wae", "C", 5, 0}, {"CALL", "c", 10, 0}, {"DATUM", "D", 8, 0}, {"DIST", "N", 5, 0}, {"QSL", "L", 1, 0}};
  // Each call adds one row describing one field. Names and types given in small letters come out
  // as capitals in the created table.
  for (const auto& r : rows) EXPECT_TRUE(add_field_definition(db, r.name, r.type, r.len, r.dec));
  db.create_from("STAT.TMP", "TEMP.DAT");
  ASSERT_NE(db.table(), nullptr);
  EXPECT_EQ(db.table()->name(), "STAT.TMP");
  const std::vector<FieldDef> want = {{"WAE", 'C', 5, 0}, {"CALL", 'C', 10, 0}, {"DATUM", 'D', 8, 0},
                                      {"DIST", 'N', 5, 0}, {"QSL", 'L', 1, 0}};
  EXPECT_EQ(db.table()->fields(), want);
  EXPECT_EQ(db.reccount(), 0u);
  const Where where{"CREATE_STA", 0, {}};
  // The new table has taken the structure table's place in the area, so TEMP.DAT can be deleted
  // and its name used again below.
  EXPECT_TRUE(delete_work_file("TEMP.DAT", Site{&where}));

  db.create_structure("TEMP.DAT");
  add_field_definition(db, "X", "Q", 5, 0);
  EXPECT_THROW(db.create_from("BAD.DAT", "TEMP.DAT"), Error) << "an unknown field type";
  EXPECT_FALSE(file_exists("BAD.DAT"));
}

TEST_F(RecordsTest, AnEmptyAreaDoesNothing) {
  // With no table in the area, changes and movements are silently ignored, recno is 0 and text is
  // empty, there being no field width to pad to. Building an index is refused with an error
  // instead.
  db.select(2);
  db.append_blank();
  db.replace("CALL", "X");
  db.skip(1);
  db.go_top();
  db.pack();
  EXPECT_FALSE(db.seek("DL"));
  EXPECT_TRUE(db.eof());
  EXPECT_EQ(db.recno(), 0u);
  EXPECT_EQ(db.count(), 0u);
  EXPECT_EQ(db.text("CALL"), "");
  try {
    db.build_index("CALL", "X.IDX");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.report().cls, ErrorClass::data);
    EXPECT_EQ(e.report().text, "database required");
  }
}

TEST_F(RecordsTest, AreasHoldOneTableEach) {
  make_table(db, "QSO.DAT", {{"CALL", 'C', 10, 0}}, {{"X1"}});
  db.select(1);
  db.use("CB.DAT");
  db.go_to(3);
  db.select(2);
  db.use("QSO.DAT");
  EXPECT_EQ(trimmed(db.text("CALL")), "X1");
  // The name is compared without regard to case across areas, so CB.DAT, open in area 1, is
  // recognised.
  EXPECT_THROW(db.use("cb.dat"), Error) << "one file in two areas";
  db.select(1);
  EXPECT_EQ(trimmed(db.text("CALL")), "G4ABC") << "area 1 kept its position";
  // Closing from an area without a table shows that close_all reaches the others and selects area
  // 1 again.
  db.select(3);
  db.close_all();
  EXPECT_EQ(db.selected(), 1);
  EXPECT_EQ(db.table(1), nullptr);
  EXPECT_EQ(db.table(2), nullptr);
}

}  // namespace
}  // namespace veldora::table

namespace veldora::table {
namespace {

// The lookup of a field's bytes in a table without index answers as a scan
// of every record would, through appends, changes of the field, deletes and
// packs, and across closing and opening the table again.
TEST(RecordsWith, AnswersAsAScanWouldThroughEveryChange) {
  MemoryFileSystem disk;
  WorkAreas db(disk);
  Table::create(disk, "Q.DAT", {{"CALL", 'C', 4, 0}, {"N", 'N', 3, 0}}, db.site)->close();
  db.use("Q.DAT");
  // A fixed seed, so a failing step number can be reached again.
  std::mt19937 rng(4);
  // Padded to the four bytes of CALL, because the scan and the lookup both compare the whole
  // field. The bare "AA" at the end matches nothing.
  const char* calls[] = {"AA  ", "BB  ", "CC  ", "DD  ", "EE  "};
  auto scan = [&](const std::string& v) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t r = 1; r <= db.reccount(); ++r) {
      db.go_to(r);
      if (db.text("CALL") == v) out.push_back(r);
    }
    return out;
  };
  for (int step = 0; step < 3000; ++step) {
    const std::uint32_t n = db.reccount();
    const unsigned what = rng() % 100;
    // Of 100 draws about 60 append, 20 replace, 10 delete and 10 reopen. An empty table always
    // appends, since the other branches take a remainder by n.
    if (what < 60 || n == 0) {
      db.table()->append({{"CALL", calls[rng() % 5]}, {"N", static_cast<int>(rng() % 100)}});
    } else if (what < 80) {
      db.go_to(1 + rng() % n);
      // Half the changes leave CALL alone, and these must not disturb the lookup's answer.
      if (rng() % 2)
        db.replace("CALL", calls[rng() % 5]);
      else
        db.replace("N", 7);
    } else if (what < 90) {
      db.go_to(1 + rng() % n);
      // Removing a record renumbers those behind it, so remembered record numbers have to follow.
      db.delete_and_pack();
    } else {
      db.close();
      db.use("Q.DAT");
    }
    // Checking each seventh step lets several changes pile up between lookups. The scan lists
    // record numbers upwards, so the lookup must give the same order. The scan also moves the
    // position, which does no harm because replaces and deletes go to their own record first.
    if (step % 7 == 0) {
      const std::string v = calls[rng() % 5];
      ASSERT_EQ(db.table()->records_with(db.table()->field("CALL"), v), scan(v)) << "step " << step;
    }
  }
  EXPECT_TRUE(db.table()->records_with(db.table()->field("CALL"), "AA").empty()) << "the field's whole width";
}

}  // namespace
}  // namespace veldora::table
