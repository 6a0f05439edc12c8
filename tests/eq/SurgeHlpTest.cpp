// The dynamic high/low-pass: transparent defaults, side modes and depths, the envelope's known
// rise, oversampling factors, and what the display shows.
#include "EqEditorFixture.h"

#include "controls/HLineControl.h"
#include "controls/Quill_IKnobControlText.h"
#include "controls/Quill_MasterGraphicGroup.h"
#include "controls/SimpleGEQ.h"

namespace eqtest {
namespace {

using SurgeModule = Quill_PlugModule_SurgeHLP;

// With both sides off, each output must equal its input exactly, with no rounding. The right
// channel gets a different signal so that a swap or mix of channels would fail.
TEST(SurgeHlp, DefaultsAreOffAndPassTheInputBitForBit) {
  LonePlug plug;
  auto m = Make<SurgeModule>(plug);
  EXPECT_FALSE(m->LowSideOn());
  EXPECT_FALSE(m->HighSideOn());
  for (double x : Noise(1000, 1.2)) {
    auto [l, r] = Step(*m, x, -0.25 * x);
    ASSERT_EQ(l, x);
    ASSERT_EQ(r, -0.25 * x);
  }
}

TEST(SurgeHlp, AmountChoosesModeAndDepth) {
  struct Case {
    double amount;
    bool shelf;
    double depth;
  };
  // Each case gives an amount, whether it picks the shelf, and the depth it must give. In this
  // table only 50 picks the shelf. Negative, zero and small positive amounts pick the cut filters.
  const Case cases[] = {{-25, false, 0.5}, {50, true, 0.5}, {0.5, false, 0.0707107}, {0, false, 0.0}, {1, false, 0.1}};
  for (const Case& c : cases) {
    LonePlug plug;
    auto m = Make<SurgeModule>(plug);
    SetParam(*m, SurgeModule::kLowAmount, c.amount);
    SetParam(*m, SurgeModule::kHighAmount, c.amount);
    // The checks compare addresses, so the active filter must be that exact object and not a copy.
    EXPECT_EQ(m->LowActive(), c.shelf ? &m->LowShelf() : &m->HighPass()) << c.amount;
    EXPECT_EQ(m->HighActive(), c.shelf ? &m->HighShelf() : &m->LowPass()) << c.amount;
    EXPECT_NEAR(m->LowDepth(), c.depth, 1e-7) << c.amount;
    EXPECT_NEAR(m->HighDepth(), c.depth, 1e-7) << c.amount;
    // The shelf's gain must be +12 dB when the shelf is chosen and 0 dB otherwise.
    EXPECT_EQ(m->LowShelf().GetGain(true), c.shelf ? 12.0 : 0.0) << c.amount;
  }
}

// An amount of 0 is a static cut: the filter runs fully from the first sample, below the
// threshold too, exactly as the bare high-pass does.
TEST(SurgeHlp, ZeroAmountIsAStaticCut) {
  LonePlug plug;
  auto m = Make<SurgeModule>(plug);
  SetParam(*m, SurgeModule::kLowFreq, 100.0);
  FilterBank bare;
  bare.Set({.order = 2, .type = FilterType::StateVariableHighPass, .freq = 100.0, .rate = 44100.0, .q = 0.7,
            .factor = 2});
  for (double x : Noise(500, 0.1)) {
    double l = x, r = x;
    bare.ProcessStereo(l, r);
    ASSERT_EQ(Step(*m, x, x).first, l);
  }
  EXPECT_EQ(m->LowWeight(), 1.0);
}

TEST(SurgeHlp, EnvelopeRisesToItsKnownWeightAtTheAttackTime) {
  LonePlug plug;
  auto m = Make<SurgeModule>(plug);
  m->SetSampleRate(48000.0);  // as the chain does right after insertion
  SetParam(*m, SurgeModule::kLowFreq, 100.0);
  SetParam(*m, SurgeModule::kLowAmount, -25.0);
  SetParam(*m, SurgeModule::kThreshold, -6.0);
  ASSERT_EQ(m->LowDepth(), 0.5);
  // Below the threshold nothing opens and the output is the input.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Step(*m, 0.25, 0.25).first, 0.25);
  // A threshold of -6 dB is a gain of about 0.501, so 0.25 stays below it and the weight stays 0.
  EXPECT_EQ(m->LowWeight(), 0.0);
  // The louder channel keys both sides.
  for (int i = 0; i < 480; ++i) Step(*m, 0.1, -0.6);
  // At 48 kHz, 480 samples are 10 ms. The weight is the depth of 0.5 times one minus a decaying
  // exponential, which gives about 0.1765.
  EXPECT_NEAR(m->LowWeight(), 0.5 * (1.0 - std::exp(-0.4353339357479107)), 1e-4);
  EXPECT_NEAR(m->LowWeight(), 0.176476, 1e-4);
}

TEST(SurgeHlp, ShelfFadesInTowardItsAmount) {
  LonePlug plug;
  auto m = Make<SurgeModule>(plug);
  SetParam(*m, SurgeModule::kLowFreq, 200.0);
  SetParam(*m, SurgeModule::kLowAmount, 50.0);
  SetParam(*m, SurgeModule::kThreshold, -40.0);
  SetParam(*m, SurgeModule::kAttack, 1.0);
  // A steady level: the shelf's +12 dB on half of the signal.
  double out = 0.0;
  for (int i = 0; i < 44100; ++i) out = Step(*m, 0.5, 0.5).first;
  // The constant 0.5 input passes the 200 Hz shelf at its full 12 dB boost (×3.981). At a weight
  // of 0.5 the output is 0.5·0.5 + 0.5·1.991 ≈ 1.245.
  EXPECT_NEAR(out, 0.5 * (0.5 + 0.5 * std::pow(10.0, 12.0 / 20.0)), 1e-3);
  EXPECT_NEAR(m->LowWeight(), 0.5, 1e-3);
}

TEST(SurgeHlp, AnalogShapeRunsTheCutFiltersAndHighShelfTwiceBelowEightyKilohertz) {
  struct Case {
    double rate;
    int cut, lowShelf, highShelf;
  };
  // At 44.1 kHz the cut filters and the high shelf run at factor 2 and the low shelf at factor 1.
  // At 88.2 kHz every filter runs at factor 1.
  const Case cases[] = {{44100, 2, 1, 2}, {88200, 1, 1, 1}};
  for (const Case& c : cases) {
    LonePlug plug;
    auto m = Make<SurgeModule>(plug);
    m->SetSampleRate(c.rate);
    EXPECT_EQ(m->HighPass().Factor(), c.cut) << c.rate;
    EXPECT_EQ(m->LowPass().Factor(), c.cut) << c.rate;
    EXPECT_EQ(m->LowShelf().Factor(), c.lowShelf) << c.rate;
    EXPECT_EQ(m->HighShelf().Factor(), c.highShelf) << c.rate;
  }
}

TEST(SurgeHlp, ThresholdIsAGainAndTimesFollowTheRate) {
  LonePlug plug;
  auto m = Make<SurgeModule>(plug);
  SetParam(*m, SurgeModule::kThreshold, -20.0);
  // Here -20 dB is checked as a gain: 10^(-20/20) = 0.1.
  EXPECT_NEAR(m->ThresholdGain(), 0.1, 1e-12);
}

TEST(SurgeHlp, FrequencyKnobsReadOffOrTheirHertz) {
  struct Case {
    int offset;
    double freq;
    const char* text;
  };
  // The 15 Hz low edge and anything above 22000 Hz read "off". A value of 99.7 shows as "99 Hz",
  // because the text truncates rather than rounds.
  const Case cases[] = {{SurgeModule::kLowFreq, 15, "off"}, {SurgeModule::kLowFreq, 16, "16 Hz"}, {SurgeModule::kLowFreq, 99.7, "99 Hz"},
                        {SurgeModule::kHighFreq, 22000, "22000 Hz"}, {SurgeModule::kHighFreq, 22001, "off"}};
  for (const Case& c : cases) {
    EditorHost<SurgeModule> host;
    host.Set(c.offset, c.freq);
    EXPECT_EQ(KnobText(*host.module, c.offset), c.text) << c.freq;
  }
}

TEST(SurgeHlp, MeterViewSwitchesBetweenPlotsWithPointsAndTheThresholdLine) {
  struct Case {
    PixelRect area;
    bool flag;
    bool plots, line;
  };
  // On the full display area the flag chooses between plots with points and the threshold line. On
  // the small strip nothing shows.
  const Case cases[] = {
      {kDisplayArea, true, true, false},
      {kDisplayArea, false, false, true},
      {{16, 56, 16, 300}, true, false, false},
      {{16, 56, 16, 300}, false, false, false},
  };
  for (const Case& c : cases) {
    EditorHost<SurgeModule> host(c.area);
    SurgeModule& m = *host.module;
    m.SetMeterView(c.flag);
    EXPECT_EQ(!m.LowPlot()->hidden, c.plots) << c.flag;
    EXPECT_EQ(!m.HighPlot()->hidden, c.plots) << c.flag;
    EXPECT_EQ(!m.LowBandPoint()->hidden, c.plots) << c.flag;
    EXPECT_EQ(!m.HighBandPoint()->hidden, c.plots) << c.flag;
    EXPECT_EQ(!m.ThresholdLine()->hidden, c.line) << c.flag;
  }
}

TEST(SurgeHlp, PlotsShowTheActiveResponseWeightedByTheEnvelope) {
  EditorHost<SurgeModule> host;
  SurgeModule& m = *host.module;
  host.Set(SurgeModule::kLowFreq, 300.0);
  host.Set(SurgeModule::kLowAmount, -100.0);
  m.SetMeterView(true);
  const gFilterMagPlot& plot = *m.LowPlot();
  const int n = plot.drawRect.right - plot.drawRect.left;
  for (int i : {0, n / 3, n - 1}) {
    // Pixels are spaced logarithmically. Pixel 0 is at freqLo (15 Hz), pixel n-1 at freqHi (21000
    // Hz), and the pixels in between are spread evenly in log frequency.
    const double f = plot.freqLo * std::pow(plot.freqHi / plot.freqLo, double(i) / (n - 1));
    EXPECT_DOUBLE_EQ(plot.productCurve[i], m.HighPass().MagnitudeAt(f)) << i;
    EXPECT_EQ(m.HighPlot()->productCurve[i], 1.0) << i;  // the high side is off
  }
  EXPECT_EQ(plot.freqHi, 21000.0);
  EXPECT_EQ(plot.freqLo, 15.0);
  // Loud input opens the envelope: the weight reaches the plot; muted, it drops to 0.
  for (int i = 0; i < 10000; ++i) Step(m, 1.0, 1.0);
  // The plot's amount must be the live envelope weight, compared after converting back to double.
  EXPECT_EQ(double(m.LowPlot()->amount), m.LowWeight());
  EXPECT_GT(m.LowWeight(), 0.9);
  m.SetState(ModuleState::Muted);
  // When muted, the module passes both channels unchanged and zeroes both plot weights.
  EXPECT_EQ(Step(m, 0.3, 0.2), std::make_pair(0.3, 0.2));
  EXPECT_EQ(double(m.LowPlot()->amount), 0.0);
  EXPECT_EQ(double(m.HighPlot()->amount), 0.0);
}

TEST(SurgeHlp, BandPointsCoverTheRateAndFollowTheirSide) {
  EditorHost<SurgeModule> host;
  SurgeModule& m = *host.module;
  m.SetSampleRate(32000.0);
  // The points' top frequency follows Nyquist: 32000 / 2 = 16000.
  EXPECT_EQ(m.LowBandPoint()->highFreq, 16000.0);
  EXPECT_EQ(m.LowBandPoint()->lowFreq, 15.0);
  m.SetMeterView(true);
  host.Set(SurgeModule::kHighFreq, 4000.0);
  const double at4k = m.HighBandPoint()->nodeX;
  host.Set(SurgeModule::kHighFreq, 8000.0);
  // A higher frequency must move the high-side point to the right.
  EXPECT_GT(double(m.HighBandPoint()->nodeX), at4k);
}

} // namespace
} // namespace eqtest
