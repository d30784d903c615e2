// One QSO of the statistics file, and how the log's two tables become the
// statistics file's records.
//
// A StatRecord holds the fields of STAT.DAT as stored: texts padded to
// their widths (WAE 5, CALL 10, LOC 6, MODE 3, PROP 2, QSL 1), the date,
// and the distance in km from the own locator (0 for a blank locator or
// one that counts as the own). The log's records become rows of the
// statistics file in stat_rows.h; contest_records() gives the contest file
// from records in the order of STAT.DAT.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "base/date.h"
#include "stats/call_map.h"
#include "table/dbf_layout.h"
#include "table/table.h"

namespace veldora::stats {

// A text field of a record held in place: N characters, padded with blanks
// or cut on assignment, so records copy as plain bytes.
template <std::size_t N>
class FixedText {
 public:
  FixedText() { c_.fill(' '); }
  FixedText(std::string_view v) { assign(v); }
  FixedText(const char* v) { assign(v); }
  FixedText(const std::string& v) { assign(v); }
  std::string_view view() const { return {c_.data(), N}; }
  operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }
  const char* data() const { return c_.data(); }
  static constexpr std::size_t size() { return N; }
  friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
  friend std::string operator+(const std::string& a, const FixedText& b) { return a + std::string(b.view()); }
  friend std::string operator+(const FixedText& a, const char* b) { return std::string(a.view()) + b; }

 private:
  std::array<char, N> c_;
  void assign(std::string_view v) {
    const std::size_t n = v.size() < N ? v.size() : N;
    for (std::size_t i = 0; i < n; ++i) c_[i] = v[i];
    for (std::size_t i = n; i < N; ++i) c_[i] = ' ';
  }
};

// The fields of a record as the statistics file stores them: texts at
// their widths, the date as yyyymmdd (0: empty), the distance in km.
struct StatFields {
  char wae[5], call[10], loc[6], mode[3], prop[2], qsl[1];
  int ymd = 0;
  int dist = 0;
};

struct StatRecord {
  FixedText<5> wae;
  FixedText<10> call;
  FixedText<6> loc;
  Date datum;
  FixedText<3> mode;
  FixedText<2> prop;
  int dist = 0;
  FixedText<1> qsl;
};

using veldora::blank;

// The text padded with blanks or cut to the width.
std::string padded(std::string_view text, std::size_t width);

// The distance the statistics give a locator: 0 when blank, else QRB from
// the own locator (0 when it counts as the own).
int stat_distance(std::string_view own_locator, std::string_view loc);

// Distances of 4000 km and less are the tropo, aurora, sporadic E and
// meteor-scatter ranges; a farther one is shown as a possible typing error.
inline constexpr int kFarthestUsual = 4000;
// Calls at this distance or more score in the contest.
inline constexpr int kContestDistance = 500;

// A record is in a year when its date's year equals it; an empty date
// has year 0; the year 0 takes every record.
bool in_year(Date d, int year);
// The years statistics are made for: 0 (all years), or 1961 to this year,
// the years a log holds.
bool statistics_year(int year);
inline constexpr int kFirstLogYear = 1961;

// What the install step reports while it copies the log's records into
// the statistics file, for the progress box and the notices. `number`
// counts the records copied, from 1; a progress line is asked for every
// line_every() records (0: none), and for the records the screen shows at
// a notice (stat_rows.h).
class CollectObserver {
 public:
  virtual ~CollectObserver() = default;
  virtual std::uint32_t line_every() const { return 0; }
  virtual void copied(const StatRecord&, std::size_t number) { (void)number; }
  virtual void beyond_usual(const StatRecord&) {}  // a call record farther than kFarthestUsual
  virtual void qso_pass(bool any_in_year) { (void)any_in_year; }
  virtual void not_found(const StatRecord&) {}
};

// Chooses the contest file's records in the order of STAT.DAT: the first
// record of each call at kContestDistance or more.
class ContestPicker {
 public:
  // `expected`: about how many calls it will take.
  explicit ContestPicker(std::size_t expected = 1024);
  bool take(std::string_view call, int dist);

 private:
  CallMap seen_;
};

// The contest file from records in STAT.DAT order: one record per call at
// 500 km or more, in call order.
std::vector<StatRecord> contest_records(const std::vector<StatRecord>& stat_dat);

// A record's fields as stored, and back.
StatFields fields_of(const StatRecord& r);
StatRecord record_of(const StatFields& f);

// Reads the current record of a table with the statistics fields.
class RecordReader {
 public:
  explicit RecordReader(const table::Table& t);
  StatRecord read() const;

 private:
  const table::Table& t_;
  int wae_, call_, loc_, datum_, mode_, prop_, dist_, qsl_;
};

// Encodes records into the stored form of a table with the statistics
// fields (whole records, flag byte first).
class RecordEncoder {
 public:
  explicit RecordEncoder(const table::Layout& l);
  explicit RecordEncoder(const table::Table& t);
  void encode(const StatRecord& r, char* out) const;
  void encode(const StatFields& f, char* out) const;
  std::size_t length() const { return blank_.size(); }

 private:
  std::string blank_;
  struct Slot {
    std::size_t offset, len;
  };
  Slot wae_, call_, loc_, datum_, mode_, prop_, dist_, qsl_;
};

}  // namespace veldora::stats
