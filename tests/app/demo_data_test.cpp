/*
 * Checks the demonstration station from three sides: what its tables hold, how the generator
 * behaves at its limits, and what the demo command leaves behind when it is refused or killed. The
 * Demo tests share one station, built before the first of them and removed after the last. They
 * must leave it as they found it: CALLBOOK.DAT lies at rest with a zero first byte, is marked in
 * use before it is read and put back afterwards, and a scratch index is deleted again. DemoData
 * tests that write files work in a temporary directory of their own.
 */
#include "app/demo_data.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <sstream>

#include "app/dbfread_check.h"
#include "app/demo_countries.h"
#include "app/demo_log.h"
#include "app/first_run.h"
#include "cli/commands.h"
#include "geo/locator.h"
#include "geo/qrb.h"
#include "log/prefix/prefix_lookup.h"
#include "log/prefix/prefix_table_file.h"
#include "schema/tables.h"
#include "table/table_fixture.h"
#include "table/work_files.h"

namespace veldora {
namespace {

using table::testing::column;
using table::testing::slurp;
using table::testing::trimmed;

// One demonstration station of the default size, made once for all tests
// in a directory of its own.
class Demo : public ::testing::Test {
 protected:
  // mkdtemp writes the final name over the X's, so the template must be a writable array. The
  // station is made once because its tables are large: 2000 calls and a callbook of 20000.
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/veldora-demo-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    result_ = app::make_demo(dir_, app::demo_default_size, app::demo_default_seed);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

  static std::string at(const std::string& name) { return dir_ + "/" + name; }

  // Every record of a table as field name -> text (trimmed).
  static std::vector<std::map<std::string, std::string>> rows(const std::string& name) {
    // Reads in record order, with no index. The caller must mark CALLBOOK.DAT in use before asking
    // for it. A table that does not open fails the test and gives an empty list, as EXPECT_TRUE
    // alone would let the loop run on a null table.
    table::Site site;
    auto o = table::Table::open(table::posix_file_system(), at(name), site);
    EXPECT_TRUE(o.table) << name;
    std::vector<std::map<std::string, std::string>> out;
    if (!o.table) return out;
    for (o.table->go_top(); !o.table->eof(); o.table->skip()) {
      auto& r = out.emplace_back();
      for (const auto& f : o.table->fields()) r[f.name] = trimmed(o.table->text(f.name));
    }
    return out;
  }

