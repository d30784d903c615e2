#include "geo/qrb.h"

#include <cmath>
#include <iterator>

#include "geo/trig.h"

namespace veldora::geo {

int QRB(std::string_view LOC1, std::string_view LOC2) {
  const auto pair = prepare(LOC1, LOC2);
  return pair ? QRB(*pair) : 0;
}

int QRB(const LocatorPair& pair) {
  const auto [LG1, BG1] = pair.one;
  const auto [LG2, BG2] = pair.two;
  const double dl = (LG2 - LG1) * K2;
  const double angles[] = {cosine_as_sine(dl), cosine_as_sine(BG2), cosine_as_sine(BG1), BG2, BG1};
  double s[std::size(angles)];
  SINUS_each(angles, s);
  const double COSIN_dl = s[0], COSIN_BG2 = s[1], COSIN_BG1 = s[2], SINUS_BG2 = s[3], SINUS_BG1 = s[4];
  // Cosine of the central angle.
  double DX = COSIN_dl * COSIN_BG2 * COSIN_BG1 + SINUS_BG2 * SINUS_BG1;
  // Through the cotangent, the angle is the quarter turn less the arc sine of
  // its own cosine. At (or, by rounding of the series, past) a cosine of ±1 the
  // cotangent has no value; its ratio to √(1 + cot²) then takes its limit ±1,
  // which gives 0 km for the same point and the half circumference for antipodes.
  const double rest = 1 - DX * DX;
  double ratio;
  if (rest > 0) {
    DX = DX / std::sqrt(rest);
    ratio = DX / std::sqrt(1 + DX * DX);
  } else {
    ratio = DX > 0 ? 1 : -1;
  }
  DX = -ARCSIN(ratio) + 3.1416 / 2;
  DX = DX * 6371;
  return static_cast<int>(DX + 0.5);
}

int QTF(std::string_view LOC1, std::string_view LOC2) {
  const auto pair = prepare(LOC1, LOC2);
  return pair ? QTF(*pair) : 0;
}

int QTF(const LocatorPair& pair) {
  const auto [LG1, BG1] = pair.one;
  const auto [LG2, BG2] = pair.two;
  const double dl = (LG2 - LG1) * K2;
  const double angles[] = {dl, BG2, cosine_as_sine(BG2), cosine_as_sine(BG1), BG1, cosine_as_sine(dl)};
  double s[std::size(angles)];
  SINUS_each(angles, s);
  const double SINUS_dl = s[0], SINUS_BG2 = s[1], COSIN_BG2 = s[2], COSIN_BG1 = s[3], SINUS_BG1 = s[4],
               COSIN_dl = s[5];
  const double BN = SINUS_dl;
  const double CN = tangent_of(SINUS_BG2, COSIN_BG2) * COSIN_BG1 - SINUS_BG1 * COSIN_dl;
  // Due east or west the arc tangent of BN / CN has no value; with no east
  // component either, the two points coincide and get the bearing of equal ones.
  if (CN == 0) return BN > 0 ? 90 : BN < 0 ? 270 : 0;
  double AN = BN / CN;
  AN = ARCSIN(AN / std::sqrt(1 + AN * AN));
  if (CN <= 0) AN = AN + 3.1416;
  if (CN > 0 && AN < 0) AN = AN + 2 * 3.1416;
  return static_cast<int>(AN * K1 + 0.5);
}

double ELEV(double DX) {
  // At 0 km the path is straight up: the limit of the arc tangent below.
  if (DX == 0) return 90;
  const double H = 100;
  double AN = 2 * H / DX;
  return ARCSIN(AN / std::sqrt(1 + AN * AN)) * K1 - (0.001 * DX) * (0.001 * DX);
}

}  // namespace veldora::geo
