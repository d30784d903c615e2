// The statistics without the screen: `veldora stats` writes one table as
// text or CSV on standard output, `veldora map` draws the worked squares
// as an SVG picture.
//
// Both compute everything in memory from the log (CALLS.DAT and
// CALLS.QSO) exactly as the install step and the screens do, read no
// statistics file and write none (the map writes only its picture), need
// no terminal, and hold the data directory's lock while they read. The
// own locator, from which every distance is measured, comes from
// --locator or VELDORA_LOCATOR. A failure ends with one line on the error
// stream naming the file and the reason, and status 2.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "stats/stat_record.h"

namespace veldora::stats {

using Env = std::optional<std::string> (*)(const char*);

// args are the words after "stats" / "map".
int run_stats_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Env env);
int run_map_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Env env);

// The statistics file's records of a log in memory, in STAT.DAT order,
// and how many of them are QSOs whose call is not in the log. Throws Error
// when a table cannot be read.
struct LogRecords {
  std::vector<StatRecord> records;
  long not_in_log = 0;
};
LogRecords stat_records_of_log(const std::string& dir, const std::string& own_locator, int year);

}  // namespace veldora::stats