  // Static, because each test gets a fixture object of its own while the station must outlive them
  // all.
  static std::string dir_;
  static app::DemoResult result_;
};
std::string Demo::dir_;
app::DemoResult Demo::result_;

// A table with the indexes that belong to it; the first of each pair is the key expression, the
// second the file name. CALLS.QSO has none.
struct Indexed {
  std::string table;
  std::vector<std::pair<std::string, std::string>> indexes;  // key, file
};

TEST_F(Demo, EveryTableOpensAndEveryIndexIsTheOneTheEngineBuilds) {
  // A name in existing would mean that nothing was written, and every check below would fail for
  // that reason.
  ASSERT_EQ(result_.existing, "");
  std::vector<Indexed> all = {
      {"CALLS.DAT",
       {{"CALL", "CALL.IDX"}, {"WAE+CALL", "WAE.IDX"}, {"DATUM", "DATUM.IDX"}, {"LOC", "LOC.IDX"}, {"DOK", "DOK.IDX"}}},
      {"CALLS.QSO", {}},
      {"CALLBOOK.DAT", {{"CALL", "CALL.VHF"}, {"LOCNEU", "LOC.VHF"}}},
      {"USERS.DAT", {{"CALL", "USERS.IDX"}}},
      {"DL0VDA.SQR", {{schema::kSquareKey, "DL0VDA.IDX"}}},
  };
  for (const auto& f : result_.friends) all.push_back({f + ".SQR", {{schema::kSquareKey, f + ".IDX"}}});

  EXPECT_EQ(slurp(at("CALLBOOK.DAT"))[0], '\0');
  // From here to mark_at_rest the file differs from its shipped bytes by this mark;
  // DefaultStationKeepsItsBytes hashes the file and needs it back at rest.
  ASSERT_TRUE(table::mark_in_use(at("CALLBOOK.DAT")));
  for (const auto& t : all) {
    {
      table::WorkAreas db;
      db.use(at(t.table));
      ASSERT_TRUE(db.table()) << t.table;
      EXPECT_GT(db.reccount(), 0u) << t.table;
    }
    for (const auto& [key, file] : t.indexes) {
      // Read before the table is opened with this index, so that the last check of the loop can
      // tell whether opening rewrote the file.
      const std::string shipped = slurp(at(file));
      table::WorkAreas db;
      db.use(at(t.table), {table::IndexFile(at(file), key)});
      ASSERT_TRUE(db.table()) << t.table;
      std::vector<std::uint32_t> order;
      for (db.go_top(); !db.eof(); db.skip()) order.push_back(db.recno());
      db.build_index(key, at("fresh.idx"));
      std::vector<std::uint32_t> fresh;
      for (db.go_top(); !db.eof(); db.skip()) fresh.push_back(db.recno());
      // The walk must meet as many records as the table has, so an index that leaves out records
      // with equal keys would fail.
      EXPECT_EQ(order.size(), db.reccount()) << file;
      // The index files are compared only after closing, when the work area can hold nothing back
      // from them.
      db.close_all();
      EXPECT_EQ(order, fresh) << file;
      // Stricter than the order above: two indexes may walk the records alike and still be laid
      // out differently.
      EXPECT_EQ(slurp(at("fresh.idx")), shipped) << file << " is not the index of " << t.table;
      EXPECT_EQ(slurp(at(file)), shipped) << file << " was rebuilt on opening";
    }
  }
  ASSERT_TRUE(table::mark_at_rest(at("CALLBOOK.DAT")));
  // Left in place, the scratch index would lie in the directory that the other tests share.
  std::filesystem::remove(at("fresh.idx"));
}

TEST_F(Demo, LogReadsLikeOneWorkedFromJN58) {
  const auto calls = rows("CALLS.DAT");
  ASSERT_EQ(calls.size(), 2000u);
  EXPECT_EQ(result_.calls, 2000);
  std::set<std::string> seen;
  std::map<std::string, int> props;
  std::map<std::string, std::string> first_date;
  int within_2500 = 0, squares_only = 0, blank = 0;
  std::string previous_date;
  for (const auto& r : calls) {
    const std::string& call = r.at("CALL");
    EXPECT_TRUE(seen.insert(call).second) << call << " twice";
    EXPECT_NE(call, app::demo_call);
    EXPECT_GE(call.size(), 3u);
    EXPECT_FALSE(r.at("WAE").empty()) << call;
    const std::string& loc = r.at("LOC");
    if (loc.empty()) {
      ++blank;
    } else {
      if (loc.size() == 4) {
        ++squares_only;
      } else {
        EXPECT_TRUE(geo::valid_locator_form(loc)) << call << " " << loc;
      }
      // Runs for bare squares of 4 characters as well as for full locators, so both forms count
      // towards the distances.
      const int km = geo::qrb(app::demo_locator, loc);
      EXPECT_LE(km, 3100) << call << " " << loc;  // the statistics stop above 4000
      within_2500 += km <= 2500;
    }
    const std::string& d = r.at("DATUM");
    // Dates are text in the form YYYYMMDD, which sorts as the days do; plain string comparison is
    // enough here and for the further QSOs.
    EXPECT_GE(d, "19850101");
    EXPECT_LE(d, "19951231");
    EXPECT_GE(d, previous_date) << "the log is kept in the order of entry";
    previous_date = d;
    first_date[call] = d;
    EXPECT_TRUE(std::set<std::string>({"SSB", "CW", "FM"}).count(r.at("MODE"))) << call;
    ++props[r.at("PROP")];
    EXPECT_TRUE(r.at("QSL").empty() || r.at("QSL") == "QSL");
  }
  EXPECT_GT(within_2500, 1700);
  EXPECT_GT(squares_only, 100);
  EXPECT_GT(blank, 20);
  // props[p] adds a missing path with count 0, which fails here; the four names are all in the set
  // that the next loop allows, so the added entry causes no second failure.
  for (const char* p : {"TR", "AU", "MS", "ES"}) EXPECT_GT(props[p], 100) << p;
  EXPECT_GT(props["TR"], 800);
  for (const auto& [p, n] : props)
    EXPECT_TRUE(std::set<std::string>({"TR", "AU", "MS", "ES", "F2", "EM", "AE"}).count(p)) << p;

  const auto qsos = rows("CALLS.QSO");
  EXPECT_EQ(qsos.size(), 3000u);
  // The further QSOs are a table of their own and start their date order afresh; without this the
  // first would be measured against the last call record.
  previous_date.clear();
  for (const auto& q : qsos) {
    ASSERT_TRUE(first_date.count(q.at("CALL"))) << q.at("CALL") << " has no call record";
    // Strictly later: a further QSO on the very day of the first one fails. first_date was filled
    // from CALLS.DAT above.
    EXPECT_GT(q.at("DATUM"), first_date[q.at("CALL")]) << q.at("CALL") << ": a further QSO before the first";
    EXPECT_LE(q.at("DATUM"), "19951231");
    EXPECT_GE(q.at("DATUM"), previous_date);
    previous_date = q.at("DATUM");
  }
}

TEST_F(Demo, CodesAreThoseOfTheShippedPrefixTable) {
  const std::string shipped = app::find_shipped_table(app::shipped_table_places());
  if (shipped.empty()) GTEST_SKIP() << "no shipped prefix table";
  const prefix::PrefixLookup lookup(prefix::read_prefix_table(shipped));
  int agree = 0, total = 0;
  for (const auto& r : rows("CALLS.DAT")) {
    ++total;
    agree += lookup.country(r.at("CALL")) == r.at("WAE");
  }
  ASSERT_TRUE(table::mark_in_use(at("CALLBOOK.DAT")));
  for (const auto& r : rows("CALLBOOK.DAT")) {
    ++total;
    // The callbook holds the first three characters of a country code, so the answer is cut to
    // fit; the log is compared with the whole code.
    agree += lookup.country(r.at("CALL")).substr(0, 3) == r.at("WAE");
  }
  ASSERT_TRUE(table::mark_at_rest(at("CALLBOOK.DAT")));
  // One in a thousand may differ. With 2000 calls and 20000 callbook entries, 22000 * 999 / 1000
  // is 21978, so 22 disagreements still pass and 23 do not.
  EXPECT_GE(agree, total * 999 / 1000) << agree << " of " << total;
}

TEST_F(Demo, CallbookCompletesTheLogAndSquareFilesKnowTheSquares) {
  ASSERT_TRUE(table::mark_in_use(at("CALLBOOK.DAT")));
  std::map<std::string, std::map<std::string, std::string>> book;
  // Keyed by call, so a call entered twice would collapse into one entry and bring the size below
  // 20000.
  for (auto& r : rows("CALLBOOK.DAT")) book[r.at("CALL")] = r;
  ASSERT_TRUE(table::mark_at_rest(at("CALLBOOK.DAT")));
  EXPECT_EQ(book.size(), 20000u);
  int in_book = 0;
  const auto calls = rows("CALLS.DAT");
  for (const auto& r : calls) {
    auto it = book.find(r.at("CALL"));
    if (it == book.end()) continue;
    ++in_book;
    const auto& e = it->second;
    if (!r.at("LOC").empty()) {
      // The callbook locator must begin with what the log has: for JN58 any locator in that square
      // passes, for a full locator only the same one. An empty LOCNEU fails.
      EXPECT_EQ(e.at("LOCNEU").substr(0, r.at("LOC").size()), r.at("LOC")) << r.at("CALL");
    }
    EXPECT_EQ(e.at("WAE"), r.at("WAE").substr(0, 3));
  }
  EXPECT_GT(in_book, 1600);
  for (const auto& r : calls)
    if (r.at("LOC").size() == 4) {
      // Calls logged with a bare square must be in the book, while others may be absent. The
      // prefix check above then ensures that the book's locator lies in the same square.
      EXPECT_TRUE(book.count(r.at("CALL"))) << r.at("CALL") << " cannot be completed";
    }
  for (const auto& [call, e] : book) {
    EXPECT_TRUE(e.at("LOCNEU").empty() || geo::valid_locator_form(e.at("LOCNEU"))) << call;
    EXPECT_TRUE(e.at("LOC").empty() || e.at("LOC").size() == 5) << call;
    EXPECT_TRUE(e.at("QRV2MS").empty() || e.at("QRV2MS") == "Y");
  }

  // Seeking any locator of the log finds its square in the own square file,
  // with the same index the new-square alert opens.
  table::WorkAreas db;
  db.use(at("DL0VDA.SQR"), {at("DL0VDA.IDX")});
  EXPECT_EQ(static_cast<int>(db.reccount()), result_.own_squares);
  for (const auto& r : calls)
    if (!r.at("LOC").empty()) {
      EXPECT_TRUE(db.seek(r.at("LOC"))) << r.at("LOC");
    }
  // The counter-check: without it a seek that reports success for everything would pass the loop
  // above.
  EXPECT_FALSE(db.seek("RR99XX"));
  db.close_all();

  // The friends' lists differ, so that the square check has something to say.
  const auto users = rows("USERS.DAT");
  ASSERT_EQ(users.size(), 3u);
  std::set<std::vector<std::string>> distinct;
  for (const auto& u : users) {
    // The call is also the base name of the friend's .SQR and .IDX files, and a DOS file name has
    // room for eight characters.
    EXPECT_LE(u.at("CALL").size(), 8u);
    EXPECT_LE(geo::qrb(app::demo_locator, u.at("LOC")), 400) << u.at("CALL");
    db.use(at(u.at("CALL") + ".SQR"), {at(u.at("CALL") + ".IDX")});
    // A set of whole columns: two friends with the same squares in the same order would count once
    // and leave fewer than three.
    distinct.insert(column(db, "SQR"));
    EXPECT_GT(db.reccount(), 100u);
    db.close_all();
  }
  EXPECT_EQ(distinct.size(), 3u);
}

// The README's examples and the worked-squares map were made from the
// default station: its tables must keep their bytes while the generator is
// reworked. (The index files are the engine's and may change layout.)
TEST_F(Demo, DefaultStationKeepsItsBytes) {
  std::uint64_t h = 0xcbf29ce484222325;  // FNV-1a over the tables in turn
  for (const char* f : {"CALLS.DAT", "CALLS.QSO", "CALLBOOK.DAT", "USERS.DAT", "DL0VDA.SQR"})
    for (unsigned char b : slurp(at(f))) h = (h ^ b) * 0x100000001b3;
  EXPECT_EQ(h, 0x8a584adac34afa90u);
}

TEST(DemoData, CallKeysSortAsTheirCalls) {
  using app::demo::call_key;
  using app::demo::call_text;
  // Must stay in ascending order, as each entry is compared with the one before it: digits sort
  // before letters, and a call before its own extensions, as DL1A, DL1AA, DL1AAA, DL1AB. Twelve
  // characters are the longest that fit.
  const std::vector<std::string> calls = {"3A2AB", "9A1A", "9A1AA", "DL0VDA", "DL1A",   "DL1AA", "DL1AAA",
                                          "DL1AB", "DL2A", "G0ABC", "IS0XY",  "UA2FAB", "Z",     "ZZZZZZZZZZZZ"};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(call_text(call_key(calls[i])), calls[i]);
    // No call may have the key 0, not even a single letter.
    EXPECT_NE(call_key(calls[i]), 0u);
    if (i > 0) {
      EXPECT_LT(call_key(calls[i - 1]), call_key(calls[i])) << calls[i];
    }
  }
  // Refused in turn: the empty call, a character outside digits and capitals, lower case, and 13
  // characters, one more than fits.
  for (const char* bad : {"", "DL1ABC/P", "dl1abc", "ZZZZZZZZZZZZZ"})
    EXPECT_THROW(call_key(bad), std::invalid_argument) << bad;
  // Every country's calls fit: drawing them throws otherwise.
  app::demo::Rng rng(1);
  // The year takes part in drawing a call, so each country is tried in all eleven years of the
  // log, 20 calls a year. The fixed seed makes a failure repeat.
  for (const auto& c : app::demo::countries())
    for (int year = 1985; year <= 1995; ++year)
      for (int i = 0; i < 20; ++i) EXPECT_NO_THROW(call_key(app::demo::make_call(c, year, rng))) << c.code;
}

TEST(DemoData, SameSeedSameBytesAndNothingOverwritten) {
  char tmpl[] = "/tmp/veldora-demo-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  for (const char* d : {"a", "b", "c"}) std::filesystem::create_directory(root + "/" + d);
  auto a = app::make_demo(root + "/a", 150, 7);
  auto b = app::make_demo(root + "/b", 150, 7);
  auto c = app::make_demo(root + "/c", 150, 8);
  EXPECT_EQ(a.calls, 150);
  // Half as many further QSOs again as calls, and ten callbook entries to a call: 150 gives 225
  // and 1500.
  EXPECT_EQ(a.qsos, 225);
  EXPECT_EQ(a.callbook, 1500);
  EXPECT_EQ(a.friends, b.friends);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(root + "/a")) {
    ++files;
    EXPECT_EQ(slurp(e.path()), slurp(root + "/b/" + e.path().filename().string())) << e.path();
  }
  // 12 are the call, QSO, callbook and user tables with their eight indexes; each of the three
  // friends adds a .SQR and an .IDX, and so does the station itself: 20 in all.
  EXPECT_EQ(files, 12 + 2 * 3 + 2);
  EXPECT_NE(slurp(root + "/a/CALLS.DAT"), slurp(root + "/c/CALLS.DAT"));

