// Oversampled sections: settings, texts, rates inside, latency against the measured delay, and a
// split inside a section against the resamplers run directly.
#include "ChainFixture.h"

#include "dsp/FirDecimator.h"
#include "dsp/FirInterpolator.h"
#include "dsp/Oversampler.h"
#include "dsp/ResampleQuality.h"
#include "framework/graphics/ITextControl.h"
#include "modules/core/OversampleModules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace modulestest {
namespace {

class OversampleTest : public ChainTest {
protected:
  // Appends an up-sampler (with its down-sampler); the up-sampler's key.
  int AppendSection() {
    // Appending the up-sampler also places its down-sampler, which Down() finds by scanning the
    // entries for that kind.
    up = Append("Up Sample");
    return up;
  }
  Quill_PlugModule_UpSample& Up() { return static_cast<Quill_PlugModule_UpSample&>(Module(up)); }
  Quill_PlugModule_DownSample& Down() {
    for (int i = 0; i < chain->EntryCount(); ++i)
      if (chain->EntryAt(i)->kind == ModuleKind::DownSampler)
        return static_cast<Quill_PlugModule_DownSample&>(*chain->EntryAt(i)->module);
    // Reached only when the chain has no down-sampler entry.
    throw std::logic_error("no down-sampler");
  }
  // The entry before last is the Mixer when the chain ends in [..., Mixer, Down Sample]; one tile
  // to its left drops the module onto the path at row y.
  int DropBeforeMixer(const char* name, int y) { return DropAt(chain->EntryAt(chain->EntryCount() - 2)->tileX - 1, y, name); }
  void SetHostRate(double rate) {
    plug.StoreSampleRate(rate);
    // The reset makes the modules pick up the new stored rate.
    plug.Reset();
  }
  // Sets mode, rate position and quality as the editor does, then the reset that follows.
  void Configure(int mode, int ratePosition, int quality) {
    plug.SetValue(Index(up, kParamOversampleMode), mode);
    plug.SetValue(Index(up, kParamOversampleRate), ratePosition);
    plug.SetValue(Index(up, kParamOversampleQuality), quality);
    // The three writes only queue a reset; latency, factor and rates inside change when it is
    // applied.
    chain->ApplyPendingReset();
  }
  // The chain's delay at a low frequency, from the phase of a settled sine.
  double MeasuredDelay(double rate) {
    // For y = A sin(w(n - d)), the sum of y sin(wn) is about (N A / 2) cos(wd) and the sum of y
    // cos(wn) is about -(N A / 2) sin(wd), so atan2(-b, a) is wd. The first 10 periods are skipped
    // while the filters settle, and 20 whole periods follow (480 samples each at 48 kHz).
    const double w = 2.0 * std::numbers::pi * 100.0 / rate;
    const int period = static_cast<int>(rate / 100.0);
    double a = 0.0, b = 0.0;
    for (int n = 0; n < 30 * period; ++n) {
      const double x = std::sin(w * n);
      const double y = Run(x, x).first;
      if (n >= 10 * period) {
        a += y * std::sin(w * n);
        b += y * std::cos(w * n);
      }
    }
    return std::atan2(-b, a) / w;
  }

