// Host automation reaches the knobs through the VST3 binding's block call.
#include "ControlsFixture.h"
#include "controls/Quill_IKnobNoText.h"
#include "sdk/vst3/IEditController.h"
#include "sdk/vst3/ParameterChanges.h"
#include "tests/vst3/FloatBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace controlstest {
namespace {

using namespace vst3;

// The host's side of edits: everything the plug-in reports as the user's.
struct EditLog : FObject, IComponentHandler {
  // Answers IComponentHandler from this object and passes every other interface id to FObject, so
  // the plug-in can obtain the handler through the usual query.
  tresult queryInterface(const TUID iid, void** obj) override {
    if (QueryAs<IComponentHandler>(iid, static_cast<IComponentHandler*>(this), obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  // Each gesture call appends one "begin", "perform" or "end" line with the parameter id and
  // succeeds. The test later expects the log to stay empty, so any automation echoed back as a
  // user edit shows up here.
  tresult beginEdit(ParamID id) override { return log.push_back("begin " + std::to_string(id)), kResultOk; }
  tresult performEdit(ParamID id, ParamValue) override { return log.push_back("perform " + std::to_string(id)), kResultOk; }
  tresult endEdit(ParamID id) override { return log.push_back("end " + std::to_string(id)), kResultOk; }
  tresult restartComponent(int32) override { return kResultOk; }
  std::vector<std::string> log;
};

TEST(KnobAutomation, MovesTheKnobAndReportsNothingBack) {
  auto* plug = new VstKnobPlug;
  ASSERT_EQ(plug->initialize(nullptr), kResultOk);
  // Realtime processing, 32-bit samples, at most 64 frames per block, 48 kHz; the block below uses
  // exactly 64 frames.
  ProcessSetup setup{kRealtime, kSample32, 64, 48000.};
  ASSERT_EQ(plug->setupProcessing(setup), kResultOk);
  auto* host = new EditLog;
  plug->setComponentHandler(host);
  {
    Editor& editor = BindEditor(*plug, 200, 120);
    ZeroHub hub;
    ColourStrip strip(60, 48, 44);
    // A knob on parameter 0 ("Level") drawing a 60-frame ColourStrip of 48x44 frames, so a surface
    // pixel inside it names the frame shown through FrameAt.
    auto* knob = new Quill_IKnobNoText(plug, {10, 10, 0, 0}, 0, strip.strip, TextStyle{}, 0, &hub);
    editor.AddControl(knob);
    editor.DrawAll();

    float in[64] = {}, out[64];
    float* ins[1] = {in};
    float* outs[1] = {out};
    for (double v : {0.25, 0.9, 0.0}) {
      SCOPED_TRACE(v);
      auto* changes = new ParameterChanges;
      int32 index = 0;
      IParamValueQueue* queue = changes->addParameterData(0, index);
      // Two points per block, 0.5 at offset 0 and v at offset 40. A knob that followed the first
      // point would fail the checks against v.
      queue->addPoint(0, 0.5, index);
      queue->addPoint(40, v, index);  // the block's last point is the one applied
      FloatBlock block(1, ins, outs, 64);
      block.data.inputParameterChanges = changes;
      ASSERT_EQ(plug->process(block.data), kResultOk);
      changes->release();

      // The editor's tick: controls follow the parameter's value there, not in the block.
      plug->ApplyDeferredHostChanges();
      EXPECT_NEAR(knob->value, v, 1e-12);
      for (int frame = 0; frame < 3; ++frame) editor.DrawAll();
      // Point (30,30) lies inside the knob's 48x44 frame placed at (10,10). Three draws above let
      // the redraw settle before the pixel is read.
      EXPECT_EQ(FrameAt(editor, 30, 30), StripFrame(v, 60));
      EXPECT_NEAR(plug->ParameterAt(0)->NormalizedValue(), v, 1e-12);
    }
    // The streamed front() is only evaluated when the expectation fails, that is, when the log
    // holds at least one entry.
    EXPECT_TRUE(host->log.empty()) << host->log.front();
    // guiSets counts VstKnobPlug::SetParameterFromGUI calls; zero shows the host values never took
    // the editor's path back to the host.
    EXPECT_EQ(plug->guiSets, 0);
  }
  // Detaching the handler before terminate leaves the plug-in no pointer to the log, which is
  // released last.
  plug->setComponentHandler(nullptr);
  plug->terminate();
  // Releasing through IComponent picks one release path among the plug's several interfaces. A
  // count of 0 shows the test held the only reference.
  EXPECT_EQ(static_cast<IComponent*>(plug)->release(), 0u);
  host->release();
}

} // namespace
} // namespace controlstest
