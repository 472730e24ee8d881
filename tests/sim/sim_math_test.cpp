/*
 * Checks the simulation's own math functions in smath against the C library. sin and cos must stay
 * within an absolute 4e-16 over [-200, 200], and atan2 within 5e-16 over a grid that spans all
 * four quadrants. exp must stay within 4 ulps and pow within 16, with exact values required at a
 * few special points. roundHalfUp must send halves toward positive infinity.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/sim_math.h"

namespace orvalith {
namespace {

// The game's own functions must stay within a few units in the last place of
// the platform's, over the ranges a run uses and well beyond.
double ulpsApart(double a, double b) {
  // Exact matches return 0 at once. For two equal infinities, the subtraction below would give inf
  // - inf, which is NaN.
  if (a == b) return 0;
  const double scale = std::max(std::fabs(a), std::fabs(b));
  // The ulp is taken at the larger magnitude, as the gap from scale to the next double above it.
  // Near 1.0 that gap is 2^-52, about 2.2e-16, so a difference of 4.4e-16 counts as 2 ulps.
  return std::fabs(a - b) / (std::nextafter(scale, INFINITY) - scale);
}

TEST(SimMath, TrigMatchesLibmClosely) {
  // An absolute bound is used here rather than ulps, because near the zeros of sin and cos the
  // results are tiny and a relative measure would become very strict. The step of 0.0137 gives
  // about 29200 samples.
  for (double x = -200; x <= 200; x += 0.0137) {
    EXPECT_LE(std::fabs(smath::sin(x) - std::sin(x)), 4e-16) << x;
    EXPECT_LE(std::fabs(smath::cos(x) - std::cos(x)), 4e-16) << x;
  }
  // At zero the results must be exact, not merely close.
  EXPECT_EQ(smath::sin(0), 0);
  EXPECT_EQ(smath::cos(0), 1);
}

TEST(SimMath, Atan2CoversEveryQuadrant) {
  // The grid steps of 0.173 and 0.191 make x and y come near zero without landing on it, so the
  // four axis directions are checked separately below.
  for (double y = -3; y <= 3; y += 0.173) {
    for (double x = -3; x <= 3; x += 0.191) {
      EXPECT_LE(std::fabs(smath::atan2(y, x) - std::atan2(y, x)), 5e-16) << y << "," << x;
    }
  }
  EXPECT_EQ(smath::atan2(0, 1), 0);
  EXPECT_DOUBLE_EQ(smath::atan2(1, 0), std::atan2(1, 0));
  EXPECT_DOUBLE_EQ(smath::atan2(0, -1), std::atan2(0, -1));
  EXPECT_DOUBLE_EQ(smath::atan2(-1, 0), std::atan2(-1, 0));
}

TEST(SimMath, ExpAndPowStayWithinAFewUlps) {
  for (double x = -50; x <= 50; x += 0.0371) EXPECT_LE(ulpsApart(smath::exp(x), std::exp(x)), 4) << x;
  EXPECT_EQ(smath::exp(0), 1);
  // The bases lie on both sides of 1, and the exponents include 0, 1 and fractional values.
  for (double b : {0.5, 0.92, 1.5, 2.0, 7.3, 15.0, 99.0}) {
    for (double e : {0.0, 1.0, 1.5, 1.6, 1.8, 5.0}) {
      EXPECT_LE(ulpsApart(smath::pow(b, e), std::pow(b, e)), 16) << b << "^" << e;
    }
  }
  // A zero base with a positive fractional exponent must give exactly 0.
  EXPECT_EQ(smath::pow(0, 1.6), 0);
  EXPECT_EQ(smath::pow(0.92, 0), 1);
  // A negative base with an integral exponent keeps its sign: (-2)^3 = -8.
  EXPECT_DOUBLE_EQ(smath::pow(-2, 3), -8);
}

TEST(SimMath, RoundsHalvesUp) {
  EXPECT_EQ(roundHalfUp(2.5), 3);
  // Halves go toward positive infinity, not away from zero, so -2.5 becomes -2; -2.6 still becomes
  // -3.
  EXPECT_EQ(roundHalfUp(-2.5), -2);
  EXPECT_EQ(roundHalfUp(-2.6), -3);
}

}  // namespace
}  // namespace orvalith
