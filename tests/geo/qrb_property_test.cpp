// QRB and QTF against the textbook great circle on the same subsquare centres.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "geo/qrb.h"

namespace veldora::geo {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double RADIUS = 6371;

struct Point {
  std::string loc;
  double lon;  // degrees
  double lat;
};

// Picks one of 4320 steps on each axis, a subsquare index counted from the south-west corner, and
// builds name and coordinates from the same index so they can't disagree. x = 4319 gives 17, 9 and
// 23, hence R, 9 and X in the longitude places.
Point random_point(std::mt19937& rng) {
  std::uniform_int_distribution<int> lon_step(0, 18 * 10 * 24 - 1);  // 1/12 degree
  std::uniform_int_distribution<int> lat_step(0, 18 * 10 * 24 - 1);  // 1/24 degree
  const int x = lon_step(rng);
  const int y = lat_step(rng);
  Point p;
  p.loc = {char('A' + x / 240), char('A' + y / 240), char('0' + x % 240 / 24),
           char('0' + y % 240 / 24), char('A' + x % 24), char('A' + y % 24)};
  // The half step moves from the subsquare's western edge to its centre: x = 0 gives about
  // -179.958, not -180.
  p.lon = -180 + (x + 0.5) / 12;
  p.lat = -90 + (y + 0.5) / 24;
  return p;
}

double haversine_km(const Point& a, const Point& b) {
  const double dlat = (b.lat - a.lat) * kRadiansPerDegree;
  const double dlon = (b.lon - a.lon) * kRadiansPerDegree;
  const double h = std::pow(std::sin(dlat / 2), 2) +
                   std::cos(a.lat * kRadiansPerDegree) * std::cos(b.lat * kRadiansPerDegree) * std::pow(std::sin(dlon / 2), 2);
  // Near the antipode rounding can lift h just above 1, where asin would return NaN.
  return 2 * RADIUS * std::asin(std::sqrt(std::min(1.0, h)));
}

double initial_bearing(const Point& a, const Point& b) {
  const double dlon = (b.lon - a.lon) * kRadiansPerDegree;
  const double y = std::sin(dlon) * std::cos(b.lat * kRadiansPerDegree);
  const double x = std::cos(a.lat * kRadiansPerDegree) * std::sin(b.lat * kRadiansPerDegree) -
                   std::sin(a.lat * kRadiansPerDegree) * std::cos(b.lat * kRadiansPerDegree) * std::cos(dlon);
  const double deg = std::atan2(y, x) / kRadiansPerDegree;
  // atan2 yields -180 to 180, so a westerly -90 becomes 270.
  return deg < 0 ? deg + 360 : deg;
}

TEST(GeoQrbProperty, MatchesTheGreatCircleOnTheSphere) {
  std::mt19937 rng(4711);
  int bearings = 0;
  for (int n = 0; n < 20000; ++n) {
    const Point a = random_point(rng);
    const Point b = random_point(rng);
    // Two equal locators have no bearing to compare.
    if (a.loc == b.loc) continue;
    const double km = haversine_km(a, b);
    const int qrb = geo::qrb(a.loc, b.loc);
    // Up to 200 km the allowance is a flat 1 km; beyond that it is half a percent, so 50 km at
    // 10000 km.
    EXPECT_NEAR(qrb, km, std::max(1.0, 0.005 * km)) << a.loc << " -> " << b.loc;
    ASSERT_GE(qrb, 0);
    // Half the circumference, pi times 6371, is 20015.09 km, so no rounded distance may exceed
    // 20015.
    ASSERT_LE(qrb, 20015);

    // The bearing is ill-conditioned near the poles and the antipode.
    if (std::fabs(a.lat) > 85 || std::fabs(b.lat) > 85 || km > 19500) continue;
    ++bearings;
    const int qtf = geo::qtf(a.loc, b.loc);
    ASSERT_GE(qtf, 0);
    ASSERT_LE(qtf, 360);
    // The remainder takes the short way round: 360 against 0.2 is off by 0.2 degrees, not 359.8.
    const double off = std::fabs(std::remainder(qtf - initial_bearing(a, b), 360.0));
    EXPECT_LE(off, 1.0) << a.loc << " -> " << b.loc << ": " << qtf;
  }
  // Keeps the exclusions above from quietly emptying the bearing check.
  EXPECT_GT(bearings, 15000);
}

// Short paths are where the cotangent route loses digits, if anywhere.
TEST(GeoQrbProperty, NeighbouringSubsquares) {
  std::mt19937 rng(1906);
  for (int n = 0; n < 5000; ++n) {
    const Point a = random_point(rng);
    Point b = a;
    // X is the last column of a square, so there the neighbour is W to the west. The longitude
    // must move the same way, or name and point no longer match.
    b.loc[4] = char(a.loc[4] == 'X' ? 'W' : a.loc[4] + 1);
    b.lon += a.loc[4] == 'X' ? -1.0 / 12 : 1.0 / 12;
    EXPECT_NEAR(qrb(a.loc, b.loc), haversine_km(a, b), 1.0) << a.loc << " -> " << b.loc;
  }
}

// Nothing is checked on the way in, so any bytes must still give a distance and
// a bearing in range.
TEST(GeoQrbProperty, AnyTextGivesFiguresInRange) {
  std::mt19937 rng(1953);
  // Lengths from 0 to 8 include the empty string and texts shorter or longer than a six-character
  // locator.
  std::uniform_int_distribution<int> byte(0, 255), length(0, 8);
  auto text = [&] {
    std::string s(length(rng), ' ');
    for (char& c : s) c = static_cast<char>(byte(rng));
    return s;
  };
  for (int n = 0; n < 20000; ++n) {
    const std::string a = text(), b = text();
    const int qrb = geo::qrb(a, b), qtf = geo::qtf(a, b);
    EXPECT_TRUE(qrb >= 0 && qrb <= 20015) << qrb;
    EXPECT_TRUE(qtf >= 0 && qtf <= 360) << qtf;
    const double elev = elevation(qrb);
    EXPECT_TRUE(elev <= 90 && elev > -401) << qrb;
  }
}

}  // namespace
}  // namespace veldora::geo
