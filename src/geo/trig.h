// The program's own sine, cosine, tangent and arc sine.
//
// Distances and bearings come out to the kilometre and degree that operators
// know from the program's earlier versions only if the trigonometry is the
// same series, evaluated in the same order in double precision; these are not
// the C library's functions and must not be replaced by them. Angles are in
// radians. 1e99 stands for "no result". Arguments beyond ±2π are reduced by
// the floating-point remainder; from −2π to 2π the series is applied as it
// stands, so those results are fixed to the bit.
#pragma once

#include <span>

namespace veldora::geo {

inline constexpr double TWO_PI = 6.283185307179586;
inline constexpr double HALF_PI = 1.5707963267948966;
inline constexpr double NO_RESULT = 1e99;

double SINUS(double x);
double COSIN(double x);
// NO_RESULT where the cosine comes out exactly 0.
double TANGENS(double x);
// In −π/2 … π/2; NO_RESULT when |x| > 1 (or x is not a number).
double ARCSIN(double x);

// For the distance and bearing, which need several series at a time: each
// out[j] is bit for bit SINUS(x[j]), but the series run side by side so that
// their divisions overlap. Fills as many values as both spans hold.
void SINUS_each(std::span<const double> x, std::span<double> out);
// The angle whose SINUS is COSIN(x).
double cosine_as_sine(double x);
// TANGENS from the SINUS and COSIN of the same angle.
double tangent_of(double sine, double cosine);

}  // namespace veldora::geo
