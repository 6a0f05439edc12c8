// Every bundle's editor opened and closed over and over inside a host's X11 window, with and
// without the audio thread running blocks meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>

#include "tests/vst3plugin/TestEditor.h"
#include "tests/x11/HostWindow.h"
#include "tests/x11/XServer.h"
#include "tools/host/EditorCapture.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Vst3Module.h"

#include <X11/extensions/XTest.h>

using namespace vst3;

namespace {

// One parameter set: the bundle, how many open-close rounds the first test runs, and where the
// scroll wheel is turned.
struct Bundle {
  const char* name;
  const char* path;
  int rounds;
  // Where the wheel turns something while audio runs.
  int wheelX, wheelY;
};

// For Test the wheel point is the gain knob's centre, 32 pixels into its 64-pixel frame.
const Bundle kBundles[] = {
    {"Test", QUILL_TEST_BUNDLE, 100, testeditor::kKnobX + 32, testeditor::kKnobY + 32},
    {"Braid", QUILL_BRAID_BUNDLE, 100, 400, 300},
    {"Ostra", QUILL_OSTRA_BUNDLE, 100, 150, 150},  // over the module panel's knobs
};

class X11Bundle : public ::testing::TestWithParam<Bundle>, protected HostWindow {
protected:
  // Each test gets a fresh module, an active stereo instance at 48 kHz in blocks of 64, and a host
  // window of the editor's size.
  void SetUp() override {
    if (!XServer::Start()) GTEST_SKIP() << "no virtual X server could start: " << XServer::Why();
    ASSERT_TRUE(module.Open(GetParam().path)) << module.Error();
    const Vst3Module::ClassEntry* cls = module.FindClass(kVstAudioEffectClass);
    ASSERT_NE(cls, nullptr);
    ASSERT_TRUE(instance.Create(*cls) && instance.SetChannels(2, 2) && instance.Setup(48000., 64, false) &&
                instance.Activate())
        << instance.Error();
    // Only the test plug-in counts its editor's openings and closings.
    probe = QueryInterface<testeditor::IEditorProbe>(instance.Component());
    // The view is made only to read the editor's size and is released at once.
    IPlugView* view = instance.Controller()->createView(kEditorViewName);
    ASSERT_NE(view, nullptr);
    ViewRect size{};
    view->getSize(&size);
    view->release();
    width = size.getWidth();
    height = size.getHeight();
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    ASSERT_TRUE(OpenHostWindow(width, height));
  }
  // The editor closes before the probe is released and the host window is destroyed.
  void TearDown() override {
    editor.Close();
    if (probe) probe->release();
    CloseHostWindow();
  }
  void Input(unsigned button, int x, int y) {
    // Moves the pointer, then presses and releases the button at once (4 is the X wheel-up
    // button), and lets the editor handle the events.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
    editor.Run(20);
  }

  int width = 0, height = 0;
  Vst3Module module;
  PluginInstance instance{module};
  testeditor::IEditorProbe* probe = nullptr;
  EditorCapture editor;
};

// Let gtest print and name each case by its bundle name.
void PrintTo(const Bundle& b, std::ostream* os) { *os << b.name; }
std::string Name(const ::testing::TestParamInfo<Bundle>& info) { return info.param.name; }

} // namespace

INSTANTIATE_TEST_SUITE_P(Bundles, X11Bundle, ::testing::ValuesIn(kBundles), Name);

TEST_P(X11Bundle, OpensAndClosesOverAndOverShowingTheHeadlessPicture) {
  const Bundle& b = GetParam();
  std::vector<uint32_t> shown;
  for (int round = 0; round < b.rounds; ++round) {
    // Each round must show the editor as the one child of the host window, and leave no child and
    // no event handler once closed.
    ASSERT_TRUE(editor.OpenX11(instance.Controller(), parent)) << "round " << round << ": " << editor.Error();
    ASSERT_EQ(Children().size(), 1u) << "round " << round;
    if (round == 0) {
      // The first round waits three of the longest timer periods plus 10, so the picture has
      // settled before it is read and compared with the headless canvas.
      editor.Run(3 * editor.LongestPeriod() + 10);
      shown = Shown(width, height);
    } else {
      editor.Run(1);
    }
    editor.Close();
    ASSERT_TRUE(Children().empty()) << "round " << round;
    EXPECT_EQ(editor.EventHandlerCount(), 0) << "round " << round;
  }
  if (probe) {
    // Each round logs one opening and one closing, so 100 rounds give 200 letters.
    EXPECT_EQ(probe->getHookLog(nullptr, 0), 2 * b.rounds);
  }
  ASSERT_EQ(shown.size(), static_cast<size_t>(width) * static_cast<size_t>(height));
  EXPECT_TRUE(shown == HeadlessPixels(instance.Controller(), width, height)) << "the first round shows the headless picture";
}

// The audio thread only marks controls dirty; everything X happens on the host's UI thread.
TEST_P(X11Bundle, AudioBlocksRaceTheEditorOpeningDrawingAndClosing) {
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  // Runs 64-frame blocks of silence, with both inputs sharing one zero buffer, counting failed
  // blocks instead of asserting off the test thread.
  std::thread audio([&] {
    double in[64] = {}, out[2][64];
    const double* ins[2] = {in, in};
    double* outs[2] = {out[0], out[1]};
    while (!done.load())
      if (!instance.Process(ins, outs, 64)) ++failures;
  });
  for (int round = 0; round < 10; ++round) {
    // No ASSERT here: returning would leave the audio thread running.
    if (!editor.OpenX11(instance.Controller(), parent)) {
      ADD_FAILURE() << "round " << round << ": " << editor.Error();
      break;
    }
    Input(4, GetParam().wheelX, GetParam().wheelY);
    editor.Close();
  }
  // The audio thread stops and is joined before any check is made.
  done = true;
  audio.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(Children().empty());
  if (probe) {
    // Ten rounds of one opening and one closing each.
    EXPECT_EQ(probe->getHookLog(nullptr, 0), 20);
  }
}
