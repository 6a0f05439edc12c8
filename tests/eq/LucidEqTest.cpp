// The four-band EQ: flat is transparent, the bands hit their known gains, rate and reset.
#include "EqFixture.h"

namespace eqtest {
namespace {

using EQ = Quill_PlugModule_LucidEQ;

TEST(LucidEq, FlatBandsPassTheInputBitForBitWhateverTheirShape) {
  struct Shape {
    double lowFreq, lmFreq, lmQ, hmFreq, hmQ, highFreq;
    bool lowSteep, highSteep;
  };
  const Shape shapes[] = {
      {50, 500, 0.71, 2500, 0.71, 7000, false, false},
      {15, 150, 0.1, 750, 15, 20000, true, true},
      {500, 1500, 15, 7500, 0.1, 2500, true, false},
  };
  const std::vector<double> in = Noise(2000, 0.9);
  for (const Shape& s : shapes) {
    LonePlug plug;
    auto m = Make<EQ>(plug);
    SetParam(*m, EQ::kLowFreq, s.lowFreq);
    SetParam(*m, EQ::kLowMidFreq, s.lmFreq);
    SetParam(*m, EQ::kLowMidQ, s.lmQ);
    SetParam(*m, EQ::kHighMidFreq, s.hmFreq);
    SetParam(*m, EQ::kHighMidQ, s.hmQ);
    SetParam(*m, EQ::kHighFreq, s.highFreq);
    SetParam(*m, EQ::kLowSteep, s.lowSteep);
    SetParam(*m, EQ::kHighSteep, s.highSteep);
    for (size_t i = 0; i < in.size(); ++i) {
      auto [l, r] = Step(*m, in[i], -in[i]);
      ASSERT_EQ(l, in[i]) << s.lowFreq << " sample " << i;
      ASSERT_EQ(r, -in[i]) << s.lowFreq << " sample " << i;
    }
  }
}

TEST(LucidEq, SixDecibelsAtFiveHundredHertzByCurveAndBySine) {
  struct Case {
    double freq, expected;
  };
  const Case cases[] = {{500.0, 1.995262}, {250.0, 1.383079}};
  for (const Case& c : cases) {
    LonePlug plug;
    auto m = Make<EQ>(plug);
    SetParam(*m, EQ::kLowMidGain, 6.0);
    EXPECT_NEAR(m->MagnitudeAt(c.freq), c.expected, 1e-4) << c.freq;
    EXPECT_NEAR(MeasuredGain(*m, c.freq, 44100.0), c.expected, 1e-4) << c.freq;
  }
}

TEST(LucidEq, LowShelfReachesItsGainWithEitherSteepness) {
  for (bool steep : {false, true}) {
    LonePlug plug;
    auto m = Make<EQ>(plug);
    SetParam(*m, EQ::kLowGain, 12.0);
    SetParam(*m, EQ::kLowSteep, steep);
    EXPECT_EQ(m->BandBank(EQ::kLow).Q(), steep ? 1.2 : 0.6);
    EXPECT_NEAR(m->BandBank(EQ::kLow).MagnitudeAt(50.0), 1.995262, 1e-4) << steep;
    EXPECT_EQ(m->BandBank(EQ::kLow).Frequency(), 50.0);
    EXPECT_EQ(m->BandBank(EQ::kLow).GetGain(true), 12.0);
  }
}

TEST(LucidEq, AParameterRedesignsOnlyItsBand) {
  LonePlug plug;
  auto m = Make<EQ>(plug);
  SetParam(*m, EQ::kHighSteep, 1.0);
  EXPECT_EQ(m->BandBank(EQ::kHigh).Q(), 0.85);
  SetParam(*m, EQ::kLowMidQ, 3.0);
  EXPECT_EQ(m->BandBank(EQ::kLowMid).Q(), 3.0);
  EXPECT_EQ(m->BandBank(EQ::kHighMid).Q(), 0.71);
  EXPECT_EQ(m->BandBank(EQ::kHigh).Q(), 0.85);
}

// The state after some signal: a rate change keeps it (the next outputs differ from a fresh
// module's), Reset clears it (they equal a fresh module's at that rate).
TEST(LucidEq, RateChangeRedesignsWithoutClearingAndResetClears) {
  auto loud = [](EQ& m) {
    SetParam(m, EQ::kLowGain, 12.0);
    SetParam(m, EQ::kLowMidGain, -9.0);
    for (double x : Noise(500, 0.8)) Step(m, x, x);
  };
  LonePlug plug(48000.0);
  auto fresh = Make<EQ>(plug);
  SetParam(*fresh, EQ::kLowGain, 12.0);
  SetParam(*fresh, EQ::kLowMidGain, -9.0);

  LonePlug other;
  auto m = Make<EQ>(other);
  loud(*m);
  m->SetSampleRate(48000.0);
  EXPECT_EQ(m->BandBank(EQ::kLow).Rate(), 48000.0);
  EXPECT_EQ(m->BandBank(EQ::kHigh).Rate(), 48000.0);
  EXPECT_NE(Step(*m, 0.0, 0.0).first, Step(*fresh, 0.0, 0.0).first);
  m->Reset();
  EXPECT_EQ(m->BandBank(EQ::kLow).Rate(), 48000.0);
  for (double x : Noise(100, 0.5, 7)) EXPECT_EQ(Step(*m, x, x).first, Step(*fresh, x, x).first);
}

TEST(LucidEq, HighShelfKeepsBelowHalfTheRate) {
  LonePlug plug(32000.0);
  auto m = Make<EQ>(plug);
  SetParam(*m, EQ::kHighFreq, 20000.0);
  EXPECT_EQ(m->BandBank(EQ::kHigh).StageDesign(0).freq, 16000.0);
  m->SetSampleRate(44100.0);
  EXPECT_EQ(m->BandBank(EQ::kHigh).StageDesign(0).freq, 20000.0);
}

TEST(LucidEq, DeclaresItsRowsWithMidTravelValues) {
  LonePlug plug;
  auto m = Make<EQ>(plug);
  const PlugParam& lm = *m->Param(EQ::kLowMidFreq);
  EXPECT_NEAR(lm.NormalizeValue(500.0), 0.5, 1e-12);
  EXPECT_NEAR(m->Param(EQ::kHighMidQ)->NormalizeValue(0.707), 0.5, 1e-12);
  EXPECT_NEAR(m->Param(EQ::kLowGain)->NormalizeValue(0.0), 0.5, 1e-12);
  EXPECT_STREQ(m->Param(EQ::kLowSteep)->DisplayTextForValue(1), "on");
  EXPECT_EQ(std::string(m->Param(EQ::kHighGain)->Name()), "Lucid EQ-" + std::to_string(m->InstanceNumber()) + ":High Gain");
  EXPECT_EQ(m->Param(EQ::kLowMidQ)->Default(), 0.71);
}

} // namespace
} // namespace eqtest
