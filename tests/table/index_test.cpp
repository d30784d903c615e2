// Indexes: the in-memory order against a model, maintenance through every
// change of the table, and index files that are stale, damaged or foreign.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "interop.h"
#include "table/hash.h"
#include "table/index.h"
#include "table/index_file.h"
#include "table/key.h"
#include "table/key_sort.h"
#include "table/little_endian.h"
#include "table_fixture.h"

namespace veldora::table {
namespace {

using testing::column;
using testing::make_table;
using testing::slurp;
using testing::spit;
using testing::trimmed;

using Model = std::set<std::pair<std::string, std::uint32_t>>;

std::vector<std::pair<std::string, std::uint32_t>> walk(const Index& ix) {
  std::vector<std::pair<std::string, std::uint32_t>> out;
  for (auto p = ix.begin(); p != ix.end(); p = ix.next(p)) out.emplace_back(std::string(ix.entry(p), ix.key_len()), ix.recno(p));
  return out;
}

// Random inserts, erases and lookups, with few distinct keys (many
// duplicates) and with long keys (small blocks, many splits), on an empty
// index and on one that starts from entries taken in one piece (as loaded
// from a file), which the changes then break up.
TEST(IndexModel, FollowsAnOrderedSetOfKeyAndRecord) {
  for (std::size_t adopted : {0u, 5000u})
  for (std::size_t key_len : {2u, 200u}) {
    SCOPED_TRACE(key_len);
    SCOPED_TRACE(adopted);
    std::mt19937 rng(7);
    Index ix(key_len);
    Model model;
    auto random_key = [&] {
      std::string k(key_len, ' ');
      k[0] = static_cast<char>('A' + rng() % 6);
      k[1] = static_cast<char>('0' + rng() % 4);
      return k;
    };
    std::uint32_t next_recno = 1;
    for (; next_recno <= adopted; ++next_recno) model.emplace(random_key(), next_recno);
    if (adopted) {
      RecordBuffer entries;
      ASSERT_TRUE(entries.reserve(adopted * ix.entry_len()));
      char* at = entries.data();
      for (const auto& [k, r] : model) {
        std::memcpy(at, k.data(), key_len);
        Index::put_recno(at + key_len, r);
        at += ix.entry_len();
      }
      ix.adopt(std::move(entries), adopted);
      ASSERT_EQ(walk(ix), std::vector(model.begin(), model.end()));
    }
    for (int step = 0; step < 20000; ++step) {
      int op = static_cast<int>(rng() % 10);
      if (op < 6 || model.empty()) {
        std::string k = random_key();
        ix.insert(k.data(), next_recno);
        model.emplace(k, next_recno++);
      } else if (op < 9) {
        auto it = model.begin();
        std::advance(it, rng() % model.size());
        ASSERT_TRUE(ix.erase(it->first.data(), it->second));
        model.erase(it);
      } else {
        std::string k = random_key();
        EXPECT_FALSE(ix.erase(k.data(), next_recno + 5)) << "no such entry";
        // lower_bound over the first byte only, like a seek for one letter
        auto want = std::find_if(model.begin(), model.end(), [&](auto& e) { return e.first[0] >= k[0]; });
        auto p = ix.lower_bound(k.data(), 1);
        if (want == model.end()) {
          EXPECT_EQ(p, ix.end());
        } else {
          ASSERT_NE(p, ix.end());
          EXPECT_EQ(ix.recno(p), want->second);
        }
      }
      ASSERT_EQ(ix.size(), model.size());
      if (step % 1000 == 0) {
        ASSERT_EQ(walk(ix), std::vector(model.begin(), model.end()));
        std::vector<std::uint32_t> back;
        for (auto p = ix.last(); p != ix.end(); p = ix.prev(p)) back.push_back(ix.recno(p));
        ASSERT_EQ(back.size(), model.size());
        EXPECT_EQ(back.empty() ? 0 : back.front(), model.empty() ? 0 : model.rbegin()->second);
      }
    }
    EXPECT_EQ(walk(ix), std::vector(model.begin(), model.end()));
  }
}

// Changes spread over a big index taken in one piece break it into so
// many pieces that every entry moves into blocks of its own: the order
// holds through that, for inserts and erases alike.
TEST(IndexModel, ManyChangesAfterOpeningMoveEveryEntryIntoBlocks) {
  const std::size_t key_len = 200, n = 60000;  // 15 entries of a block's fill
  Index ix(key_len);
  std::vector<std::pair<std::string, std::uint32_t>> model;
  auto key = [&](std::size_t i) {
    std::string k(key_len, ' ');
    std::snprintf(k.data(), key_len, "%08zu", i);
    k[8] = ' ';
    return k;
  };
  RecordBuffer entries;
  ASSERT_TRUE(entries.reserve(n * ix.entry_len()));
  for (std::size_t i = 0; i < n; ++i) {
    model.emplace_back(key(2 * i), static_cast<std::uint32_t>(i + 1));
    std::memcpy(entries.data() + i * ix.entry_len(), model.back().first.data(), key_len);
    Index::put_recno(entries.data() + i * ix.entry_len() + key_len, static_cast<std::uint32_t>(i + 1));
  }
  ix.adopt(std::move(entries), n);
  std::uint32_t next = n + 1;
  for (std::size_t i = 0; i < n; i += 11) {
    if (i % 2) {
      ASSERT_TRUE(ix.erase(model[i].first.data(), model[i].second));
      model[i].second = 0;
    } else {
      const std::string k = key(2 * i + 1);
      ix.insert(k.data(), next);
      model.emplace_back(k, next++);
    }
  }
  std::erase_if(model, [](const auto& e) { return e.second == 0; });
  std::sort(model.begin(), model.end());
  EXPECT_EQ(walk(ix), model);
}

class IndexTest : public testing::TempDir {
 protected:
  WorkAreas db;
  const std::vector<FieldDef> fields = {{"CALL", 'C', 4, 0}, {"WAE", 'C', 2, 0}};

