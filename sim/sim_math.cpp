// Transcendental functions built only from IEEE 754 basic operations (+, -,
// *, /, sqrt, floor, ldexp), which every conforming build computes bit for
// bit alike. The platform's libm is not used: glibc and the WebAssembly
// build's libc round some results differently in the last place, and one such
// bit is enough to make a run diverge between the desktop and the browser.
// Accuracy is a few units in the last place, far below anything a player sees.
#include "sim/sim_math.h"

#include <cmath>
#include <limits>

namespace orvalith::smath {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double HALF_PI = 1.5707963267948966;
// pi/2 split so that k * PIO2_HI is exact for the k the game ever meets.
constexpr double PIO2_HI = 1.5707963267341256e+00;  // first 33 bits of pi/2
constexpr double PIO2_LO = 6.0771005065061922e-11;  // pi/2 - PIO2_HI
constexpr double LN2_HI = 6.93147180369123816490e-01;  // first 32 bits of ln 2
constexpr double LN2_LO = 1.90821492927058770002e-10;  // ln 2 - LN2_HI
constexpr double INV_LN2 = 1.44269504088896338700e+00;
constexpr double SQRT3 = 1.7320508075688772;
constexpr double PI_6 = 0.5235987755982989;
constexpr double TAN_PI_12 = 0.2679491924311227;

// RECIPROCALS[n] = 1/n, folded at compile time so the series below multiply
// instead of divide.
constexpr auto RECIPROCALS = [] {
  struct Table {
    double v[32];
  } t{};
  for (int n = 1; n < 32; ++n) t.v[n] = 1.0 / n;
  return t;
}();

// sin on [-pi/4, pi/4]: Taylor series to x^19, error far below 1e-17.
double kernelSin(double x) {
  const double z = x * x;
  double p = 1.0 / 121645100408832000.0;  // 1/19!
  p = p * -z + 1.0 / 355687428096000.0;   // 1/17!
  p = p * -z + 1.0 / 1307674368000.0;     // 1/15!
  p = p * -z + 1.0 / 6227020800.0;        // 1/13!
  p = p * -z + 1.0 / 39916800.0;          // 1/11!
  p = p * -z + 1.0 / 362880.0;            // 1/9!
  p = p * -z + 1.0 / 5040.0;              // 1/7!
  p = p * -z + 1.0 / 120.0;               // 1/5!
  p = p * -z + 1.0 / 6.0;                 // 1/3!
  return x - x * z * p;
}

// cos on [-pi/4, pi/4]: Taylor series to x^20.
double kernelCos(double x) {
  const double z = x * x;
  double p = 1.0 / 2432902008176640000.0;  // 1/20!
  p = p * -z + 1.0 / 6402373705728000.0;   // 1/18!
  p = p * -z + 1.0 / 20922789888000.0;     // 1/16!
  p = p * -z + 1.0 / 87178291200.0;        // 1/14!
  p = p * -z + 1.0 / 479001600.0;          // 1/12!
  p = p * -z + 1.0 / 3628800.0;            // 1/10!
  p = p * -z + 1.0 / 40320.0;              // 1/8!
  p = p * -z + 1.0 / 720.0;                // 1/6!
  p = p * -z + 1.0 / 24.0;                 // 1/4!
  p = p * -z + 0.5;                        // 1/2!
  return 1.0 - z * p;
}

// x = k * pi/2 + r with |r| <= pi/4 (about); returns r and the quadrant k mod 4.
double reduce(double x, int& quadrant) {
  const double k = std::floor(x / HALF_PI + 0.5);
  quadrant = static_cast<int>(k - 4.0 * std::floor(k / 4.0));
  return (x - k * PIO2_HI) - k * PIO2_LO;
}

// atan on [0, 1].
double atanUnit(double x) {
  // Bring the argument under tan(pi/12) with atan(x) = pi/6 + atan((x*sqrt3 - 1)/(x + sqrt3)).
  double offset = 0;
  if (x > TAN_PI_12) {
    x = (x * SQRT3 - 1.0) / (x + SQRT3);
    offset = PI_6;
  }
  const double z = x * x;
  // Series x - x^3/3 + x^5/5 - ... to x^29; |x| <= 0.268 leaves error < 1e-18.
  double p = 0;
  for (int n = 29; n >= 3; n -= 2) p = p * -z + RECIPROCALS.v[n];
  return offset + (x - x * z * p);
}

// log of a positive finite x.
double logPositive(double x) {
  int e = 0;
  double m = std::frexp(x, &e);  // x = m * 2^e, m in [0.5, 1)
  if (m < 0.7071067811865476) {
    m *= 2;
    --e;
  }
  // log(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.1716.
  const double s = (m - 1.0) / (m + 1.0);
  const double z = s * s;
  double p = 0;
  for (int n = 23; n >= 3; n -= 2) p = p * z + RECIPROCALS.v[n];
  const double logM = 2.0 * (s + s * z * p);
  return e * LN2_HI + (logM + e * LN2_LO);
}

}  // namespace

double sin(double x) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  int q = 0;
  const double r = reduce(x, q);
  switch (q) {
    case 0: return kernelSin(r);
    case 1: return kernelCos(r);
    case 2: return -kernelSin(r);
    default: return -kernelCos(r);
  }
}

double cos(double x) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  int q = 0;
  const double r = reduce(x, q);
  switch (q) {
    case 0: return kernelCos(r);
    case 1: return -kernelSin(r);
    case 2: return -kernelCos(r);
    default: return kernelSin(r);
  }
}

double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0 && y == 0) return std::signbit(x) ? (std::signbit(y) ? -PI : PI) : y;
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  // Angle of (|x|, |y|) in [0, pi/2], from the smaller ratio for accuracy.
  double a = ay <= ax ? atanUnit(ay / ax) : HALF_PI - atanUnit(ax / ay);
  if (x < 0) a = PI - a;
  return y < 0 || (y == 0 && std::signbit(y)) ? -a : a;
}

double exp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.78) return std::numeric_limits<double>::infinity();
  if (x < -745.2) return 0;
  const double k = std::floor(x * INV_LN2 + 0.5);
  const double r = (x - k * LN2_HI) - k * LN2_LO;  // |r| <= ln2 / 2
  // Taylor series of e^r to r^14.
  double p = 1.0;
  for (int n = 14; n >= 1; --n) p = 1.0 + p * r * RECIPROCALS.v[n];
  return std::ldexp(p, static_cast<int>(k));
}

double pow(double x, double y) {
  if (y == 0) return 1;
  if (x == 1) return 1;
  if (x == 0) return y > 0 ? 0 : std::numeric_limits<double>::infinity();
  // Infinities follow the exact rules of IEEE 754, identical everywhere.
  if (!std::isfinite(x) || !std::isfinite(y)) return std::pow(x, y);
  if (x < 0) {
    if (std::floor(y) != y) return std::numeric_limits<double>::quiet_NaN();
    const double odd = std::fmod(y, 2.0) != 0 ? -1.0 : 1.0;
    return odd * exp(y * logPositive(-x));
  }
  return exp(y * logPositive(x));
}

}  // namespace orvalith::smath
