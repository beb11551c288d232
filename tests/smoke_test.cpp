/*
 * Pins how reals become bounded ints: ties, and inputs no int can hold.
 */
#include <gtest/gtest.h>

#include "screen/real.hpp"

namespace foucault {
namespace {

TEST(Rounding, TiesGoToEven) {
  EXPECT_EQ(RoundToInt(2.5L, -100, 100), 2);
  EXPECT_EQ(RoundToInt(3.5L, -100, 100), 4);
  EXPECT_EQ(RoundToInt(-2.5L, -100, 100), -2);
}

TEST(Rounding, GuardedIntClampsNonFinite) {
  // NaN is nearer to neither bound; it yields the lower one.
  EXPECT_EQ(GuardedInt(NAN, 1, 80), 1);
  EXPECT_EQ(GuardedInt(INFINITY, 1, 80), 80);
  EXPECT_EQ(GuardedInt(-1e30L, 1, 80), 1);
}

}  // namespace
}  // namespace foucault
