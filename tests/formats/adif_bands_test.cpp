/*
 * Checks that band names and frequencies in MHz are turned into the band's lower-case name, and
 * that text fitting no band gives nothing.
 */
#include "formats/adif_bands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>

namespace veldora::formats::adif {
namespace {

// The edges belong to the band: 144 and 148.0 give 2m, 143.999 and 148.01 nothing. A decimal comma
// makes the text unreadable, so 144,3 is not cut down to 144.
TEST(AdifBands, ByNameAndByFrequency) {
  EXPECT_EQ(band_named("2M"), "2m");
  EXPECT_EQ(band_named("70CM"), "70cm");
  EXPECT_EQ(band_named(" 6m "), "6m");
  EXPECT_FALSE(band_named("2"));
  EXPECT_FALSE(band_named("145MHz"));
  const std::pair<const char*, std::optional<std::string_view>> freqs[] = {
      {"144.300", "2m"}, {"144", "2m"},      {"148.0", "2m"},  {"148.01", std::nullopt}, {"50.313", "6m"},
      {"432.2", "70cm"}, {"1296.2", "23cm"}, {"70.2", "4m"},   {"", std::nullopt},       {"144,3", std::nullopt},
      {"abc", std::nullopt}, {"143.999", std::nullopt},
  };
  for (const auto& [f, band] : freqs) EXPECT_EQ(band_of_freq(f), band) << f;
}

}  // namespace
}  // namespace veldora::formats::adif
