// The block process: gains and mix around the module, oversampling and its latency, bypass, the
// fade-in, and blocks that allocate nothing while the oversampling is automated.
#include "OstraFixture.h"

#include "tests/support/AllocationCount.h"

#include <cmath>

namespace ostratest {
namespace {

// v[i] = amplitude × sin(i × step), with step in radians per sample.
std::vector<double> Sine(int n, double step, double amplitude) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = amplitude * std::sin(i * step);
  return v;
}

TEST_F(OstraTest, HostRateGainsAndMix) {
  const std::vector<double> l = Sine(2048, 0.05, 0.3), r = Sine(2048, 0.031, 0.2);
  HostSet(Ostra::kInGain, 6.0);
  const auto unity = Run(l, r);
  // Reset between runs so no filter memory from the first run leaks into the second.
  plug->Reset();
  HostSet(Ostra::kOutGain, -6.0);
  const auto quiet = Run(l, r);
  // 0.1151292546497023 is ln(10)/20, so g = 10^(-6/20) ≈ 0.501, the -6 dB output factor.
  const double g = std::exp(-6.0 * 0.1151292546497023);
  for (size_t i = 0; i < l.size(); ++i) {
    // Output gain scales after the module, so with the +6 dB input gain kept, each sample of the
    // quiet run is the unity run's sample times g.
    ASSERT_DOUBLE_EQ(quiet.first[i], unity.first[i] * g) << i;
    ASSERT_DOUBLE_EQ(quiet.second[i], unity.second[i] * g) << i;
  }
  // Mix 0 %: the input before the input gain, whatever the gains.
  plug->Reset();
  // Mix 0 must give the dry input exactly, untouched by the +6 dB input gain still set.
  HostSet(Ostra::kModuleMix, 0.0);
  const auto dry = Run(l, r);
  EXPECT_EQ(dry.first, l);
  EXPECT_EQ(dry.second, r);
}

TEST_F(OstraTest, BypassPassesTheInputAndTheModuleStillRuns) {
  const std::vector<double> l = Sine(600, 0.07, 0.5), r = Sine(600, 0.02, -0.4);
  HostSet(Ostra::kInGain, 12.0);
  HostSet(Ostra::kModuleMix, 30.0);
  // Bypass mutes the module while the input passes unchanged, even with input gain and a 30 % mix
  // set.
  HostSet(Ostra::kBypass, 1.0);
  EXPECT_EQ(plug->Module()->State(), ModuleState::Muted);
  const auto out = Run(l, r);
  EXPECT_EQ(out.first, l);
  EXPECT_EQ(out.second, r);
  // The input meters show the unscaled input.
  EXPECT_NEAR(plug->FollowerAt(kInHoldL).Level(), 0.5, 0.01);
  HostSet(Ostra::kBypass, 0.0);
  EXPECT_EQ(plug->Module()->State(), ModuleState::Normal);
}

TEST_F(OstraTest, LatencyIsTheFilterDelayPlusTheModules) {
  const struct {
    int mode, rate, delay, factor;
  } cases[] = {{3, 0, 31, 2}, {3, 3, 31, 16}, {4, 1, 69, 4}, {1, 2, 4, 8}, {2, 3, 10, 16}, {0, 3, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.rate);
    HostSet(Ostra::kOversampleMode, c.mode);
    HostSet(Ostra::kOversampleRate, c.rate);
    EXPECT_EQ(plug->Oversampling().Factor(), c.factor);
    // The module runs at the oversampled rate, factor × host rate.
    EXPECT_EQ(plug->Module()->OutputSampleRate(), c.factor * kRate);
    EXPECT_EQ(plug->GetLatency(), c.delay + plug->Module()->Latency());
    plug->Reset();
    EXPECT_EQ(plug->GetLatency(), c.delay + plug->Module()->Latency()) << "a later reset reports the same";
  }
}

TEST_F(OstraTest, SwapCarriesMeterViewAndTheOversampledRate) {
  HostSet(Ostra::kOversampleMode, 1);
  HostSet(Ostra::kOversampleRate, 3);
  Edit(Ostra::kMeterView, 1);
  // The new module inherits the oversampled rate (16 × host rate at rate index 3) and the meter
  // view.
  Swap("Lumina");
  EXPECT_EQ(plug->Module()->OutputSampleRate(), 16 * kRate);
  EXPECT_TRUE(plug->Module()->meterView);
  // With meter view on in layout 2, the module draws into the analyzer's area.
  EXPECT_EQ(plug->Module()->displayArea, plug->AnalyzerArea());
}

TEST_F(OstraTest, PassThroughModuleGivesTheSameOutputAtEveryMix) {
  const std::vector<double> l = Sine(1500, 0.21, 0.4), r = Sine(1500, 0.013, 0.3);
  for (int mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    HostSet(Ostra::kOversampleMode, mode);
    HostSet(Ostra::kOversampleRate, 1);
    // Muted, the module passes its input, so wet and dry are the same signal; equal outputs at
    // every mix show the dry path lines up sample for sample with the oversampled wet path.
    plug->Module()->SetState(ModuleState::Muted);  // the module passes its input on
    std::vector<std::pair<std::vector<double>, std::vector<double>>> outs;
    for (double mix : {100.0, 50.0, 0.0}) {
      HostSet(Ostra::kModuleMix, mix);
      // Reset after each mix change, so all three runs start from the same filter state.
      plug->Reset();
      outs.push_back(Run(l, r));
    }
    for (size_t k = 0; k < l.size(); ++k) {
      ASSERT_NEAR(outs[1].first[k], outs[0].first[k], 1e-12) << k;
      ASSERT_NEAR(outs[2].first[k], outs[0].first[k], 1e-12) << k;
      ASSERT_NEAR(outs[2].second[k], outs[0].second[k], 1e-12) << k;
    }
  }
}

TEST_F(OstraTest, RestoreFadesTheFirstBlockIn) {
  // Mix 0 leaves only the dry input, so the output is the fade gain alone.
  HostSet(Ostra::kModuleMix, 0.0);
  // Loading the instance's own state arms the fade-in.
  ASSERT_GT(Load(State()), 0);
  const std::vector<double> ones(20000, 1.0);
  const auto out = Run(ones, ones);
  const double fade = 0.35 * kRate;
  // Gain at sample k is (k + 1)/fade, a linear ramp over 0.35 s of samples; after the ramp, at
  // 16801, the output is exactly 1.
  for (int k : {0, 1, 100, 16799}) EXPECT_NEAR(out.first[k], (k + 1) / fade, 1e-12) << k;
  EXPECT_EQ(out.first[16801], 1.0);
}

TEST_F(OstraTest, AutomatedOversamplingInABlockAllocatesNothing) {
  for (const char* module : {"Lucid EQ", "Vexa"}) {
    SCOPED_TRACE(module);
    Swap(module);
    // Tick finishes the swap's deferred work before any block is counted.
    Tick();
    std::vector<double> inL(128, 0.25), inR(128, -0.25), outL(128), outR(128);
    const struct {
      int mode, rate;
    } steps[] = {{3, 3}, {1, 1}, {4, 2}, {2, 0}, {0, 1}, {3, 1}};
    for (int round = 0; round < 2; ++round)  // the first round warms the paths
      for (const auto& s : steps) {
        auto* changes = new vst3::ParameterChanges;
        vst3::int32 at = 0;
        // Mode changes at sample 5 and rate at sample 60 of the 128-sample block, so both switch
        // mid-block.
        changes->addParameterData(Ostra::kOversampleMode, at)
            ->addPoint(5, plug->ParameterAt(Ostra::kOversampleMode)->NormalizeValue(s.mode), at);
        changes->addParameterData(Ostra::kOversampleRate, at)
            ->addPoint(60, plug->ParameterAt(Ostra::kOversampleRate)->NormalizeValue(s.rate), at);
        {
          // Counts allocations only within this scope, around the process call alone.
          AllocationCount count;
          Process64(inL, inR, outL, outR, changes);
          // Only the second round must allocate nothing; the first may allocate while warming the
          // paths.
          if (round) {
            EXPECT_EQ(count.Value(), 0);
          }
        }
        changes->release();
        // Factor is 2 << rate under any mode, and 1 with mode 0.
        EXPECT_EQ(plug->Oversampling().Factor(), s.mode ? 2 << s.rate : 1);
        for (double y : outL) ASSERT_TRUE(std::isfinite(y));
        Tick();  // the rest of the reset and the latency
        // Filter delay per mode, indexed by mode 0 to 4, the same values the latency test lists.
        const int delays[] = {0, 4, 10, 31, 69};
        EXPECT_EQ(plug->GetLatency(), delays[s.mode] + plug->Module()->Latency());
      }
  }
}

} // namespace
} // namespace ostratest
