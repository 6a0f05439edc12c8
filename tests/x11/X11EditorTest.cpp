// The test plug-in's editor inside a real X server: a host window, a run loop polling the
// view's X connection, input through XTest, pixels read back with XGetImage.
#include <gtest/gtest.h>

#include "platform/os/X11Menu.h"

// Xlib's KeyCode typedef would clash with the editor's key numbers of the same name.
#define KeyCode XKeyCode
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#undef KeyCode

#include <X11/keysym.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/vst3plugin/HostedTestPlugin.h"
#include "tests/vst3plugin/TestEditor.h"
#include "tests/x11/HostWindow.h"
#include "tests/x11/XServer.h"
#include "tests/x11/XUser.h"
#include "tools/host/EditorCapture.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Vst3Module.h"

using namespace vst3;
using testeditor::IEditorProbe;

namespace {

// Parameter ids the tests read back through the controller: gain for the knob and the text entry,
// invert for the value menu.
constexpr ParamID kGain = 0, kInvert = 2;
// The drag and wheel tests aim at this point, 32 pixels right of and below the knob's corner.
constexpr int kKnobCentreX = testeditor::kKnobX + 32, kKnobCentreY = testeditor::kKnobY + 32;

// Stops the shared Xvfb once, after the whole test program, so every test reuses one server.
class ServerEnvironment : public ::testing::Environment {
public:
  void TearDown() override { XServer::Stop(); }
};
// gtest takes ownership of the environment; the pointer is kept only so the registration runs
// during static initialisation.
[[maybe_unused]] const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

class X11Editor : public ::testing::Test, protected HostWindow {
protected:
  void SetUp() override {
    // Without Xvfb each test is skipped rather than failed.
    if (!XServer::Start()) GTEST_SKIP() << "no virtual X server could start: " << XServer::Why();
    ASSERT_TRUE(OpenHostWindow(testeditor::kWidth, testeditor::kHeight));
    int event = 0, error = 0, major = 0, minor = 0;
    // All pointer and key input below is faked through XTest, so a server without it cannot run
    // these tests.
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));
    ASSERT_TRUE(OpenTestPlugin(QUILL_TEST_BUNDLE, module, instance, probe));
  }
  void TearDown() override {
    // The editor is closed first, while its parent window and the probe still exist.
    editor.Close();
    if (probe) probe->release();
    CloseHostWindow();
  }

  std::string Hooks() const {
    // Zeroed so the result is an empty string if the probe writes nothing; the string ends at the
    // first zero byte.
    char log[64] = {};
    probe->getHookLog(log, sizeof log);
    return log;
  }
  // Runs the host loop for three times the longest period the editor reports, plus 10, so its
  // slowest periodic work runs several times and repaints are on screen before pixels are read.
  void Settle() { editor.Run(3 * editor.LongestPeriod() + 10); }
  std::vector<uint32_t> Shown() const { return HostWindow::Shown(testeditor::kWidth, testeditor::kHeight); }
  // Renders the same controller's editor without a window; the tests compare it pixel for pixel
  // with what X shows.
  std::vector<uint32_t> Headless() {
    return HeadlessPixels(instance.Controller(), testeditor::kWidth, testeditor::kHeight);
  }
  void MoveTo(int x, int y) {
    // Screen -1 means the current screen; the flush sends the fake at once, and the short run lets
    // the editor read it and act on it.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
    editor.Run(20);
  }
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(display, button, down, CurrentTime);
    XFlush(display);
    editor.Run(20);
  }
  double Gain() const { return instance.Controller()->getParamNormalized(kGain); }
  double Invert() const { return instance.Controller()->getParamNormalized(kInvert); }
  void Key(KeySym sym) {
    // Press and release of the key that the keysym maps to on this server.
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), False, CurrentTime);
    XFlush(display);
    editor.Run(20);
  }
  // The host sets a parameter in an audio block, as automation does; the editor follows.
  void SetFromHost(ParamID id, double value) {
    // Queues the change, then processes one silent 64-sample block on two channels, so the value
    // reaches the editor through processing.
    instance.QueueParameter(id, value, 0);
    double in[64] = {}, out[2][64];
    const double* ins[2] = {in, in};
    double* outs[2] = {out[0], out[1]};
    ASSERT_TRUE(instance.Process(ins, outs, 64));
    Settle();
  }
  // Runs the host's loop while a user on another connection acts (the editor's thread may wait
  // in a modal menu meanwhile).
  void RunWhile(std::function<void(XUser&)> script) {
    // A second connection, so the scripted input can go on while this thread is blocked in the
    // editor's loop.
    XUser user(XServer::Display());
    ASSERT_TRUE(user.Ok());
    user.Start(std::move(script));
    // At most 500 runs of 10 each; the loop ends early once the script and its Escape clean-up are
    // done, and Join waits for the thread in either case.
    for (int tries = 0; tries < 500 && !user.Done(); ++tries) editor.Run(10);
    user.Join();
    Settle();
  }
  static int Middle(const PixelRect& r, bool vertical) { return vertical ? (r.top + r.bottom) / 2 : (r.left + r.right) / 2; }

  Vst3Module module;
  PluginInstance instance{module};
  IEditorProbe* probe = nullptr;
  EditorCapture editor;
};

} // namespace

