// Running the chain: paths, mute and solo, rates, dispatch and the display settings.
#include "ChainFixture.h"

#include <cmath>

namespace modulestest {
namespace {

// Run(left, right) returns the output pair for one stereo sample; each value, including negative
// zero and the subnormal 1e-310, must come back unchanged, with the right channel fed the negated
// value.
TEST_F(ChainTest, AnEmptyChainPassesTheInputBitExact) {
  for (double v : {0.0, -0.0, 1e-310, 0.123456789, -7.5}) {
    const auto [l, r] = Run(v, -v);
    // EXPECT_EQ counts 0.0 and -0.0 as equal, so only this sign check catches a lost negative
    // zero.
    EXPECT_EQ(std::signbit(l), std::signbit(v));
    EXPECT_EQ(l, v);
    EXPECT_EQ(r, -v);
  }
}

TEST_F(ChainTest, PassThroughModulesAreBitExact) {
  // At their default settings these modules must not change a single bit, checked with pi on the
  // left and a tiny negative value on the right.
  for (const char* name : {"Lucid EQ", "Vexa", "Peakform", "Up Sample"}) Append(name);
  const auto [l, r] = Run(0.3141592653589793, -1e-300);
  EXPECT_EQ(l, 0.3141592653589793);
  EXPECT_EQ(r, -1e-300);
}

// One row of the split table: the splitter's parameter 10, the mixer's parameters 10 and 12 (12
// turns path B on at 1), and the in gain of each path's module.
struct SplitCase {
  const char* what;
  double splitVolume, mixerVolume;
  bool pathB;
  double upperDb, lowerDb;  // in gains of the modules on path A and B
  double expected;           // output for an input of 1
};

TEST_F(ChainTest, SplitSectionsMixTheirPaths) {
  // Worked numbers: with unity paths the mixer sums half of each, so an empty split gives 0.5 +
  // 0.5 = 1; silencing A or switching B off leaves 0.5; +6 and -6 dB give 0.5 × 1.995 + 0.5 ×
  // 0.501 ≈ 1.248.
  const SplitCase cases[] = {
      {"empty split", 0, 0, true, 0, 0, 1.0},
      {"path A silenced", 100, 0, true, 0, 0, 0.5},
      {"path B off", 0, 0, false, 0, 0, 0.5},
      {"mixer all A", 0, -100, true, 0, 0, 1.0},
      {"+6 dB on A, -6 dB on B", 0, 0, true, 6, -6, 0.5 * std::pow(10.0, 0.3) + 0.5 * std::pow(10.0, -0.3)},
  };
  for (const SplitCase& c : cases) {
    // Each case starts from an empty chain, so keys and parameter blocks from the previous case
    // can't carry over.
    chain->DeleteAllModules();
    const int split = Append("Splitter");
    // Appending the splitter also adds its mixer, which lands at entry 1.
    const int mixer = chain->EntryAt(1)->key;
    const int upper = AppendInSplit("Lucid Gate", kUpperY);
    const int lower = AppendInSplit("Lucid Gate", kLowerY);
    ASSERT_EQ(chain->FindEntry(upper)->routing, RoutingKind::PathA);
    ASSERT_EQ(chain->FindEntry(lower)->routing, RoutingKind::PathB);
    plug.SetValue(Index(split, 10), c.splitVolume);
    plug.SetValue(Index(mixer, 10), c.mixerVolume);
    plug.SetValue(Index(mixer, 12), c.pathB ? 1.0 : 0.0);
    plug.SetValue(Index(upper, kParamInGain), c.upperDb);
    plug.SetValue(Index(lower, kParamInGain), c.lowerDb);
    // The right input of -2 checks that both channels get the same gains: its output must be -2
    // times the left expectation.
    const auto [l, r] = Run(1.0, -2.0);
    EXPECT_NEAR(l, c.expected, 1e-12) << c.what;
    EXPECT_NEAR(r, -2.0 * c.expected, 1e-12) << c.what;
  }
}

// The meter taps show the selected module's input and output, even inside a split: the lower gate
// gets 1 and 0.5, and its -6 dB out gain gives 10^-0.3 ≈ 0.501 on the left.
TEST_F(ChainTest, TheSelectedModuleFeedsTheTaps) {
  Append("Splitter");
  const int lower = AppendInSplit("Lucid Gate", kLowerY);
  plug.SetValue(Index(lower, kParamOutGain), -6.0);
  chain->SelectModule(chain->FindEntry(lower));
  Run(1.0, 0.5);
  double inL, inR, outL, outR;
  chain->GetMeterTaps(&inL, &inR, &outL, &outR);
  EXPECT_EQ(inL, 1.0);
  EXPECT_EQ(inR, 0.5);
  EXPECT_NEAR(outL, std::pow(10.0, -0.3), 1e-12);
}

TEST_F(ChainTest, MuteAndSoloFollowTheirRules) {
  const int x = Append("Lucid EQ");
  const int y = Append("Grit");
  const int z = Append("Vexa");
  chain->ToggleMute(x);
  EXPECT_EQ(status.texts.back(), "Mute - LUCID EQ");
  chain->ToggleMute(x);
  // The status line names the module in upper case and reads the same whether the toggle mutes or
  // unmutes.
  EXPECT_EQ(status.texts.back(), "Mute - LUCID EQ");
  EXPECT_EQ(Module(x).State(), ModuleState::Normal);

  chain->ToggleMute(y);
  chain->ToggleSolo(x);
  EXPECT_EQ(status.texts.back(), "Solo - LUCID EQ");
  EXPECT_EQ(chain->SoloKey(), x);
  // Soloing leaves an already muted module Muted and marks every other one SoloMuted.
  EXPECT_EQ(Module(y).State(), ModuleState::Muted);
  EXPECT_EQ(Module(z).State(), ModuleState::SoloMuted);
  chain->ToggleSolo(z);  // the previous soloist is silenced
  EXPECT_EQ(Module(x).State(), ModuleState::SoloMuted);
  // A second solo on the soloist clears the solo key to -1 and restores the others, while y keeps
  // its own mute.
  chain->ToggleSolo(z);  // soloing the soloed one un-solos it
  EXPECT_EQ(chain->SoloKey(), -1);
  EXPECT_EQ(Module(x).State(), ModuleState::Normal);
  EXPECT_EQ(Module(y).State(), ModuleState::Muted);

  // A soloed module deleted: the rest is heard again.
  chain->ToggleSolo(z);
  // A message box answer of 1 confirms the delete prompt.
  editor->messageBoxAnswer = 1;
  chain->DeleteModule(z);
  EXPECT_EQ(chain->SoloKey(), -1);
  EXPECT_EQ(Module(x).State(), ModuleState::Normal);
  // Bypass mutes everything, solo included, and clears it.
  chain->ToggleSolo(x);
  chain->SetBypass(true);
  EXPECT_EQ(chain->SoloKey(), -1);
  EXPECT_EQ(Module(x).State(), ModuleState::Muted);
  chain->SetBypass(false);
  // Leaving bypass leaves y Normal too: its earlier mute is not brought back.
  EXPECT_EQ(Module(y).State(), ModuleState::Normal);
}

TEST_F(ChainTest, MutedAndSoloMutedModulesPassTheirInput) {
  const int eq = Append("Lucid EQ");
  const int grit = Append("Grit");
  plug.SetValue(Index(eq, kParamInGain), -12.0);
  plug.SetValue(Index(grit, kParamOutGain), 6.0);
  chain->ToggleSolo(eq);
  // While the EQ is soloed, Grit is SoloMuted and passes its input, so only the EQ's -12 dB
  // applies: 10^-0.6 ≈ 0.251.
  EXPECT_NEAR(Run(1.0, 1.0).first, std::pow(10.0, -0.6), 1e-12);
  chain->ToggleMute(eq);
  // Muting the soloed EQ makes it pass its input as well, and Grit's +6 dB still doesn't apply, so
  // the output is the raw 1.
  EXPECT_EQ(Run(1.0, 1.0).first, 1.0);
}

TEST_F(ChainTest, ABlocksEndIndexBelongsToTheNext) {
  const int a = Append("Lucid Gate");
  const int b = Append("Grit");
  // A block's endParam is exclusive: it equals the next block's first index.
  ASSERT_EQ(Module(a).endParam, Module(b).firstParam);
  plug.ParameterAt(Module(b).firstParam + kParamInGain)->Set(6.0);
  chain->DispatchParamChange(Module(b).firstParam + kParamInGain);
  // 6 dB becomes the linear in gain 10^0.3 ≈ 1.995 on b only; a keeps its unity gain.
  EXPECT_NEAR(Module(b).inGain, std::pow(10.0, 0.3), 1e-12);
  EXPECT_EQ(Module(a).inGain, 1.0);
  // An index owned by no block has to be ignored; the call only has to return.
  chain->DispatchParamChange(499);  // nobody's
}

TEST_F(ChainTest, RatesReachEveryModule) {
  Append("Lucid EQ");
  Append("Up Sample");
  chain->SetSampleRate(48000.0);
  for (int i = 0; i < chain->EntryCount(); ++i) EXPECT_EQ(chain->EntryAt(i)->module->sampleRate, 48000.0);
  EXPECT_EQ(chain->ValuesPerSample(), 1);
  EXPECT_EQ(chain->TotalLatency(), 0);
  // Even a rate of 0.5 keeps one value per sample.
  chain->SetSampleRate(0.5);
  EXPECT_EQ(chain->ValuesPerSample(), 1);
}

TEST_F(ChainTest, DisplaySettingsReachTheSelectedModuleAndLaterOnes) {
  const int a = Append("Lucid EQ");
  // A new module's defaults before any setting: a -60 dB scale, no offset, history parameter 3.
  EXPECT_EQ(Module(a).dbScale, -60.0);
  EXPECT_EQ(Module(a).scaleOffset, 0.0);
  EXPECT_EQ(Module(a).historyParam, 3);
  chain->SetDbScale(-24.0);
  chain->SetMeterView(true);
  // SetHistory takes the seconds and the history parameter, seen here as 4.0 and 7.
  chain->SetHistory(4.0, 7);
  chain->SetDisplayArea({10, 20, 300, 120});
  EXPECT_EQ(Module(a).dbScale, -24.0);
  EXPECT_TRUE(Module(a).meterView);
  EXPECT_EQ(Module(a).historySeconds, 4.0);
  EXPECT_EQ(Module(a).displayArea, (PixelRect{10, 20, 300, 120}));
  const int b = Append("Vexa");
  // An appended module becomes the selected one, receives the current display settings, and only
  // its panel is shown.
  EXPECT_EQ(chain->SelectedModule(), &Module(b));
  EXPECT_EQ(Module(b).dbScale, -24.0);
  EXPECT_TRUE(Module(b).meterView);
  EXPECT_EQ(Module(b).historyParam, 7);
  EXPECT_TRUE(Module(b).PanelShown());
  EXPECT_FALSE(Module(a).PanelShown());
  chain->SetDbScale(-12.0);
  EXPECT_EQ(Module(a).dbScale, -24.0);  // not selected
  chain->SelectModule(chain->FindEntry(a));
  // Selecting a module hands it the settings changed while it was not selected.
  EXPECT_EQ(Module(a).dbScale, -12.0);
}

TEST_F(ChainTest, ColumnsAndTilesFollowTheChain) {
  Append("Lucid EQ");
  Append("Splitter");
  AppendInSplit("Grit", kUpperY);
  AppendInSplit("Vexa", kUpperY);
  AppendInSplit("Vexo", kLowerY);
  EXPECT_EQ(chain->ColumnCount(), 5);  // EQ, splitter, two on the longer path, mixer
  EXPECT_FALSE(chain->Scrollable());
  Append("Lumina");
  EXPECT_EQ(chain->ColumnCount(), 6);
  // Six columns are more than the strip shows at once, so it becomes scrollable.
  EXPECT_TRUE(chain->Scrollable());
  // Six columns share the strip's width less 6 pixels.
  const int w = (kStrip.right - kStrip.left - 6) / 6;
  EXPECT_EQ(chain->EntryAt(1)->tileX - chain->EntryAt(0)->tileX, w);
  // Path A tiles sit 24 pixels above the strip's row at 553 and path B tiles 11 below it; entry 2
  // is Grit on A and entry 4 is Vexo on B.
  EXPECT_EQ(chain->EntryAt(2)->tileY, 553 - 24);
  EXPECT_EQ(chain->EntryAt(4)->tileY, 553 + 11);
}

} // namespace
} // namespace modulestest
