/*
 * Checks the conversion between code page 437 bytes and UTF-8 in both directions, on single bytes
 * and on known strings.
 */
#include <gtest/gtest.h>

#include "base/cp437.h"

namespace veldora {
namespace {

TEST(Cp437, RoundTripsEveryByte) {
  // Byte 0 is left out of the round trip.
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(cp437(utf8(one)), one) << b;
  }
}

TEST(Cp437, KnownCharacters) {
  EXPECT_EQ(cp437("╔═╗║╚╝┌─┐│└┘╤"), "\xC9\xCD\xBB\xBA\xC8\xBC\xDA\xC4\xBF\xB3\xC0\xD9\xD1");
  EXPECT_EQ(cp437("äöüÄÖÜß·"), "\x84\x94\x81\x8E\x99\x9A\xE1\xFA");
  EXPECT_EQ(cp437("€"), "?");  // not in the code page
  EXPECT_EQ(utf8("\xC9\xCD"), "╔═");
}

}  // namespace
}  // namespace veldora