  // A directory that holds one of the files gets none of them.
  std::filesystem::create_directory(root + "/d");
  // Lower case, yet reported below as USERS.DAT: the search for existing files must ignore case,
  // or a second file of that name could appear beside the operator's.
  table::testing::spit(root + "/d/users.dat", "the operator's own friends");
  auto d = app::make_demo(root + "/d", 150, 7);
  EXPECT_EQ(d.existing, "USERS.DAT");
  // The distance between the iterators is the number of entries; one means that only the
  // operator's file is there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/d"), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(root);
}

TEST(DemoData, TinyStationsStillGetTheirFurtherQsos) {
  // Two calls are to get three further QSOs, so at least one call has several. Forty seeds vary
  // the dates, and each QSO must still fall after its call's first.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const app::demo::DemoStation st = app::demo::generate_station(2, seed);
    ASSERT_EQ(st.calls.size(), 2u) << seed;
    ASSERT_EQ(st.qsos.size(), 3u) << seed;
    EXPECT_EQ(st.callbook.size(), 20u) << seed;
    for (const auto& d : st.qsos) {
      const app::demo::FurtherQso q = d.texts();
      // Anything that is not the first call is taken for the second; comparing the texts next
      // catches a QSO that belongs to neither.
      const auto& c = d.call == st.calls[0].call ? st.calls[0] : st.calls[1];
      EXPECT_EQ(q.call, c.texts().call);
      EXPECT_LT(c.datum, q.datum) << seed;
    }
  }
}

