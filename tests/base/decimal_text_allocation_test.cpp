// The frame loop writes numbers (damage texts, font sizes, the HUD's change
// key), so writing one must not touch the heap. Global operator new is
// replaced in this test program to count allocations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/number_text.h"
#include "tests/support/count_allocations.h"

namespace orvalith {
namespace {

TEST(DecimalText, NeverAllocatesAndEndsWithNul) {
  // Integers and fractions, the longest texts of each notation (17 digits
  // with a three-digit exponent, a long fraction, a 22-digit integer written
  // exactly) and the non-finite values.
  const double samples[] = {0,
                            -0.0,
                            14,
                            -1234567,
                            0.1,
                            1.0 / 3,
                            -1.2345678901234567e-300,
                            -1.2345678901234567e-7,
                            -123456789012345678901.0,
                            -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::infinity()};
  const long before = testing::allocations;
  for (const double v : samples) {
    for (const Notation n : {Notation::Shortest, Notation::Script}) {
      const DecimalText text(v, n);
      EXPECT_LT(text.view().size(), DecimalText::CAPACITY);
      EXPECT_EQ(text.c_str()[text.view().size()], '\0');
    }
  }
  EXPECT_EQ(testing::allocations, before);
}

}  // namespace
}  // namespace orvalith
