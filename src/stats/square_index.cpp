#include "stats/square_index.h"

namespace veldora::stats {

int INDEX_LOC(std::string_view loc) {
  if (loc.size() < 4) return 0;
  const int a = loc[0] - 'I', b = loc[1] - 'M';
  // Only the mapped fields have squares: other letters would fold onto
  // another field's numbers (JQ78 onto KM78).
  if (a < 0 || a > 3 || b < 0 || b > 3) return 0;
  if (loc[2] < '0' || loc[2] > '9' || loc[3] < '0' || loc[3] > '9') return 0;
  const int c = (loc[2] - '0') * 10 + (loc[3] - '0');
  return (4 * a + b) * 100 + c + 1;
}

std::string LOC_INDEX(int index) {
  const int k = index - 1, f = k / 100, s = k - 100 * f;
  std::string sq;
  sq += static_cast<char>('I' + f / 4);
  sq += static_cast<char>('M' + f % 4);
  sq += static_cast<char>('0' + s / 10);
  sq += static_cast<char>('0' + s % 10);
  return sq;
}

}  // namespace veldora::stats
