// The four-band EQ: flat is transparent, the bands hit their known gains, rate and reset.
#include "EqFixture.h"
#include "dsp/FilterBank.h"
#include "framework/plug/BlockFloatMode.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <tuple>

namespace eqtest {
namespace {

using EQ = Quill_PlugModule_LucidEQ;

// With the gains left at their defaults, every band is flat, and the output must equal the input
// exactly for three shapes, from ordinary values to extreme frequencies, Q from 0.1 to 15 and both
// steepness switches.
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
      // The right channel carries the negated input, so a channel that leaked into the other would
      // show.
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
  // At the band's centre, 6 dB is 10^(6/20) ≈ 1.995262; an octave below, at 250 Hz, the gain falls
  // to about 1.383079.
  const Case cases[] = {{500.0, 1.995262}, {250.0, 1.383079}};
  for (const Case& c : cases) {
    LonePlug plug;
    auto m = Make<EQ>(plug);
    SetParam(*m, EQ::kLowMidGain, 6.0);
    EXPECT_NEAR(m->MagnitudeAt(c.freq), c.expected, 1e-4) << c.freq;
    // The designed curve and a sine measured through the sample path must agree on the same gain
    // to within 1e-4.
    EXPECT_NEAR(MeasuredGain(*m, c.freq, 44100.0), c.expected, 1e-4) << c.freq;
  }
}

TEST(LucidEq, LowShelfReachesItsGainWithEitherSteepness) {
  for (bool steep : {false, true}) {
    LonePlug plug;
    auto m = Make<EQ>(plug);
    SetParam(*m, EQ::kLowGain, 12.0);
    SetParam(*m, EQ::kLowSteep, steep);
    // The steep setting doubles the shelf's Q, from 0.6 to 1.2.
    EXPECT_EQ(m->BandBank(EQ::kLow).Q(), steep ? 1.2 : 0.6);
    // At its 50 Hz corner the shelf gives half its 12 dB, 10^(6/20) ≈ 1.995262, whichever Q is in
    // use.
    EXPECT_NEAR(m->BandBank(EQ::kLow).MagnitudeAt(50.0), 1.995262, 1e-4) << steep;
    EXPECT_EQ(m->BandBank(EQ::kLow).Frequency(), 50.0);
    EXPECT_EQ(m->BandBank(EQ::kLow).GetGain(true), 12.0);
  }
}

TEST(LucidEq, AParameterRedesignsOnlyItsBand) {
  LonePlug plug;
  auto m = Make<EQ>(plug);
  SetParam(*m, EQ::kHighSteep, 1.0);
  // With the high steepness on, the high shelf's Q is 0.85.
  EXPECT_EQ(m->BandBank(EQ::kHigh).Q(), 0.85);
  SetParam(*m, EQ::kLowMidQ, 3.0);
  EXPECT_EQ(m->BandBank(EQ::kLowMid).Q(), 3.0);
  // The high-mid band keeps its default 0.71, and the high band keeps its 0.85 after the low-mid Q
  // changes.
  EXPECT_EQ(m->BandBank(EQ::kHighMid).Q(), 0.71);
  EXPECT_EQ(m->BandBank(EQ::kHigh).Q(), 0.85);
}

// The state after some signal: a rate change keeps it (the next outputs differ from a fresh
// module's), Reset clears it (they equal a fresh module's at that rate).
TEST(LucidEq, RateChangeRedesignsWithoutClearingAndResetClears) {
  // Sets two bands to work and runs 500 noise samples, so the filters hold non-zero memories.
  auto loud = [](EQ& m) {
    SetParam(m, EQ::kLowGain, 12.0);
    SetParam(m, EQ::kLowMidGain, -9.0);
    for (double x : Noise(500, 0.8)) Step(m, x, x);
  };
  LonePlug plug(48000.0);
  // This reference is built at 48 kHz with the same gains, but it has never seen a signal.
  auto fresh = Make<EQ>(plug);
  SetParam(*fresh, EQ::kLowGain, 12.0);
  SetParam(*fresh, EQ::kLowMidGain, -9.0);

  LonePlug other;
  auto m = Make<EQ>(other);
  loud(*m);
  m->SetSampleRate(48000.0);
  EXPECT_EQ(m->BandBank(EQ::kLow).Rate(), 48000.0);
  EXPECT_EQ(m->BandBank(EQ::kHigh).Rate(), 48000.0);
  // After the rate change, m still holds the memories of the loud signal, so even silence comes
  // out differently from the fresh module.
  EXPECT_NE(Step(*m, 0.0, 0.0).first, Step(*fresh, 0.0, 0.0).first);
  m->Reset();
  EXPECT_EQ(m->BandBank(EQ::kLow).Rate(), 48000.0);
  // After Reset, 100 samples must equal the fresh module's bit for bit, which shows that Reset
  // keeps the 48 kHz design.
  for (double x : Noise(100, 0.5, 7)) EXPECT_EQ(Step(*m, x, x).first, Step(*fresh, x, x).first);
}

TEST(LucidEq, HighShelfKeepsBelowHalfTheRate) {
  LonePlug plug(32000.0);
  auto m = Make<EQ>(plug);
  SetParam(*m, EQ::kHighFreq, 20000.0);
  // At 32 kHz a 20 kHz shelf would lie above half the rate, so its design is held at 16000 Hz.
  EXPECT_EQ(m->BandBank(EQ::kHigh).StageDesign(0).freq, 16000.0);
  m->SetSampleRate(44100.0);
  // The parameter still reads 20000, so the redesign at 44.1 kHz, where half the rate is 22050,
  // uses it unchanged.
  EXPECT_EQ(m->BandBank(EQ::kHigh).StageDesign(0).freq, 20000.0);
}

TEST(LucidEq, DeclaresItsRowsWithMidTravelValues) {
  LonePlug plug;
  auto m = Make<EQ>(plug);
  const PlugParam& lm = *m->Param(EQ::kLowMidFreq);
  // Each of these rows puts the given value at mid travel (0.5 normalized): 500 Hz for the low-mid
  // frequency, 0.707 for Q and 0 dB for gain.
  EXPECT_NEAR(lm.NormalizeValue(500.0), 0.5, 1e-12);
  EXPECT_NEAR(m->Param(EQ::kHighMidQ)->NormalizeValue(0.707), 0.5, 1e-12);
  EXPECT_NEAR(m->Param(EQ::kLowGain)->NormalizeValue(0.0), 0.5, 1e-12);
  EXPECT_STREQ(m->Param(EQ::kLowSteep)->DisplayTextForValue(1), "on");
  // The parameter name is built from the module name, its instance number and the row name.
  EXPECT_EQ(std::string(m->Param(EQ::kHighGain)->Name()), "Lucid EQ-" + std::to_string(m->InstanceNumber()) + ":High Gain");
  // The default Q is 0.71, slightly off the 0.707 mid-travel value checked above.
  EXPECT_EQ(m->Param(EQ::kLowMidQ)->Default(), 0.71);
}

// Known answers of the whole sample path with every band at work, seeded, one value at a time
// and in runs as a chain hands them (in place every other run): the sums were taken from the
// banks' own per-sample functions.
TEST(LucidEq, BandsAtWorkMatchTheirKnownDigestsInRunsAndOneByOne) {
  struct Setting {
    int offset;
    double value;
  };
  struct Case {
    double rate;
    std::vector<Setting> settings;
    double weighted, energy;
  };
  // Each case pairs a rate and a set of settings with the two exact digests of the output.
  const Case cases[] = {
      {48000.0, {{EQ::kLowGain, 6}, {EQ::kLowMidGain, -4}, {EQ::kHighMidGain, 3}, {EQ::kHighGain, -6}}, -4290.6000825999627, 895.26090858687883},
      {44100.0, {{EQ::kLowGain, -12}, {EQ::kLowSteep, 1}, {EQ::kLowMidFreq, 1500}, {EQ::kLowMidQ, 15},
                 {EQ::kLowMidGain, 20}, {EQ::kHighMidQ, 0.1}, {EQ::kHighMidGain, -20}, {EQ::kHighFreq, 20000},
                 {EQ::kHighSteep, 1}, {EQ::kHighGain, 12}, {kParamMix, 40}, {kParamOutGain, -6}}, -719.38788093470089, 284.1863269441173},
      {96000.0, {{EQ::kLowFreq, 500}, {EQ::kLowGain, 9}, {EQ::kHighFreq, 2500}, {EQ::kHighGain, -9},
                 {kParamInGain, 6}}, -11649.894319917339, 1448.2659627052465},
  };
  constexpr int kLength = 4000;
  // A single seeded signal serves every case, so the digests repeat from run to run.
  const std::vector<double> in = Noise(2 * kLength, 0.8, 3);
  int index = 0;
  for (const Case& c : cases) {
    LonePlug plug(c.rate);
    // Both modules share one plug and get identical settings, so any difference comes from
    // processing in runs versus one sample at a time.
    auto bySample = Make<EQ>(plug), byRun = Make<EQ>(plug);
    for (EQ* m : {bySample.get(), byRun.get()})
      for (const Setting& s : c.settings) SetParam(*m, s.offset, s.value);
    double weighted = 0.0, energy = 0.0;
    CompareRunsWithSamples(*byRun, *bySample, in, [&](int i, double runL, double runR, double l, double r) {
      ASSERT_EQ(runL, l) << index << " at " << i;
      ASSERT_EQ(runR, r) << index << " at " << i;
      // Weights cycle from 1 to 89 and the right channel is scaled by -0.25, so a shifted,
      // reordered or swapped output changes the sum.
      weighted += (i % 89 + 1) * (l - 0.25 * r);
      energy += l * l + r * r;
    });
    // An ASSERT inside the lambda only returns from the lambda, so this check is needed to stop
    // the case.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(weighted, c.weighted) << index;
    EXPECT_EQ(energy, c.energy) << index;
    // Prints the digests with 17 significant digits, enough for a double to round-trip, so new
    // values can be copied in exactly.
    if (weighted != c.weighted || energy != c.energy) std::printf("case %d: %.17g, %.17g\n", index, weighted, energy);
    ++index;
  }
}

// A band at 0 dB gives back its input only while its memories are +0 and its input is one it
// passes exactly; a run skips such bands. Against the four banks' own per-sample functions, bit
// for bit (signs of zero included), across signals that leave that ground: -0, denormals (read
// as 0 in a block's float mode), values whose products overflow, and bands turned flat while
// they still ring.
TEST(LucidEq, SkippedFlatBandsGiveTheBanksOwnBits) {
  enum class Kind { Noise, PositiveZero, NegativeZero, Denormal, Huge, NoiseWithNegativeZero };
  struct Segment {
    std::vector<std::pair<int, double>> settings;
    Kind kind;
    int length;
  };
  struct Case {
    const char* what;
    std::vector<Segment> segments;
  };
  const Case cases[] = {
      {"flat throughout", {{{}, Kind::Noise, 300}, {{}, Kind::PositiveZero, 100}, {{}, Kind::Noise, 200}}},
      {"-0 in flat bands", {{{}, Kind::NegativeZero, 90}, {{}, Kind::Noise, 200}, {{}, Kind::NoiseWithNegativeZero, 300},
                            {{}, Kind::PositiveZero, 100}, {{}, Kind::Noise, 100}}},
      {"denormals", {{{}, Kind::Denormal, 150}, {{}, Kind::Noise, 150}, {{}, Kind::Denormal, 70}}},
      {"overflowing products", {{{}, Kind::Huge, 40}, {{}, Kind::Noise, 200}}},
      {"a band turned flat rings out", {{{{EQ::kLowGain, 12.0}, {EQ::kHighMidGain, -6.0}}, Kind::Noise, 500},
                                        {{{EQ::kLowGain, 0.0}, {EQ::kHighMidGain, 0.0}}, Kind::Noise, 3000},
                                        {{}, Kind::PositiveZero, 3000},
                                        {{}, Kind::NoiseWithNegativeZero, 400}}},
      {"only the last band at work", {{{{EQ::kLowGain, -9.0}}, Kind::Noise, 400}, {{}, Kind::NegativeZero, 100},
                                      {{}, Kind::Huge, 30}, {{}, Kind::Noise, 300}}},
      {"only the first band at work", {{{{EQ::kHighGain, 9.0}}, Kind::NoiseWithNegativeZero, 400},
                                       {{{EQ::kHighGain, 0.0}}, Kind::Noise, 300}}},
  };
  const std::vector<double> noise = Noise(20000, 0.7, 11);
  // Builds the input for sample i and a channel; the noise index 2*i+channel wraps around the
  // table, so long segments repeat it.
  const auto value = [&](Kind kind, int i, int channel) {
    const double x = noise[(2 * i + channel) % noise.size()];
    switch (kind) {
      case Kind::Noise: return x;
      case Kind::PositiveZero: return 0.0;
      case Kind::NegativeZero: return -0.0;
      // The term cycles through -4e-310, 0 and +4e-310, all below the smallest normal double, and
      // every fifth sample adds noise on top.
      case Kind::Denormal: return (i % 3 - 1) * 4e-310 + (i % 5 == 0 ? x : 0.0);
      // Every fourth sample is ±1.5e308, near the largest double, so products with filter
      // coefficients can overflow.
      case Kind::Huge: return i % 4 == 0 ? 1.5e308 * (channel ? -1.0 : 1.0) : x;
      case Kind::NoiseWithNegativeZero: return i % 7 == 3 ? -0.0 : x;
    }
    return x;
  };
  // Compares raw bits, because == treats -0 and +0 as equal.
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  for (bool blockMode : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (blockMode ? ", block float mode" : ""));
      LonePlug plug(48000.0);
      auto m = Make<EQ>(plug);
      // Four reference banks, one per band, each run through its own per-sample function.
      std::array<std::unique_ptr<FilterBank>, 4> banks;
      for (auto& b : banks) b = std::make_unique<FilterBank>();
      // Run lengths cycle through 1, 7, 32, 64, 5, 64 and 33; run is never reset, so the cuts fall
      // at varying points inside each segment.
      constexpr int kRuns[] = {1, 7, 32, 64, 5, 64, 33};
      int at = 0, run = 0;
      for (const Segment& segment : c.segments) {
        for (const auto& [offset, v] : segment.settings) SetParam(*m, offset, v);
        // After each segment's settings, every reference bank takes the module band's current
        // design as a second-order stage.
        for (int b = 0; b < 4; ++b) {
          const FilterBank& d = m->BandBank(static_cast<EQ::Band>(b));
          banks[b]->Set({.order = 2, .type = d.Type(), .freq = d.Frequency(), .rate = d.Rate(), .q = d.Q(),
                         .gainDb = d.GetGain(true)});
        }
        for (int done = 0; done < segment.length; ++run) {
          // The last run of a segment is cut short so that runs never cross into the next
          // segment's settings.
          const int n = std::min(kRuns[run % 7], segment.length - done);
          std::vector<double> l(n), r(n), refL(n), refR(n);
          for (int i = 0; i < n; ++i) {
            l[i] = value(segment.kind, at + i, 0);
            r[i] = value(segment.kind, at + i, 1);
          }
          std::vector<double> outL = l, outR = r;  // the outputs start as the inputs
          {
            // When asked for, the block float mode stays in force for both the module's run and
            // the reference loop, and it ends with this scope.
            std::optional<BlockFloatMode> mode;
            if (blockMode) mode.emplace();
            m->ProcessRun(l.data(), r.data(), outL.data(), outR.data(), n);
            for (int i = 0; i < n; ++i) {
              refL[i] = l[i];
              refR[i] = r[i];
              // The reference chains the banks from index 3 down to 0; floating-point rounding
              // depends on that order, so bit equality needs it.
              for (int b = 3; b >= 0; --b) banks[b]->ProcessStereo(refL[i], refR[i]);
            }
          }
          for (int i = 0; i < n; ++i) {
            ASSERT_EQ(bits(outL[i]), bits(refL[i])) << "sample " << at + i << ": " << outL[i] << " " << refL[i];
            ASSERT_EQ(bits(outR[i]), bits(refR[i])) << "sample " << at + i << ": " << outR[i] << " " << refR[i];
          }
          // done counts within the segment, while at runs across the whole case so that input
          // indices continue from segment to segment.
          done += n;
          at += n;
        }
      }
    }
}

} // namespace
} // namespace eqtest