// Ten times the log up to a million entries, and no more from there on.
TEST(DemoData, TheCallbookStopsAtAMillion) {
  // Ten times 100001 would be 1000010 entries; the last ten are cut off.
  EXPECT_EQ(app::demo::generate_station(100001, 3).callbook.size(), 1000000u);
}

TEST(DemoData, CommandLine) {
  char tmpl[] = "/tmp/veldora-demo-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  // The cases run in order and build on each other: the second is refused because the first has
  // made x.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;  // begins the first line of out (0) or err (2)
  } cases[] = {
      {{root + "/x", "--size", "40", "--seed", "3"}, 0, "created     "},
      {{root + "/x", "--size", "40"}, 2, "veldora: "},  // already there
      {{}, 2, "veldora: usage: veldora demo DIR"},
      {{root + "/y", "--size"}, 2, "veldora: --size needs a whole number"},
      {{root + "/y", "--size", "12k"}, 2, "veldora: --size needs a whole number"},
      {{root + "/y", "--size", "0"}, 2, "veldora: --size must lie between 1 and 1000000"},
      {{root + "/y", "--size", "1000001"}, 2, "veldora: --size must lie between 1 and 1000000"},
      {{root + "/y", "--seed", "-1"}, 2, "veldora: --seed needs a whole number"},
      {{root + "/y", root + "/z"}, 2, "veldora: usage: veldora demo DIR"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::run_demo_command(c.args, out, err), c.status) << err.str();
    const std::string said = c.status == 0 ? out.str() : err.str();
    // rfind from position 0 can match only at the start, so this asks whether the output begins
    // with the text.
    EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
  }
  // The refused commands must not create even their target directory, and the successful one must
  // have removed its building folder.
  EXPECT_FALSE(std::filesystem::exists(root + "/y"));
  EXPECT_FALSE(std::filesystem::exists(root + "/x.new"));
  ASSERT_TRUE(test::dbfread_available()) << "python3-dbfread is not installed (scripts/install-test-deps.sh installs it)";
  {
    auto s = test::dbfread_summary(root + "/x/CALLS.DAT");
    ASSERT_TRUE(s);
    // Pins names, types, widths and order of the fields as another dBASE reader sees them, and the
    // count asked for with --size 40; the values that follow are left open.
    EXPECT_EQ(s->rfind("WAE:C:4 CALL:C:10 NAME:C:14 LOC:C:6 DATUM:D:8 MODE:C:3 PROP:C:2 DOK:C:6 QSL:C:3 | 40 records | ", 0),
              0u)
        << *s;
    s = test::dbfread_summary(root + "/x/CALLBOOK.DAT");
    ASSERT_TRUE(s);
    EXPECT_NE(s->find("| 400 records"), std::string::npos) << *s;
  }
  std::filesystem::remove_all(root);
}

