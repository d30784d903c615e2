// Distance, bearing and meteor-scatter elevation between two stations.
//
// own is always the own locator, other the other station's (a bare 4-character
// square stands for its subsquare "MM"). Pairs that count as equal give 0
// without any computation. The formulas use the decimal 3.1416 and the
// program's own trigonometry, and are evaluated in a fixed order so that the
// whole kilometres and degrees agree with the figures operators have logged
// for decades. Where a formula would divide by zero the result is its limit:
// QRB 0 for identical points and 20015 km for antipodes, QTF
// 90 or 270 due east or west, ELEV 90 at 0 km. No input makes these functions
// fail; a malformed locator simply lands somewhere.
#pragma once

#include <string_view>

#include "geo/locator.h"

namespace veldora::geo {

inline constexpr double kDegreesPerRadian = 180 / 3.1416;  // radians to degrees

// Great-circle distance in whole km (rounded half up), 0 … 20015.
int qrb(std::string_view own, std::string_view other);
// Initial bearing from own in whole degrees clockwise from north, 0 … 360;
// 360 stays 360, since that is what the rounding gives just west of north.
int qtf(std::string_view own, std::string_view other);
// Elevation angle in degrees for a meteor-scatter path of DX km (reflection
// at 100 km); negative for long paths, not rounded.
double elevation(double x);

// The same formulas on coordinates already converted, with no equality
// shortcut (QRB of two coinciding points is 0 here as well).
int qrb(const LocatorPair& pair);
int qtf(const LocatorPair& pair);

}  // namespace veldora::geo
