// The editor view of the built Test.vst3, reached through its exports and interfaces only.
#include <cmath>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bitmapkit/Png.h"
#include "tests/vst3plugin/HostedTestPlugin.h"
#include "tests/vst3plugin/TestEditor.h"
#include "tools/host/EditorCapture.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Vst3Module.h"
#include "tools/imagegen/ImageStyles.h"

using namespace vst3;
using testeditor::IEditorProbe;

namespace {

constexpr ParamID kGainId = 0, kInvert = 2;

// The knob and switch strips as the plug-in draws them.
const kit::Bitmap& Strip(int index) {
  static const std::array<kit::Bitmap, 2> strips = [] {
    std::array<kit::Bitmap, 2> s;
    imagegen::DrawImage(testeditor::kImages[1], nullptr, 0, s[0]);
    imagegen::DrawImage(testeditor::kImages[2], nullptr, 0, s[1]);
    return s;
  }();
  return strips[static_cast<size_t>(index)];
}

// True when the picture shows the 1-based frame of a stacked strip at (x, y), wherever the strip
// is opaque.
template <typename PixelAt>
bool ShowsFrame(PixelAt pixel, const kit::Bitmap& strip, int frames, int x, int y, int frame) {
  const int w = strip.Width(), h = strip.Height() / frames;
  if (w <= 0 || h <= 0) return false;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      if (const kit::Pixel p = strip.Get(col, (frame - 1) * h + row); p >> 24 == 255 && pixel(x + col, y + row) != p)
        return false;
  return true;
}

// The knob's frame for a normalized gain, as a bitmap control picks it.
int KnobFrame(double normalized) { return 1 + static_cast<int>((testeditor::kKnobFrames - 1) * normalized + 0.5); }

class EditorView : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(OpenTestPlugin(QUILL_TEST_BUNDLE, module, instance, probe));
  }
  void TearDown() override {
    if (probe) probe->release();
  }

  std::string Hooks() const {
    char log[64] = {};
    probe->getHookLog(log, sizeof log);
    return log;
  }
  // One silent block carrying the queued parameter points.
  void Block() {
    double silence[64] = {}, out[2][64];
    const double* in[2] = {silence, silence};
    double* outs[2] = {out[0], out[1]};
    ASSERT_TRUE(instance.Process(in, outs, 64)) << instance.Error();
  }
  static void Settle(EditorCapture& e) { e.Run(3 * e.LongestPeriod() + 10); }
  static auto PixelsOf(const EditorCapture& e) {
    return [&e](int x, int y) { return e.Pixel(x, y); };
  }

  Vst3Module module;
  PluginInstance instance{module};
  IEditorProbe* probe = nullptr;
};

} // namespace

TEST_F(EditorView, ReportsItsSizeAndRefusesWindowsItCannotOpenIn) {
  IEditController* controller = instance.Controller();
  EXPECT_EQ(controller->createView("other"), nullptr);
  IPlugView* view = controller->createView(kEditorViewName);
  ASSERT_NE(view, nullptr);
  ViewRect r{};
  ASSERT_EQ(view->getSize(&r), kResultOk);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, testeditor::kWidth);
  EXPECT_EQ(r.bottom, testeditor::kHeight);

  // A window the editor cannot open in (an X11 window that does not exist, a foreign type) is
  // refused, so the host shows its own parameter editor instead of an empty frame; so is a
  // canvas nobody would keep drawing.
  EditorCapture frame;
  HeadlessCanvas canvas;
  void* x11Window = reinterpret_cast<void*>(uintptr_t{0x3a00007});
  const struct {
    const char* type;
    void* parent;
    bool withRunLoop;
  } cases[] = {{"X11EmbedWindowID", x11Window, true},         {"HWND", x11Window, true},
               {"NSView", x11Window, true},                   {nullptr, &canvas, true},
               {"quillheadlesscanvas", &canvas, true},        {kPlatformTypeHeadlessCanvas, nullptr, true},
               {kPlatformTypeHeadlessCanvas, &canvas, false}};
  for (const auto& c : cases) {
    const char* name = c.type ? c.type : "(null)";
    const bool known = c.type && (std::strcmp(c.type, kPlatformTypeHeadlessCanvas) == 0 ||
                                  std::strcmp(c.type, "X11EmbedWindowID") == 0);
    EXPECT_EQ(view->isPlatformTypeSupported(c.type), known ? kResultTrue : kResultFalse) << name;
    view->setFrame(c.withRunLoop ? &frame : nullptr);
    EXPECT_EQ(view->attached(c.parent, c.type), kResultFalse) << name;
  }
  EXPECT_EQ(Hooks(), "") << "a refused window runs no hook";
  EXPECT_EQ(frame.LongestPeriod(), 0) << "and starts no timer";
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
}

