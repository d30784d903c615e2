// The parts of the statistics that need no screen: square numbers, the
// figures and lines of the tables, the page rules of the printed reports,
// the contest choice, and the table engine's sort and bulk append as the
// statistics use them.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/printer.h"
#include "schema/tables.h"
#include "stats/counts.h"
#include "stats/printed_report.h"
#include "stats/square_map.h"
#include "stats/square_index.h"
#include "stats/stat_file.h"
#include "stats/stat_record.h"
#include "stats/stat_rows.h"
#include "table/faulty_file_system.h"
#include "table/table_fixture.h"

namespace veldora::stats {
namespace {

TEST(SquareIndex, FieldsImToLp) {
  struct Case {
    const char* loc;
    int index;
  } cases[] = {{"IM00", 1},     {"IM99", 100},  {"IN00", 101},    {"JN58", 559},   {"JN58TD", 559}, {"JN58AA", 559},
               {"LP99", 1600},  {"HP99", 0},    {"HM00", 0},      {"MM00", 0},     {"LQ00", 0},     {"JQ78", 0},
               {"JL40", 0},     {"JN5A", 0},    {"JN", 0},        {"      ", 0},   {"jn58", 0},     {"IMAB", 0}};
  for (const auto& c : cases) EXPECT_EQ(contest_square_number(c.loc), c.index) << c.loc;
  for (int d = 1; d <= kSquares; ++d) ASSERT_EQ(contest_square_number(contest_square_name(d)), d) << d;
  EXPECT_EQ(contest_square_name(1), "IM00");
  EXPECT_EQ(contest_square_name(1600), "LP99");
}

// The square table's numbers: the whole grid, by field and then square.
TEST(SquareIndex, GridAa00ToRr99) {
  struct Case {
    const char* loc;
    int n;
  } cases[] = {{"AA00", 1},     {"AA99", 100},  {"AB00", 101},  {"HP94TA", 14195}, {"IL18", 15519},
               {"RR99", 32400}, {"SA00", 0},    {"AS00", 0},    {"JN5A", 0},      {"jn58", 0}, {"JN", 0}};
  for (const auto& c : cases) EXPECT_EQ(grid_square(c.loc), c.n) << c.loc;
  for (int n = 1; n <= kGridSquares; ++n) ASSERT_EQ(grid_square(grid_square_name(n)), n) << n;
}

TEST(Figures, RightAlignedOrAsterisks) {
  EXPECT_EQ(figure(7, 3), "  7");
  EXPECT_EQ(figure(999, 3), "999");
  EXPECT_EQ(figure(1000, 3), "***");
  EXPECT_EQ(figure(20015, 4), "****");
}

TEST(Lines, QsoListAndContestLog) {
  StatRecord r{"DL   ", "DL1ABC    ", "JO62QM", Date::from_ymd(1993, 3, 5).value(), "SSB", "TR", 523, "Q"};
  EXPECT_EQ(qso_list_line(r), "05.03.93  DL1ABC      SSB  JO62QM   523  TR");
  EXPECT_EQ(contest_line(7, r), "  7  DL1ABC       05.03.93   JO62QM   SSB    TR      523");
  EXPECT_EQ(contest_line(7, r).size(), 56u);
  // DIST holds 5 digits: an EME QSO to the far side of the earth prints
  // whole, in the same columns, with the headers' "QRB" over it.
  struct Far {
    int dist;
    const char* list_tail;
    const char* log_tail;
  } far[] = {{9999, "JO62QM  9999  TR", "TR     9999"}, {16247, "JO62QM 16247  TR", "TR    16247"}};
  for (const auto& f : far) {
    StatRecord e = r;
    e.dist = f.dist;
    EXPECT_EQ(qso_list_line(e).substr(27), f.list_tail);
    EXPECT_EQ(contest_line(7, e).substr(45), f.log_tail);
    EXPECT_EQ(contest_line(7, e).size(), 56u);
  }
  r.datum = Date();
  EXPECT_EQ(contest_line(1000, r).substr(0, 28), "***  DL1ABC         .  .    ");
  EXPECT_EQ(qso_list_line(r).substr(0, 10), "  .  .    ");
  // The propagation is compared over both characters.
  EXPECT_TRUE(on_qso_list(r, "  ", 0));
  EXPECT_FALSE(on_qso_list(r, "T ", 0));
  EXPECT_TRUE(on_qso_list(r, "TR", 523));
  EXPECT_FALSE(on_qso_list(r, "TR", 524));
}

TEST(ContestChoice, FirstRecordOfEachCallAtFiveHundredKilometres) {
  auto r = [](const char* call, int dist, int day) {
    return StatRecord{"DL   ", padded(call, 10), "JO62QM", Date::from_ymd(1992, 1, day).value(), "CW ", "MS", dist, " "};
  };
  const std::vector<StatRecord> in = {r("OK1A", 600, 1), r("DL1A", 499, 2), r("OK1A", 700, 3), r("DL1A", 500, 4),
                                      r("DL1A", 800, 5), r("G4A", 100, 6)};
  const auto kon = contest_records(in);
  ASSERT_EQ(kon.size(), 2u);
  EXPECT_EQ(kon[0].call, padded("DL1A", 10));
  EXPECT_EQ(kon[0].dist, 500);
  EXPECT_EQ(kon[1].call, padded("OK1A", 10));
  EXPECT_EQ(kon[1].dist, 600);
}

TEST(PrintedReport, PagesOfSeventyTwoLines) {
  platform::Printer p;
  const std::vector<std::string> header = {"=", "TITLE", "=", "", "COLS", "-"};
  std::vector<std::string> lines(60, "x");
  PageRules rules;
  rules.limit = 65;
  rules.page_gap = 7;
  rules.next_title = "TITLE 2";
  EXPECT_EQ(print_report(p, header, lines, rules), 7);
  const std::string& sent = p.pending();
  const std::string m = "\r\n" + std::string(15, ' ');
  EXPECT_EQ(sent.substr(0, m.size() + 1), m + "=");
  std::size_t n = 0;
  for (std::size_t at = 0; (at = sent.find("\r\n", at)) != std::string::npos; at += 2) ++n;
  EXPECT_EQ(n, 6u + 59 + 7 + 6 + 1);
  EXPECT_NE(sent.find(m + "TITLE 2" + m + "=" + m + m + "COLS"), std::string::npos);
  p.discard();
}

// An EME contact on the far side of the earth widens the picture to
// rings that cross the 180th meridian: each ring is drawn side by side,
// never as a line from one edge of the picture to the other.
TEST(Map, RingsAcrossTheDateLineAreNotJoinedAcrossThePicture) {
  const std::vector<StatRecord> rs = {
      {"VK   ", "VK2ZAB    ", "QF56OD", Date::from_ymd(1992, 6, 2).value(), "CW ", "EM", 16324, " "},
      {"W    ", "W1AW      ", "FN31PR", Date::from_ymd(1992, 6, 1).value(), "SSB", "EM", 6336, " "}};
  const std::string picture = svg(square_map(rs, "JN58TD"));
  // Half the earth's longitudes in pixels: 90 squares of 28.
  const double half_round = 90 * 28;
  int rings = 0;
  for (std::size_t at = 0; (at = picture.find("<polyline class=\"ring\"", at)) != std::string::npos; ++at) {
    ++rings;
    const std::size_t from = picture.find("points=\"", at) + 8, to = picture.find('"', from);
    std::istringstream points(picture.substr(from, to - from));
    double x = 0, y = 0, last = 0;
    char comma = 0;
    for (bool first = true; points >> x >> comma >> y; first = false) {
      EXPECT_TRUE(first || std::fabs(x - last) < half_round) << picture.substr(at, 60);
      last = x;
    }
  }
  EXPECT_GT(rings, 30);
}

using Engine = table::testing::TempDir;

// A failure at any step of writing the picture leaves the old picture as
// it was, or the whole new one: never an empty or a cut file.
TEST_F(Engine, APictureIsReplacedWholeOrNotAtAll) {
  const SquareMap map = square_map({{"G    ", "G4XYZ     ", "IO91WM", Date::from_ymd(1992, 3, 5).value(), "CW ", "MS", 921, "Q"}},
                                   "JN58TD");
  const std::string picture = svg(map);
  bool done = false;
  for (long fail_at = 1; !done && fail_at < 20; ++fail_at) {
    table::testing::spit("map.svg", "the old picture");
    table::testing::FaultyFileSystem faulty(table::posix_file_system());
    faulty.fail_at = fail_at;
    try {
      write_svg_file(faulty, "map.svg", map);
      done = !faulty.failed;
    } catch (const Error& e) {
      EXPECT_EQ(e.report().name, "map.svg");
      EXPECT_EQ(e.report().os_error, ENOSPC);
    }
    const std::string now = table::testing::slurp("map.svg");
    EXPECT_TRUE(now == "the old picture" || now == picture) << fail_at;
  }
  EXPECT_TRUE(done);
  EXPECT_FALSE(std::filesystem::exists("map.svg.new"));
}

// The install step sorts on date, country and call and relies on equal
// keys keeping their order of copying, with few records and with many.
TEST_F(Engine, SortKeepsEqualKeysInCopyOrder) {
  for (int n : {50, 40000}) {
    table::WorkAreas db;
    auto t = table::Table::create(db.fs(), "STAT.TMP", schema::kStatFields, db.site);
    RecordEncoder enc(*t);
    std::string bytes(static_cast<std::size_t>(n) * enc.length(), ' ');
    for (int i = 0; i < n; ++i) {
      StatRecord r{i % 3 ? "DL   " : "G    ", "DL1ABC    ", "JO62QM", Date::from_ymd(1992, 1, 1 + i % 2).value(), "CW ", "TR", i, " "};
      enc.encode(r, bytes.data() + static_cast<std::size_t>(i) * enc.length());
    }
    t->append_records(bytes.data(), static_cast<std::uint32_t>(n));
    t->sort_to("STAT.DAT", {"DATUM", "WAE", "CALL"});
    t->close();
    db.use("STAT.DAT");
    int last_dist = -1;
    std::string last_key;
    for (db.go_top(); !db.eof(); db.skip(1)) {
      const std::string key = db.text("DATUM") + db.text("WAE") + db.text("CALL");
      const int dist = static_cast<int>(db.number("DIST"));
      if (key == last_key) EXPECT_GT(dist, last_dist) << n;
      else EXPECT_GT(key, last_key) << n;
      last_key = key;
      last_dist = dist;
    }
    EXPECT_EQ(db.reccount(), static_cast<std::uint32_t>(n));
    db.close_all();
  }
}

// The statistics file's order from the log's rows (date, country, call,
// equal ones in the order of copying) is that of a plain stable sort, also
// with rows enough to be sorted in pieces side by side; the contest's rows
// are the first of each call in that order.
TEST_F(Engine, RowsInStatDatOrderAsAStableSortGivesThem) {
  table::WorkAreas db;
  auto calls = table::Table::create(db.fs(), "CALLS.DAT", schema::kCalls.fields, db.site);
  auto qsos = table::Table::create(db.fs(), "CALLS.QSO", schema::kQso.fields, db.site);
  auto fill = [](table::Table& t, std::uint32_t n, auto&& set) {
    std::string bytes;
    for (std::uint32_t i = 0; i < n; ++i) {
      std::string rec = t.blank_record();
      auto put = [&](const char* name, const std::string& v) {
        const int f = t.field(name);
        rec.replace(t.field_offset(f), v.size(), v);
      };
      set(i, put);
      bytes += rec;
    }
    t.append_records(bytes.data(), n);
  };
  constexpr std::uint32_t kN = 90000;
  static const char* kCountries[] = {"DL  ", "G   ", "OK  ", "    ", "I   "};
  // Few dates, countries and calls: long runs of equal keys.
  auto date = [](std::uint32_t i) { return i % 17 == 0 ? std::string("        ") : "199203" + std::to_string(10 + i % 7); };
  fill(*calls, kN, [&](std::uint32_t i, auto& put) {
    put("WAE", kCountries[i % 5]);
    put("CALL", "DL" + std::to_string(i % 3001));
    put("LOC", i % 4 ? "JO62QM" : "IO91WM");
    put("DATUM", date(i));
    put("PROP", i % 3 ? "TR" : "MS");
  });
  fill(*qsos, kN, [&](std::uint32_t i, auto& put) {
    put("CALL", "DL" + std::to_string(i * 7 % 3203));
    put("DATUM", date(i * 5));
    put("PROP", "ES");
  });
  const StatRows rows(*calls, *qsos, "JN58TD", 0);
  ASSERT_EQ(rows.size(), 2 * kN);
  std::vector<StatRow> expected = rows.rows();
  auto key = [&rows](const StatRow& r) {
    StatFields f;
    rows.fields(r, f);
    return std::to_string(10000000 + f.ymd) + std::string(f.wae, 5) + std::string(f.call, 10);
  };
  std::vector<std::string> keys;
  for (const auto& r : expected) keys.push_back(key(r));
  std::vector<std::size_t> at(expected.size());
  for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
  std::stable_sort(at.begin(), at.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  const std::vector<StatRow> sorted = rows.in_stat_dat_order();
  ASSERT_EQ(sorted.size(), at.size());
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < at.size(); ++i)
    wrong += sorted[i].call != expected[at[i]].call || sorted[i].qso != expected[at[i]].qso;
  EXPECT_EQ(wrong, 0u);
  // The contest's rows, taken with or without that order at hand.
  const std::vector<StatRow> kon = rows.contest_rows(), by_order = rows.contest_rows(sorted);
  ASSERT_EQ(kon.size(), by_order.size());
  ASSERT_FALSE(kon.empty());
  for (std::size_t i = 0; i < kon.size(); ++i)
    ASSERT_TRUE(kon[i].call == by_order[i].call && kon[i].qso == by_order[i].qso) << i;
  calls->close();
  qsos->close();
}

// The tables counted over a statistics file's bytes, in pieces side by
// side, are those counted record by record.
TEST_F(Engine, TablesOverTheBytesAsRecordByRecord) {
  table::WorkAreas db;
  auto t = table::Table::create(db.fs(), "STAT.DAT", schema::kStatFields, db.site);
  RecordEncoder enc(*t);
  constexpr int kN = 150000;
  static const char* kCountries[] = {"OK   ", "DL   ", "MM0  ", "     ", "G    ", "I    "};
  static const char* kLocs[] = {"JO62QM", "IO91WM", "      ", "KN22AB", "JN58TD", "RR99XX"};
  static const char* kProps[] = {"TR", "AU", "ES", "MS", "F2"};
  std::vector<StatRecord> records;
  std::string bytes(static_cast<std::size_t>(kN) * enc.length(), ' ');
  for (int i = 0; i < kN; ++i) {
    StatRecord r{kCountries[i * 7 % 6], "DL" + std::to_string(i % 5003), kLocs[i * 11 % 6],
                 i % 13 ? Date::from_ymd(1990 + i % 5, 1 + i % 12, 1 + i % 28).value() : Date(), i % 3 ? "CW " : "SSB",
                 kProps[i % 5], i % 1200, " "};
    enc.encode(r, bytes.data() + static_cast<std::size_t>(i) * enc.length());
    records.push_back(r);
  }
  t->append_records(bytes.data(), kN);
  const StatFileRecords file(*t);
  std::string last_call, last_loc;
  const CountryCounts countries = country_counts(file, &last_call), expected = country_counts(records);
  EXPECT_EQ(countries.codes, expected.codes);
  EXPECT_EQ(country_lines(countries), country_lines(expected));
  EXPECT_EQ(countries.without_country, expected.without_country);
  EXPECT_EQ(last_call, "DL999     ");  // the greatest call of the greatest country, OK
  EXPECT_EQ(square_lines(square_counts(file, &last_loc)), square_lines(square_counts(records)));
  EXPECT_EQ(last_loc, "RR99XX");
  EXPECT_EQ(month_screen(month_counts(file, 500)), month_screen(month_counts(records, 500)));
  // The contest file's records: each call's first far record, in call order.
  const std::vector<StatRecord> kon = contest_records(records);
  const std::vector<std::uint32_t> numbers = contest_record_numbers(file);
  ASSERT_EQ(numbers.size(), kon.size());
  ASSERT_FALSE(kon.empty());
  for (std::size_t i = 0; i < kon.size(); ++i) {
    const StatRecord& r = records[numbers[i] - 1];
    ASSERT_TRUE(r.call == kon[i].call && r.dist == kon[i].dist) << i;
  }
  t->close();
}

// Records appended at once reach the file and every open index.
TEST_F(Engine, BulkAppendFollowsTheIndexes) {
  table::WorkAreas db;
  table::Table::create(db.fs(), "STAT.DAT", schema::kStatFields, db.site)->close();
  db.use("STAT.DAT");
  db.build_index("CALL", "CALL.STA");
  RecordEncoder enc(*db.table());
  std::string bytes(2 * enc.length(), ' ');
  enc.encode(StatRecord{"G    ", "G4XYZ     ", "IO91WM", Date(), "CW ", "MS", 921, "Q"}, bytes.data());
  enc.encode(StatRecord{"DL   ", "DL1ABC    ", "      ", Date(), "SSB", "TR", 0, " "}, bytes.data() + enc.length());
  db.table()->append_records(bytes.data(), 2);
  EXPECT_TRUE(db.seek("DL1ABC"));
  EXPECT_EQ(db.recno(), 2u);
  db.close_all();
  db.use("STAT.DAT", {"CALL.STA"});
  EXPECT_EQ(db.reccount(), 2u);
  EXPECT_EQ(table::testing::column(db, "CALL"), (std::vector<std::string>{"DL1ABC", "G4XYZ"}));
  db.go_top();
  EXPECT_EQ(db.number("DIST"), 0);
  db.skip(1);
  EXPECT_EQ(db.number("DIST"), 921);
  db.close_all();
}

}  // namespace
}  // namespace veldora::stats