  // The calls in the order of the controlling index.
  std::vector<std::string> calls() { return column(db, "CALL"); }
};

// Random appends, replaces, delete marks and packs on a table with two
// indexes; after each step the controlling order matches the model, and
// after reopening, so does the second index.
TEST_F(IndexTest, EveryOpenIndexFollowsAppendReplaceAndPack) {
  make_table(db, "T.DAT", fields, {});
  db.use("T.DAT");
  db.build_index("WAE+CALL", "WC.IDX");
  db.build_index("CALL", "C.IDX");
  db.use("T.DAT", {"C.IDX", "WC.IDX"});
  std::mt19937 rng(11);
  std::vector<std::pair<std::string, std::string>> rows;  // (call, wae) by record number
  std::vector<bool> deleted;
  auto letters = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('A' + rng() % 3);
    return s;
  };
  auto model_order = [&](bool by_wae) {
    Model m;
    for (std::uint32_t r = 0; r < rows.size(); ++r)
      m.emplace(by_wae ? rows[r].second + rows[r].first : rows[r].first, r + 1);
    std::vector<std::string> out;
    for (auto& [k, r] : m) out.push_back(trimmed(rows[r - 1].first));
    return out;
  };
  for (int step = 0; step < 300; ++step) {
    int op = static_cast<int>(rng() % 10);
    if (op < 4 || rows.empty()) {
      db.append_blank();
      std::string c = letters(3) + " ", w = letters(1) + " ";
      db.replace("CALL", c);
      db.replace("WAE", w);
      rows.emplace_back(c, w);
      deleted.push_back(false);
    } else if (op < 8) {
      std::uint32_t r = 1 + rng() % rows.size();
      db.go_to(r);
      std::string v = letters(op == 7 ? 1 : 3) + " ";
      if (op == 7) {
        db.replace("WAE", v);
        rows[r - 1].second = v;
      } else {
        db.replace("CALL", v);
        rows[r - 1].first = v;
      }
    } else if (op == 8) {
      std::uint32_t r = 1 + rng() % rows.size();
      db.go_to(r);
      db.mark_deleted();
      deleted[r - 1] = true;
    } else {
      db.pack();
      std::vector<std::pair<std::string, std::string>> kept;
      for (std::size_t i = 0; i < rows.size(); ++i)
        if (!deleted[i]) kept.push_back(rows[i]);
      rows = kept;
      deleted.assign(rows.size(), false);
    }
    ASSERT_EQ(calls(), model_order(false)) << "step " << step;
    if (step % 50 == 49) {
      db.use("T.DAT", {"WC.IDX", "C.IDX"});
      ASSERT_EQ(calls(), model_order(true)) << "step " << step;
      db.use("T.DAT", {"C.IDX", "WC.IDX"});
    }
  }
}

TEST_F(IndexTest, AnIndexLeftStaleIsRebuiltSilently) {
  make_table(db, "T.DAT", fields, {{"CCC", "A"}, {"AAA", "B"}});
  db.use("T.DAT");
  db.build_index("call", "C.IDX");
  db.close();
  const std::string built = slurp("C.IDX");

  // Changed without its index, as the locator update does.
  db.use("T.DAT");
  db.append_blank();
  db.replace("CALL", "BBB");
  db.go_to(1);
  db.replace("CALL", "DDD");
  db.close();
  EXPECT_EQ(slurp("C.IDX"), built);
  db.use("T.DAT", {"C.IDX"});
  EXPECT_EQ(calls(), (std::vector<std::string>{"AAA", "BBB", "DDD"}));
  db.close();
  EXPECT_NE(slurp("C.IDX"), built) << "the rebuilt index is written at close";

  // A crash: the index lives in memory and the table is written through,
  // so the file of a killed program is stale. The same size and count, only
  // the key bytes differ.
  auto t = Table::open(db.fs(), "T.DAT", db.site).table;
  ASSERT_TRUE(t);
  ASSERT_FALSE(t->open_index({"C.IDX"}));
  t->go_to(2);
  t->replace("CALL", "ZZZ");
  t.reset();  // killed: no close
  db.use("T.DAT", {"C.IDX"});
  EXPECT_EQ(calls(), (std::vector<std::string>{"BBB", "DDD", "ZZZ"}));
}

TEST_F(IndexTest, DamagedOrForeignIndexFilesAreRebuiltFromTheirKey) {
  make_table(db, "T.DAT", fields, {{"CCC", "A"}, {"AAA", "B"}, {"BBB", "A"}});
  db.use("T.DAT");
  db.build_index("call", "C.IDX");
  db.close();
  const std::string good = slurp("C.IDX");
  // The layout before: the same header with 0x02 after the magic, the
  // entries, no tail; its own header hash over bytes 0-47 and the key.
  std::string v2 = good.substr(0, 56 + 4 + 3 * 8);
  v2[7] = 0x02;
  Hash64 h(0x1DE);
  h.add(v2.data(), 48);
  h.add(v2.data() + 56, 4);
  put_le<std::uint64_t>(v2.data() + 48, h.value());
  std::string ndx(512, '\0');
  std::memcpy(ndx.data() + 24, "CALL", 4);  // where a dBASE index keeps its expression
  struct Case {
    const char* what;
    std::string bytes;
    std::string key;  // given by the caller
    bool rebuilt;     // else "index file corrupted"
  } cases[] = {
      {"empty", "", "call", true},
      {"cut in the entries", good.substr(0, good.size() - 3), "", true},
      {"an entry byte changed", good.substr(0, good.size() - 1) + "\x7f", "", true},
      {"header byte changed, key known", "X" + good.substr(1), "CALL", true},
      {"another key than the caller's", good, "wae+call", true},
      {"a dBASE index", ndx, "", true},
      {"ours, of the layout before the tail", v2, "", true},
      {"garbage", std::string(300, '\xEE'), "", false},
      {"empty, key unknown", "", "", false},
  };
  for (const auto& c : cases) {
    spit("C.IDX", c.bytes);
    try {
      db.use("T.DAT", {{"C.IDX", c.key}});
      EXPECT_TRUE(c.rebuilt) << c.what;
      std::vector<std::string> want = c.key == "wae+call" ? std::vector<std::string>{"BBB", "CCC", "AAA"}
                                                          : std::vector<std::string>{"AAA", "BBB", "CCC"};
      EXPECT_EQ(calls(), want) << c.what;
      db.close();
      EXPECT_FALSE(file_exists("C.IDX.new"));
      db.use("T.DAT", {"C.IDX"});  // now readable as ours
      EXPECT_EQ(calls(), want) << c.what;
    } catch (const Error& e) {
      EXPECT_FALSE(c.rebuilt) << c.what << ": " << e.what();
      EXPECT_EQ(e.report().text, "index file corrupted");
      EXPECT_EQ(e.report().name, "C.IDX");
    }
    db.close();
  }
  // An index of a table with other fields names a field this one lacks.
  make_table(db, "O.DAT", {{"LOCNEU", 'C', 6, 0}}, {});
  db.use("O.DAT");
  db.build_index("locneu", "L.IDX");
  db.close();
  try {
    db.use("T.DAT", {"L.IDX"});
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.report().text, "undefined identifier");
    EXPECT_EQ(e.report().name, "LOCNEU");
  }
}

