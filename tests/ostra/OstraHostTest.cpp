// Ostra.vst3 in a strict host with no editor ever made: automated oversampling and restores take
// effect within the blocks that follow, and nothing comes back from inside the host's calls or as
// an edit no user made.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "modules/core/ModuleIdentity.h"
#include "products/ostra/Quill_OstraSelector.h"
#include "sdk/vst3/String16.h"
#include "tests/ostra/OstraFixture.h"
#include "tests/support/StrictHost.h"

using ostratest::OstraTest;
using quilltest::StrictInstance;
using quilltest::TestSignal;

namespace {

class OstraHostTest : public OstraTest {
protected:
  void SetUp() override { ASSERT_TRUE(module.Open(QUILL_OSTRA_BUNDLE)) << module.Error(); }
  // The in-process instance's state, framed as the bundle's processor state.
  std::vector<uint8_t> Framed() { return quilltest::FrameOf(State()); }

  Vst3Module module;
};

// Oversample Mode through the parameter queue: 0 -> 3 -> 0.
constexpr vst3::ParamID kMode = Ostra::kOversampleMode;

} // namespace

TEST_F(OstraHostTest, AutomatedOversamplingFollowsWithTheEditorClosed) {
  StrictInstance a(module);
  ASSERT_TRUE(a.Ok());
  const std::vector<double> block = TestSignal(512);
  a.Run(block);
  ASSERT_EQ(a.Latency(), 0u);
  for (double mode : {3.0, 0.0}) {
    SCOPED_TRACE(mode);
    const int told = a.Handler().Count(vst3::kLatencyChanged);
    a.Queue(kMode, mode / 4.0);
    a.Run(block);
    ASSERT_TRUE(a.Handler().WaitFor(vst3::kLatencyChanged, told + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // A fresh instance set that way: the same latency and, from here on, the same sound.
    StrictInstance fresh(module);
    ASSERT_TRUE(fresh.Ok());
    ASSERT_TRUE(fresh.Handler().WaitFor(vst3::kLatencyChanged));  // the set-up's own figure
    fresh.Queue(kMode, mode / 4.0);
    fresh.Run(block);
    if (mode != 0.0) ASSERT_TRUE(fresh.Handler().WaitFor(vst3::kLatencyChanged, 2));
    EXPECT_EQ(a.Latency(), fresh.Latency());
    if (mode == 3.0) EXPECT_GT(a.Latency(), 0u);
    const std::vector<double> signal = TestSignal(4096);
    const std::vector<double> x = a.Run(signal), y = fresh.Run(signal);
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::fabs(x[i] - y[i]));
    EXPECT_LE(worst, 1e-9);
    fresh.ExpectClean();
  }
  a.ExpectClean();
}

// Every module Ostra holds, its own values off their defaults: save, reload in another instance,
// save again gives the same bytes, through the bundle, with no edit sent back.
TEST_F(OstraHostTest, EveryModuleKindSavesReloadsAndSavesTheSameBytes) {
  StrictInstance a(module), b(module);
  ASSERT_TRUE(a.Ok() && b.Ok());
  int kinds = 0;
  for (const CatalogueRow& row : kCatalogueRows) {
    if (!Quill_OstraSelector::HasModule(row.name)) continue;
    SCOPED_TRACE(row.name);
    ++kinds;
    {
      ScopedLock paint(plug->Editor()->Lock());
      plug->Selector()->SetModuleByName(row.name);
      const Quill_PlugModule& m = *plug->Selector()->Module();
      for (int i = m.firstParam + 10; i < m.endParam; ++i)
        if (plug->ParameterAt(i)->CanAutomate()) plug->SetParameterFromGUI(i, 0.37);
    }
    quilltest::ExpectSameBytesThroughTwo(a, b, Framed());
  }
  EXPECT_GT(kinds, 10);
  a.ExpectClean();
  b.ExpectClean();
}

// Hosts read each record once, when the plug-in is added, and some never again: the slots any
// module can take are automatable and continuous whatever module is there, the block every module
// begins with keeps its own steps, and a restore renames the slots before setState returns.
TEST_F(OstraHostTest, RecordsKeepAllButTheirTextsWhichFollowEveryRestoreAtOnce) {
  StrictInstance a(module);
  ASSERT_TRUE(a.Ok());
  for (const vst3::ParameterInfo& info : a.InitialInfos()) EXPECT_NE(info.title[0], 0) << "parameter id " << info.id;
  for (int i = Ostra::kModuleStart + 10; i < Ostra::kModuleStart + Ostra::LargestMenuModule(); ++i) {
    const vst3::ParameterInfo* r = quilltest::RecordOf(a.InitialInfos(), static_cast<vst3::ParamID>(i));
    EXPECT_EQ(r->flags, vst3::ParameterInfo::kCanAutomate) << "slot " << i;
    EXPECT_EQ(r->stepCount, 0) << "slot " << i;
  }
  // The module's on/off switch and its Copy button are the same in every module.
  EXPECT_EQ(quilltest::RecordOf(a.InitialInfos(), Ostra::kModuleStart)->stepCount, 1);
  EXPECT_EQ(quilltest::RecordOf(a.InitialInfos(), Ostra::kModuleStart + 6)->flags, vst3::ParameterInfo::kNoFlags);

  for (const char* name : {"Vexa", "Heron Pre", "Lucid EQ"}) {
    SCOPED_TRACE(name);
    {
      ScopedLock paint(plug->Editor()->Lock());
      plug->Selector()->SetModuleByName(name);
    }
    ASSERT_EQ(a.SetState(Framed()), vst3::kResultOk);
    quilltest::ExpectTextsOf(*plug, a.InfosAfterLoad());
  }
  a.ExpectClean();
}

// A host working in plain values builds its controls on the module Ostra starts with and keeps
// their ranges: through them each module restored later is reached from the bottom to the top of
// every continuous parameter it has, the block every module begins with in its own units.
TEST_F(OstraHostTest, PlainValueControlsReachEveryModuleRestoredLaterWhole) {
  StrictInstance a(module);
  ASSERT_TRUE(a.Ok());
  const quilltest::PlainRange& inGain = a.InitialPlain(Ostra::kModuleStart + int{kParamInGain});
  EXPECT_EQ(inGain.low, -12.0);
  EXPECT_EQ(inGain.high, 12.0);
  for (const char* name : {"Lucid EQ", "Vexa", "Heron Pre"}) {
    SCOPED_TRACE(name);
    Swap(name);
    ASSERT_EQ(a.SetState(Framed()), vst3::kResultOk);  // every plain range stays as it was read
    const Quill_PlugModule& m = *plug->Selector()->Module();
    std::vector<vst3::ParamID> ids;
    for (int i = m.firstParam; i < m.endParam; ++i)
      if (plug->ParameterAt(i)->Type() == kTypeDouble && plug->ParameterAt(i)->CanAutomate())
        ids.push_back(static_cast<vst3::ParamID>(i));
    ASSERT_GE(ids.size(), 5u);
    const auto [top, bottom] = quilltest::MovePlainControlsToTheirEnds(a, ids);
    for (const auto& [state, atTop] : {std::pair{top, true}, std::pair{bottom, false}}) {
      const std::vector<uint8_t> saved = quilltest::ChunkOfFrame(state);
      ASSERT_EQ(Load(saved), static_cast<int>(saved.size()));
      for (vst3::ParamID id : ids) {
        const PlugParam& p = *plug->ParameterAt(static_cast<int>(id));
        EXPECT_EQ(p.Value(), atTop ? p.Max() : p.Min()) << p.Name();
      }
    }
  }
  a.ExpectClean();
}

// The slots the starting module leaves empty hold the position a host sets, by call or in a
// block, until a module takes them: then the module's values replace them and the host is told.
TEST_F(OstraHostTest, AnEmptySlotKeepsWhatTheHostSetsUntilAModuleTakesIt) {
  StrictInstance a(module);
  ASSERT_TRUE(a.Ok());
  std::vector<vst3::ParamID> empty;
  for (const vst3::ParameterInfo& info : a.InitialInfos())
    if (plug->ModuleSlotKind(static_cast<int>(info.id)) == IPlugBase::SlotKind::Open &&
        vst3::ToUtf8(info.title).rfind("Unused ", 0) == 0)
      empty.push_back(info.id);
  ASSERT_FALSE(empty.empty());
  const vst3::ParamID last = empty.back();
  for (vst3::ParamID id : empty) {
    ASSERT_EQ(a.SetNormalized(id, 0.25), vst3::kResultOk);
    EXPECT_EQ(a.Normalized(id), 0.25) << "slot " << id;
    a.Queue(id, 0.75);
  }
  a.Run(TestSignal(64), 64);
  for (vst3::ParamID id : empty) EXPECT_EQ(a.Normalized(id), 0.75) << "slot " << id;

  for (const CatalogueRow& row : kCatalogueRows) {
    if (!Quill_OstraSelector::HasModule(row.name)) continue;
    Swap(row.name);
    if (plug->Selector()->Module()->endParam > static_cast<int>(last)) break;
  }
  ASSERT_GT(plug->Selector()->Module()->endParam, static_cast<int>(last));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int told = a.Handler().Count(vst3::kParamValuesChanged);
  ASSERT_EQ(a.SetState(Framed()), vst3::kResultOk);
  for (vst3::ParamID id : empty)
    EXPECT_EQ(a.Normalized(id), plug->ParameterAt(static_cast<int>(id))->NormalizedValue()) << "slot " << id;
  EXPECT_TRUE(a.Handler().WaitFor(vst3::kParamValuesChanged, told + 1));
  a.ExpectClean();
}

// Offline a host renders as fast as it can: what a change of the oversampling needs (a reset) is
// done before the next block, so every render of one input comes out the same, and the latency
// read afterwards is the delay the audio has (exactly for the linear-phase FIR modes; the IIR
// modes' fixed figures sit within two samples of their impulse's peak).
TEST_F(OstraHostTest, OfflineRendersAreTheSameEveryTimeAndDelayedByTheLatency) {
  std::vector<double> impulse(6000, 0.0);
  impulse[3000] = 0.5;
  for (int mode = 1; mode <= 4; ++mode) {
    for (int rate = 0; rate <= 3; ++rate) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " rate " << rate);
      std::vector<double> first;
      vst3::uint32 latency = 0;
      for (int run = 0; run < 3; ++run) {
        StrictInstance a(module, vst3::kOffline);
        ASSERT_TRUE(a.Ok());
        a.Queue(Ostra::kOversampleMode, mode / 4.0);
        a.Queue(Ostra::kOversampleRate, rate / 3.0);
        const std::vector<double> out = a.Run(impulse, 256);
        if (run == 0) {
          first = out;
          latency = a.Latency();
        }
        EXPECT_EQ(out, first);
        EXPECT_EQ(a.Latency(), latency);
        a.ExpectClean();
      }
      const auto peak = std::max_element(first.begin(), first.begin() + 6000,
                                         [](double x, double y) { return std::fabs(x) < std::fabs(y); });
      const int delay = static_cast<int>(peak - first.begin()) - 3000;
      if (mode >= 3) EXPECT_EQ(delay, static_cast<int>(latency));
      else EXPECT_LE(std::abs(delay - static_cast<int>(latency)), 2);
    }
  }
}

TEST(OstraBundleLife, LoadRunUnloadOverAndOver) { quilltest::LoadRunUnload(QUILL_OSTRA_BUNDLE, 50); }

TEST(OstraBundleLife, ExitWithAnInstanceAlive) { quilltest::ExitWithInstanceAlive(QUILL_OSTRA_BUNDLE); }
