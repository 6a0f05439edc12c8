// Knob state that other threads write while blocks run or the editor draws.
#include "ControlsFixture.h"
#include "controls/Quill_IKnobNoText.h"
#include "sdk/vst3/ParameterChanges.h"
#include "tests/vst3/FloatBlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace controlstest {
namespace {

using namespace vst3;

// A state thread restores named ranges while the audio thread runs automated blocks that read
// the same parameter's range.
TEST(KnobRace, NamedRangeLoadsWhileBlocksRun) {
  auto* plug = new VstKnobPlug;
  ASSERT_EQ(plug->initialize(nullptr), kResultOk);
  ProcessSetup setup{kRealtime, kSample32, 32, 48000.};
  ASSERT_EQ(plug->setupProcessing(setup), kResultOk);
  {
    Editor& editor = BindEditor(*plug, 200, 120);
    ZeroHub hub;
    auto* knob = new Quill_IKnobNoText(plug, {10, 10, 0, 0}, 0, {nullptr, 48, 44 * 60, 60, false}, TextStyle{}, 0, &hub);
    editor.AddControl(knob);
    knob->AddNamedRange({0.0, -6.0, 6.0, 1.0, 0.01, "dB", "Fine"});
    knob->AddNamedRange({-20.0, -120.0, 24.0, 1.0, 1.0, "dBFS", "Wide"});

    std::atomic<bool> done{false};
    std::atomic<int> lastLoaded{-1}, loads{0};
    std::thread state([&] {
      for (int i = 0; !done.load(); ++i) {
        const int range = i % 3;
        knob->RestoreParamRange();
        knob->LoadNamedRange(range, -3.0, true);
        lastLoaded = range;
        ++loads;
        EXPECT_EQ(knob->NamedRangeIndex(), range);
      }
    });

    float in[32], out[32];
    for (float& x : in) x = 1.f;
    float* ins[1] = {in};
    float* outs[1] = {out};
    // Blocks until both threads have had a good share of each other's time.
    for (int block = 0; block < 3000 || loads.load() < 3000; ++block) {
      auto* changes = new ParameterChanges;
      int32 index = 0;
      changes->addParameterData(0, index)->addPoint(0, (block % 10) / 10.0, index);
      FloatBlock data(1, ins, outs, 32);
      data.data.inputParameterChanges = changes;
      ASSERT_EQ(plug->process(data.data), kResultOk);
      changes->release();
      // One block sees one range throughout: every sample carries the same gain.
      for (int i = 1; i < 32; ++i) ASSERT_EQ(out[i], out[0]);
    }
    done = true;
    state.join();

    editor.DrawAll();
    const NamedRange& range = knob->namedRanges[lastLoaded.load()];
    EXPECT_EQ(knob->currentRange.load(), lastLoaded.load());
    EXPECT_EQ(plug->ParameterAt(0)->Min(), range.min);
    EXPECT_EQ(plug->ParameterAt(0)->Max(), range.max);
    EXPECT_GE(plug->ParameterAt(0)->Value(), range.min);
    EXPECT_LE(plug->ParameterAt(0)->Value(), range.max);
  }
  plug->terminate();
  EXPECT_EQ(static_cast<IComponent*>(plug)->release(), 0u);
}

// A module handler shows texts from inside blocks while the editor draws the knob.
TEST(KnobRace, OverrideTextIsNeverReadHalfWritten) {
  CtlPlug plug;
  Editor& editor = BindEditor(plug);
  ZeroHub hub;
  auto* knob = new Quill_IKnobNoText(&plug, {10, 10, 0, 0}, CtlPlug::kLevel, {nullptr, 40, 40 * 31, 31, false},
                                     TextStyle{}, 0, &hub);
  editor.AddControl(knob);
  const std::string longText(31, 'A'), shortText = "off";
  std::atomic<bool> done{false};
  std::thread audio([&] {
    for (int i = 0; !done.load(); ++i) knob->SetValueTextOverride(i % 2 ? longText.c_str() : shortText.c_str(), true);
  });
  int torn = 0;
  for (int i = 0; i < 200000; ++i) {
    char text[Quill_IKnobControlText::kTextSize];
    knob->ValueText(text);
    if (text != longText && text != shortText && std::strcmp(text, "0.0 dB") != 0) ++torn;
  }
  done = true;
  audio.join();
  EXPECT_EQ(torn, 0);
}

} // namespace
} // namespace controlstest
