#include "geo/qrb.h"

#include <cmath>
#include <iterator>

#include "geo/trig.h"

namespace veldora::geo {

int qrb(std::string_view own, std::string_view other) {
  const auto pair = prepare(own, other);
  return pair ? qrb(*pair) : 0;
}

int qrb(const LocatorPair& pair) {
  const auto [lon1, lat1] = pair.one;
  const auto [lon2, lat2] = pair.two;
  const double dl = (lon2 - lon1) * kRadiansPerDegree;
  const double angles[] = {cosine_as_sine(dl), cosine_as_sine(lat2), cosine_as_sine(lat1), lat2, lat1};
  double s[std::size(angles)];
  series_sine_each(angles, s);
  const double cos_dl = s[0], cos_lat2 = s[1], cos_lat1 = s[2], sin_lat2 = s[3], sin_lat1 = s[4];
  // Cosine of the central angle.
  double x = cos_dl * cos_lat2 * cos_lat1 + sin_lat2 * sin_lat1;
  // Through the cotangent, the angle is the quarter turn less the arc sine of
  // its own cosine. At (or, by rounding of the series, past) a cosine of ±1 the
  // cotangent has no value; its ratio to √(1 + cot²) then takes its limit ±1,
  // which gives 0 km for the same point and the half circumference for antipodes.
  const double rest = 1 - x * x;
  double ratio;
  if (rest > 0) {
    x = x / std::sqrt(rest);
    ratio = x / std::sqrt(1 + x * x);
  } else {
    ratio = x > 0 ? 1 : -1;
  }
  x = -series_arcsine(ratio) + 3.1416 / 2;
  x = x * 6371;
  return static_cast<int>(x + 0.5);
}

int qtf(std::string_view own, std::string_view other) {
  const auto pair = prepare(own, other);
  return pair ? qtf(*pair) : 0;
}

int qtf(const LocatorPair& pair) {
  const auto [lon1, lat1] = pair.one;
  const auto [lon2, lat2] = pair.two;
  const double dl = (lon2 - lon1) * kRadiansPerDegree;
  const double angles[] = {dl, lat2, cosine_as_sine(lat2), cosine_as_sine(lat1), lat1, cosine_as_sine(dl)};
  double s[std::size(angles)];
  series_sine_each(angles, s);
  const double sin_dl = s[0], sin_lat2 = s[1], cos_lat2 = s[2], cos_lat1 = s[3], sin_lat1 = s[4],
               cos_dl = s[5];
  const double east = sin_dl;
  const double north = tangent_of(sin_lat2, cos_lat2) * cos_lat1 - sin_lat1 * cos_dl;
  // Due east or west the arc tangent of BN / CN has no value; with no east
  // component either, the two points coincide and get the bearing of equal ones.
  if (north == 0) return east > 0 ? 90 : east < 0 ? 270 : 0;
  double angle = east / north;
  angle = series_arcsine(angle / std::sqrt(1 + angle * angle));
  if (north <= 0) angle = angle + 3.1416;
  if (north > 0 && angle < 0) angle = angle + 2 * 3.1416;
  return static_cast<int>(angle * kDegreesPerRadian + 0.5);
}

double elevation(double x) {
  // At 0 km the path is straight up: the limit of the arc tangent below.
  if (x == 0) return 90;
  const double height = 100;
  double angle = 2 * height / x;
  return series_arcsine(angle / std::sqrt(1 + angle * angle)) * kDegreesPerRadian - (0.001 * x) * (0.001 * x);
}

}  // namespace veldora::geo
