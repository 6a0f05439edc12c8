/*
 * Drives one in-process instance from three threads at once. The audio thread renders 256-frame
 * blocks until a flag clears. The automation thread sets gain and bypass and delivers them. The
 * main thread opens the editor and makes editor edits of plug-in index 3. After all threads are
 * joined, the host's value for id "4" must equal the plug-in's.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/graphics/IGraphicsWin.h"
#include "platform/os/HeadlessCanvas.h"
#include "tests/aax/AaxFixture.h"

namespace {

// Automation, audio and the editor enter one instance from three threads, as a host drives it.
TEST(AaxBindingRace, AutomationRenderAndEditorTogether) {
  InProcessHost host;
  auto instance = host.Make();
  AaxTestPlugin& plug = InProcessHost::Plug(*instance);
  aaxhost::Editor editor(*host.effect, *instance);
  ASSERT_TRUE(editor.Create());
  std::vector<uint32_t> pixels(AaxTestPlugin::kEditorWidth * AaxTestPlugin::kEditorHeight);
  os::HeadlessCanvas canvas{AaxTestPlugin::kEditorWidth, AaxTestPlugin::kEditorHeight, pixels.data(), 0};
  aaxhost::ViewContainer container;
  container.parent = &canvas;

  constexpr int kRounds = 200;
  std::atomic<bool> rendering{true};
  std::thread audio([&] {
    FloatBlocks in(2, 256, 0.5f), out(2, 256);
    while (rendering.load()) instance->Render(in.Pointers(), out.Pointers(), 256);
  });
  std::thread automation([&] {
    for (int i = 0; i < kRounds; ++i) {
      instance->Automate("1", (i % 10) / 10.0);
      instance->Automate(AAX_CEffectParameters::kMasterBypassID, i % 2);
      instance->DeliverAutomation();
    }
  });
  editor.Open(container);
  for (int i = 0; i < kRounds; ++i) {
    plug.BeginParamEdit(3);
    plug.SetParameterFromGUI(3, (i % 7) / 7.0);
    plug.EndParamEdit(3);
  }
  editor.Close();
  automation.join();
  // The audio thread loops on this flag, so the flag is cleared only after the other work ends,
  // and the thread is joined after that.
  rendering = false;
  audio.join();
  // A last delivery flushes editor edits still queued, so the host's value for id "4" (plug-in
  // index 3, since ids are index plus one) is current when compared.
  instance->DeliverAutomation();
  EXPECT_DOUBLE_EQ(plug.ParameterAt(3)->NormalizedValue(), instance->Effect()->GetParameterByID("4")->GetNormalizedValue());
}

} // namespace