TEST_F(EditorView, AttachAndRemoveRunTheHooksWhileTheWindowExists) {
  EditorCapture editor;
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(editor.Open(instance.Controller())) << editor.Error();
    EXPECT_GT(editor.Canvas().frames, 0u) << "drawn at once";
    EXPECT_GT(editor.LongestPeriod(), 0);
    editor.Close();
  }
  // Upper case: the editor window existed when the hook ran (opened after it, closed after it).
  EXPECT_EQ(Hooks(), "OCOC");
}

TEST_F(EditorView, HostParameterChangesReachTheEditorControls) {
  EditorCapture editor;
  ASSERT_TRUE(editor.Open(instance.Controller())) << editor.Error();
  Settle(editor);
  EXPECT_TRUE(ShowsFrame(PixelsOf(editor), Strip(0), testeditor::kKnobFrames, testeditor::kKnobX, testeditor::kKnobY,
                         KnobFrame(0.5)))
      << "0 dB, the middle of -24..24";
  EXPECT_TRUE(ShowsFrame(PixelsOf(editor), Strip(1), 2, testeditor::kSwitchX, testeditor::kSwitchY, 1));

  // Automation arrives through the process call; the last point of each queue counts. The block
  // leaves the controls alone: they follow at the editor's next tick, on its thread.
  instance.QueueParameter(kGainId, 0.2, 0);
  instance.QueueParameter(kGainId, 0.75, 10);
  instance.QueueParameter(kInvert, 1.0, 0);
  Block();
  EXPECT_EQ(probe->getControlValue(kGainId), 0.5);
  EXPECT_EQ(probe->getControlValue(kInvert), 0.0);
  Settle(editor);
  EXPECT_EQ(probe->getControlValue(kGainId), 0.75);
  EXPECT_EQ(probe->getControlValue(kInvert), 1.0);
  EXPECT_TRUE(ShowsFrame(PixelsOf(editor), Strip(0), testeditor::kKnobFrames, testeditor::kKnobX, testeditor::kKnobY,
                         KnobFrame(0.75)));
  EXPECT_FALSE(ShowsFrame(PixelsOf(editor), Strip(0), testeditor::kKnobFrames, testeditor::kKnobX, testeditor::kKnobY,
                          KnobFrame(0.5)));
  EXPECT_TRUE(ShowsFrame(PixelsOf(editor), Strip(1), 2, testeditor::kSwitchX, testeditor::kSwitchY, 2));
}

