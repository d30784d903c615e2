// The station list of the digital VHF programs (CALL3.TXT), read and
// written.
//
// One station per line, "CALL,LOCATOR" followed by further fields that
// only the list's makers use (EME activity, dates, remarks); lines
// beginning "//" are comments, the first of them usually naming the
// list's date; lines end in LF or CR LF. Older lists end with a line
// beginning "ZZZZ", after which nothing is data. The locator is handed out
// as the list holds it (the subsquare often in small letters, sometimes a
// bare square, now and then no locator at all): testing it is the
// caller's.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"

namespace veldora::formats::call3 {

struct Station {
  int line = 0;         // 1-based line of the file
  std::string call;     // capitals, never empty
  std::string locator;  // as written, blanks around it removed; may be empty
};

struct Problem {
  int line = 0;
  std::string what;
};

struct List {
  std::string comment;  // the text of the first comment line, after "//"
  std::vector<Station> stations;
  std::vector<Problem> problems;  // lines without a comma or without a call
};

// Never throws on damaged input.
List read_list(std::string_view bytes);

// Whether a file is a station list rather than a CSV file with a header
// line or an ADIF file: it begins with a "//" comment line, or its first
// line is CALL,LOCATOR with a 4- or 6-character locator in any case.
bool looks_like_call3(std::string_view bytes);

struct Entry {
  std::string_view call, locator;
};

struct Written {
  std::string text;
  std::size_t left_out = 0;  // entries that could not stand as a line
};

// "// Version: YYYY-MM-DD" and then one "CALL,LOCATOR,,," line per entry
// in the order given, each ended by LF (what the digital programs read on
// every system). An entry whose call is empty or "ZZZZ...", or whose call
// or locator holds a comma, a line end or leading "//", would read back as
// something else and is left out.
Written write_list(std::span<const Entry> entries, Date list_date);

}  // namespace veldora::formats::call3
