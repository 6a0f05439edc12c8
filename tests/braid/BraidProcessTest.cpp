// The block process at 48 kHz: gains and bypass, the fade-in after a restore, the meters, and
// the host's buffers.
#include <cmath>

#include "framework/plug/BlockFloatMode.h"
#include "tests/braid/BraidFixture.h"
#include "tools/host/PluginInstance.h"

using braidtest::BraidTest;

namespace {

std::vector<double> Constant(size_t n, double v) { return std::vector<double>(n, v); }

// What the block computes for the restore fade's length and the gain of sample k, in the
// block's floating-point mode.
double FadeLength(double rate, double seconds) {
  BlockFloatMode mode;
  volatile double r = rate, s = seconds;
  return r * s;
}
double FadeGain(int k, double length) {
  BlockFloatMode mode;
  volatile double n = k + 1, r = length;
  return n / (r + 2.22045e-15);
}

} // namespace

TEST_F(BraidTest, GainsBypassAndInputMeters) {
  const struct {
    double inGainDb;
    bool bypass;
    double outScale;    // output / input
    double inputMeter;  // input peak level for a 0.5 input
  } cases[] = {
      {0.0, false, 1.0, 0.5},
      {6.0, false, std::exp(6.0 * 0.1151292546497023), 0.5 * std::exp(6.0 * 0.1151292546497023)},
      {6.0, true, 1.0, 0.5},  // bypassed: output is the input, meters see it unscaled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inGainDb + c.bypass * 100);
    plug->Reset();
    Edit(Braid::kInGain, c.inGainDb);
    Edit(Braid::kBypass, c.bypass);
    auto [l, r] = Run(Constant(2048, 0.5), Constant(2048, -0.5));
    if (c.bypass) {
      EXPECT_EQ(l, Constant(2048, 0.5));
      EXPECT_EQ(r, Constant(2048, -0.5));
    } else {
      EXPECT_NEAR(l.back(), 0.5 * c.outScale, 1e-12);
    }
    EXPECT_NEAR(plug->FollowerAt(Braid::kInPeakL).Level(), c.inputMeter, 1e-9);
    EXPECT_NEAR(plug->FollowerAt(Braid::kInHoldR).Level(), c.inputMeter, 1e-3);
  }
}

TEST_F(BraidTest, RestoreFadesInOverItsLengthInTheBlocksRounding) {
  const double length = FadeLength(kRate, Braid::kRestoreFadeSeconds);
  ASSERT_LT(length, 16800.0);  // 16799.999...: truncation toward zero
  ASSERT_EQ(Load(State()), 128);
  auto [l, r] = Run(Constant(20000, 1.0), Constant(20000, 1.0));
  for (int k = 0; k <= 16799; ++k)
    if (l[k] != FadeGain(k, length) && l[k] != 1.0) FAIL() << "sample " << k << ": " << l[k];
  for (int k : {0, 1, 8399, 16798}) EXPECT_EQ(l[k], FadeGain(k, length)) << k;
  EXPECT_EQ(l[16799], 1.0);  // limited to 1
  for (int k = 16800; k < 20000; ++k) ASSERT_EQ(l[k], 1.0) << k;
  EXPECT_EQ(l, r);
  EXPECT_FALSE(plug->FadeActive());
}

TEST_F(BraidTest, ResetBetweenRestoreAndBlockCancelsTheFade) {
  ASSERT_EQ(Load(State()), 128);
  plug->Reset();
  auto [l, r] = Run(Constant(64, 0.25), Constant(64, 0.25));
  EXPECT_EQ(l, Constant(64, 0.25));
}

TEST_F(BraidTest, MeterBallisticsAt48k) {
  const struct {
    int follower;
    double release;
  } cases[] = {
      {Braid::kOutPeakL, 0.99996977},
      {Braid::kInPeakR, 0.99996977},
      {Braid::kOutHoldL, std::exp(-2.0 * 1000.0 / (5000.0 * 48000.0))},
      {Braid::kOutBarR, std::exp(-0.4353339357479107 * 1000.0 / (5000.0 * 48000.0))},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(plug->FollowerAt(c.follower).ReleaseCoefficient(), c.release, 5e-9) << c.follower;
  EXPECT_NEAR(plug->FollowerAt(Braid::kOutRmsL).AveragingCoefficient(), std::exp(-435.3339357479107 / (500 * 48000.0)),
              1e-9);
}

TEST_F(BraidTest, HostInputsStayAsGivenAndInPlaceBuffersWork) {
  Edit(Braid::kInGain, 6.0);
  std::vector<double> inL(256), inR(256);
  for (int i = 0; i < 256; ++i) {
    inL[i] = std::sin(i * 0.05) * 0.5;
    inR[i] = std::cos(i * 0.03) * 0.5;
  }
  const std::vector<double> givenL = inL, givenR = inR;
  std::vector<double> outL(256), outR(256);
  Process64(inL, inR, outL, outR);
  EXPECT_EQ(inL, givenL);
  EXPECT_EQ(inR, givenR);

  // The same block with the outputs written over the inputs, and with the channels crossed.
  plug->Reset();
  std::vector<double> a = givenL, b = givenR, sepL(256), sepR(256);
  Process64(a, b, sepL, sepR);
  plug->Reset();
  std::vector<double> inPlaceL = givenL, inPlaceR = givenR;
  Process64(inPlaceL, inPlaceR, inPlaceL, inPlaceR);
  EXPECT_EQ(inPlaceL, sepL);
  EXPECT_EQ(inPlaceR, sepR);
  plug->Reset();
  std::vector<double> crossL = givenL, crossR = givenR;
  Process64(crossL, crossR, crossR, crossL);
  EXPECT_EQ(crossR, sepL);
  EXPECT_EQ(crossL, sepR);
}

TEST_F(BraidTest, ChainLatencyReachesTheHostOutsideBlocks) {
  const int up = Append("Up Sample");
  const int first = plug->Chain()->FindEntry(up)->module->firstParam;
  Edit(first + 10, 0);  // FIR
  Edit(first + 11, 1);  // x4
  plug->Chain()->SetSampleRate(kRate);  // the chain knows its latency; the plug does not yet
  const int latency = plug->Chain()->TotalLatency();
  ASSERT_GT(latency, 0);
  auto* handler = new HostComponentHandler;
  plug->setComponentHandler(handler);
  std::vector<double> l(64), r(64), outL(64), outR(64);
  Process64(l, r, outL, outR);
  EXPECT_NE(plug->GetLatency(), latency);  // not inside the host's audio call
  Tick();
  EXPECT_EQ(plug->GetLatency(), latency);
  EXPECT_EQ(plug->getLatencySamples(), static_cast<vst3::uint32>(latency));
  EXPECT_NE(handler->restartFlags & vst3::kLatencyChanged, 0);
  plug->setComponentHandler(nullptr);
  handler->release();
}