TEST_F(EditorView, ASecondViewTakesTheOneEditorOver) {
  EditorCapture first, second;
  ASSERT_TRUE(first.Open(instance.Controller())) << first.Error();
  ASSERT_TRUE(second.Open(instance.Controller())) << second.Error();
  EXPECT_NE(first.View(), second.View());
  EXPECT_EQ(Hooks(), "O") << "the editor moved; it did not open twice";

  const uint32_t firstFrames = first.Canvas().frames, secondFrames = second.Canvas().frames;
  instance.QueueParameter(kGainId, 1.0);
  Block();
  Settle(first);
  Settle(second);
  EXPECT_EQ(first.Canvas().frames, firstFrames) << "the first view no longer draws";
  EXPECT_GT(second.Canvas().frames, secondFrames);
  EXPECT_TRUE(ShowsFrame(PixelsOf(second), Strip(0), testeditor::kKnobFrames, testeditor::kKnobX, testeditor::kKnobY,
                         KnobFrame(1.0)));

  // Removing the view that lost the editor closes nothing.
  first.Close();
  EXPECT_EQ(Hooks(), "O");
  const uint32_t before = second.Canvas().frames;
  instance.QueueParameter(kGainId, 0.0);
  Block();
  Settle(second);
  EXPECT_GT(second.Canvas().frames, before);
  EXPECT_TRUE(ShowsFrame(PixelsOf(second), Strip(0), testeditor::kKnobFrames, testeditor::kKnobX, testeditor::kKnobY,
                         KnobFrame(0.0)));
  second.Close();
  EXPECT_EQ(Hooks(), "OC");
}

// quill-host on the test bundle with the arguments; its output. A failed run fails the test.
static std::string HostOutput(const std::string& arguments) {
  const std::string command =
      std::string(QUILL_HOST_PROGRAM) + " --quiet --plugin " + QUILL_TEST_BUNDLE + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return "";
  }
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  return output;
}

TEST(EditorPicture, QuillHostDrawsTheEditorWithTheValuesSet) {
  char dir[] = "/tmp/quill-editor-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string png = std::string(dir) + "/editor.png";
  const std::string output = HostOutput(" --set 0=0.75 --set 2=1 --editor " + png);

  kit::Bitmap picture;
  ASSERT_TRUE(kit::ReadPngFile(png, picture)) << output;
  EXPECT_EQ(picture.Width(), testeditor::kWidth);
  EXPECT_EQ(picture.Height(), testeditor::kHeight);
  auto pixel = [&](int x, int y) { return picture.Get(x, y); };
  EXPECT_TRUE(ShowsFrame(pixel, Strip(0), testeditor::kKnobFrames, testeditor::kKnobX, testeditor::kKnobY, KnobFrame(0.75)));
  EXPECT_TRUE(ShowsFrame(pixel, Strip(1), 2, testeditor::kSwitchX, testeditor::kSwitchY, 2));
  std::remove(png.c_str());
  ::rmdir(dir);
}

TEST(EditorPicture, TheSpectrumOfTheBuiltInSignalPeaksAtItsTwoTones) {
  char dir[] = "/tmp/quill-editor-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string png = std::string(dir) + "/editor.png", wav = std::string(dir) + "/out.wav";
  const std::string output = HostOutput(" --signal " + wav + " --editor " + png);

  kit::Bitmap picture;
  ASSERT_TRUE(kit::ReadPngFile(png, picture)) << output;
  // The top of the peak curve (opaque spectrum colour) in the column of a frequency.
  const PixelRect area = testeditor::kAnalyzerArea;
  auto curveTop = [&](double hz) {
    const int x = area.left + static_cast<int>((area.Width() - 1) * std::log(hz / testeditor::kAnalyzerLowHz) /
                                               std::log(testeditor::kAnalyzerHighHz / testeditor::kAnalyzerLowHz));
    for (int y = area.top; y < area.bottom; ++y)
      if (picture.Get(x, y) == kit::PackArgb(255, 255, 165, 0)) return y;
    return area.bottom;
  };
  // The left channel is 440 Hz, the right 660 Hz, both at -12 dBFS.
  for (double tone : {440.0, 660.0}) EXPECT_LT(curveTop(tone), area.top + 70) << tone;
  for (double between : {300.0, 550.0, 900.0}) EXPECT_GT(curveTop(between), area.bottom - 10) << between;
  std::remove(png.c_str());
  std::remove(wav.c_str());
  ::rmdir(dir);
}
