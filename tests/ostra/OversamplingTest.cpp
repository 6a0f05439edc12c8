// The path around the one module: gains, mix, oversampling factors, filter delays and the dry
// part's own down-sampling filter.
#include "modules/core/Quill_PlugModule.h"
#include "products/ostra/OstraOversampling.h"
#include "support/AllocationCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ostratest {
namespace {

using Sample = OstraOversampling::Sample;

// A module whose body scales by `scale` and counts its runs and the rate it ran at.
class ProbeModule : public ModuleBody<ProbeModule> {
public:
  static constexpr ModuleClass kClass = ModuleClass::LucidEQ;
  ProbeModule() { SetProcessingEnabled(true); }
  void Init(const ModuleSetup&) override {}
  void ProcessBody(double inL, double inR, double& outL, double& outR) {
    ++runs;
    outL = inL * scale;
    outR = inR * scale;
  }
  double scale = 1.0;
  int runs = 0;
};

// A test signal with content over the whole band: two sines and a step.
Sample Signal(int n) {
  const double l = 0.5 * std::sin(0.05 * n) + 0.25 * std::sin(2.9 * n) + (n > 40 ? 0.1 : 0.0);
  return {l, -0.7 * l + 0.2 * std::cos(0.31 * n)};
}

constexpr int kModes[] = {0, 1, 2, 3, 4};

TEST(OstraOversampling, FilterDelaysAndFactors) {
  const struct {
    int mode, delay;
  } cases[] = {{0, 0}, {1, 4}, {2, 10}, {3, 31}, {4, 69}};
  OstraOversampling path;
  EXPECT_EQ(path.Factor(), 1);
  EXPECT_EQ(path.FilterDelay(), 0);
  for (const auto& c : cases)
    for (int rate = 0; rate < 4; ++rate) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " rate " << rate);
      path.Setup(c.mode, rate);
      EXPECT_EQ(path.FilterDelay(), c.delay);
      EXPECT_EQ(path.Factor(), c.mode == 0 ? 1 : 2 << rate);
      EXPECT_EQ(path.ModuleRate(48000.0), path.Factor() * 48000.0);
    }
  // Out of the tables: the host rate.
  for (auto [mode, rate] : {std::pair{5, 1}, std::pair{-1, 1}, std::pair{3, 4}, std::pair{1, -1}}) {
    path.Setup(mode, rate);
    EXPECT_EQ(path.Factor(), 1) << mode << " " << rate;
    EXPECT_EQ(path.FilterDelay(), 0);
  }
}

TEST(OstraOversampling, RunsTheModuleNTimesPerHostSample) {
  OstraOversampling path;
  ProbeModule module;
  path.Setup(1, 3);
  module.SetSampleRate(path.ModuleRate(44100.0));
  Sample in{0.5, 0.5};
  path.Process(module, in);
  EXPECT_EQ(module.runs, 16);
  EXPECT_EQ(module.sampleRate, 16 * 44100.0);
  path.Setup(0, 3);
  path.Process(module, in);
  EXPECT_EQ(module.runs, 17);
}

TEST(OstraOversampling, HostRateGainsAndMix) {
  // Out = (1 - mix) x input + mix x (module x out gain); the input gain reaches the output only
  // through the module.
  const struct {
    double mix;
  } cases[] = {{1.0}, {0.0}, {0.3}};
  for (const auto& c : cases) {
    OstraOversampling path;
    path.gains = {.in = 2.0, .out = 0.25, .mix = c.mix};
    ProbeModule module;
    module.scale = 3.0;
    Sample in{0.4, -0.1};
    const Sample out = path.Process(module, in);
    EXPECT_DOUBLE_EQ(in.l, 0.8) << "the gained input is the tap";
    EXPECT_DOUBLE_EQ(out.l, (1.0 - c.mix) * 0.4 + c.mix * 0.4 * 2.0 * 3.0 * 0.25);
    EXPECT_DOUBLE_EQ(out.r, (1.0 - c.mix) * -0.1 + c.mix * -0.1 * 2.0 * 3.0 * 0.25);
  }
}

// With a pass-through module and 0 dB gains the dry and wet parts are the same signal in every
// mode, so every mix gives the same output: the dry part carries the wet part's delay.
TEST(OstraOversampling, MixOfAPassThroughModuleDoesNotComb) {
  for (int mode : kModes)
    for (int rate : {0, 3}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " rate " << rate);
      std::vector<std::vector<double>> outputs;
      for (double mix : {0.0, 0.37, 1.0}) {
        OstraOversampling path;
        path.Setup(mode, rate);
        path.gains.mix = mix;
        ProbeModule module;
        std::vector<double> out;
        for (int n = 0; n < 300; ++n) {
          Sample in = Signal(n);
          const Sample o = path.Process(module, in);
          out.push_back(o.l);
          out.push_back(o.r);
        }
        outputs.push_back(std::move(out));
      }
      for (size_t k = 0; k < outputs[0].size(); ++k) {
        ASSERT_NEAR(outputs[1][k], outputs[0][k], 1e-12) << k;
        ASSERT_NEAR(outputs[2][k], outputs[0][k], 1e-12) << k;
      }
    }
}

// The FIR pair's reported delay is its delay: a low sine comes out late by it (to a sample).
TEST(OstraOversampling, FirDelayMatchesTheSignal) {
  for (int mode : {3, 4})
    for (int rate : {0, 1, 3}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " rate " << rate);
      OstraOversampling path;
      path.Setup(mode, rate);
      ProbeModule module;
      const double w = 2.0 * 3.141592653589793 * 100.0 / 48000.0;
      const int period = 480;
      double a = 0.0, b = 0.0;
      for (int n = 0; n < 12 * period; ++n) {
        Sample in{std::sin(w * n), 0.0};
        const double y = path.Process(module, in).l;
        if (n >= 4 * period) {
          a += y * std::sin(w * n);
          b += y * std::cos(w * n);
        }
      }
      EXPECT_NEAR(std::atan2(-b, a) / w, path.FilterDelay(), 1.0);
    }
}

TEST(OstraOversampling, SetupAndProcessAllocateNothing) {
  OstraOversampling path;
  ProbeModule module;
  AllocationCount count;
  for (int mode : kModes)
    for (int rate = 0; rate < 4; ++rate) {
      path.Setup(mode, rate);
      for (int n = 0; n < 4; ++n) {
        Sample in = Signal(n);
        path.Process(module, in);
      }
      path.Reset();
    }
  EXPECT_EQ(count.Value(), 0);
}

TEST(OstraOversampling, ResetClearsTheFilters) {
  for (int mode : {1, 3}) {
    OstraOversampling path;
    path.Setup(mode, 1);
    ProbeModule module;
    for (int n = 0; n < 50; ++n) {
      Sample in = Signal(n);
      path.Process(module, in);
    }
    path.Reset();
    Sample silence{};
    const Sample out = path.Process(module, silence);
    EXPECT_EQ(out.l, 0.0) << mode;
    EXPECT_EQ(out.r, 0.0) << mode;
  }
}

} // namespace
} // namespace ostratest
