#include "geo/qrb.h"

#include <gtest/gtest.h>

#include <numbers>

namespace veldora::geo {
namespace {

struct Path {
  const char* own;
  const char* other;
  int qrb;
  int qtf;
};

void expect_paths(const Path* begin, const Path* end) {
  for (const Path* p = begin; p != end; ++p) {
    EXPECT_EQ(qrb(p->own, p->other), p->qrb) << p->own << " -> \"" << p->other << '"';
    EXPECT_EQ(qtf(p->own, p->other), p->qtf) << p->own << " -> \"" << p->other << '"';
  }
}

// The figures operators know from the program's earlier versions.
TEST(GeoQrb, DistanceAndBearingTable) {
  const Path cases[] = {
      {"JN58TD", "IO91WM", 921, 298}, {"JN58TD", "KP20LE", 1589, 28},
      {"JN58TD", "JN59TD", 111, 0},   {"JN58TD", "JN57TD", 111, 180},
      {"JN58TD", "JN58TE", 5, 0},     {"JN58TD", "JN58UD", 6, 90},
      {"JN58TD", "JN58SD", 6, 270},   {"AA00AA", "RR99XX", 20011, 360},
      {"JN58TD", "JN58TD", 0, 0},
      // The blank locator is converted by its character codes like any other.
      {"JN58TD", "      ", 16825, 226},
  };
  expect_paths(std::begin(cases), std::end(cases));
}

TEST(GeoQrb, SecondLocatorCompletionAndEquality) {
  const int to_mm = qrb("JN58TD", "JN58MM");
  const int bearing_mm = qtf("JN58TD", "JN58MM");
  ASSERT_GT(to_mm, 0);
  const Path cases[] = {
      {"JN58TD", "JN58", to_mm, bearing_mm},
      {"JN58TD", "JN58  ", to_mm, bearing_mm},
      {"JN58TD", "JN58    ", to_mm, bearing_mm},  // the calculator's 8-character entry
      {"JN58MM", "JN58", 0, 0},
      {"JN58MM", "JN58  ", 0, 0},
      // A longer second locator is never equal: computed like a distinct one.
      {"JN58TD", "JN58TE  ", 5, 0},
      {"JN58TD", "JN58UD  ", 6, 90},
  };
  expect_paths(std::begin(cases), std::end(cases));
}

// Identical points that miss the equality shortcut: the cosine of the
// central angle comes out exactly 1 (JN58TD) or, through the series' rounding,
// above 1 (JA50KU), where the cotangent has no value.
TEST(GeoQrb, IdenticalCoordinatesGiveNoDistance) {
  EXPECT_EQ(qrb("JN58TD", "JN58TD  "), 0);
  EXPECT_EQ(qrb("JA50KU", "JA50KU  "), 0);
  EXPECT_EQ(qrb("AA00AA", "AA00AA  "), 0);
  const Coordinates here = locator_coordinates("JA50KU");
  EXPECT_EQ(qrb(LocatorPair{here, here}), 0);
}

TEST(GeoQrb, AntipodesAreHalfACircumferenceAway) {
  EXPECT_EQ(qrb("AA00AA", "JR09AX"), 20015);  // subsquare centres exactly opposite
  EXPECT_EQ(qrb("JR09AX", "AA00AA"), 20015);
  // A longitude difference of π exactly: the series' cosine passes −1.
  EXPECT_EQ(qrb(LocatorPair{{0, 0}, {std::numbers::pi / kRadiansPerDegree, 0}}), 20015);
}

// On the equator the bearing's denominator is exactly 0 for every point east
// or west.
TEST(GeoQrb, DueEastOrWestWhereTheArcTangentHasNoValue) {
  EXPECT_EQ(qtf(LocatorPair{{0, 0}, {10, 0}}), 90);
  EXPECT_EQ(qtf(LocatorPair{{0, 0}, {-10, 0}}), 270);
  EXPECT_EQ(qtf(LocatorPair{{5, 0}, {5, 0}}), 0);
}

// The own-locator question accepts only locators nearer than 3500 km to JN48OS.
TEST(GeoQrb, DistancesAtTheOwnLocatorLimit) {
  EXPECT_EQ(qrb("GO85UX", "JN48OS"), 3499);
  EXPECT_EQ(qrb("GO85UW", "JN48OS"), 3500);
  EXPECT_EQ(qrb("MO03AV", "JN48OS"), 3499);
  EXPECT_EQ(qrb("MO03AU", "JN48OS"), 3500);
  EXPECT_EQ(qrb("JN48OS", "JN48OS"), 0);
}

TEST(GeoQrb, MeteorScatterElevation) {
  const std::pair<double, double> cases[] = {
      {921, 11.40}, {100, 63.42}, {2000, 1.71}, {2300, -0.32}, {2500, -1.68},
  };
  for (const auto& [km, degrees] : cases) EXPECT_NEAR(elevation(km), degrees, 0.005) << km;
  EXPECT_GT(elevation(2252), 0);
  EXPECT_LT(elevation(2253), 0);
  EXPECT_EQ(elevation(0), 90);
}

}  // namespace
}  // namespace veldora::geo