TEST_F(X11Editor, OpensAsAChildOfTheHostWindowAndShowsTheHeadlessPicture) {
  ASSERT_TRUE(editor.OpenX11(instance.Controller(), parent)) << editor.Error();
  EXPECT_EQ(editor.EventHandlerCount(), 1) << "the X connection is polled by the host";
  EXPECT_GT(editor.LongestPeriod(), 0);
  Settle();
  const std::vector<uint32_t> shown = Shown();
  ASSERT_EQ(shown.size(), size_t{testeditor::kWidth * testeditor::kHeight});
  editor.Close();
  EXPECT_EQ(editor.EventHandlerCount(), 0) << "removed unregisters the descriptor";
  EXPECT_TRUE(Children().empty());
  // The hook log holds exactly the letters for one open and one close.
  EXPECT_EQ(Hooks(), "OC");
  // Compared after Close, so the headless picture is drawn with no window open.
  EXPECT_EQ(shown, Headless());
}

TEST_F(X11Editor, AKnobDraggedOnScreenMovesItsParameterInOneGesture) {
  ASSERT_TRUE(editor.OpenX11(instance.Controller(), parent)) << editor.Error();
  Settle();
  const double before = Gain();
  const int beginsBefore = instance.Handler()->begins, endsBefore = instance.Handler()->ends;
  MoveTo(kKnobCentreX, kKnobCentreY);
  Button(1, true);
  // Four steps of 10 pixels upwards, 40 in all, with the button held throughout.
  for (int step = 1; step <= 4; ++step) MoveTo(kKnobCentreX, kKnobCentreY - 10 * step);
  Button(1, false);
  Settle();
  EXPECT_GT(Gain(), before) << "dragged upwards";
  // One begin and one end for the whole drag, not one per motion step.
  EXPECT_EQ(instance.Handler()->begins - beginsBefore, 1);
  EXPECT_EQ(instance.Handler()->ends - endsBefore, 1);
  const std::vector<uint32_t> shown = Shown();
  editor.Close();
  EXPECT_EQ(shown, Headless()) << "the knob shows the new value on screen";
}

TEST_F(X11Editor, WheelButtonsTurnTheKnobByNotches) {
  ASSERT_TRUE(editor.OpenX11(instance.Controller(), parent)) << editor.Error();
  Settle();
  MoveTo(kKnobCentreX, kKnobCentreY);
  const double start = Gain();
  const struct {
    unsigned button;
    int direction;
  } cases[] = {{4, +1}, {5, -1}, {6, +1}, {7, -1}};
  for (const auto& c : cases) {
    const double before = Gain();
    Button(c.button, true);
    Button(c.button, false);
    // The difference of the two comparisons is +1 for a rise, -1 for a fall and 0 for no change;
    // for example 0.52 > 0.5 gives 1 - 0 = 1.
    EXPECT_EQ((Gain() > before) - (Gain() < before), c.direction) << "button " << c.button;
  }
  // The notches cancel only if each one moves the gain by the same amount.
  EXPECT_NEAR(Gain(), start, 1e-9) << "two notches up and two down";
}

TEST_F(X11Editor, WithoutARunLoopTheX11WindowIsRefused) {
  IPlugView* view = instance.Controller()->createView(kEditorViewName);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
  // The view is created directly rather than through the capture tool, so no run loop is offered
  // and attaching fails even though the platform type is supported.
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(parent)), "X11EmbedWindowID"), kResultFalse);
  EXPECT_TRUE(Children().empty());
  EXPECT_EQ(Hooks(), "");
  // Zero means this was the view's last reference.
  EXPECT_EQ(view->release(), 0u);
}

TEST_F(X11Editor, AHostWindowDestroyedFirstEndsTheEditorCleanly) {
  ASSERT_TRUE(editor.OpenX11(instance.Controller(), parent)) << editor.Error();
  Settle();
  XDestroyWindow(display, parent);
  XSync(display, False);
  // Cleared because the window no longer exists.
  parent = 0;
  Settle();
  EXPECT_EQ(editor.EventHandlerCount(), 0);
  // The descriptor and the periodic callbacks are both gone once the parent window dies.
  EXPECT_EQ(editor.LongestPeriod(), 0);
  EXPECT_EQ(Hooks(), "OC");
  editor.Close();
  // Closing after the parent is gone adds no second close to the log.
  EXPECT_EQ(Hooks(), "OC") << "removed closes nothing twice";
}

