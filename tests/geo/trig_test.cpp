#include "geo/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace veldora::geo {
namespace {

struct Exact {
  const char* what;
  double (*fn)(double);
  double x;
  double expected;
};

// Figures the distance and bearing results rest on, to the bit.
TEST(GeoTrig, ExactResults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Exact cases[] = {
      {"SINUS(0)", series_sine, 0, 0},
      {"COSIN(0)", series_cosine, 0, 1.0000000000000002},
      {"COSIN(pi/2)", series_cosine, kHalfPi, 0},
      {"TANGENS(pi/2)", series_tangent, kHalfPi, 1e99},
      {"ARCSIN(1)", series_arcsine, 1, 1.570796326792003},
      {"ARCSIN(-1)", series_arcsine, -1, -1.570796326792003},
      {"ARCSIN(0)", series_arcsine, 0, 0},
      // Below |x| = 0.1 the series at once; from 0.1 on halved first (0.5
      // twice, 0.99 four times). Each value is the series evaluated term by
      // term in IEEE double from the highest term down, with every power
      // rounded once from its exact value.
      {"ARCSIN(0.0999)", series_arcsine, 0.0999, 0.10006691788723142},
      {"ARCSIN(-0.0999)", series_arcsine, -0.0999, -0.10006691788723142},
      {"ARCSIN(0.05)", series_arcsine, 0.05, 0.050020856805769905},
      {"ARCSIN(1e-8)", series_arcsine, 1e-8, 1e-8},
      {"ARCSIN(0.1)", series_arcsine, 0.1, 0.10016742116155958},
      {"ARCSIN(-0.1)", series_arcsine, -0.1, -0.10016742116155958},
      {"ARCSIN(0.5)", series_arcsine, 0.5, 0.5235987755982822},
      {"ARCSIN(0.99)", series_arcsine, 0.99, 1.4292568534694432},
      {"ARCSIN(1.0000001)", series_arcsine, 1.0000001, 1e99},
      {"ARCSIN(-1.0000001)", series_arcsine, -1.0000001, 1e99},
      {"ARCSIN(NaN)", series_arcsine, nan, 1e99},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.x), c.expected) << c.what;
}

// 0.1 is not below the series range: it is halved first, and the series
// taken at once would give another value.
TEST(GeoTrig, ArcsinOfATenthTakesTheHalvingPath) {
  EXPECT_NE(series_arcsine(0.1), 0.10016742116133433);
  EXPECT_NE(series_arcsine(-0.1), -0.10016742116133433);
}

// The series must still be sine, cosine and arc sine: a wrong coefficient,
// stopping rule or reduction shows up here long before the last digit.
TEST(GeoTrig, AgreesWithLibraryFunctions) {
  for (double x = -kTwoPi; x <= kTwoPi; x += 0.01) {
    EXPECT_NEAR(series_sine(x), std::sin(x), 1e-13) << x;
    EXPECT_NEAR(series_cosine(x), std::cos(x), 1e-13) << x;
  }
  for (double x = -1.4; x <= 1.4; x += 0.01) EXPECT_NEAR(series_tangent(x), std::tan(x), 1e-13) << x;
  for (double x = -1; x <= 1; x += 0.001) EXPECT_NEAR(series_arcsine(x), std::asin(x), 1e-11) << x;
}

TEST(GeoTrig, LargeArgumentsAreReducedByTheRemainder) {
  for (double x : {kTwoPi + 1e-9, 7.0, 100.0, 1e6}) {
    EXPECT_EQ(series_sine(x), series_sine(std::fmod(x, kTwoPi))) << x;
    EXPECT_EQ(series_cosine(x), series_cosine(std::fmod(x, kTwoPi))) << x;
  }
  // Unreduced, the 21-term series is off in the fourth decimal near −15 and
  // meaningless below −17.
  for (double x : {-6.9, -15.0, -17.0, -100.0, -1e6}) {
    EXPECT_NEAR(series_sine(x), std::sin(x), 1e-9) << x;
    EXPECT_NEAR(series_cosine(x), std::cos(x), 1e-9) << x;
  }
}

// The series is odd to the bit, so any touching of arguments in −2π … 0
// (where they must stay as they are) breaks this symmetry.
TEST(GeoTrig, NegativeArgumentsDownToMinusTwoPiUseTheSeriesAsItIs) {
  for (double x : {1e-3, 0.5, 1.0, 3.0, 6.0, 6.28, kTwoPi})
    EXPECT_EQ(series_sine(-x), -series_sine(x)) << x;
}

// Series that stop at different terms share the loop; none may be cut short
// or run on.
TEST(GeoTrig, SeriesSideBySideEqualSingleOnes) {
  std::mt19937 rng(2718);
  std::uniform_real_distribution<double> angle(-20, 20);
  std::uniform_int_distribution<std::size_t> count(1, 20);
  for (int n = 0; n < 2000; ++n) {
    std::vector<double> x(count(rng));
    for (double& a : x) a = n % 3 == 0 ? angle(rng) * 1e-4 : angle(rng);
    std::vector<double> out(x.size());
    series_sine_each(x, out);
    for (std::size_t j = 0; j < x.size(); ++j) EXPECT_EQ(out[j], series_sine(x[j])) << x[j];
  }
  const double mixed[] = {0, 1e-300, 1.0, 6.28, -6.9, -17.0, 100.0};
  double out[std::size(mixed)];
  series_sine_each(mixed, out);
  for (std::size_t j = 0; j < std::size(mixed); ++j) EXPECT_EQ(out[j], series_sine(mixed[j])) << mixed[j];
}

}  // namespace
}  // namespace veldora::geo
