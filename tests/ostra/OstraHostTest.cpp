// Ostra.vst3 in a strict host with no editor ever made: automated oversampling and restores take
// effect within the blocks that follow, and nothing comes back from inside the host's calls or as
// an edit no user made.
#include <cmath>

#include "modules/core/ModuleIdentity.h"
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

TEST_F(OstraHostTest, EveryParameterHasATitle) {
  StrictInstance a(module);
  ASSERT_TRUE(a.Ok());
  for (const vst3::ParameterInfo& info : a.Infos()) EXPECT_NE(info.title[0], 0) << "parameter id " << info.id;
}

TEST(OstraBundleLife, LoadRunUnloadOverAndOver) { quilltest::LoadRunUnload(QUILL_OSTRA_BUNDLE, 50); }

TEST(OstraBundleLife, ExitWithAnInstanceAlive) { quilltest::ExitWithInstanceAlive(QUILL_OSTRA_BUNDLE); }
