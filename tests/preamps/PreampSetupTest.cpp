// The preamps' parameters into fields, filter designs and engine settings.
#include "PreampFixture.h"

#include <algorithm>
#include <cmath>

namespace preampstest {
namespace {

// Half of the last printed digit of the six-decimal expected values in the table below.
constexpr double kTol = 5e-7;

// One parameter change of a member and what the input stage and engine hold afterwards.
TEST_F(PreampTest, InputSetsPreGainAndEngineDrive) {
  // Compensating members keep preGain at 1 and take the plain gain as drive (for example, 6 dB
  // gives 1.995262). For Heron, -6 dB likewise gives preGain 1 and drive 0.501187, while +6 dB
  // splits into preGain 1.121879 and drive 1.309888.
  const struct {
    const char* name;
    double dB;
    double preGain, drive;
    bool compensate;
  } cases[] = {
      {"Heron Pre", 6.0, 1.121879, 1.309888, false},  {"Heron Pre", -6.0, 1.0, 0.501187, false},
      {"Heron Pre", 24.0, 2.818384, 5.623410, false}, {"Ember Pre", 6.0, 1.121879, 1.309888, false},
      {"KilnPre", 6.0, 1.0, 1.995262, true},          {"Plover Pre", -6.0, 1.0, 0.501187, true},
      {"Tern Pre", 15.0, 1.0, 5.623413, true},        {"Finch Pre", 6.0, 1.0, 1.995262, true},
      {"Lark Pre", -15.0, 1.0, 0.177828, true},
  };
  for (const auto& c : cases) {
    Quill_PlugModule& m = Make(c.name, false);
    Set(m, 10, c.dB);
    PreampCore& core = Core(m);
    EXPECT_NEAR(core.preGain, c.preGain, kTol) << c.name << " " << c.dB;
    EXPECT_NEAR(core.engine.Design().drive, c.drive, kTol) << c.name << " " << c.dB;
    // Whatever the split, driveGain is the plain decibel gain, 10^(dB/20).
    EXPECT_NEAR(core.driveGain, std::pow(10.0, c.dB / 20.0), 1e-12) << c.name;
    EXPECT_EQ(core.engine.Design().compensate, c.compensate) << c.name;
  }
}

TEST_F(PreampTest, ChannelModeSetsVarianceByTheMembersNumbering) {
  // Modes map to variance in opposite ways: for Plover, 0 and 1 set variance and 2 and 3 clear it,
  // while Tern does the reverse. Kiln's channel mode sits at offset 16 instead of 15.
  const struct {
    const char* name;
    int offset, mode;
    bool variance;
  } cases[] = {
      {"Plover Pre", 15, 0, true},  {"Plover Pre", 15, 1, true}, {"Plover Pre", 15, 2, false},
      {"Plover Pre", 15, 3, false}, {"Tern Pre", 15, 0, false},      {"Tern Pre", 15, 1, false},
      {"Tern Pre", 15, 2, true},    {"Tern Pre", 15, 3, true},       {"KilnPre", 16, 0, false},
      {"KilnPre", 16, 3, true},     {"Lark Pre", 15, 1, false},      {"Heron Pre", 15, 2, true},
  };
  for (const auto& c : cases) {
    Quill_PlugModule& m = Make(c.name, false);
    Set(m, c.offset, c.mode);
    EXPECT_EQ(Core(m).engine.stereoVariance, c.variance) << c.name << " mode " << c.mode;
  }
  // Plover's mode 3 is mono, the others' mode 0.
  Quill_PlugModule& plover = Make("Plover Pre", false);
  Set(plover, 15, 3);
  EXPECT_EQ(Core(plover).channelMode, ChannelMode::Mono);
  Set(plover, 15, 0);
  EXPECT_EQ(Core(plover).channelMode, ChannelMode::MidSide);
}

TEST_F(PreampTest, AfterInitEveryMemberMatchesItsParameters) {
  // Model numbers listed in kMemberNames order, so index i gives the model that member loads after
  // Init.
  const int models[] = {29, 30, 32, 34, 35, 37, 38};
  for (int i = 0; i < 7; ++i) {
    Quill_PlugModule& m = Make(kMemberNames[i], false);
    PreampCore& core = Core(m);
    EXPECT_TRUE(core.engine.hissEnabled) << kMemberNames[i];
    EXPECT_TRUE(core.engine.stereoVariance) << kMemberNames[i];
    EXPECT_EQ(core.engine.Design().modelNumber, models[i]) << kMemberNames[i];
    EXPECT_TRUE(m.ProcessingEnabled()) << kMemberNames[i];
    // The seventh member has 17 parameters; every other member has 18.
    EXPECT_EQ(m.ParamCount(), i == 6 ? 17 : 18);
  }
  // The Tern declares stereo but starts with variance, and meters its input.
  Quill_PlugModule& tern = Make("Tern Pre", false);
  // Tern's declared default is 1, but after Init it holds 2, which is the variance mode in Tern's
  // numbering.
  EXPECT_EQ(tern.Param(15)->Default(), 1.0);
  EXPECT_EQ(tern.Param(15)->Value(), 2.0);
  // In Tern's numbering, 1 on the In/Out switch means input, the reverse of Plover and Heron.
  EXPECT_EQ(tern.Param(17)->Value(), 1.0);
  EXPECT_FALSE(Core(tern).meterFromOutput);
  EXPECT_TRUE(Core(Make("Heron Pre", false)).meterFromOutput);
  EXPECT_FALSE(Core(Make("Plover Pre", false)).meterFromOutput);
  // The frequency knobs' middles.
  EXPECT_NEAR(Make("Heron Pre", false).Param(14)->Curve(), 1.7369656, 1e-7);
  // Kiln's frequency knob is centered so that 80 Hz normalizes to exactly 0.5.
  EXPECT_NEAR(Make("KilnPre", false).Param(14)->NormalizeValue(80.0), 0.5, 1e-12);
  // Names, with Kiln's two "Low Cut".
  Quill_PlugModule& kiln = Make("KilnPre", false);
  EXPECT_STREQ(kiln.Param(13)->Name(), kiln.MakeParamName("Low Cut").c_str());
  EXPECT_STREQ(kiln.Param(14)->Name(), kiln.MakeParamName("Low Cut").c_str());
  EXPECT_STREQ(kiln.Param(15)->Name(), kiln.MakeParamName("MK-20/Major").c_str());
}

TEST_F(PreampTest, HighPassDesignsReadBack) {
  // Stepped members design every position, including off. Plover's position 4 designs 1 Hz at Q 1
  // with the pair not running. Heron's and Kiln's rows set only the frequency knob and read back
  // as not running; for Kiln, the switch at offset 13 decides this, as the block below shows.
  const struct {
    const char* name;
    int offset;
    double value;
    int order;
    double hz, q;
    bool runs;
  } cases[] = {
      {"Plover Pre", 13, 3, 2, 40.0, 0.9, true},    {"Plover Pre", 13, 0, 2, 240.0, 0.5, true},
      {"Plover Pre", 13, 4, 2, 1.0, 1.0, false},    {"Tern Pre", 13, 3, 3, 160.0, 0.72, true},
      {"Tern Pre", 13, 0, 3, 1.0, 0.72, false},     {"Lark Pre", 13, 0, 3, 20.0, 0.71, false},
      {"Lark Pre", 13, 4, 3, 240.0, 0.71, true},    {"Heron Pre", 14, 60.0, 2, 60.0, 1.0828571428571428, false},
      {"Heron Pre", 14, 120.0, 2, 120.0, 0.35, false}, {"KilnPre", 14, 200.0, 2, 200.0, 0.82, false},
      {"Finch Pre", 13, 1, 3, 180.0, 0.72, true},   {"Ember Pre", 13, 1, 2, 180.0, 0.71, true},
  };
  for (const auto& c : cases) {
    Quill_PlugModule& m = Make(c.name, false);
    Set(m, c.offset, c.value);
    const FilterBank& hp = Core(m).highPass;
    EXPECT_EQ(hp.Order(), c.order) << c.name << " " << c.value;
    EXPECT_EQ(hp.Type(), FilterType::HighPass);
    EXPECT_NEAR(hp.Frequency(), c.hz, 1e-12) << c.name << " " << c.value;
    EXPECT_NEAR(hp.Q(), c.q, 1e-12) << c.name << " " << c.value;
    EXPECT_EQ(hp.Enabled(), c.runs) << c.name << " " << c.value;
  }
  // The on/off switches decide whether the pair runs and never redesign.
  Quill_PlugModule& kiln = Make("KilnPre", false);
  Set(kiln, 14, 150.0);
  Set(kiln, 13, 1.0);
  EXPECT_TRUE(Core(kiln).highPass.Enabled());
  // Turning the switch on keeps the 150 Hz design that the knob set earlier.
  EXPECT_EQ(Core(kiln).highPass.Frequency(), 150.0);
  Set(kiln, 13, 0.0);
  EXPECT_FALSE(Core(kiln).highPass.Enabled());
  // Switching off leaves the frequency at 150 Hz, so no redesign happened.
  EXPECT_EQ(Core(kiln).highPass.Frequency(), 150.0);
}

TEST_F(PreampTest, PresenceDesignsReadBack) {
  // Plover reads from the bell bank and the rest from the analog bank. At -6 dB, Lark designs 250
  // Hz at Q 0.2 with a gain of 4.2 dB rather than -6 dB, so the stored gain need not equal the
  // setting.
  const struct {
    const char* name;
    double dB;
    FilterType type;
    double hz, q, gainDb;
  } cases[] = {
      {"Plover Pre", 3.0, FilterType::Bell, 4500.0, 0.45, 3.0},
      {"Finch Pre", -6.0, FilterType::StateVariableBell, 6000.0, 0.3, -6.0},
      {"Finch Pre", 0.0, FilterType::StateVariableBell, 4500.0, 0.45, 0.0},
      {"Finch Pre", 2.0, FilterType::StateVariableBell, 5800.0, 0.45, 2.0},
      {"Lark Pre", -6.0, FilterType::StateVariableBell, 250.0, 0.2, 4.2},
      {"Lark Pre", 6.0, FilterType::StateVariableBell, 8500.0, 0.25, 6.0},
  };
  for (const auto& c : cases) {
    Quill_PlugModule& m = Make(c.name, false);
    Set(m, 14, c.dB);
    PreampCore& core = Core(m);
    const FilterBank& bank = c.type == FilterType::Bell ? core.presenceBell : core.presenceAnalog;
    EXPECT_EQ(bank.Type(), c.type) << c.name;
    EXPECT_NEAR(bank.Frequency(), c.hz, 1e-9) << c.name << " " << c.dB;
    EXPECT_NEAR(bank.Q(), c.q, 1e-12) << c.name << " " << c.dB;
    EXPECT_NEAR(bank.GetGain(true), c.gainDb, 1e-12) << c.name << " " << c.dB;
    if (c.type != FilterType::Bell) {
      // Factor 2 is the analog bank's oversampling, which the next test's frequency limit depends
      // on.
      EXPECT_EQ(bank.Factor(), 2) << c.name;
    }
  }
}

// The analog presence bell runs at twice the module rate; at low host rates its top settings
// (8400 and 8500 Hz) would lie above half that rate, where the stage rings without bound, so the
// frequency stays at 0.49 of it there and silence stays quiet.
TEST_F(PreampTest, AnalogPresenceStaysBelowHalfItsRunningRate) {
  // At 8000 Hz the bell runs at 16000 Hz, and 0.49 of that is 7840 Hz. At 11025 Hz the limit is
  // 0.49 of 22050, which is 10804.5 Hz, so the 8400 and 8500 Hz settings pass unchanged.
  const struct {
    const char* name;
    double rate, hz;
  } cases[] = {
      {"Finch Pre", 8000.0, 7840.0},  {"Lark Pre", 8000.0, 7840.0},  {"Finch Pre", 11025.0, 8400.0},
      {"Lark Pre", 11025.0, 8500.0},  {"Lark Pre", 48000.0, 8500.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " at " << c.rate);
    Quill_PlugModule& m = Make(c.name, false);
    m.SetSampleRate(c.rate);
    Set(m, 14, 6.0);
    EXPECT_NEAR(Core(m).presenceAnalog.Frequency(), c.hz, 1e-9);
    double peak = 0.0;
    // 4000 samples of silence must stay below 0.01 on both channels, which an unstable stage would
    // exceed.
    for (int i = 0; i < 4000; ++i) {
      const auto [l, r] = Run(m, 0.0, 0.0);
      peak = std::max({peak, std::fabs(l), std::fabs(r)});
    }
    EXPECT_LT(peak, 0.01);
  }
}

// A reload clears the engine's hiss envelope; one that did not happen leaves it.
bool Reloads(Quill_PlugModule& m, PreampCore& core, int offset, double value) {
  double l = 0.3, r = -0.2, outL, outR;
  // Sixty-four samples of constant non-zero input build up a hiss envelope above zero, so a reset
  // to zero can be seen.
  for (int i = 0; i < 64; ++i) m.ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
  const double before = core.engine.State().hissEnvelope;
  EXPECT_GT(before, 0.0);
  PreampTest::Set(m, offset, value);
  // A change in the envelope is taken as a reload, so an envelope that happened to stay the same
  // would read as no reload.
  return core.engine.State().hissEnvelope != before;
}

TEST_F(PreampTest, ModelSwitchesPickTheirModelsAndReloadOnlyOnAChange) {
  const struct {
    const char* name;
    int offset;
    double value;
    bool processing;
    int model;
  } cases[] = {
      {"Tern Pre", 14, 1.0, true, 36},   {"Tern Pre", 14, 0.0, true, 35},   {"Tern Pre", 14, 1.0, false, 36},
      {"KilnPre", 15, 0.0, true, 33},    {"KilnPre", 15, 1.0, true, 32},    {"KilnPre", 15, 0.0, false, 32},
      {"Ember Pre", 14, 0.0, true, 31},  {"Ember Pre", 14, 1.0, true, 30},  {"Ember Pre", 14, 0.0, false, 30},
  };
  for (const auto& c : cases) {
    Quill_PlugModule& m = Make(c.name, false);
    // Starting from the other model makes the next Set a real change, and it must switch models
    // even with processing disabled.
    Set(m, c.offset, 1.0 - c.value);  // from the other model
    m.SetProcessingEnabled(c.processing);
    Set(m, c.offset, c.value);
    EXPECT_EQ(Core(m).engine.Design().modelNumber, c.model) << c.name << " " << c.value << " " << c.processing;
  }
  // The loaded model at the same rate reloads nothing; a new rate reloads it.
  for (const char* name : {"Tern Pre", "KilnPre", "Ember Pre"}) {
    Quill_PlugModule& m = Make(name, false);
    PreampCore& core = Core(m);
    // Kiln's model switch sits at offset 15; Tern's and Ember's sit at 14.
    const int offset = name[0] == 'K' ? 15 : 14;
    EXPECT_FALSE(Reloads(m, core, offset, m.Param(offset)->Value())) << name;
    m.SetSampleRate(48000.0);
    EXPECT_EQ(core.engine.Design().sampleRate, 48000.0) << name;
    // After the rate change, setting the same value still reloads nothing; only flipping the model
    // does.
    EXPECT_FALSE(Reloads(m, core, offset, m.Param(offset)->Value())) << name;
    EXPECT_TRUE(Reloads(m, core, offset, 1.0 - m.Param(offset)->Value())) << name;
  }
}

TEST_F(PreampTest, MeterSourceSwitchesAndDropsTheMeter) {
  Quill_PlugModule& m = Make("Plover Pre", false);
  PreampCore& core = Core(m);
  // One hundred samples at 0.5 raise the first envelope above 0.1, so the drop to zero on
  // switching can be seen.
  for (int i = 0; i < 100; ++i) Run(m, 0.5, 0.5);
  EXPECT_GT(core.envelopes[0].Level(), 0.1);
  Set(m, 17, 1.0);
  EXPECT_TRUE(core.meterFromOutput);
  EXPECT_EQ(core.envelopes[0].Level(), 0.0);
  // The Tern meters its output at "In/Out" 0.
  Quill_PlugModule& tern = Make("Tern Pre", false);
  Set(tern, 17, 0.0);
  EXPECT_TRUE(Core(tern).meterFromOutput);
}

TEST_F(PreampTest, MeterTimesFollowTheRate) {
  const struct {
    const char* name;
    double rate, attack;
  } cases[] = {
      {"Plover Pre", 44100.0, 0.8208373}, {"Finch Pre", 44100.0, 0.8208373}, {"KilnPre", 44100.0, 2.22045e-15}};
  for (const auto& c : cases) {
    Quill_PlugModule& m = Make(c.name, false);
    m.SetSampleRate(c.rate);
    // The absolute tolerance of 1e-7 means Kiln's expected 2.22045e-15 only requires a coefficient
    // within 1e-7 of zero.
    EXPECT_NEAR(Core(m).envelopes[0].AttackCoefficient(), c.attack, 1e-7) << c.name;
  }
}

} // namespace
} // namespace preampstest
