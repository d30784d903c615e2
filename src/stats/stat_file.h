// The records of an open statistics file (STAT.DAT, the contest file, or
// any table of their fields) read straight from the table's bytes in
// stored order, without moving its position or making a text per record:
// for the screens that count or list all of them.
//
// A field reads as the table's own reading gives it: texts as stored (cut
// or padded to the statistics file's widths where a field is of another
// width), the date as yyyymmdd (0 when empty or no date), DIST as its
// whole number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stats/counts.h"
#include "stats/stat_record.h"
#include "table/table.h"

namespace veldora::stats {

class StatFileRecords {
 public:
  explicit StatFileRecords(const table::Table& t);
  std::size_t size() const { return n_; }

  std::string_view wae(std::size_t i) const { return text(i, wae_); }
  std::string_view call(std::size_t i) const { return text(i, call_); }
  std::string_view loc(std::size_t i) const { return text(i, loc_); }
  std::string_view mode(std::size_t i) const { return text(i, mode_); }
  std::string_view prop(std::size_t i) const { return text(i, prop_); }
  int ymd(std::size_t i) const;
  int dist(std::size_t i) const;
  void fields(std::size_t i, StatFields& out) const;

 private:
  struct Slot {
    std::size_t offset = 0, len = 0;
  };
  const char* bytes_;
  std::size_t n_, length_;
  Slot wae_, call_, loc_, datum_, mode_, prop_, dist_, qsl_;
  std::string_view text(std::size_t i, const Slot& s) const { return {bytes_ + i * length_ + s.offset, s.len}; }
  static Slot slot(const table::Table& t, std::string_view name);
};

// The records of the contest file, as numbers from 1: of each call at
// kContestDistance or more its first record, in call order.
std::vector<std::uint32_t> contest_record_numbers(const StatFileRecords& r);

// The country table of the records, as counting them in the order of
// WAE.STA (country, then call) gives it; `last_call`: the call counted
// last in that order (the one the progress box shows at the end).
CountryCounts country_counts(const StatFileRecords& r, std::string* last_call = nullptr);
// The square table; `last_loc`: the locator counted last in the order of
// LOC.STA ("" when none was counted).
SquareCounts square_counts(const StatFileRecords& r, std::string* last_loc = nullptr);
MonthCounts month_counts(const StatFileRecords& r, double minimum);

}  // namespace veldora::stats
