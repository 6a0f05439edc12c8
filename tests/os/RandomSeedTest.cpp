/*
 * Checks that the mixer returns fixed values for fixed counters and that MakeRandomSeed differs
 * between calls.
 */
#include "platform/os/RandomSeed.h"

#include <gtest/gtest.h>

TEST(RandomSeedTest, MixerIsAPureFunctionOfTheCounter) {
  EXPECT_EQ(MixRandomSeed(0), 0x68D2AED1u);
  EXPECT_EQ(MixRandomSeed(1), 0xB7EB3EDFu);
  EXPECT_NE(MakeRandomSeed(), MakeRandomSeed());
}
