// Locator squares of the square table and their fixed numbers.
//
// The square table counts the 16 locator fields IM to LP (fields I-L east,
// M-P north), 1600 squares in all: IM00 is 1, IM99 100, IN00 101, JN58 559,
// LP99 1600. A locator outside those fields, or without two digits in
// positions 3-4, has no square there (index 0); the subsquare letters never
// matter. LOC_INDEX is the inverse of INDEX_LOC on 1..1600.
#pragma once

#include <string>
#include <string_view>

namespace veldora::stats {

inline constexpr int kSquares = 1600;

// The square index of a locator (at least its first 4 characters), 0 when
// it has none.
int INDEX_LOC(std::string_view loc);
// The 4-character square of an index 1..1600.
std::string LOC_INDEX(int index);

}  // namespace veldora::stats
