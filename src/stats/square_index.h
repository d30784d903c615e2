// Locator squares and their numbers.
//
// The DX contest counts the squares of the 16 locator fields IM to LP
// (fields I-L east, M-P north), 1600 squares in all: IM00 is 1, IM99 100,
// IN00 101, JN58 559, LP99 1600. A locator outside those fields, or without
// two digits in positions 3-4, has no contest square (index 0); the
// subsquare letters never matter. contest_square_name is the inverse of
// contest_square_number on 1..1600.
//
// The square table lists every worked square of the whole grid, AA00 to
// RR99, numbered field by field (AA, AB ... AR, BA ... RR) and within a
// field from 00 to 99: AA00 is 1, RR99 32400. So the contest's squares keep
// their order among the others, and Iceland (HP), the Canaries (IL) or
// Svalbard (JQ) have a row too.
#pragma once

#include <string>
#include <string_view>

namespace veldora::stats {

inline constexpr int kSquares = 1600;
inline constexpr int kGridSquares = 18 * 18 * 100;

// The contest square index of a locator (at least its first 4 characters),
// 0 when it has none.
int contest_square_number(std::string_view loc);
// The 4-character square of an index 1..1600.
std::string contest_square_name(int index);

// The grid number of a locator's square (1..kGridSquares): capitals A-R
// twice and two digits; 0 when the first 4 characters are no square.
int grid_square(std::string_view loc);
// The 4-character square of a grid number.
std::string grid_square_name(int n);

}  // namespace veldora::stats