// The polarity readout opens a menu of its values; what the user does there decides the value.
TEST_F(X11Editor, AValueMenuAppliesTheItemClickedAndNothingOtherwise) {
  const PixelRect box = testeditor::kInvertBox;
  // Entries off and on, with values 0 and 1; their positions give the item rectangles that the
  // click case aims at.
  const std::vector<os::MenuEntry> items = {{"off", 0, 0, {}}, {"on", 0, 1, {}}};
  const struct {
    const char* name;
    std::function<void(XUser&, const XUser::Box&)> act;
    double invert;
    int gestures;
  } cases[] = {
      {"a click on an item",
       [&](XUser& u, const XUser::Box& m) {
         // Middle of item 1, on, inside the menu's own box.
         u.Click(m.x + m.width / 2, m.y + os::x11menu::ItemTop(items, 1) + os::x11menu::kItemHeight / 2);
       },
       1.0, 1},
      {"keys", [](XUser& u, const XUser::Box&) { u.Key(XK_Down), u.Key(XK_Down), u.Key(XK_Return); }, 1.0, 1},
      {"escape", [](XUser& u, const XUser::Box&) { u.Key(XK_Escape); }, 0.0, 1},
      {"a click outside", [](XUser& u, const XUser::Box&) { u.Click(testeditor::kWidth - 5, testeditor::kHeight - 5); },
       0.0, 1},
  };
  for (const auto& c : cases) {
    // The editor is opened and closed anew for each case, while the plug-in instance persists.
    ASSERT_TRUE(editor.OpenX11(instance.Controller(), parent)) << editor.Error();
    Settle();
    // Puts invert back to 0, so every case starts from off whatever the previous case chose.
    SetFromHost(kInvert, 0.0);
    const int begins = instance.Handler()->begins, ends = instance.Handler()->ends;
    bool shown = false;
    RunWhile([&](XUser& u) {
      u.Click(Middle(box, false), Middle(box, true));
      const auto menus = u.WaitForMenus(1);
      // If no menu appears within the wait, the script ends and the checks below fail.
      if (menus.empty()) return;
      // The menu's top-left corner must be at the readout's left edge and bottom edge.
      shown = menus[0].x == box.left && menus[0].y == box.bottom;
      c.act(u, menus[0]);
    });
    EXPECT_TRUE(shown) << c.name << ": the menu opens under the readout";
    EXPECT_EQ(Invert(), c.invert) << c.name;
    // Escape and a click outside also count one gesture, begun and ended around the menu.
    EXPECT_EQ(instance.Handler()->begins - begins, c.gestures) << c.name;
    EXPECT_EQ(instance.Handler()->ends - ends, c.gestures) << c.name;
    editor.Close();
  }
}

TEST_F(X11Editor, TextTypedIntoTheEntryBoxCommitsWithReturnAndNotWithEscape) {
  const PixelRect box = testeditor::kGainBox;
  const struct {
    KeySym ending;
    double gainDb;
  } cases[] = {{XK_Return, 6.5}, {XK_Escape, 0.0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(editor.OpenX11(instance.Controller(), parent)) << editor.Error();
    Settle();
    // 0.5 normalised is 0 dB, which the escape case expects to stay unchanged.
    SetFromHost(kGain, 0.5);
    MoveTo(Middle(box, false), Middle(box, true));
    Button(1, true);
    Button(1, false);
    Settle();
    // The box shows over the dark readout; while it has the focus the editor answers no colour
    // query, so it is the system's white.
    const std::vector<uint32_t> open = Shown();
    ASSERT_FALSE(open.empty());
    // Row Middle(box, true), column box.left + 2, in a picture stored row by row kWidth pixels
    // wide.
    EXPECT_EQ(open[static_cast<size_t>(Middle(box, true) * testeditor::kWidth + box.left + 2)], 0xFFFFFFu);
    // Types 6.5.
    for (KeySym k : {XK_6, XK_period, XK_5}) Key(k);
    Key(c.ending);
    Settle();
    // The gain spans -24 to +24 dB over 0 to 1: 6.5 dB gives 30.5 / 48 ≈ 0.635, and 0 dB gives
    // 0.5.
    EXPECT_NEAR(Gain(), (c.gainDb + 24.0) / 48.0, 1e-9) << XKeysymToString(c.ending);
    const std::vector<uint32_t> closed = Shown();
    editor.Close();
    EXPECT_EQ(closed, Headless()) << "the box is gone and the readout shows the value";
  }
}

TEST_F(X11Editor, ALayoutChangeResizesTheHostFrameAndTheChildWindow) {
  ASSERT_TRUE(editor.OpenX11(instance.Controller(), parent)) << editor.Error();
  std::vector<std::pair<int, int>> asked;
  // Plays the host's part: records each size the editor asks for and resizes the host window to
  // it.
  editor.onResize = [&](int width, int height) {
    asked.emplace_back(width, height);
    XResizeWindow(display, parent, static_cast<unsigned>(width), static_cast<unsigned>(height));
  };
  Settle();
  probe->resizeEditor(400, 380);
  Settle();
  // Exactly one request, for the size the probe asked for.
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{400, 380}}));
  const std::vector<Window> children = Children();
  // The editor still has one child window, which must now be 400 by 380.
  ASSERT_EQ(children.size(), 1u);
  XWindowAttributes a{};
  XGetWindowAttributes(display, children[0], &a);
  EXPECT_EQ(a.width, 400);
  EXPECT_EQ(a.height, 380);
  ViewRect size{};
  editor.View()->getSize(&size);
  EXPECT_EQ(size.getWidth(), 400);
  // One open and one resize in the log.
  EXPECT_EQ(Hooks(), "OR");
}