// Several indexes built in one pass over a table big enough that they are
// sorted side by side: each holds every record once in its own order, and
// reopens from its file as it was built.
TEST_F(IndexTest, IndexesBuiltTogetherEachKeepTheirOrder) {
  const std::uint32_t n = 70000;
  {
    auto t = Table::create(db.fs(), "T.DAT", fields, db.site);
    std::mt19937 rng(5);
    for (std::uint32_t i = 0; i < n; ++i) {
      std::string c(4, ' '), w(2, ' ');
      for (char& ch : c) ch = static_cast<char>('A' + rng() % 26);
      w[0] = static_cast<char>('A' + rng() % 3);
      t->append({{"CALL", c}, {"WAE", w}});
    }
    t->close();
  }
  db.use("T.DAT");
  db.build_indexes({{"C.IDX", "CALL"}, {"WC.IDX", "WAE+CALL"}, {"W.IDX", "WAE"}});
  for (const char* order : {"C.IDX", "WC.IDX", "W.IDX"}) {
    SCOPED_TRACE(order);
    // All three opened together (they are then read side by side), this one controlling.
    auto key_of = [](const std::string& f) { return f == "C.IDX" ? "CALL" : f == "WC.IDX" ? "WAE+CALL" : "WAE"; };
    std::vector<IndexFile> open{{order, key_of(order)}};
    for (const char* other : {"C.IDX", "WC.IDX", "W.IDX"})
      if (std::string(other) != order) open.emplace_back(other, key_of(other));
    const std::string before = slurp("WC.IDX");
    db.use("T.DAT", open);
    const std::string key = std::string(order) == "C.IDX" ? "CALL" : "WAE";
    std::string prev_key, prev_call;
    std::uint32_t prev_recno = 0, count = 0;
    std::vector<bool> seen(n + 1);
    for (db.go_top(); !db.eof(); db.skip(1)) {
      std::string k = std::string(order) == "WC.IDX" ? db.text("WAE") + db.text("CALL") : db.text(key);
      ASSERT_TRUE(prev_key < k || (prev_key == k && prev_recno < db.recno())) << count;
      ASSERT_FALSE(seen[db.recno()]);
      seen[db.recno()] = true;
      prev_key = k;
      prev_recno = db.recno();
      ++count;
    }
    EXPECT_EQ(count, n);
    db.close();
    EXPECT_EQ(slurp("WC.IDX"), before) << "taken as it was written";
  }
}

