#include "stats/square_index.h"

#include "geo/locator.h"

namespace veldora::stats {

namespace {

// The square of field letters f1 f2 and square number s (0..99).
std::string square_text(char f1, char f2, int s) {
  return {f1, f2, static_cast<char>('0' + s / 10), static_cast<char>('0' + s % 10)};
}

}  // namespace

int contest_square_number(std::string_view loc) {
  // Only the mapped fields have squares: other letters would fold onto
  // another field's numbers (JQ78 onto KM78).
  if (grid_square(loc) == 0) return 0;
  const int a = loc[0] - 'I', b = loc[1] - 'M';
  if (a < 0 || a > 3 || b < 0 || b > 3) return 0;
  return (4 * a + b) * 100 + (loc[2] - '0') * 10 + (loc[3] - '0') + 1;
}

std::string contest_square_name(int index) {
  const int k = index - 1, f = k / 100;
  return square_text(static_cast<char>('I' + f / 4), static_cast<char>('M' + f % 4), k % 100);
}

int grid_square(std::string_view loc) {
  if (!geo::valid_square_form(loc.substr(0, 4))) return 0;
  return ((loc[0] - 'A') * 18 + (loc[1] - 'A')) * 100 + (loc[2] - '0') * 10 + (loc[3] - '0') + 1;
}

std::string grid_square_name(int n) {
  const int k = n - 1, field = k / 100;
  return square_text(static_cast<char>('A' + field / 18), static_cast<char>('A' + field % 18), k % 100);
}

}  // namespace veldora::stats
