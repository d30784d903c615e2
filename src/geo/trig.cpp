#include "geo/trig.h"

#include <cmath>

namespace veldora::geo {

namespace {

// Beyond 21 terms the series no longer converges usefully, and the results
// from −2π upwards are defined with this very cut-off.
constexpr int MAX_TERMS = 21;
constexpr double TERM_LIMIT = 1e-15;

// Only arguments beyond ±2π are touched, so the series results inside that
// range stay exactly as they always were.
double reduce(double x) {
  if (x > TWO_PI || x < -TWO_PI) return std::fmod(x, TWO_PI);
  return x;
}

// From the highest term down, each power taken as a power, as the series has
// always been evaluated.
double arcsin_series(double x) {
  double sum = 105 * std::pow(x, 9) / 3456;
  sum = sum + std::pow(x, 7) / 22.4;
  sum = sum + std::pow(x, 5) * 0.075;
  sum = sum + std::pow(x, 3) / 6;
  return sum + x;
}

}  // namespace

double SINUS(double x) {
  x = reduce(x);
  double term = x;
  double sum = x;
  const double m = -x * x;
  double k = 1;
  int i = 0;
  do {
    k = k + 2;
    i = i + 1;
    term = (m * term) / (i * k * 2);
    sum = term + sum;
  } while (std::fabs(term) > TERM_LIMIT && i < MAX_TERMS);
  return sum;
}

double COSIN(double x) { return SINUS(HALF_PI - reduce(x)); }

double TANGENS(double x) {
  const double cs = COSIN(x);
  if (cs == 0) return NO_RESULT;
  return SINUS(x) / cs;
}

double ARCSIN(double x) {
  // Written so that a NaN also has no result: the halving below would never
  // bring it into the series range.
  if (!(std::fabs(x) <= 1)) return NO_RESULT;
  // Each halving takes the sine of half the angle; the angle doubles back.
  double factor = 1;
  while (!(x * x < 0.01)) {
    x = x / (std::sqrt(1 + x) + std::sqrt(1 - x));
    factor = factor * 2;
  }
  return factor * arcsin_series(x);
}

}  // namespace veldora::geo
