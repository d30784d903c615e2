// Field definitions and the stored forms of field values.
//
// A record holds every field as text in a fixed width: C text padded with
// blanks, N a right-aligned number, D "YYYYMMDD" (blanks when empty), L "T"
// or "F". These helpers convert between the stored bytes and the values the
// program works with; they never allocate on the read side. Field names are
// ASCII and compared without regard to case.
#pragma once

#include "base/text.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "base/date.h"

namespace veldora::table {

struct FieldDef {
  std::string name;  // up to 10 characters, stored in capitals
  char type = 'C';   // 'C', 'N', 'D', 'L' (and 'M', read as its stored text)
  int len = 1;
  int dec = 0;
  friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// True when a definition can be written into a dBASE III header.
bool valid_definition(const FieldDef& f);
// True when a name may stand in a header: a letter, then letters, digits, '_'.
bool valid_field_name(std::string_view name);

using veldora::upper_ascii;
bool same_name(std::string_view a, std::string_view b);

// The value of a stored number; blanks, and anything that is not a number,
// read as 0 (the leading number is taken, as VAL does).
double parse_number(std::string_view stored);
// Writes v right-aligned into out[0..len) with dec decimals; false when it
// does not fit (the field is then left untouched).
bool format_number(double v, int len, int dec, char* out);
// The date a stored D field holds; blanks, zeros and impossible dates give
// the empty date.
Date parse_date(std::string_view stored);
bool parse_logical(char stored);

}  // namespace veldora::table
