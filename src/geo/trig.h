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

inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kNoResult = 1e99;

double series_sine(double x);
double series_cosine(double x);
// kNoResult where the cosine comes out exactly 0.
double series_tangent(double x);
// In −π/2 … π/2; kNoResult when |x| > 1 (or x is not a number).
double series_arcsine(double x);

// For the distance and bearing, which need several series at a time: each
// out[j] is bit for bit series_sine(x[j]), but the series run side by side so that
// their divisions overlap. Fills as many values as both spans hold.
void series_sine_each(std::span<const double> x, std::span<double> out);
// The angle whose series_sine is series_cosine(x).
double cosine_as_sine(double x);
// series_tangent from the series_sine and series_cosine of the same angle.
double tangent_of(double sine, double cosine);

}  // namespace veldora::geo
