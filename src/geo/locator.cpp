/*
 * Converts locators to coordinates and, separately, tests the form of locator text. For a pair,
 * prepare completes the other locator, compares it with the own one and converts both only if they
 * differ. The conversion doesn't consult the form tests, so a caller that needs a real locator
 * must test first.
 */
#include "geo/locator.h"

namespace veldora::geo {

namespace {

// Position pos (1-based) of loc; a position past the end is the empty character.
int code(std::string_view loc, std::size_t pos) {
  // The cast keeps bytes above 127 from turning negative where char is signed.
  return pos <= loc.size() ? static_cast<unsigned char>(loc[pos - 1]) : 0;
}

int value(std::string_view loc, std::size_t pos) {
  const int c = code(loc, pos);
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

bool in_range(char c, char first, char last) { return c >= first && c <= last; }

}  // namespace

std::string complete_second(std::string_view other) {
  const std::size_t end = other.find_last_not_of(' ');
  const std::size_t trimmed = end == std::string_view::npos ? 0 : end + 1;
  if (trimmed == 4) return std::string(other.substr(0, 4)) + "MM";
  return std::string(other);
}

// An empty other counts as equal; trailing blanks are compared too, so "JN48OS  " does not match
// an own "JN48OS".
bool counts_as_equal(std::string_view own, std::string_view other) {
  return own.starts_with(other);
}

Coordinates locator_coordinates(std::string_view loc) {
  Coordinates c;
  // JN48OS gives 9 * 20 - 180 + 4 * 2 + 14 / 12.0 + 1.0 / 24, about 9.21 degrees; the last term is
  // half a subsquare.
  c.longitude = (code(loc, 1) - 65) * 20 - 180 + value(loc, 3) * 2 +
         (code(loc, 5) - 65) / 12.0 + 1.0 / 24;
  c.latitude = kRadiansPerDegree * ((code(loc, 2) - 65) * 10 - 90 + value(loc, 4) +
               (code(loc, 6) - 65) / 24.0 + 1.0 / 48);
  return c;
}

std::optional<LocatorPair> prepare(std::string_view own, std::string_view other) {
  const std::string second = complete_second(other);
  if (counts_as_equal(own, second)) return std::nullopt;
  return LocatorPair{locator_coordinates(own), locator_coordinates(second)};
}

bool valid_square_form(std::string_view sq) {
  return sq.size() == 4 && in_range(sq[0], 'A', 'R') && in_range(sq[1], 'A', 'R') && in_range(sq[2], '0', '9') &&
         in_range(sq[3], '0', '9');
}

bool valid_locator_form(std::string_view loc) {
  return loc.size() == 6 && valid_square_form(loc.substr(0, 4)) && in_range(loc[4], 'A', 'X') &&
         in_range(loc[5], 'A', 'X');
}

bool valid_log_locator(std::string_view loc) {
  return valid_locator_form(loc) || (loc.size() == 6 && valid_square_form(loc.substr(0, 4)) && loc.substr(4) == "  ");
}

std::string square_of(std::string_view loc) {
  // For blank text npos + 1 wraps to 0, leaving an empty view that fails both tests.
  loc = loc.substr(0, loc.find_last_not_of(' ') + 1);
  if (valid_square_form(loc) || valid_locator_form(loc)) return std::string(loc.substr(0, 4));
  return {};
}

}  // namespace veldora::geo
