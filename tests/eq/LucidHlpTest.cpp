// The high/low-pass pair: off at the range ends, oversampling factors, a known response.
#include "EqEditorFixture.h"

namespace eqtest {
namespace {

using LucidModule = Quill_PlugModule_LucidHLP;

TEST(LucidHlp, DefaultsAreOffAndPassTheInputBitForBit) {
  LonePlug plug;
  auto m = Make<LucidModule>(plug);
  // By default both filters are off, and both channels, the right at half level, pass unchanged.
  EXPECT_FALSE(m->HighPassOn());
  EXPECT_FALSE(m->LowPassOn());
  for (double x : Noise(1000, 1.0)) {
    auto [l, r] = Step(*m, x, 0.5 * x);
    ASSERT_EQ(l, x);
    ASSERT_EQ(r, 0.5 * x);
  }
}

TEST(LucidHlp, EachFilterSwitchesOffAtTheEndOfItsRange) {
  struct Case {
    int offset;
    double freq;
    bool on;
  };
  const Case cases[] = {
      {LucidModule::kLowFreq, 15.9, false}, {LucidModule::kLowFreq, 16.0, true},
      {LucidModule::kHighFreq, 22000.0, true}, {LucidModule::kHighFreq, 22001.0, false},
  };
  for (const Case& c : cases) {
    LonePlug plug;
    auto m = Make<LucidModule>(plug);
    SetParam(*m, c.offset, c.freq);
    EXPECT_EQ(c.offset == LucidModule::kLowFreq ? m->HighPassOn() : m->LowPassOn(), c.on) << c.freq;
    // A filter that runs changes a signal; one that is off leaves it.
    bool changed = false;
    // Any left output that differs from its input counts as a change.
    for (double x : Noise(500, 1.0)) changed |= Step(*m, x, x).first != x;
    EXPECT_EQ(changed, c.on) << c.freq;
  }
}

TEST(LucidHlp, FrequencyKnobsReadOffOrTheirWholeHertz) {
  struct Case {
    int offset;
    double freq;
    const char* text;
  };
  // Frequencies read as whole hertz by truncation, so 250.8 shows "250"; values past either end
  // show "off".
  const Case cases[] = {{LucidModule::kLowFreq, 15, "off"},      {LucidModule::kLowFreq, 15.9, "off"},   {LucidModule::kLowFreq, 16, "16"},
                        {LucidModule::kLowFreq, 250.8, "250"},   {LucidModule::kHighFreq, 22000, "22000"}, {LucidModule::kHighFreq, 22001, "off"},
                        {LucidModule::kHighFreq, 22050, "off"}};
  for (const Case& c : cases) {
    // Each case gets a fresh editor, so one case's knob text cannot carry into the next.
    EditorHost<LucidModule> host;
    host.Set(c.offset, c.freq);
    EXPECT_EQ(KnobText(*host.module, c.offset), c.text) << c.freq;
  }
}

TEST(LucidHlp, AnalogShapeFactorsFollowTheRate) {
  struct Case {
    double rate;
    int highPass, lowPass;
  };
  // The factors fall as the rate rises; the low pass drops from 3 to 2 between 48010 and 48011 Hz.
  const Case cases[] = {{44100, 2, 3}, {48010, 2, 3}, {48011, 2, 2}, {88200, 1, 2}, {96000, 1, 1}};
  for (const Case& c : cases) {
    LonePlug plug;
    auto m = Make<LucidModule>(plug);
    m->SetSampleRate(c.rate);
    EXPECT_EQ(m->HighPass().Factor(), c.highPass) << c.rate;
    EXPECT_EQ(m->LowPass().Factor(), c.lowPass) << c.rate;
    SetParam(*m, LucidModule::kAnalogShape, 0.0);
    // With the analog shape off, both filters run at factor 1 whatever the rate.
    EXPECT_EQ(m->HighPass().Factor(), 1) << c.rate;
    EXPECT_EQ(m->LowPass().Factor(), 1) << c.rate;
  }
}

TEST(LucidHlp, SecondOrderHighPassAtOneHundredHertz) {
  LonePlug plug;
  auto m = Make<LucidModule>(plug);
  SetParam(*m, LucidModule::kAnalogShape, 0.0);
  SetParam(*m, LucidModule::kLowFreq, 100.0);
  SetParam(*m, LucidModule::kLowQ, 0.7);
  // For a second-order high pass, the magnitude at the cutoff equals Q, here 0.7; an octave below
  // it is about 0.241374.
  EXPECT_NEAR(m->HighPass().MagnitudeAt(100.0), 0.7, 1e-4);
  EXPECT_NEAR(m->HighPass().MagnitudeAt(50.0), 0.241374, 1e-4);
  // The sine measured through the sample path must agree with the designed curve.
  EXPECT_NEAR(MeasuredGain(*m, 100.0, 44100.0), 0.7, 1e-4);
}

TEST(LucidHlp, ChangingTheShapeRedesignsWithoutClearing) {
  LonePlug plug;
  auto m = Make<LucidModule>(plug);
  SetParam(*m, LucidModule::kLowFreq, 200.0);
  for (double x : Noise(300, 1.0)) Step(*m, x, x);
  // Turning the shape off redesigns the high pass at factor 1, but it keeps the memories built up
  // by the 300 noise samples.
  SetParam(*m, LucidModule::kAnalogShape, 0.0);
  EXPECT_EQ(m->HighPass().Factor(), 1);
  // The running state stays: silence in still rings out.
  EXPECT_NE(Step(*m, 0.0, 0.0).first, 0.0);
  m->Reset();
  // Only Reset clears those memories, so a silent input then gives exactly 0.
  EXPECT_EQ(Step(*m, 0.0, 0.0).first, 0.0);
}

} // namespace
} // namespace eqtest
