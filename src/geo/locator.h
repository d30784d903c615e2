// Maidenhead locators and the coordinates of their subsquare centres.
//
// A locator is a string of code page 437 bytes, normally 6 characters
// (field A–R, square 0–9, subsquare A–X, longitude before latitude), blank
// when unknown. The conversion is plain character arithmetic that accepts any
// text: positions past the end count as an empty character (code 0, value 0),
// so a malformed locator still yields a point, possibly off the globe.
// Longitudes stay in degrees; latitudes are radians scaled with kRadiansPerDegree, whose
// decimal 3.1416 (not π) every distance and bearing of the program is
// built on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veldora::geo {

inline constexpr double kRadiansPerDegree = 3.1416 / 180;  // degrees to radians

struct Coordinates {
  double longitude = 0;  // longitude of the subsquare centre, degrees east
  double latitude = 0;   // latitude of the subsquare centre, radians north (kRadiansPerDegree)
};

// The other station's locator as the computations read it: a bare square
// (4 characters before trailing blanks) stands for its middle subsquare "MM".
std::string complete_second(std::string_view other);

// True when own begins with the whole of other; such a pair is at distance 0
// and gets no further computation.
bool counts_as_equal(std::string_view own, std::string_view other);

Coordinates locator_coordinates(std::string_view loc);

struct LocatorPair {
  Coordinates one;  // own station (own)
  Coordinates two;  // other station (other, completed)
};

// Completion, equality shortcut and conversion shared by QRB and QTF;
// nullopt when the pair counts as equal.
std::optional<LocatorPair> prepare(std::string_view own, std::string_view other);

// The typed form of a locator: 6 characters A–R A–R 0–9 0–9 A–X A–X, in
// capitals (upper-casing is the caller's business).
bool valid_locator_form(std::string_view loc);
// A square alone: A–R A–R 0–9 0–9, in capitals.
bool valid_square_form(std::string_view sq);

// A locator as the log keeps it: the typed form, or a bare square (A–R A–R
// 0–9 0–9) followed by two blanks. A blank locator is not one.
bool valid_log_locator(std::string_view loc);
// What a locator field of the log and the callbook keeps: a log locator or
// 6 blanks.
inline bool valid_locator_or_blank(std::string_view loc) { return loc == "      " || valid_log_locator(loc); }
// The 4-character square of a stored locator (trailing blanks aside, a
// square or the typed form); "" for a blank or any other text.
std::string square_of(std::string_view loc);

}  // namespace veldora::geo