// The names of the regular files in dir.
std::set<std::string> files_in(const std::string& dir) {
  std::set<std::string> out;
  // Names with a leading dot are passed over, so a marker such as .complete does not count as part
  // of a station. A directory that does not exist throws.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && e.path().filename().string()[0] != '.') out.insert(e.path().filename().string());
  return out;
}

// A demo killed while it writes leaves no part of a station in its
// directory, and the next run makes the station as if nothing had happened.
TEST(DemoData, AKilledRunLeavesNothingHalfMade) {
  char tmpl[] = "/tmp/veldora-demo-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string root = tmpl, target = root + "/station", folder = target + ".new";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child leaves through _exit, so it neither returns into the test runner to go on with the
    // remaining tests nor flushes output buffers copied from the parent.
    std::ostringstream out, err;
    ::_exit(cli::run_demo_command({target, "--size", "10000"}, out, err));
  }
  // Killed as soon as the building folder holds the log.
  bool seen = false;
  // Looks every half millisecond, 60000 times at most, so a child that never writes its log holds
  // the test for some 30 seconds and not for ever.
  for (int i = 0; i < 60000 && !seen; ++i) {
    seen = std::filesystem::exists(folder + "/CALLS.DAT");
    if (!seen) ::usleep(500);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Checked only after the child has been killed and waited for, so that a failure here leaves no
  // process running. The next line catches a child that finished before the signal; --size 10000
  // gives it enough work to be caught.
  ASSERT_TRUE(seen) << "the demo never wrote its log";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the demo ended before it was killed";
  // The target must exist already but be empty: files reach it only once the building folder is
  // complete.
  EXPECT_EQ(files_in(target), std::set<std::string>{});

  std::ostringstream out, err;
  ASSERT_EQ(cli::run_demo_command({target, "--size", "40"}, out, err), 0) << err.str();
  EXPECT_FALSE(std::filesystem::exists(folder));
  // Two more than the 20 that make_demo writes by itself.
  EXPECT_EQ(files_in(target).size(), 22u);
  std::filesystem::remove_all(root);
}

