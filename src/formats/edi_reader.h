// Reads contest logs in EDI form (REG1TEST) from a byte string.
//
// A log is a [REG1TEST;1] line, header lines KEY=value (keys in any case
// and any order), then sections: [Remarks] with free text and
// [QSORecords;N] with one QSO per line, 15 fields separated by ';'
// (date YYMMDD; time HHMM; call; mode number; sent RST; sent number;
// received RST; received number; received exchange; locator; points; new
// exchange; new locator; new DXCC; duplicate "D"). Lines end in CR LF or
// LF; blank lines are skipped; an [END;...] line ends the log.
//
// Programs differ: trailing fields may be missing or followed by one more
// ';', calls may be in small letters, fields may carry blanks around them.
// A QSO line that cannot be read whole (a field of the wrong kind, an
// impossible date or time, an empty call, more than 15 fields) is reported
// as a Problem with its line and handed out not at all. Reports, numbers and exchanges are checked
// but not handed out: the log keeps none of them. The date keeps its
// two-digit year: which century it means is the caller's rule.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/date.h"

namespace veldora::formats::edi {

struct HeaderLine {
  std::string key;    // capitals
  std::string value;  // without surrounding blanks
};

struct Qso {
  int line = 0;                  // 1-based line of the file
  std::string date;              // YYMMDD as written: a possible day
  std::string time;              // HHMM, UTC
  std::string call;              // capitals
  int mode = 0;                  // the EDI mode number, 0-9 (0 when empty)
  std::string locator;           // as written, blanks removed
  long points = 0;               // 0 when empty
  bool duplicate = false;        // marked "D": the contest does not count it
};

struct Problem {
  int line = 0;
  std::string what;
};

struct Log {
  bool reg1test = false;  // the text begins with a [REG1TEST line
  std::vector<HeaderLine> header;
  std::vector<std::string> remarks;
  std::vector<Qso> qsos;               // the whole lines, in file order
  std::vector<Problem> problems;       // in file order
  std::optional<long> announced_qsos;  // N of [QSORecords;N], when it is a number
  long qso_lines = 0;                  // QSO lines met, damaged ones included

  // The value of the first header line of that key (any case), or nullptr.
  const std::string* get(std::string_view key) const;
};

// Never throws on damaged input; a text that does not begin with a
// [REG1TEST line gives one problem and nothing else.
Log read_log(std::string_view bytes);

// The ADIF band name ("2m", "70cm", "23cm") of a PBand text ("144 MHz",
// "145 MHz", "1,3 GHz", "1296 MHz", "10 GHz"), or nullopt for a text that
// names no band from 6 m up.
std::optional<std::string_view> band_of_pband(std::string_view pband);

// The first and last day of a TDate text "YYYYMMDD;YYYYMMDD" (a single day
// for both), or nullopt when it is not two possible dates in that order.
std::optional<std::pair<Date, Date>> contest_days(std::string_view tdate);

}  // namespace veldora::formats::edi
