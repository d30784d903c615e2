// The statistics without the screen: one table as text or CSV (`veldora
// stats`), or the worked squares drawn as an SVG picture (`veldora map`).
//
// Both compute everything in memory from the log (CALLS.DAT and
// CALLS.QSO) exactly as the install step and the screens do, read no
// statistics file and write none (the map writes only its picture), and
// need no terminal; the command holds the data directory's lock while
// they read. Every distance is measured from the own locator.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "stats/stat_record.h"

namespace veldora::stats {

// What a table or the map is asked for.
struct ReportRequest {
  std::string dir = ".";
  std::string locator;     // the own locator, 6 characters
  int year = 0;            // 0: all years
  std::string report;      // countries, squares, months, qsos or contest
  bool csv = false;
  double minimum = 0;      // tropo minimum of months, least distance of qsos
  std::string prop = "  "; // propagation of qsos, blank: all
  std::string svg;         // the map's picture
};

// The table on out. Throws Error when a table of the log cannot be read.
void write_report(const ReportRequest& r, std::ostream& out);
// The map into r.svg, and one line on out that says so. Throws Error when
// a table of the log cannot be read or the picture cannot be written.
void write_map(const ReportRequest& r, std::ostream& out);

}  // namespace veldora::stats