// Keys enough to be split by their first two bytes and sorted group by
// group side by side: the order of one stable sort, whatever the groups.
TEST(KeySort, ManyKeysComeInTheOrderOfOneStableSort) {
  struct Case {
    const char* what;
    std::size_t key_len;
    unsigned first_bytes;  // distinct values of the first two bytes (0: any byte)
    unsigned other_bytes;  // distinct values of the rest, from 'A' (0: any byte)
  };
  const Case cases[] = {
      {"one big group and small ones, duplicates", 15, 5, 3},
      {"every key equal", 6, 1, 1},
      {"any bytes, many tiny groups", 6, 0, 0},
      {"three bytes, groups decided by one more", 3, 40, 0},
      {"locator-like, a few big groups", 6, 18, 10},
  };
  const std::size_t n = 300000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937 rng(11);
    std::string keys(n * c.key_len, '\0');
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t b = 0; b < c.key_len; ++b) {
        const unsigned kinds = b < 2 ? c.first_bytes : c.other_bytes;
        // Skewed: the first kind of the first byte is drawn most often.
        const unsigned pick = kinds == 0 ? rng() % 256 : (b == 0 && rng() % 2 ? 0 : rng() % kinds);
        keys[i * c.key_len + b] = static_cast<char>(kinds == 0 ? pick : 'A' + pick);
      }
    }
    std::vector<std::uint32_t> want(n);
    for (std::size_t i = 0; i < n; ++i) want[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(want.begin(), want.end(), [&](std::uint32_t a, std::uint32_t b) {
      return std::memcmp(keys.data() + a * c.key_len, keys.data() + b * c.key_len, c.key_len) < 0;
    });
    EXPECT_TRUE(sort_keys(keys.data(), c.key_len, n) == want);
  }
}