  int up = -1;
};

TEST_F(OversampleTest, ModeOffPassesBitExactWithNoLatency) {
  AppendSection();
  EXPECT_STREQ(Up().OversampledRateText(), "Off");
  EXPECT_EQ(chain->TotalLatency(), 0);
  EXPECT_EQ(chain->ValuesPerSample(), 1);
  // 1e-300 and 3.0, far beyond full scale, must pass unchanged too, so Off adds no filtering and
  // no clipping.
  for (double x : {0.1234567890123, -0.75, 1e-300, 3.0}) {
    const auto [l, r] = Run(x, -x);
    EXPECT_EQ(l, x);
    EXPECT_EQ(r, -x);
  }
}

TEST_F(OversampleTest, SixteenTimesAt48kRunsTheInsideAt768k) {
  SetHostRate(48000.0);
  AppendSection();
  const int inside = AppendInSplit("Grit", 553);
  // Mode 0 with rate position 3 is x16: 48 kHz times 16 gives the 768 kHz expected inside.
  Configure(0, 3, 1);
  EXPECT_STREQ(Up().HostRateText(), "48 kHz");
  EXPECT_STREQ(Up().OversampledRateText(), "768 kHz");
  EXPECT_STREQ(Up().RecommendationText(), ">= 4x");
  EXPECT_STREQ(Down().OversampledRateText(), "768 kHz");
  EXPECT_EQ(Module(inside).sampleRate, 768000.0);
  EXPECT_EQ(chain->ValuesPerSample(), 16);
  EXPECT_EQ(Down().OutputSampleRate(), 48000.0);
  // The panels show the texts once the editor thread comes by.
  chain->RefreshPanelTexts();
  std::vector<std::string> shown;
  for (int i = 0; i < editor->ControlCount(); ++i)
    if (auto* t = dynamic_cast<ITextControl*>(editor->GetControl(i))) shown.emplace_back(t->label.Get());
  // The up and down panels each show both rates, hence two of each; only one shows the
  // recommendation.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "768 kHz"), 2);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "48 kHz"), 2);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), ">= 4x"), 1);
}

TEST_F(OversampleTest, RecommendationFollowsTheHostRate) {
  AppendSection();
  // The recommended factor rises as the host rate falls.
  const std::pair<double, const char*> cases[] = {{96000.0, "OFF"}, {88200.0, ">= 2x"}, {44100.0, ">= 4x"}, {32000.0, "8x"}};
  for (const auto& [rate, text] : cases) {
    SetHostRate(rate);
    EXPECT_STREQ(Up().RecommendationText(), text) << rate;
  }
}

TEST_F(OversampleTest, LatencyMatchesTheMeasuredPairDelay) {
  SetHostRate(48000.0);
  AppendSection();
  for (int mode : {0, 1})
    for (int quality : {0, 1})
      for (int position = 0; position < 4; ++position) {
        Configure(mode, position, quality);
        const double measured = MeasuredDelay(48000.0);
        // Half a sample of tolerance covers the phase estimate; in FIR mode the reported latency
        // depends on the quality alone, not on the factor.
        EXPECT_NEAR(chain->TotalLatency(), measured, 0.5) << mode << " " << quality << " " << position;
        if (mode == 0) {
          EXPECT_EQ(chain->TotalLatency(), quality == 0 ? 69 : 31);
        }
      }
}

// [Up, Split, +6 dB on A, -6 dB on B, Mix, Down] against the pair run directly around the gain.
TEST_F(OversampleTest, SplitInsideASectionEqualsThePairAroundItsGain) {
  SetHostRate(48000.0);
  struct Case {
    int mode;
    int latency;
  };
  for (const Case c : {Case{0, 31}, Case{1, 3}}) {
    chain->DeleteAllModules();
    AppendSection();
    const int split = AppendInSplit("Splitter", 553);
    const int a = DropBeforeMixer("Lucid Gate", kUpperY);
    const int b = DropBeforeMixer("Lucid Gate", kLowerY);
    ASSERT_EQ(chain->GetModuleNames(), "Up Sample,Splitter,Lucid Gate,Lucid Gate,Mixer,Down Sample");
    Configure(c.mode, 0, 1);
    // Offset 10 is the splitter's volume; at 0 both gains are 1.
    plug.SetValue(Index(split, 10), 0.0);  // both paths at unity
    plug.SetValue(Index(a, kParamOutGain), 6.0);
    plug.SetValue(Index(b, kParamOutGain), -6.0);
    EXPECT_EQ(chain->TotalLatency(), c.latency);
    // x2 at 48 kHz puts the gates at 96 kHz.
    EXPECT_EQ(Module(a).sampleRate, 96000.0);
    EXPECT_EQ(chain->ValuesPerSample(), 2);

    FirInterpolator firUp(FirUpDesign(ResampleQuality::Light, OversampleFactor::X2));
    FirDecimator firDown(FirDownDesign(ResampleQuality::Light, OversampleFactor::X2));
    Oversampler iirUp, iirDown;
    iirUp.Setup(HalfbandCascadeDesign(ResampleQuality::Light, OversampleFactor::X2, true));
    iirDown.Setup(HalfbandCascadeDesign(ResampleQuality::Light, OversampleFactor::X2, false));
    // +6 dB is 10^0.3 (about 1.995) and -6 dB is 10^-0.3 (about 0.501); with each path weighted by
    // 0.5 the combined gain is about 1.248.
    const double gain = 0.5 * std::pow(10.0, 0.3) + 0.5 * std::pow(10.0, -0.3);
    double worst = 0.0;
    for (int n = 0; n < 400; ++n) {
      // The step at sample 7 tests a transient on top of the settled sine.
      const double x = std::sin(0.05 * n) + (n == 7 ? 1.0 : 0.0);
      double expected;
      if (c.mode == 0) {
        firUp.Process(x);
        // Two oversampled values per host sample, each scaled before it enters the decimator, so
        // the direct path matches the chain's x2.
        for (int i = 0; i < 2; ++i) firDown.Push(gain * firUp.NextOutput());
        expected = firDown.Output();
      } else {
        iirUp.Upsample(x);
        for (int i = 0; i < 2; ++i) iirDown.Push(gain * iirUp.GetSample(i));
        expected = iirDown.Downsample();
      }
      const auto [l, r] = Run(x, x);
      worst = std::max({worst, std::abs(l - expected), std::abs(r - expected)});
    }
    // A bound of 1e-12 means the chain must match the directly run pair to rounding, latency
    // included.
    EXPECT_LT(worst, 1e-12) << c.mode;
  }
}

TEST_F(OversampleTest, AChangeInsideABlockPassesThroughUntilTheResetAfterIt) {
  SetHostRate(48000.0);
  AppendSection();
  Configure(0, 0, 1);
  ASSERT_EQ(chain->TotalLatency(), 31);
  // Automation inside a block: the up-sampler redesigns, the down-sampler still holds x2.
  {
    ScopedLock lock(plug.PlugLock());
    // Writing under the plug lock and calling the change handler directly acts like a host write
    // inside a block, with no deferred reset applied.
    plug.ParameterAt(Index(up, kParamOversampleRate))->Set(1);
    plug.HandleParamChange(Index(up, kParamOversampleRate));
  }
  EXPECT_EQ(Up().Factor(), 4);
  EXPECT_EQ(chain->TotalLatency(), 31);  // reported after the block
  EXPECT_EQ(Down().Latency(), 19);
  EXPECT_TRUE(std::isfinite(Run(0.5, 0.25).first));  // count 4 against x2: sample 0 passes
  chain->ApplyPendingReset();
  // After the reset the down-sampler runs x4 as well; in FIR mode at this quality the latency
  // stays 31, as at x2.
  EXPECT_EQ(chain->TotalLatency(), 31);
  EXPECT_EQ(chain->ValuesPerSample(), 4);
  Configure(1, 1, 0);
  // Mode 1 at x4 with quality 0 reports 10 samples.
  EXPECT_EQ(chain->TotalLatency(), 10);
  chain->ApplyPendingReset();  // nothing pending: no second reset changes anything
  EXPECT_EQ(chain->TotalLatency(), 10);
}

} // namespace
} // namespace modulestest
