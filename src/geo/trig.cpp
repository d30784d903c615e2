#include "geo/trig.h"

#include <algorithm>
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
  if (x > kTwoPi || x < -kTwoPi) return std::fmod(x, kTwoPi);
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

namespace {

constexpr std::size_t kLanes = 8;

// Up to BLOCK series at once; unused lanes hold 0, which ends at the first term.
void sine_block(const double* x, double* out, std::size_t n) {
  double term[kLanes] = {}, sum[kLanes] = {}, m[kLanes] = {};
  bool going[kLanes] = {};
  for (std::size_t j = 0; j < n; ++j) {
    term[j] = sum[j] = reduce(x[j]);
    m[j] = -term[j] * term[j];
    going[j] = true;
  }
  // Each term is made from the one before it: x − x³/3! + x⁵/5! − …; a series
  // stops after the addition of a term of at most TERM_LIMIT.
  double k = 1;
  for (int i = 1; i <= MAX_TERMS; ++i) {
    k = k + 2;
    const double divisor = i * k * 2;
    bool any = false;
    for (std::size_t j = 0; j < kLanes; ++j) {
      const double t = (m[j] * term[j]) / divisor;
      term[j] = going[j] ? t : term[j];
      sum[j] = going[j] ? t + sum[j] : sum[j];
      going[j] = going[j] && std::fabs(t) > TERM_LIMIT;
      any = any || going[j];
    }
    if (!any) break;
  }
  for (std::size_t j = 0; j < n; ++j) out[j] = sum[j];
}

}  // namespace

void series_sine_each(std::span<const double> x, std::span<double> out) {
  for (std::size_t at = 0; at < x.size() && at < out.size(); at += kLanes)
    sine_block(x.data() + at, out.data() + at, std::min({kLanes, x.size() - at, out.size() - at}));
}

double series_sine(double x) {
  double s;
  series_sine_each({&x, 1}, {&s, 1});
  return s;
}

double cosine_as_sine(double x) { return kHalfPi - reduce(x); }

double series_cosine(double x) { return series_sine(cosine_as_sine(x)); }

double tangent_of(double sine, double cosine) {
  if (cosine == 0) return kNoResult;
  return sine / cosine;
}

double series_tangent(double x) { return tangent_of(series_sine(x), series_cosine(x)); }

double series_arcsine(double x) {
  // Written so that a NaN also has no result: the halving below would never
  // bring it into the series range.
  if (!(std::fabs(x) <= 1)) return kNoResult;
  // Each halving takes the sine of half the angle; the angle doubles back.
  double factor = 1;
  while (!(x * x < 0.01)) {
    x = x / (std::sqrt(1 + x) + std::sqrt(1 - x));
    factor = factor * 2;
  }
  return factor * arcsin_series(x);
}

}  // namespace veldora::geo
