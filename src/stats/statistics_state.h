// What the statistics keep between their screens for the whole run: the
// year and distance asked last, what the tables counted, and the lines of
// the table shown last.
#pragma once

#include <string>
#include <vector>

namespace veldora::stats {

struct StatisticsState {
  int year = 0;             // of the statistics file built last (0: all years)
  double minimum_qrb = 0;   // the tropo distance asked last
  int printed_lines = 0;    // of the report printed last
  int squares = 0;          // worked squares of the contest
  int dx_calls = 0;         // calls at 500 km or more, for the contest
  int contest_counter = 0;  // past the contest log's last record
  // Which table the count arrays hold now.
  bool countries_counted = false, squares_counted = false;
  // QSOs of the counted country table that have no country (their call
  // was not in the log when the statistics were installed).
  int qsos_without_country = 0;

  // The table lines, the country codes and the count arrays grow when a
  // statistics file holds more countries or squares than these.
  std::vector<std::string> table_lines = std::vector<std::string>(600);
  std::vector<std::string> country_codes = std::vector<std::string>(60);
  // QSOs per country or square in tropo, aurora, sporadic E and meteor
  // scatter, and all together.
  std::vector<double> count_tr = std::vector<double>(1600), count_au = std::vector<double>(1600),
                      count_es = std::vector<double>(1600), count_ms = std::vector<double>(1600),
                      count_total = std::vector<double>(1600);
  // QSOs per month in the same propagations.
  std::vector<double> month_tr = std::vector<double>(12), month_au = std::vector<double>(12),
                      month_es = std::vector<double>(12), month_ms = std::vector<double>(12),
                      month_total = std::vector<double>(12);
};

}  // namespace veldora::stats
