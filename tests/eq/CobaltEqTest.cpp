// The vintage EQ: "Vibe" and its clipper, oversampling factors, the curve plot, and staying
// finite at low host rates.
#include "EqEditorFixture.h"
#include "support/BitDigest.h"

#include <cstdio>
#include <tuple>

namespace eqtest {
namespace {

using CO = Quill_PlugModule_Co_EQ;

TEST(CobaltEq, VibeSetsNoiseSaturationAndClipScale) {
  struct Case {
    double vibe, noiseDb, saturation, clipScale;
  };
  const Case cases[] = {{0, -240.0, 0.0, 3.0}, {50, -123.327, 0.0875, 2.15}, {100, -75.0, 0.35, 1.3}};
  for (const Case& c : cases) {
    LonePlug plug;
    auto m = Make<CO>(plug);
    SetParam(*m, CO::kVibe, c.vibe);
    EXPECT_NEAR(m->noiseBaseDb, c.noiseDb, 1e-3) << c.vibe;
    EXPECT_NEAR(m->saturationBase, c.saturation, 1e-12) << c.vibe;
    EXPECT_NEAR(m->clipScale, c.clipScale, 1e-12) << c.vibe;
    // The low band takes 1.5 times the base level, the high band the base itself; a stage
    // scales its level by its rate over 44100 Hz, and the high band runs twice at 44100 Hz.
    EXPECT_NEAR(m->BandBank(CO::kHigh).AnalogStage(0).noiseLevelDb, 2.0 * c.noiseDb, 2e-3) << c.vibe;
    EXPECT_NEAR(m->BandBank(CO::kLow).AnalogStage(0).noiseLevelDb, 1.5 * c.noiseDb, 1e-3) << c.vibe;
  }
}

TEST(CobaltEq, ClipperAtVibeFifty) {
  LonePlug plug;
  auto m = Make<CO>(plug);
  ASSERT_EQ(m->clipScale, 2.15);
  struct Case {
    double in, out;
  };
  const Case cases[] = {{2.15, 1.996429}, {-2.15, -2.15}, {-2.1501, -1.996429}, {3.0, 1.996429}, {0.0, 0.0}};
  for (const Case& c : cases) EXPECT_NEAR(m->Clip(c.in), c.out, 1e-6) << c.in;
  // Small levels pass nearly unchanged.
  EXPECT_NEAR(m->Clip(0.5), 0.5, 1e-9);
}

TEST(CobaltEq, UpperBandsRunTwiceBelowEightyKilohertz) {
  struct Case {
    double rate;
    int upper;
  };
  for (const Case& c : {Case{48000, 2}, Case{88200, 1}}) {
    LonePlug plug(c.rate);
    auto m = Make<CO>(plug);
    EXPECT_EQ(m->BandBank(CO::kLow).Factor(), 1) << c.rate;
    EXPECT_EQ(m->BandBank(CO::kLowMid).Factor(), 1) << c.rate;
    EXPECT_EQ(m->BandBank(CO::kHighMid).Factor(), c.upper) << c.rate;
    EXPECT_EQ(m->BandBank(CO::kHigh).Factor(), c.upper) << c.rate;
  }
}

TEST(CobaltEq, StaysFiniteAtSixteenKilohertzWithTheHighBandAtTwentyKilohertz) {
  LonePlug plug(16000.0);
  auto m = Make<CO>(plug);
  SetParam(*m, CO::kHighFreq, 20000.0);
  SetParam(*m, CO::kHighGain, 15.0);
  SetParam(*m, CO::kHighMidFreq, 7500.0);
  SetParam(*m, CO::kHighMidGain, 15.0);
  for (double x : Noise(4000, 1.0)) {
    auto [l, r] = Step(*m, x, -x);
    ASSERT_TRUE(std::isfinite(l) && std::isfinite(r));
  }
  EXPECT_LT(m->BandBank(CO::kHigh).Frequency(), 16000.0);
}

TEST(CobaltEq, ResetClearsTheBandsState) {
  auto ring = [](bool reset) {
    LonePlug plug;
    auto m = Make<CO>(plug);
    SetParam(*m, CO::kVibe, 0.0);
    SetParam(*m, CO::kLowGain, 15.0);
    SetParam(*m, CO::kLowQ, 2.0);
    for (int i = 0; i < 4410; ++i) Step(*m, 0.3 * std::sin(2.0 * std::numbers::pi * 50.0 * i / 44100.0), 0.0);
    if (reset) m->Reset();
    return std::fabs(Step(*m, 0.0, 0.0).first);
  };
  EXPECT_GT(ring(false), 1e-3);
  EXPECT_LT(ring(true), 1e-6);
}

// The curve: per column, curve k is band k's magnitude and the product their product.
TEST(CobaltEq, ProductCurveIsTheProductOfTheBandCurves) {
  EditorHost<CO> host;
  CO& m = *host.module;
  host.Set(CO::kLowGain, 9.0);
  host.Set(CO::kLowMidGain, -6.0);
  host.Set(CO::kHighMidGain, 4.0);
  host.Set(CO::kHighGain, -12.0);
  m.SetMeterView(true);
  const EqCurvePlot& plot = *m.Plot();
  ASSERT_EQ(plot.curves.size(), 4u);
  const int n = plot.drawRect.right - plot.drawRect.left;
  for (int i : {0, 1, n / 2, n - 1}) {
    const double f = plot.freqLo * std::pow(plot.freqHi / plot.freqLo, double(i) / (n - 1));
    double product = 1.0;
    for (int b = CO::kLow; b <= CO::kHigh; ++b) product *= m.BandBank(CO::Band(b)).MagnitudeAt(f);
    EXPECT_DOUBLE_EQ(plot.productCurve[i], product) << i;
  }
  EXPECT_EQ(plot.curves[0].colour, (ArgbColour{240, 66, 119, 194}));
  EXPECT_EQ(plot.curves[3].colour, (ArgbColour{245, 52, 194, 64}));
}

TEST(CobaltEq, VibeLeavesDesignsAndCurveAlone) {
  EditorHost<CO> host;
  CO& m = *host.module;
  host.Set(CO::kLowMidGain, 8.0);
  m.SetMeterView(true);
  const std::vector<double> before = m.Plot()->productCurve;
  const double lowMid = m.BandBank(CO::kLowMid).MagnitudeAt(500.0);
  host.Set(CO::kVibe, 90.0);
  EXPECT_FALSE(m.CurvesStale());
  EXPECT_EQ(m.Plot()->productCurve, before);
  EXPECT_EQ(m.BandBank(CO::kLowMid).MagnitudeAt(500.0), lowMid);
  EXPECT_EQ(m.BandBank(CO::kLowMid).GetGain(true), 8.0);
}

// Handlers run inside blocks: a band change only marks the curve stale; the editor's next
// draw computes it.
TEST(CobaltEq, BandChangeComputesNoCurveUntilTheEditorDraws) {
  EditorHost<CO> host;
  CO& m = *host.module;
  m.SetMeterView(true);
  const std::vector<double> flat = m.Plot()->productCurve;
  host.Set(CO::kLowGain, 12.0);
  EXPECT_TRUE(m.CurvesStale());
  EXPECT_TRUE(m.Plot()->NeedsRedraw());
  EXPECT_EQ(m.Plot()->productCurve, flat);
  host.editor->DrawAll();
  EXPECT_FALSE(m.CurvesStale());
  EXPECT_NEAR(m.Plot()->productCurve[0], m.BandBank(CO::kLow).MagnitudeAt(15.0) * m.BandBank(CO::kLowMid).MagnitudeAt(15.0) *
                                             m.BandBank(CO::kHighMid).MagnitudeAt(15.0) * m.BandBank(CO::kHigh).MagnitudeAt(15.0),
              1e-12);
}

TEST(CobaltEq, PlotHidesWithoutViewOrAreaAndAOnePixelPlotComputesNothing) {
  struct Case {
    PixelRect area;
    bool flag, shown, computed;
  };
  const Case cases[] = {
      {kDisplayArea, true, true, true},
      {kDisplayArea, false, false, false},
      {{16, 56, 16, 300}, true, false, false},
      {{16, 56, 17, 300}, true, true, false},  // shown, but a one-column grid has no step
  };
  for (const Case& c : cases) {
    EditorHost<CO> host(c.area);
    CO& m = *host.module;
    host.Set(CO::kLowGain, 12.0);
    m.SetMeterView(c.flag);
    EXPECT_EQ(!m.Plot()->hidden, c.shown) << c.area.right << c.flag;
    const double first = m.Plot()->productCurve[0];
    EXPECT_TRUE(std::isfinite(first));
    EXPECT_EQ(first != 1.0, c.computed) << c.area.right << c.flag;
  }
}

// Known digests of the whole sample path, seeded, with drive and hiss at work (and without
// drive at Vibe 0), one value at a time and in runs as a chain hands them (in place every
// other run): the digests were taken from the bands' per-sample stereo step.
TEST(CobaltEq, BandsAtWorkMatchTheirKnownDigestsInRunsAndOneByOne) {
  struct Setting {
    int offset;
    double value;
  };
  struct Case {
    double rate;
    std::vector<Setting> settings;
    uint64_t digest;
  };
  const Case cases[] = {
      {48000.0, {{CO::kLowGain, 6}, {CO::kLowMidGain, -4}, {CO::kHighMidGain, 3}, {CO::kHighGain, -6}}, 0x855114a755a46b64u},
      {44100.0, {{CO::kLowGain, 12}, {CO::kLowMidQ, 5}, {CO::kLowMidGain, 15}, {CO::kHighMidGain, -15},
                 {CO::kHighFreq, 20000}, {CO::kHighGain, 9}, {CO::kVibe, 100}, {kParamMix, 40}, {kParamOutGain, -6}}, 0x913d193731afa59du},
      {96000.0, {{CO::kLowGain, 9}, {CO::kHighMidGain, 6}, {CO::kHighGain, -9}, {CO::kVibe, 0}, {kParamInGain, 6}}, 0xce9b999b5ee09adcu},
  };
  constexpr int kLength = 4000;
  const std::vector<double> in = Noise(2 * kLength, 0.8, 3);
  int index = 0;
  for (const Case& c : cases) {
    LonePlug plug(c.rate);
    auto bySample = Make<CO>(plug), byRun = Make<CO>(plug);
    for (CO* m : {bySample.get(), byRun.get()}) {
      for (const Setting& s : c.settings) SetParam(*m, s.offset, s.value);
      m->Seed(21);
    }
    quilltest::BitDigest digest;
    CompareRunsWithSamples(*byRun, *bySample, in, [&](int i, double runL, double runR, double l, double r) {
      ASSERT_EQ(runL, l) << index << " at " << i;
      ASSERT_EQ(runR, r) << index << " at " << i;
      digest.Add(l);
      digest.Add(r);
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(digest.value, c.digest) << index;
    if (digest.value != c.digest) std::printf("case %d: 0x%016llxu\n", index, static_cast<unsigned long long>(digest.value));
    ++index;
  }
}

} // namespace
} // namespace eqtest
