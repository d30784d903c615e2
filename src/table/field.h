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
#include <vector>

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
// Fields other dBASE programs write that this engine keeps as their bytes
// without reading them as values: F (floating point) and N wider than 20.
// A table with such fields opens and keeps them as they are; reading or
// writing one by its value, or keying an index on it, is refused with
// unusable_field().
bool kept_as_bytes(const FieldDef& f);
// "field DIST has type F", "field DIST has type N and 24 positions".
std::string unusable_field(const FieldDef& f);
// Why a table with the fields `have` cannot serve a program that reads and
// writes the fields `wanted` by name and type (lengths aside): "" when it
// can, else "field LOCNEU is missing", "field CALL has type N" or what
// unusable_field() says.
std::string field_mismatch(const std::vector<FieldDef>& have, const std::vector<FieldDef>& wanted);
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
