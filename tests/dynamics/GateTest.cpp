// The gate's timing to the sample, its hold and its range.
#include "DynamicsFixture.h"

namespace dynamicstest {
namespace {

using G = Quill_PlugModule_LucidGate;

// Reset, then silence until the gate has opened on its reset follower and closed again.
void SettleClosed(Gate& gate) {
  gate->Reset();
  gate.Hold(0.0, 0.0, 3 * static_cast<int>(gate->sampleRate));
  ASSERT_NEAR(gate->gateGain, gate->rangeGain, 1e-12);
}

TEST(LucidGate, OpensWithTheAttackTime) {
  Gate gate;
  SettleClosed(gate);
  const Stereo out = gate.Hold(0.5, -0.5, 120);
  EXPECT_NEAR(gate->gateGain, 0.873204, 1e-6);
  EXPECT_NEAR(out.l, 0.5 * 0.873204, 1e-6);
  EXPECT_NEAR(out.r, -0.5 * 0.873204, 1e-6);
  // a steady level above the threshold opens it fully and keeps it there
  gate.Hold(0.5, -0.5, 48000);
  EXPECT_NEAR(gate->gateGain, 1.0, 1e-12);
}

// Open and settled, then silence: the number of samples with the follower below the threshold
// up to and including the first one that moves the gain.
int HoldAfterLongOpen(Gate& gate) {
  gate.Hold(0.5, 0.5, 2 * static_cast<int>(gate->sampleRate));
  int below = 0;
  for (int i = 0; i < 100000; ++i) {
    const double before = gate->gateGain;
    gate.Run(0.0, 0.0);
    if (gate->followerLevel < gate->thresholdGain) ++below;
    if (gate->gateGain != before) return below;
  }
  return -1;
}

TEST(LucidGate, HoldFollowsTheReleasePosition) {
  struct Case {
    double rate, release;
    int hold;
  } cases[] = {
      {48000, 80, 6939}, {44100, 80, 6376}, {44100, 1, 220}, {44100, 1000, 22050},
  };
  for (const Case& c : cases) {
    Gate gate(c.rate);
    gate.Set(G::kRelease, c.release);
    EXPECT_EQ(gate->holdLength, c.hold) << c.rate << " " << c.release;
    EXPECT_EQ(HoldAfterLongOpen(gate), c.hold) << c.rate << " " << c.release;
  }
}

TEST(LucidGate, ShortBurstHoldsFourTimesItsOpenTime) {
  Gate gate;
  SettleClosed(gate);
  int open = 0;  // samples with the follower at or above the threshold
  for (int i = 0; i < 20; ++i) {
    gate.Run(0.5, 0.0);
    if (gate->followerLevel >= gate->thresholdGain) ++open;
  }
  int below = 0;
  for (int i = 0; i < 100000; ++i) {
    const double before = gate->gateGain;
    gate.Run(0.0, 0.0);
    if (gate->followerLevel >= gate->thresholdGain) {
      ++open;  // the follower is still falling toward the threshold
      continue;
    }
    ++below;
    if (gate->gateGain != before) break;
  }
  ASSERT_LT(4 * open, gate->holdLength);
  EXPECT_EQ(below, 4 * open);
}

TEST(LucidGate, ClosedAtZeroRangePassesTheSignal) {
  Gate gate;
  gate.Set(G::kRange, 0.0);
  SettleClosed(gate);
  const double quiet = 0.0005;  // below the -60 dB threshold
  const Stereo out = gate.Hold(quiet, -quiet, 100);
  EXPECT_EQ(out.l, quiet);
  EXPECT_EQ(out.r, -quiet);
}

TEST(LucidGate, ChangesRetimeAndRefillTheHoldButKeepTheGain) {
  Gate gate;
  SettleClosed(gate);
  gate.Hold(0.5, 0.5, 30);
  const double gain = gate->gateGain;
  for (int offset : {G::kThreshold, G::kAttack, G::kRelease, G::kRange}) {
    gate->holdCounter = 3;
    gate.Set(offset, gate->Param(offset)->Value());
    EXPECT_EQ(gate->holdCounter, gate->holdLength) << offset;
    EXPECT_EQ(gate->gateGain, gain) << offset;
  }
  gate.Set(G::kAttack, 10.0);
  EXPECT_NEAR(gate->attackCoef, std::exp(-2000.0 / (48000.0 * 10.0)), 1e-15);
  gate->SetSampleRate(96000.0);
  EXPECT_EQ(gate->gateGain, gain);
  EXPECT_NEAR(gate->attackCoef, std::exp(-2000.0 / (96000.0 * 10.0)), 1e-15);
  EXPECT_NEAR(gate->followerCoef, std::exp(-2000.0 / 96000.0), 1e-15);
}

TEST(LucidGate, ResetStartsClosedAndOpensForAMomentOnSilence) {
  Gate gate;
  gate.Hold(0.5, 0.5, 1000);
  gate->Reset();
  EXPECT_EQ(gate->gateGain, gate->rangeGain);
  EXPECT_EQ(gate->followerLevel, gate->rangeGain);
  EXPECT_EQ(gate->holdCounter, 0);
  // the follower starts at the range gain, above the -60 dB threshold
  gate.Run(0.0, 0.0);
  EXPECT_GT(gate->gateGain, gate->rangeGain);
}

} // namespace
} // namespace dynamicstest
