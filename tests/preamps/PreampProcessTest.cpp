// The preamps' sample frame: mute, mix, channel modes, stray samples and meters.
#include "PreampFixture.h"

#include "controls/Quill_BitmapMeter.h"

#include <array>
#include <cmath>
#include <limits>

namespace preampstest {
namespace {

TEST_F(PreampTest, MutedPassesTheInputAndMixZeroGivesTheScaledInput) {
  for (const char* name : kMemberNames) {
    Quill_PlugModule& m = Make(name, false);
    Set(m, kParamInGain, 6.0);
    Set(m, 10, 12.0);
    for (ModuleState s : {ModuleState::Muted, ModuleState::SoloMuted}) {
      m.SetState(s);
      EXPECT_EQ(Run(m, 0.25, -0.5), std::make_pair(0.25, -0.5)) << name;
    }
    m.SetState(ModuleState::Normal);
    Set(m, kParamMix, 0.0);
    const double g = m.Param(kParamInGain)->ValueAsGain();
    for (int i = 0; i < 32; ++i) {
      const double l = std::sin(0.3 * i), r = std::cos(0.2 * i);
      const auto [outL, outR] = Run(m, l, r);
      EXPECT_EQ(outL, l * g) << name;
      EXPECT_EQ(outR, r * g) << name;
    }
  }
}

TEST_F(PreampTest, ChannelModesEncodeAndDecode) {
  using M = ChannelMode;
  const struct {
    M mode;
    PreampSample engine, out;
  } decoded[] = {
      {M::MidSide, {2.0, 0.0}, {1.0, 1.0}}, {M::MidSide, {0.0, 2.0}, {-1.0, 1.0}},
      {M::Mono, {0.5, -3.0}, {0.5, 0.5}},   {M::Stereo, {0.5, -3.0}, {0.5, -3.0}},
  };
  for (const auto& c : decoded) {
    const PreampSample out = PreampCore::Decode(c.mode, c.engine);
    EXPECT_EQ(out.left, c.out.left);
    EXPECT_EQ(out.right, c.out.right);
  }
  // An engine that gave back its input would give back L and R (mono: their mean on both).
  for (M mode : {M::Stereo, M::StereoVariance, M::MidSide}) {
    const PreampSample back = PreampCore::Decode(mode, PreampCore::Encode(mode, 0.75, -0.25));
    EXPECT_EQ(back.left, 0.75);
    EXPECT_EQ(back.right, -0.25);
  }
  const PreampSample mono = PreampCore::Decode(M::Mono, PreampCore::Encode(M::Mono, 0.75, -0.25));
  EXPECT_EQ(mono.left, 0.25);
  EXPECT_EQ(mono.right, 0.25);
}

TEST_F(PreampTest, StraySamplesAreTamedBeforeTheFiltersAndOnTheDryPath) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(PreampCore::Tame(kNaN), 0.0);
  EXPECT_EQ(PreampCore::Tame(-kInf), 0.0);
  EXPECT_EQ(PreampCore::Tame(1e9), 65536.0);
  EXPECT_EQ(PreampCore::Tame(-70000.0), -65536.0);
  EXPECT_EQ(PreampCore::Tame(-0.5), -0.5);
  for (const char* name : kMemberNames) {
    Quill_PlugModule& m = Make(name, false);
    Set(m, kParamMix, 0.0);
    EXPECT_EQ(Run(m, kNaN, 1e9), std::make_pair(0.0, 65536.0)) << name;
    // One stray sample does not silence the module for good.
    Set(m, kParamMix, 100.0);
    Run(m, kNaN, kInf);
    double peak = 0.0;
    for (int i = 0; i < 4800; ++i) {
      const auto [l, r] = Run(m, 0.25 * std::sin(0.13 * i), 0.25 * std::sin(0.11 * i));
      ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << name << " sample " << i;
      peak = std::max(peak, std::fabs(l));
    }
    EXPECT_GT(peak, 0.1) << name;
  }
}

TEST_F(PreampTest, MeterPositionsAndFrames) {
  // Needles rest below 0.1 / k and show the level's position on 60 frames.
  EXPECT_EQ(PreampCore::NeedlePosition(0.138888, 0.72), 0.0);
  EXPECT_EQ(PreampCore::NeedlePosition(0.125944, 0.794), 0.0);
  EXPECT_GT(PreampCore::NeedlePosition(0.1389, 0.72), 0.0);
  EXPECT_NEAR(PreampCore::NeedlePosition(1.0, 0.72), 0.688889, 1e-6);
  EXPECT_NEAR(PreampCore::NeedlePosition(1.0, 0.794), 0.771111, 1e-6);
  EXPECT_EQ(PreampCore::NeedlePosition(5.0, 0.72), 1.0);
  // Bars: full at 0 dB of level x k, empty at -24 dB and below.
  EXPECT_NEAR(PreampCore::BarPosition(1.0, 0.8), 0.919242, 1e-5);
  EXPECT_NEAR(PreampCore::BarPosition(1.0, 0.68), 0.860424, 1e-5);
  EXPECT_EQ(PreampCore::BarPosition(std::pow(10.0, -24.001 / 20.0) / 0.8, 0.8), 0.0);  // the fast dB is good to 1e-6 dB
  EXPECT_EQ(PreampCore::BarPosition(0.0, 0.8), 0.0);
  EXPECT_EQ(PreampCore::BarPosition(2.0, 0.8), 1.0);

  // The panels' meters at level 1, and at rest.
  const struct {
    const char* name;
    double level;
    int frame;
  } frames[] = {{"Plover Pre", 1.0, 42}, {"Heron Pre", 1.0, 46}, {"KilnPre", 1.0, 55}, {"Lark Pre", 1.0, 63},
                {"Tern Pre", 0.13, 1},   {"Ember Pre", 0.12, 1}, {"Lark Pre", 0.05, 1}};
  for (const auto& c : frames) {
    Quill_PlugModule& m = Make(c.name);
    m.ShowGui();
    Quill_BitmapMeter* meter = Core(m).meters[0];
    ASSERT_NE(meter, nullptr) << c.name;
    meter->ApplyPlugValue(c.level);
    editor->DrawAll();
    EXPECT_EQ(meter->FrameForValue(), c.frame) << c.name;
    EXPECT_EQ(meter->bitmap->frames, c.name[0] == 'L' ? 73 : 60) << c.name;
    m.HideGui();
  }
}

TEST_F(PreampTest, MetersAreFedOnlyWhileThePanelShows) {
  for (const char* name : kMemberNames) {
    Quill_PlugModule& m = Make(name);
    PreampCore& core = Core(m);
    m.HideGui();
    for (int i = 0; i < 200; ++i) Run(m, 0.9, 0.9);
    for (Quill_BitmapMeter* meter : core.meters)
      if (meter) {
        EXPECT_EQ(meter->Level(), 0.0) << name;
      }
    m.ShowGui();
    Run(m, 0.9, 0.9);
    for (size_t i = 0; i < core.meters.size(); ++i) {
      if (!core.meters[i]) continue;
      EXPECT_GT(core.meters[i]->Level(), 0.3) << name;
      EXPECT_EQ(core.meters[i]->Level(), core.envelopes[i].Level()) << name;
    }
    const int count = core.descriptor.meter.kind == MeterKind::Bars ? 4 : 1;
    EXPECT_EQ(std::count_if(core.meters.begin(), core.meters.end(), [](auto* p) { return p != nullptr; }), count);
    m.HideGui();
  }
}

// A chain hands runs of values: the same outputs as sample by sample (an input beyond the limit
// among them), and the meters fed the run's last levels once the run ends; a muted run passes
// its input and feeds nothing.
TEST_F(PreampTest, RunsOfValuesMatchSamplesAndFeedTheLastLevels) {
  constexpr int kRun = 32;
  for (const char* name : kMemberNames) {
    Quill_PlugModule& bySample = Make(name);
    Quill_PlugModule& byRun = Make(name);
    for (Quill_PlugModule* m : {&bySample, &byRun}) {
      PreampCore& core = Core(*m);
      core.engine.Seed(1234);
      core.presenceAnalog.Seed(99);
      core.UpdatePresence();  // refills the analog stages' noise lines from the seeded sources
    }
    byRun.ShowGui();
    std::array<double, kRun> l, r, outL, outR;
    for (int i = 0; i < kRun; ++i) {
      l[i] = 0.8 * std::sin(0.05 * i);
      r[i] = 0.5 * std::cos(0.07 * i);
    }
    l[9] = 1e6;  // tamed on the way in, the dry path included
    const std::array<double, kRun> inL = l, inR = r;
    byRun.ProcessValues(l.data(), r.data(), outL.data(), outR.data(), nullptr, nullptr, kRun);
    for (int i = 0; i < kRun; ++i) {
      const auto [sl, sr] = Run(bySample, inL[i], inR[i]);
      ASSERT_EQ(outL[i], sl) << name << " " << i;
      ASSERT_EQ(outR[i], sr) << name << " " << i;
    }
    PreampCore& core = Core(byRun);
    for (size_t i = 0; i < core.meters.size(); ++i)
      if (core.meters[i]) {
        EXPECT_GT(core.meters[i]->Level(), 0.0) << name;
        EXPECT_EQ(core.meters[i]->Level(), core.envelopes[i].Level()) << name;
      }
    const double shown = core.meters[0]->Level();
    byRun.SetState(ModuleState::Muted);
    l.fill(0.25);
    r.fill(-0.25);
    byRun.ProcessValues(l.data(), r.data(), outL.data(), outR.data(), nullptr, nullptr, kRun);
    EXPECT_EQ(outL[kRun - 1], 0.25) << name;
    EXPECT_EQ(outR[0], -0.25) << name;
    EXPECT_EQ(core.meters[0]->Level(), shown) << name;
    byRun.SetState(ModuleState::Normal);
    byRun.HideGui();
  }
}

} // namespace
} // namespace preampstest