// A key on the first characters of a text field: a seek for a longer value
// compares as many characters as the key holds, whatever the field holds.
TEST_F(IndexTest, AKeyOnTheFirstCharactersOfAField) {
  make_table(db, "S.DAT", {{"SQR", 'C', 6, 0}, {"N", 'N', 3, 0}},
             {{"JO62QM"}, {"IO91"}, {"JN58TD"}, {"JN58AA"}, {"JN59"}});
  db.use("S.DAT");
  db.build_index("left( sqr , 4 )", "S.IDX");
  EXPECT_EQ(db.table()->index_expression(0), "LEFT(SQR,4)");
  EXPECT_EQ(column(db, "SQR"), (std::vector<std::string>{"IO91", "JN58TD", "JN58AA", "JN59", "JO62QM"}));
  for (const char* loc : {"JN58XX", "JN58", "IO91WM", "JO62"}) EXPECT_TRUE(db.seek(loc)) << loc;
  EXPECT_TRUE(db.seek("JN58XX"));
  EXPECT_EQ(db.recno(), 3u);  // the first of the square, in record order
  EXPECT_FALSE(db.seek("JN57TD"));
  db.close();
  // Reopened from its file as it was written.
  const std::string built = slurp("S.IDX");
  db.use("S.DAT", {"S.IDX"});
  EXPECT_TRUE(db.seek("JN59ZZ"));
  db.close();
  EXPECT_EQ(slurp("S.IDX"), built);

  struct Bad {
    const char* expr;
    ErrorClass cls;
  } bad[] = {{"LEFT(SQR,7)", ErrorClass::expression}, {"LEFT(SQR,0)", ErrorClass::expression},
             {"LEFT(N,2)", ErrorClass::expression},   {"LEFT(SQR)", ErrorClass::expression},
             {"LEFT(SQR,4", ErrorClass::expression},  {"LEFT(LOC,4)", ErrorClass::undefined},
             {"SQR(4)", ErrorClass::expression}};
  db.use("S.DAT");
  for (const auto& b : bad) {
    try {
      db.build_index(b.expr, "B.IDX");
      ADD_FAILURE() << b.expr;
    } catch (const Error& e) {
      EXPECT_EQ(e.report().cls, b.cls) << b.expr;
    }
  }
}

