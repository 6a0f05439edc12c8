/*
 * Tests pin down how the analog preamp engine derives its design: coefficients from model, rate
 * and drive, the rate-scaled feedback amount and its hold above 3.072 MHz, the polynomial clipper,
 * unknown model numbers, and which states a rate change clears. Most tests use Load to configure a
 * fresh engine, then read the results through Design(), Channel(c), Shaper(i), Model() and
 * State(). Some also run ProcessSample and check the outputs or the running state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "modules/preamps/AnalogPreampEngine.h"

namespace {

// A fresh engine on a model at a rate, in the owner's calling order.
void Load(AnalogPreampEngine& e, int model, double rate, bool variance) {
  // The variance flag is set after SetModel but before SetSampleRate and ApplyFilters, so both of
  // those steps run with the flag already in place.
  e.SetModel(model, rate);
  e.stereoVariance = variance;
  e.SetSampleRate(rate);
  e.ApplyFilters();
}

// Reference values for model 29 at 44.1 kHz, drive 2, with the second SetDrive argument true.
TEST(AnalogEngineSetup, Model29AtDriveTwoGivesTheListedCoefficients) {
  AnalogPreampEngine e;
  Load(e, 29, 44100.0, false);
  e.SetDrive(2.0, true);
  const AnalogEngineDesign& d = e.Design();
  EXPECT_NEAR(d.makeUpGain, 0.5105263, 1e-7);
  EXPECT_NEAR(d.highShaperDrive, 4.596405, 1e-6);
  EXPECT_NEAR(d.lowShaperDrive, 1.149101, 1e-6);
  EXPECT_NEAR(d.tiltAWeight, -0.1730488, 1e-7);
  EXPECT_NEAR(d.tiltBWeight, -0.4534425, 1e-7);
  // With variance off, both channels must get the same split frequency. At drive 2 it is 40 Hz x
  // (1 + 2.005532 x 3/99) = 42.43095 Hz.
  for (int c = 0; c < 2; ++c) EXPECT_NEAR(e.Channel(c).split.Frequency(), 42.43095, 1e-5);
  // At 44.1 kHz the rate ratio is 1, so the feedback amount is exactly the model's feedbackBase.
  EXPECT_NEAR(d.feedback, 0.010068, 1e-12);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(e.Shaper(i).riseCoefficient, 0.4037217, 1e-7);
    EXPECT_NEAR(e.Shaper(i).fallCoefficient, 0.9820230, 1e-7);
  }
  EXPECT_NEAR(d.lowBandGain, 1.013756, 1e-6);
  EXPECT_NEAR(d.highBandGain, 1.001264, 1e-6);
  // This is 1 - 49/44100, the same formula the unknown-model test checks at 96 kHz.
  EXPECT_NEAR(d.dcCoefficient, 0.9988889, 1e-7);
  // ApplyFilters keeps the split where the drive put it.
  e.ApplyFilters();
  for (int c = 0; c < 2; ++c) EXPECT_NEAR(e.Channel(c).split.Frequency(), 42.43095, 1e-5);
}

// With variance on, the two channels get different split frequencies, here 74.36 Hz and 87.13 Hz.
TEST(AnalogEngineSetup, Model31WithVarianceAt88200) {
  AnalogPreampEngine e;
  Load(e, 31, 88200.0, true);
  // With the second argument false, the make-up gain must stay exactly 1 whatever the drive.
  e.SetDrive(5.623409940146617, false);
  const AnalogEngineDesign& d = e.Design();
  EXPECT_NEAR(d.feedback, 0.02040431090, 1e-11);
  EXPECT_NEAR(d.makeUpGain, 1.0, 0.0);
  EXPECT_NEAR(e.Channel(0).split.Frequency(), 74.36322, 1e-5);
  EXPECT_NEAR(e.Channel(1).split.Frequency(), 87.12857, 1e-5);
  EXPECT_NEAR(d.tiltAWeight, -0.3284813, 1e-7);
  EXPECT_NEAR(d.tiltBWeight, -1.1055637, 1e-7);
  EXPECT_NEAR(d.highShaperDrive, 31.62274, 1e-5);
  EXPECT_NEAR(d.lowShaperDrive, 29.12622, 1e-5);
  EXPECT_NEAR(d.biasRise, 0.9997532, 1e-7);
  EXPECT_NEAR(d.biasFall, 0.9999803, 1e-7);
}

}  // namespace

namespace {

// The feedback amount follows base x (rate / 44100)^0.85 up to 3.072 MHz and holds its value
// there above, where the loop would lift the level and then grow: its gain, the amount times the
// largest channel's weight sum, stays below 1, so oversampled x16 at 384 kHz the loop decays.
TEST(AnalogEngineSetup, FeedbackAmountFollowsTheRateUpTo3072kHzThenHolds) {
  // The rates run from below 44.1 kHz to well above the 3.072 MHz hold point, in ascending order,
  // so `held` always comes from the last rate at or below it.
  const double rates[] = {8000.0, 44100.0, 96000.0, 768000.0, 1536000.0, 3072000.0, 3800000.0,
                          4000000.0, 6144000.0, 12288000.0};
  for (const AnalogModel& m : kAnalogModels)
    for (bool variance : {false, true}) {
      AnalogPreampEngine e;
      // One engine is reloaded at each rate, so `previous` and `held` carry across the rising
      // rates of one model and variance setting.
      double previous = 0.0, held = 0.0;
      for (double rate : rates) {
        SCOPED_TRACE(testing::Message() << "model " << m.number << ", rate " << rate << ", variance " << variance);
        Load(e, m.number, rate, variance);
        const AnalogEngineDesign& d = e.Design();
        // These are the per-channel weight sums derived from the model's channelOffset. The third
        // candidate in the max is a fixed floor, so the loop-gain check never uses a sum below it.
        const double w0[3] = {1.0 + 0.0012 * m.channelOffset, 0.1 + 0.0002 * m.channelOffset, 0.01};
        const double w1[3] = {1.0 - 0.0011 * m.channelOffset, 0.1, 0.01 + 0.00003 * m.channelOffset};
        const double weightSum = std::max({std::fabs(w0[0]) + std::fabs(w0[1]) + std::fabs(w0[2]),
                                           std::fabs(w1[0]) + std::fabs(w1[1]) + std::fabs(w1[2]), 1.0012 + 0.1 + 0.01003});
        const double free = m.feedbackBase * std::pow(rate / 44100.0, 0.85);
        if (rate <= 3072000.0) {
          // The tolerance is relative, plus a tiny absolute term so that a zero base still passes.
          EXPECT_NEAR(d.feedback, free, 1e-6 * free + 1e-300);
          held = d.feedback;
        } else {
          // Above 3.072 MHz the amount must equal, bit for bit, the value taken at 3.072 MHz.
          EXPECT_EQ(d.feedback, held);
        }
        EXPECT_LE(d.feedback, free * (1.0 + 1e-6));
        // The loop gain, amount times the largest weight sum, has to stay under 0.99.
        EXPECT_LT(d.feedback * weightSum, 0.9900001);
        EXPECT_GE(d.feedback, previous) << "the amount never falls as the rate rises";
        previous = d.feedback;
      }
    }
}

// Each row gives the make-up gain, the split factor and whether tilt and bias are active at one
// drive on model 29. At drive 0.5 the make-up is 2, the reciprocal of the drive. Tilt and bias
// weights stay zero up to drive 1.
TEST(AnalogEngineSetup, DriveSetsMakeUpTiltBiasAndSplit) {
  struct Row {
    double drive;
    double makeUp;
    double splitFactor;  // of splitHz
    bool tiltAndBias;
  } rows[] = {
      {0.5, 2.0, 1.0, false},
      {1.0, 1.0 / (1.0 + 2.22045e-15), 1.0, false},
      {2.0, 0.5105263157894737, 1.0 + (3.005532 - 1.0) * 3.0 / 99.0, true},
      {20.0, (40.0 / 95.0 + 93.0 / 95.0) / 20.0, 3.005532, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.drive);
    AnalogPreampEngine e;
    Load(e, 29, 44100.0, false);
    e.SetDrive(r.drive, true);
    const AnalogEngineDesign& d = e.Design();
    EXPECT_NEAR(d.makeUpGain, r.makeUp, 1e-14);
    // Model 29's split sits at 40 Hz. At drive 2 it moves 3/99 of the way toward 3.005532 x 40 Hz,
    // and at drive 20 it reaches that factor.
    EXPECT_NEAR(e.Channel(0).split.Frequency(), 40.0 * r.splitFactor, 1e-9);
    EXPECT_EQ(d.tiltAWeight != 0.0, r.tiltAndBias);
    EXPECT_EQ(d.tiltBWeight != 0.0, r.tiltAndBias);
    EXPECT_EQ(d.biasWeight != 0.0, r.tiltAndBias);
  }
}

TEST(AnalogEngineSetup, PolynomialClipperLimits) {
  struct Row {
    double p, ceiling;
    int order;
    double expected;
  } rows[] = {
      {50.0, 25.0, 5, 25.0 * 0.8},      // beyond the ceiling: (n - 1)/n
      {-50.0, 25.0, 5, -25.0 * 0.8},
      {12.5, 25.0, 5, 25.0 * (0.5 - 0.03125 / 5.0)},
      {-12.5, 25.0, 5, 25.0 * (-0.5 + 0.03125 / 5.0)},
      {-6.0, 6.0, 12, -6.0},            // even order at t = -1: -1 - 1/n, limited
      {6.0, 6.0, 12, 6.0 * 11.0 / 12.0},
      {-3.0, 6.0, 12, 6.0 * (-0.5 - 0.000244140625 / 12.0)},  // even order bends both halves down
      {0.0, 6.0, 12, 0.0},
  };
  for (const Row& r : rows)
    EXPECT_NEAR(AnalogPreampEngine::PolynomialClip(r.p, r.ceiling, r.order), r.expected, 1e-14) << r.p << " " << r.order;
}

// Numbers with no model entry leave the previous model's constants in place. The design still
// records the new number and rate, recomputes the DC coefficient for 96 kHz, and keeps the drive
// of 3.
TEST(AnalogEngineSetup, UnknownModelKeepsTheConstantsAndRedoesTheSetUp) {
  for (int number : {41, -1, 0, 26}) {
    SCOPED_TRACE(number);
    AnalogPreampEngine e;
    e.SetModel(31, 44100.0);
    e.SetDrive(3.0, true);
    const AnalogModel held = e.Model();
    e.SetModel(number, 96000.0);
    EXPECT_EQ(e.Model(), held);
    EXPECT_EQ(e.Design().modelNumber, number);
    EXPECT_EQ(e.Design().sampleRate, 96000.0);
    EXPECT_EQ(e.Design().dcCoefficient, 1.0 - 49.0 / 96000.0);
    EXPECT_EQ(e.Design().drive, 3.0);
  }
}

// A default engine has clip order 111 and no tone stage. Model 29 turns hiss on, while model 25
// loads its own constants, enables tone and has no hiss.
TEST(AnalogEngineSetup, DefaultModelKeepsToneAndClipOrderAndHasNoHiss) {
  AnalogPreampEngine e;
  EXPECT_EQ(e.Model().clipOrder, 111);
  EXPECT_FALSE(e.Design().toneActive);
  e.SetModel(29, 44100.0);
  EXPECT_TRUE(e.Design().hissActive);
  e.SetModel(25, 44100.0);
  EXPECT_EQ(e.Model().clipOrder, 5);
  EXPECT_EQ(e.Model().toneBellGainDb, -4.38);
  EXPECT_EQ(e.Model().shelfHz, 14494.0);
  EXPECT_EQ(e.Model().splitHz, 20.0);
  EXPECT_TRUE(e.Design().toneActive);
  EXPECT_FALSE(e.Design().hissActive);
}

// On model 39 the shaper drives stay fixed at drive 1 and 7, while the split, tilt and bias still
// follow the drive.
TEST(AnalogEngineSetup, Model39ShaperDrivesIgnoreTheDrive) {
  AnalogPreampEngine e;
  e.SetModel(39, 48000.0);
  e.SetDrive(1.0, true);
  const AnalogEngineDesign one = e.Design();
  const double splitOne = e.Channel(1).split.Frequency();
  e.SetDrive(7.0, true);
  EXPECT_EQ(e.Design().highShaperDrive, one.highShaperDrive);
  EXPECT_EQ(e.Design().lowShaperDrive, one.lowShaperDrive);
  EXPECT_EQ(one.lowShaperDrive, 1.02882);
  EXPECT_NE(e.Channel(1).split.Frequency(), splitOne);
  EXPECT_NE(e.Design().tiltAWeight, 0.0);
  EXPECT_NE(e.Design().biasWeight, 0.0);
}

// With hiss enabled and the same input on both sides, only model 30 without variance keeps every
// sample equal across channels over 4410 samples. Models 29 and 31, and model 30 with variance,
// make the channels differ.
TEST(AnalogEngineSetup, EqualInputsGiveEqualChannelsOnlyWithoutFeedback) {
  struct Row {
    int model;
    bool variance;
    bool equal;
  } rows[] = {{30, false, true}, {29, false, false}, {30, true, false}, {31, false, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.model << " " << r.variance);
    AnalogPreampEngine e;
    e.hissEnabled = true;
    Load(e, r.model, 44100.0, r.variance);
    e.SetDrive(3.0, true);
    bool equal = true;
    for (int n = 0; n < 4410; ++n) {
      const double x = 0.6 * std::sin(0.05 * n) + 0.1 * std::sin(0.9 * n);
      const PreampSample y = e.ProcessSample(x, x);
      equal = equal && y.left == y.right;
    }
    EXPECT_EQ(equal, r.equal);
  }
}

// Both engines get the same seed, model and differing left/right input, so two warmed engines hold
// identical, nonzero states.
void Warm(AnalogPreampEngine& e) {
  e.hissEnabled = true;
  e.Seed(3);
  e.SetModel(31, 44100.0);
  e.SetDrive(4.0, true);
  for (int n = 0; n < 1000; ++n) e.ProcessSample(0.5 * std::sin(0.03 * n), 0.4 * std::cos(0.07 * n));
}

bool IsClear(const FilterMemory& m) {
  return m.s1.left == 0.0 && m.s1.right == 0.0 && m.s2.left == 0.0 && m.s2.right == 0.0;
}

// The engine is reset at the rate it already runs at, then compared field by field with an
// identically warmed engine that was left untouched.
TEST(AnalogEngineSetup, SetSampleRateClearsOnlyTheListedStates) {
  AnalogPreampEngine reset, untouched;
  Warm(reset);
  Warm(untouched);
  EXPECT_GT(reset.State().hissEnvelope, 0.0);
  reset.SetSampleRate(44100.0);  // the same rate: the designs stay, only states change
  const AnalogEngineState& a = reset.State();
  const AnalogEngineState& b = untouched.State();
  // These filters must keep their memory; only s1 is compared for them.
  const FilterMemory AnalogEngineState::*kept[] = {&AnalogEngineState::split, &AnalogEngineState::tiltA,
                                                   &AnalogEngineState::tiltB, &AnalogEngineState::side};
  const auto same = [](const ChannelPair& x, const ChannelPair& y) { return x.left == y.left && x.right == y.right; };
  // `running` requires both channels to be nonzero in the untouched engine, so a cleared state
  // cannot pass the check trivially.
  const auto running = [](const ChannelPair& x) { return x.left != 0.0 && x.right != 0.0; };
  for (auto filter : kept) {
    EXPECT_TRUE(running((b.*filter).s1));
    EXPECT_TRUE(same((a.*filter).s1, (b.*filter).s1));
  }
  const FilterMemory AnalogEngineState::*cleared[] = {&AnalogEngineState::bell1, &AnalogEngineState::bell2,
                                                      &AnalogEngineState::highPass, &AnalogEngineState::toneBell,
                                                      &AnalogEngineState::toneShelf};
  for (auto filter : cleared) {
    EXPECT_TRUE(running((b.*filter).s1) && running((b.*filter).s2));
    EXPECT_TRUE(IsClear(a.*filter));
  }
  // The bias and DC-blocker states survive the reset. The y1..y3 history, the band envelopes, the
  // last levels and the hiss envelope are zeroed.
  EXPECT_TRUE(same(a.bias, b.bias));
  EXPECT_TRUE(same(a.dcInput, b.dcInput));
  EXPECT_TRUE(same(a.dcOutput, b.dcOutput));
  EXPECT_TRUE(running(b.y1));
  for (const ChannelPair* y : {&a.y1, &a.y2, &a.y3}) EXPECT_TRUE(same(*y, {}));
  for (int band = 0; band < 2; ++band) {
    EXPECT_TRUE(running(b.envelope[band]));
    EXPECT_TRUE(same(a.envelope[band], {}));
    EXPECT_TRUE(same(a.lastLevel[band], {}));
  }
  EXPECT_EQ(a.hissEnvelope, 0.0);
}

TEST(AnalogEngineSetup, ModelsWithoutSideBandLeaveItsFilterIdle) {
  // For these models the side filter memory stays zero after 500 samples of a sine on the left and
  // a constant on the right. It stays zero even though sideGain is positive.
  for (int model : {25, 29, 30, 34, 37, 38, 39}) {
    SCOPED_TRACE(model);
    AnalogPreampEngine e;
    e.SetModel(model, 44100.0);
    e.SetDrive(3.0, true);
    for (int n = 0; n < 500; ++n) e.ProcessSample(0.5 * std::sin(0.03 * n), 0.5);
    EXPECT_TRUE(IsClear(e.State().side));
    EXPECT_GT(e.Design().sideGain, 0.0);  // a level is set, yet nothing is added
  }
}

}  // namespace