// A run killed while it moved the finished station: the next run finishes
// the move.
TEST(DemoData, AnInterruptedMoveIsFinished) {
  char tmpl[] = "/tmp/veldora-demo-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string root = tmpl, target = root + "/station", folder = target + ".new";
  std::ostringstream out, err;
  ASSERT_EQ(cli::run_demo_command({root + "/whole", "--size", "40"}, out, err), 0) << err.str();
  std::filesystem::create_directory(target);
  // Copies the files of the finished station into the building folder. With the marker added and
  // two files moved on, this is the state of a run that stopped in the middle of its move.
  std::filesystem::copy(root + "/whole", folder);
  table::testing::spit(folder + "/.complete", "\n");
  std::filesystem::rename(folder + "/USERS.DAT", target + "/USERS.DAT");
  std::filesystem::rename(folder + "/CALLS.QSO", target + "/CALLS.QSO");

  // Drops the output of the first command, or the check for the opening words would look at that.
  out.str("");
  ASSERT_EQ(cli::run_demo_command({target, "--size", "40"}, out, err), 0) << err.str();
  // Shows that the run took up the old move; a station built anew could have the same bytes and
  // would pass the comparisons below.
  EXPECT_EQ(out.str().rfind("finished moving the demonstration data", 0), 0u) << out.str();
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(files_in(target), files_in(root + "/whole"));
  // The names were equal, so each file has its partner; the bytes show that neither the moved
  // files nor the remaining ones were changed.
  for (const std::string& f : files_in(target)) EXPECT_EQ(slurp(target + "/" + f), slurp(root + "/whole/" + f)) << f;
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace veldora
