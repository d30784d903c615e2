#include "geo/locator.h"

#include <gtest/gtest.h>

namespace veldora::geo {
namespace {

struct Centre {
  const char* loc;
  double lon;  // degrees
  double lat;  // degrees
};

TEST(GeoLocator, ConvertsToTheSubsquareCentre) {
  const Centre cases[] = {
      {"JN58TD", 11.625, 48.145833},
      {"JN58MM", 11.041667, 48.520833},
      {"AA00AA", -179.958333, -89.979167},
      {"RR99XX", 179.958333, 89.979167},
      // Nothing is checked: blanks and missing positions count by their codes
      // (blank 32, missing 0), lower case by its own codes.
      {"JN58  ", 10 - 2.75 + 1.0 / 24, 48 - 1.375 + 1.0 / 48},
      {"JN", -65.0 / 12 + 1.0 / 24, 40 - 65.0 / 24 + 1.0 / 48},
      {"jn58td", 650 + 51.0 / 12 + 1.0 / 24, 368 + 35.0 / 24 + 1.0 / 48},
      {"JN5XTD", 11.625, 40.145833},  // a non-digit has the value 0
  };
  for (const auto& c : cases) {
    const Coordinates p = locator_coordinates(c.loc);
    EXPECT_NEAR(p.longitude, c.lon, 1e-6) << c.loc;
    EXPECT_NEAR(p.latitude / kRadiansPerDegree, c.lat, 1e-6) << c.loc;
  }
}

// The latitude is scaled with the decimal 3.1416, not with π.
TEST(GeoLocator, LatitudeIsInRadiansOfTheDecimalConstant) {
  EXPECT_NEAR(locator_coordinates("JN58TD").latitude, 0.8403052778, 1e-10);
  EXPECT_EQ(kRadiansPerDegree, 3.1416 / 180);
}

TEST(GeoLocator, OnlyABareSquareIsCompleted) {
  const std::pair<const char*, const char*> cases[] = {
      {"JN58", "JN58MM"},       {"JN58  ", "JN58MM"}, {"JN58    ", "JN58MM"},
      {"JN58TD", "JN58TD"},     {"JN58T", "JN58T"},   {"JN5", "JN5"},
      {"JN58TD  ", "JN58TD  "}, {"      ", "      "}, {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(complete_second(in), out) << '"' << in << '"';
}

TEST(GeoLocator, EqualityMeansTheFirstBeginsWithTheWholeCompletedSecond) {
  struct Case {
    const char* own;
    const char* other;
    bool equal;
  };
  const Case cases[] = {
      {"JN58TD", "JN58TD", true},
      {"JN58MM", "JN58", true},    // completed to the own locator
      {"JN58MM", "JN58  ", true},
      {"JN58TD", "JN58", false},   // JN58MM, another subsquare
      {"JN58TD", "JN58T", true},   // not completed, a beginning of the own
      {"JN58TD", "", true},
      {"JN58TD", "JN58TD  ", false},  // longer than the own locator
      {"JN58TD", "JN58TE", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!prepare(c.own, c.other).has_value(), c.equal) << c.own << " / \"" << c.other << '"';
}

TEST(GeoLocator, PreparationConvertsTheCompletedSecondAndTheFirstAsItStands) {
  const auto pair = prepare("JN58  ", "JN58");  // own locator typed as a square
  ASSERT_TRUE(pair.has_value());
  EXPECT_EQ(pair->one.longitude, locator_coordinates("JN58  ").longitude);
  EXPECT_EQ(pair->one.latitude, locator_coordinates("JN58  ").latitude);
  EXPECT_EQ(pair->two.longitude, locator_coordinates("JN58MM").longitude);
  EXPECT_EQ(pair->two.latitude, locator_coordinates("JN58MM").latitude);
}

TEST(GeoLocator, TypedForm) {
  const std::pair<const char*, bool> cases[] = {
      {"JN58TD", true},  {"AA00AA", true},   {"RR99XX", true},  {"SA00AA", false},
      {"AS00AA", false}, {"JN58YA", false},  {"JN58AY", false}, {"JNA8TD", false},
      {"JN5XTD", false}, {"jn58td", false},  {"JN58", false},   {"JN58TD ", false},
      {"      ", false}, {"", false},
  };
  for (const auto& [loc, ok] : cases) EXPECT_EQ(valid_locator_form(loc), ok) << '"' << loc << '"';
}

}  // namespace
}  // namespace veldora::geo
