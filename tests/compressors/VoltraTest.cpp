// The FET compressor: ratio steps, times, drive, clipper, the true-peak side chain, channel modes
// and the analog designs at low rates.
#include "CompressorFixture.h"

#include "dsp/FirInterpolator.h"

#include <algorithm>

namespace comptest {
namespace {

using Voltra = Quill_PlugModule_Voltra;

// Steps 0 to 3 give ratios 4, 8, 12 and 20. The detectors get a larger effective ratio on the
// upper two, 12 × 4 = 48 and 20 × 10 = 200. Setting 7 must act like step 3.
TEST(VoltraMapping, RatioStepsSetThresholdKneeSideChainAndSoftening) {
  struct Case {
    double setting, ratio, thresholdDb, kneeDb, effective, sideChainPd, soften;
  };
  for (const Case c : {Case{0, 4, -18, 10, 4, 1, 0}, Case{1, 8, -16, 8, 8, 1, 0}, Case{2, 12, -14, 6, 48, 1.5, 0.03},
                       Case{3, 20, -10, 2, 200, 3.5, 0.15}, Case{7, 20, -10, 2, 200, 3.5, 0.15}}) {
    for (bool programDependent : {true, false}) {
      LonePlug plug;
      auto m = Make<Voltra>(plug);
      // Set writes the raw value and the change is then announced by hand with the module's global
      // index, so the module itself must handle the out-of-range 7.
      m->Param(Voltra::kRatio)->Set(c.setting);  // 7: a stored value outside the range
      m->HandleParamChange(m->firstParam + Voltra::kRatio);
      SetParam(*m, Voltra::kProgramDependent, programDependent ? 1.0 : 0.0);
      EXPECT_EQ(m->ratio, c.ratio) << c.setting;
      EXPECT_EQ(m->thresholdDb, c.thresholdDb) << c.setting;
      EXPECT_EQ(m->thresholdGain, DbToGain(c.thresholdDb)) << c.setting;
      // The side-chain lift applies only in program-dependent mode; otherwise it is 1.
      EXPECT_EQ(m->sideChainGain, programDependent ? c.sideChainPd : 1.0) << c.setting;
      for (const CompDetector& d : m->detectors) {
        EXPECT_EQ(d.ratio, c.effective) << c.setting;
        EXPECT_EQ(d.thresholdDb, c.thresholdDb);
        EXPECT_EQ(d.kneeDb, c.kneeDb);
        EXPECT_EQ(d.kneeGain, DbToGain(c.kneeDb + 2.22045e-15));
        EXPECT_NEAR(d.softenAmount, c.soften, 1e-15) << c.setting;
        // Saturation is checked only with program dependence off, where it must be exactly 0.
        if (!programDependent) {
          EXPECT_EQ(d.saturationMix, 0.0);
        }
      }
    }
  }
}

TEST(VoltraMapping, AttackAndReleaseAreMultiplesOfABaseTime) {
  struct Case {
    int offset;
    double value, ms;
  };
  // Time = |value| × base, with a base of 0.1 ms for attack and 115 ms for release. -3 gives 0.3
  // ms and 345 ms.
  for (const Case c : {Case{Voltra::kAttack, -3, 0.3}, Case{Voltra::kAttack, -20, 2.0}, Case{Voltra::kAttack, -1, 0.1},
                       Case{Voltra::kRelease, -3, 345.0}, Case{Voltra::kRelease, -20, 2300.0},
                       Case{Voltra::kRelease, -1, 115.0}}) {
    LonePlug plug;
    auto m = Make<Voltra>(plug, 48000.0);
    SetParam(*m, c.offset, c.value);
    for (const CompDetector& d : m->detectors) {
      const double ms = c.offset == Voltra::kAttack ? d.attackMs : d.releaseMs;
      const double coef = c.offset == Voltra::kAttack ? d.attackCoef : d.releaseCoef;
      EXPECT_NEAR(ms, c.ms, 1e-12) << c.value;
      // Exact equality, so the module must build the coefficient with FastExp too.
      EXPECT_EQ(coef, FastExp(-2000.0 / (48000.0 * c.ms))) << c.value;
      if (c.offset == Voltra::kRelease) {
        // Slow envelopes run at 10× and 4× the release. A 345 ms release gives 3450 ms rise and
        // 1380 ms fall.
        EXPECT_EQ(d.slowRiseCoef, FastExp(-2000.0 / (10.0 * d.releaseMs * 48000.0)));
        EXPECT_EQ(d.slowFallCoef, FastExp(-2000.0 / (4.0 * d.releaseMs * 48000.0)));
      }
    }
  }
}

TEST(VoltraMapping, KnobsShowTheMultipleWithSevenAtTheMiddle) {
  LonePlug plug;
  auto m = Make<Voltra>(plug);
  for (int offset : {Voltra::kAttack, Voltra::kRelease}) {
    const PlugParam* p = m->Param(offset);
    EXPECT_TRUE(p->NegateDisplay());
    // A linear map of -20..-1 would put -7 at 13/19, about 0.68, so the knob's taper must centre
    // -7 instead.
    EXPECT_NEAR(p->NormalizeValue(-7.0), 0.5, 1e-12);
    char text[PlugParam::kValueTextSize];
    // Stored values are negative and shown negated, so -3 reads "3.0".
    p->FormatValueText(-3.0, false, text, false);
    EXPECT_STREQ(text, "3.0");
  }
}

TEST(VoltraMapping, InGainDrivesTheEngine) {
  struct Case {
    double dB, drive;
  };
  // The cases fit drive = clamp(0.25 × gain, 1, 4.5). 0 dB gives 0.25, raised to 1. 18 dB gives
  // about 1.99. 36 dB gives 15.8, capped at 4.5.
  for (const Case c : {Case{-12, 1.0}, Case{0, 1.0}, Case{18, 0.25 * DbToGain(18.0)}, Case{36, 4.5}}) {
    LonePlug plug;
    auto m = Make<Voltra>(plug);
    SetParam(*m, Voltra::kInGain, c.dB);
    EXPECT_EQ(m->inGainV, DbToGain(c.dB));
    EXPECT_NEAR(m->engine.Design().drive, c.drive, 1e-12) << c.dB;
    m->SetSampleRate(96000.0);  // the drive survives the model's reload
    EXPECT_NEAR(m->engine.Design().drive, c.drive, 1e-12) << c.dB;
    EXPECT_EQ(m->engine.Model().number, Voltra::kEngineModel);
  }
}

TEST(VoltraClip, BeyondItsHeightTheMainPathSitsAtEighteenNineteenths) {
  struct Case {
    double inGainDb, height;
  };
  // Clip height is 1.1 at or below 0 dB and 1.1 × in gain above it. 12 dB gives about 4.37.
  for (const Case c : {Case{-12, 1.1}, Case{0, 1.1}, Case{12, 1.1 * DbToGain(12.0)}}) {
    LonePlug plug;
    auto m = Make<Voltra>(plug);
    SetParam(*m, Voltra::kInGain, c.inGainDb);
    ASSERT_NEAR(m->clipHeight, c.height, 1e-12);
    for (double over : {1.0000001, 2.0, 1e9}) {
      // 18/19 is the peak of u - u^19/19 at u = 1.
      EXPECT_EQ(m->SoftClip(over * c.height), 0.9473684210526315 * m->clipHeight) << over;
      EXPECT_EQ(m->SoftClip(-over * c.height), -0.9473684210526315 * m->clipHeight) << over;
    }
    const double x = 0.5;
    EXPECT_DOUBLE_EQ(m->SoftClip(x * c.height), c.height * (x - std::pow(x, 19) / 19.0));
  }
}

// The detectors see the main pair after the clipper: lastOutput / gain is what they were given.
TEST(VoltraClip, OnlyTheProgramDependentModeClipsTheMainPair) {
  for (bool programDependent : {true, false}) {
    LonePlug plug;
    auto m = Make<Voltra>(plug);
    SetParam(*m, Voltra::kEngageAnalog, 0.0);
    SetParam(*m, Voltra::kInGain, 0.0);
    SetParam(*m, Voltra::kChannelMode, 0.0);
    SetParam(*m, Voltra::kProgramDependent, programDependent ? 1.0 : 0.0);
    Step(*m, 5.0, -5.0);
    const CompDetector& d = m->detectors[0];
    // With program dependence on, the detector sees 5.0 clipped to 1.1 × 18/19, about 1.0421. With
    // it off, it sees the raw 5.0.
    EXPECT_NEAR(d.lastOutput / d.gain, programDependent ? 1.1 * 0.9473684210526315 : 5.0, 1e-12);
  }
}

// The side chain as the module should build it: high-pass, low-pass, the linked mean, and below
// 50 kHz the true-peak estimate of a fixed 4x interpolator run on each detection channel alone.
class DetectionReference {
public:
  // Per channel: a second-order 4.3 Hz high-pass, a 21 kHz low-pass at factor 2, and a 4x
  // interpolator at four times the rate.
  explicit DetectionReference(double rate) : rate_(rate) {
    for (int c = 0; c < 2; ++c) {
      hp_[c].Set({.order = 2, .type = FilterType::StateVariableHighPass, .freq = 4.3, .rate = rate, .q = 0.12});
      lp_[c].Set({.order = 2, .type = FilterType::StateVariableLowPass, .freq = 21000.0, .rate = rate, .q = 0.3,
                  .factor = 2});
      fir_[c].SetFixed4x(4, 4.0 * rate);
    }
  }
  std::pair<double, double> Detect(double a, double b, bool linked) {
    double v[2] = {lp_[0].Process(hp_[0].Process(a)), lp_[1].Process(hp_[1].Process(b))};
    // Linked modes feed both channels their mean before the peak estimate.
    if (linked) v[0] = v[1] = (v[0] + v[1]) * 0.5;
    if (rate_ < 50000.0)
      for (int c = 0; c < 2; ++c) {
        fir_[c].Process(v[c]);
        double peak = std::abs(v[c]);
        // Peak is the largest magnitude among the filtered sample and the four interpolated
        // outputs.
        for (int k = 0; k < 4; ++k) peak = std::max(peak, std::abs(fir_[c].NextOutput()));
        raised += peak > std::abs(v[c]);
        // The peak keeps the filtered sample's sign, and zero stays zero. -0.30 with an
        // interpolated 0.35 gives -0.35.
        v[c] = (v[c] > 0.0 ? 1.0 : v[c] < 0.0 ? -1.0 : 0.0) * peak;
      }
    return {v[0], v[1]};
  }
  int raised = 0;  // samples the estimate raised above the filtered one

private:
  double rate_;
  FilterBank hp_[2], lp_[2];
  FirInterpolator fir_[2];
};

TEST(VoltraDetection, TruePeakBelowFiftyKilohertzAndTheFilteredSampleFromThere) {
  for (double rate : {44100.0, 48000.0, 50000.0, 96000.0}) {
    for (int mode = 0; mode < 4; ++mode) {
      LonePlug plug;
      auto m = Make<Voltra>(plug, rate);
      SetParam(*m, Voltra::kEngageAnalog, 0.0);
      SetParam(*m, Voltra::kChannelMode, mode);
      DetectionReference ref(rate);
      // The module detects the signal after the in gain, so the reference is fed the scaled input.
      const double g = m->inGainV;
      for (int i = 0; i < 3000; ++i) {
        const auto [l, r] = Tone(i, 0.9, rate);
        double a = g * l, b = g * r;
        // Modes 2 and 3 work on mid = mean and side = b - a, with the side not halved.
        if (mode >= 2) {
          const double mid = (a + b) * 0.5, side = b - a;
          a = mid;
          b = side;
        }
        const auto [e, f] = ref.Detect(a, b, mode == 1 || mode == 2);
        Step(*m, l, r);
        ASSERT_EQ(m->detection[0], e) << rate << " mode " << mode << " at " << i;
        ASSERT_EQ(m->detection[1], f) << rate << " mode " << mode << " at " << i;
        if (mode == 1 || mode == 2) {
          ASSERT_EQ(e, f);
        }
      }
      // More than 100 raised samples shows the estimate was actually exercised, not only the
      // filtered path.
      if (rate < 50000.0) {
        EXPECT_GT(ref.raised, 100) << rate;
      }
    }
  }
}

// Both lanes are what a fixed 4x interpolator run alone on that channel hands out, also across
// a new design (the histories are kept).
TEST(VoltraDetection, TruePeakLanesAreTwoInterpolatorsBitForBit) {
  VoltraTruePeak lanes;
  FirInterpolator fir[2];
  lanes.SetFixed4x(44100.0);
  for (FirInterpolator& f : fir) f.SetFixed4x(4, 4.0 * 44100.0);
  for (int i = 0; i < 2000; ++i) {
    if (i == 1000) {
      lanes.SetFixed4x(48000.0);
      for (FirInterpolator& f : fir) f.SetFixed4x(4, 4.0 * 48000.0);
    }
    // A -0.9 spike on every fifth right sample creates inter-sample peaks for the estimate.
    const double v[2] = {std::sin(0.37 * i) * 0.8, i % 5 == 0 ? -0.9 : std::cos(0.11 * i) * 0.3};
    const Lanes peaks = lanes.Process(StereoLanes::Pair(v[0], v[1]));
    for (int c = 0; c < 2; ++c) {
      fir[c].Process(v[c]);
      double peak = std::abs(v[c]);
      for (int k = 0; k < 4; ++k) peak = std::max(peak, std::abs(fir[c].NextOutput()));
      const double expected = (v[c] > 0.0 ? 1.0 : v[c] < 0.0 ? -1.0 : 0.0) * peak;
      ASSERT_EQ(c ? StereoLanes::Right(peaks) : StereoLanes::Left(peaks), expected) << i << " channel " << c;
    }
  }
}

// Mid/side, analog and program-dependent flags off, far below threshold, once the start-up
// reduction has faded: the module is a gain of G x Go in every channel mode.
TEST(VoltraChannels, FarBelowThresholdTheOutputIsTheInputTimesBothGains) {
  for (int mode = 0; mode < 4; ++mode) {
    LonePlug plug;
    auto m = Make<Voltra>(plug);
    SetParam(*m, Voltra::kEngageAnalog, 0.0);
    SetParam(*m, Voltra::kProgramDependent, 0.0);
    SetParam(*m, Voltra::kChannelMode, mode);
    // Far below threshold, with everything else off, only the two gains act.
    const double gains = m->inGainV * m->outGainV;
    for (int i = 0; i < 9 * 44100; ++i) {
      const auto [l, r] = Tone(i, 0.01);
      const auto [outL, outR] = Step(*m, l, r);
      // Only the ninth second is compared, after eight seconds for the start-up reduction to fade.
      if (i < 8 * 44100) continue;
      ASSERT_NEAR(outL, l * gains, 1e-6) << mode << " " << i;
      ASSERT_NEAR(outR, r * gains, 1e-6) << mode << " " << i;
    }
  }
}

// The 6500 Hz shelf designed at 11025 Hz would sit above half the rate; kept below it, the
// module stays finite under a loud input with every option on.
TEST(VoltraRates, LowHostRateStaysFinite) {
  LonePlug plug;
  auto m = Make<Voltra>(plug, 11025.0);
  SetParam(*m, Voltra::kInGain, 24.0);
  SetParam(*m, Voltra::kRatio, 3.0);
  EXPECT_LT(m->highShelf.Frequency(), 11025.0 / 2);
  // The low-pass is designed at 22050 Hz, so its limit is 11025 rather than half of it.
  EXPECT_LT(m->lowPass.Frequency(), 11025.0);  // designed at twice the rate
  for (int i = 0; i < 3 * 11025; ++i) {
    const auto [l, r] = Tone(i, 1.0, 11025.0);
    const auto [outL, outR] = Step(*m, l, r);
    ASSERT_TRUE(std::isfinite(outL) && std::isfinite(outR)) << i;
  }
  EXPECT_LT(m->Reduction(), 1.0);
}

// Reset clears the detectors, meters and program-dependent envelopes; filters, interpolators and
// the engine run on, so the detection continues as if nothing happened.
TEST(VoltraReset, LeavesTheSideChainAndEngineRunning) {
  LonePlug plug;
  auto kept = Make<Voltra>(plug);
  auto reset = Make<Voltra>(plug);
  for (int i = 0; i < 2000; ++i) {
    const auto [l, r] = Tone(i, 0.9);
    Step(*kept, l, r);
    Step(*reset, l, r);
  }
  reset->Reset();
  // Reset sets the detectors to -120 dB and empties the program and VU envelopes, but leaves
  // grEnvelope as it was.
  EXPECT_EQ(reset->detectors[0].reductionDb, -120.0);
  EXPECT_EQ(reset->programFirst.Level(), 0.0);
  EXPECT_EQ(reset->vuEnvelope.Level(), 0.0);
  EXPECT_NE(reset->grEnvelope.Level(), 0.0);
  for (int i = 2000; i < 2100; ++i) {
    const auto [l, r] = Tone(i, 0.9);
    Step(*kept, l, r);
    Step(*reset, l, r);
    // Bit-identical detection after Reset shows the filters and interpolators kept their state.
    ASSERT_EQ(reset->detection[0], kept->detection[0]) << i;
    ASSERT_EQ(reset->detection[1], kept->detection[1]) << i;
  }
}

// Sustained signal above the threshold pulls the curve's saturated weight from 0.75 towards 0.
TEST(VoltraProgram, SustainedSignalAboveThresholdLowersTheSaturatedWeight) {
  LonePlug plug;
  auto m = Make<Voltra>(plug);
  SetParam(*m, Voltra::kEngageAnalog, 0.0);
  // A tenth of a second of silence shows the resting weight of 0.75.
  for (int i = 0; i < 4410; ++i) Step(*m, 0.0, 0.0);
  EXPECT_EQ(m->detectors[0].saturationMix, 0.75);
  // +24 dB puts the 0.9 tone far above threshold, and one second of it drives the weight below
  // 0.2.
  SetParam(*m, Voltra::kInGain, 24.0);
  for (int i = 0; i < 44100; ++i) Step(*m, Tone(i, 0.9).first, Tone(i, 0.9).second);
  EXPECT_LT(m->detectors[0].saturationMix, 0.2);
  EXPECT_GT(m->programFirst.Level(), 0.7);
}

TEST(VoltraParams, RowsAsTheHostSeesThem) {
  LonePlug plug;
  auto m = Make<Voltra>(plug);
  ExpectRows(*m, {{10, "In Gain", -18, 36, -12}, {11, "Out Gain", -18, 36, 6}, {12, "Attack", -20, -1, -3},
                  {13, "Release", -20, -1, -3}, {14, "Ratio", 0, 3, 0}, {15, "Channel Mode", 0, 3, 1},
                  {16, "VU Mode", 0, 2, 1}, {17, "Engage Analog", 0, 1, 1},
                  {18, "Program-Dependent Ratio", 0, 1, 1}});
  // Attack and Release are labelled "x" because they are multiples of a base time.
  EXPECT_EQ(std::string(m->Param(12)->Label()), "x");
  EXPECT_EQ(std::string(m->Param(10)->Label()), "dB");
  EXPECT_EQ(m->ParamCount(), 19);
}

} // namespace
} // namespace comptest
