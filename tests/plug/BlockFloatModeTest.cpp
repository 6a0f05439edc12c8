/*
 * Checks that a BlockFloatMode object, while it lives, sets the control bits under the mask
 * 0xFFC0, so that denormals turn to zero and sums round toward zero, and that leaving the outer
 * scope restores the earlier bits.
 */
#include "framework/plug/BlockFloatMode.h"

#include <gtest/gtest.h>

namespace {

TEST(BlockFloatModeTest, FlushesDenormalsRoundsTowardZeroAndRestores) {
  volatile double tiny = 1e-310; // a denormal
  // volatile forces each sum to be computed at run time, under the mode then in force.
  volatile double a = 0.1, b = 0.2;
  const uint32_t before = BlockFloatMode::Current();
  const double nearest = a + b;
  ASSERT_NE(tiny * 1.0, 0.0);
  {
    BlockFloatMode mode;
    EXPECT_EQ(BlockFloatMode::Current() & 0xFFC0u, 0xFFC0u);
    EXPECT_EQ(tiny * 1.0, 0.0);     // read as zero
    EXPECT_EQ(tiny * 1e-10, 0.0);   // and results flushed
    EXPECT_LT(a + b, nearest);      // 0.1 + 0.2 rounds down instead of up
    {
      BlockFloatMode nested;
      EXPECT_EQ(tiny * 1.0, 0.0);
    }
    EXPECT_EQ(BlockFloatMode::Current() & 0xFFC0u, 0xFFC0u);
  }
  EXPECT_EQ(BlockFloatMode::Current() & 0xFFC0u, before & 0xFFC0u);
  EXPECT_NE(tiny * 1.0, 0.0);
  EXPECT_EQ(a + b, nearest);
}

} // namespace
