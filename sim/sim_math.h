// The only door through which the simulation reaches transcendental functions
// and rounding. A run must give the same numbers in every build (native and
// WebAssembly), so these are implemented once, from basic IEEE operations,
// instead of taken from each platform's libm (see sim_math.cpp).
#pragma once

#include <cmath>

namespace orvalith {

inline constexpr double FULL_TURN = 6.283185307179586;  // 2 pi

namespace smath {
double sin(double x);
double cos(double x);
double atan2(double y, double x);
double exp(double x);
double pow(double x, double y);
// sqrt is correctly rounded by IEEE 754 everywhere, so it needs no care.
inline double sqrt(double x) { return std::sqrt(x); }
inline double length(double x, double y) { return std::sqrt(x * x + y * y); }
}  // namespace smath

// Halves round upward, also for negative values: roundHalfUp(-2.5) == -2.
inline double roundHalfUp(double x) { return std::floor(x + 0.5); }

inline double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Every range test compares squared distances, so no square root is taken.
inline double dist2(double ax, double ay, double bx, double by) {
  const double dx = ax - bx;
  const double dy = ay - by;
  return dx * dx + dy * dy;
}

}  // namespace orvalith
