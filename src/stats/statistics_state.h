// What the statistics keep between their screens for the whole run: the
// table counted last, the lines of the table shown last, and the contest's
// figures.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "stats/counts.h"

namespace veldora::stats {

// The table whose counts stand: the country and the square table take
// turns, and a new statistics file leaves neither.
enum class CountedTable { none, countries, squares };

struct StatisticsState {
  static constexpr std::size_t kKeptLines = 600;

  // While a table's counts stand, its screen shows them again without
  // counting.
  CountedTable counted = CountedTable::none;
  CountryCounts countries;
  SquareCounts squares;
  // The lines of the table shown last; an empty text after the last one.
  std::vector<std::string> table_lines = std::vector<std::string>(kKeptLines);
  // Calls at 500 km or more (the contest file's records) and the contest
  // squares, as counted last.
  int dx_calls = 0;
  int contest_squares = 0;

  bool countries_counted() const { return counted == CountedTable::countries; }
  bool squares_counted() const { return counted == CountedTable::squares; }

  // Empties the table lines and the counts of both tables.
  void clear_tables() {
    table_lines.assign(kKeptLines, std::string());
    countries = {};
    squares = {};
  }
  // The lines of the table shown now, an empty text after the last one and
  // never fewer than kKeptLines.
  void keep_lines(const std::vector<std::string>& lines) {
    table_lines = lines;
    table_lines.resize(std::max(kKeptLines, lines.size() + 1));
  }
};

}  // namespace veldora::stats