// A file whose checksums are right but whose entries name a record the
// table lacks (made on purpose; no accident gets past the hashes) ends in
// "index file corrupted", never in a read outside the table.
TEST_F(IndexTest, AnEntryBeyondTheTableIsReportedNotFollowed) {
  make_table(db, "T.DAT", fields, {{"CCC", "A"}, {"AAA", "B"}});
  const Key key = Key::parse("CALL", make_layout(fields), db.site);
  Index bad(key.length());
  ASSERT_TRUE(bad.append_sorted("AAA ", 2));
  ASSERT_TRUE(bad.append_sorted("CCC ", 77));
  // The file vouches for this very table by the identity of its file.
  TableMark mark;
  mark.count = 2;
  mark.has_identity = true;
  int err = 0;
  ASSERT_EQ(posix_file_system().open("T.DAT", err)->unique_identity(mark.identity), 0);
  mark.taken_at = wall_clock_ns();
  IndexTail tail;
  std::string step;
  ASSERT_EQ(write_index(posix_file_system(), "C.IDX", key, bad, 0, mark, tail, step), 0);
  db.use("T.DAT", {"C.IDX"});
  try {
    db.go_bottom();
    FAIL() << "record " << db.recno();
  } catch (const Error& e) {
    EXPECT_EQ(e.report().text, "index file corrupted");
    EXPECT_EQ(e.report().name, "C.IDX");
  }
  db.close();
}

// A change outside the key leaves the index file in place: only a block
// with the table's new state is appended (no entry is written again), so
// the next opening takes the entries as they are.
TEST_F(IndexTest, AChangeOutsideTheKeyKeepsTheIndexFile) {
  make_table(db, "T.DAT", fields, {{"CCC", "A"}, {"AAA", "B"}});
  db.use("T.DAT");
  db.build_index("call", "C.IDX");
  db.close();
  const std::string before = slurp("C.IDX");
  const auto inode = [] {
    struct stat st {};
    ::stat("C.IDX", &st);
    return st.st_ino;
  };
  const auto first = inode();
  db.use("T.DAT", {"C.IDX"});
  db.go_top();
  db.replace("WAE", "Q");  // not a key field
  db.close();
  const std::string after = slurp("C.IDX");
  EXPECT_EQ(inode(), first) << "not written anew";
  ASSERT_GT(after.size(), before.size());
  EXPECT_LE(after.size() - before.size(), 100u) << "one block of the table's state, no entry";
  EXPECT_EQ(after.substr(0, before.size()), before) << "the entries stay";

  db.use("T.DAT", {"C.IDX"});
  EXPECT_EQ(calls(), (std::vector<std::string>{"AAA", "CCC"}));
  db.close();
  EXPECT_EQ(slurp("C.IDX"), after) << "an unchanged table leaves its index alone";

  // The first byte (the callbook's 0 at rest) and the date are not the
  // table's content: the index still fits as it is.
  std::string t = slurp("T.DAT");
  t[0] = 0;
  t[1] = 99;
  spit("T.DAT", t);
  t[0] = 3;
  spit("T.DAT", t);
  db.use("T.DAT", {"C.IDX"});
  EXPECT_EQ(calls(), (std::vector<std::string>{"AAA", "CCC"}));
  db.close();
  EXPECT_EQ(slurp("C.IDX"), after);
}

// Another program changes a key field in place: the table keeps its record
// count and size, yet the index is rebuilt.
TEST_F(IndexTest, AKeyChangedByAnotherProgramIsNoticed) {
  make_table(db, "T.DAT", fields, {{"CCC", "A"}, {"AAA", "B"}, {"BBB", "A"}});
  db.use("T.DAT");
  db.build_index("call", "C.IDX");
  db.close();
  const std::string table = slurp("T.DAT");
  if (!testing::run_interop("change T.DAT CALL ZZZ")) GTEST_SKIP() << "python3-dbf missing";
  ASSERT_EQ(slurp("T.DAT").size(), table.size());
  ASSERT_NE(slurp("T.DAT"), table);
  db.use("T.DAT", {"C.IDX"});
  EXPECT_EQ(calls(), (std::vector<std::string>{"AAA", "BBB", "ZZZ"}));
  ASSERT_TRUE(db.seek("ZZZ"));
  EXPECT_EQ(db.recno(), 1u);
}

}  // namespace
}  // namespace veldora::table
