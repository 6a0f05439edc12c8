// X input on a bare back-end window: what the window procedure receives for each X event.
#include <gtest/gtest.h>

#include "platform/os/Clock.h"
#include "platform/os/Window.h"
#include "platform/os/X11Window.h"

#include <poll.h>
#include <sys/socket.h>

#include <vector>

// Xlib's macros after our headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include "tests/x11/XServer.h"

namespace {

// One call to the window procedure, with the raw parameters so each test can decode them.
struct Received {
  uint32_t message;
  os::WParam wParam;
  os::LParam lParam;
};
// Global because the window procedure is a plain function; cleared in SetUp and before each
// checked step.
std::vector<Received> gReceived;

os::LResult Record(os::WindowHandle window, uint32_t message, os::WParam wParam, os::LParam lParam) {
  // Creation, sizing and painting come from the window's own set-up and presenting, not from
  // input, so they are left out.
  if (message != os::WM_CREATE && message != os::WM_SIZE && message != os::WM_PAINT)
    gReceived.push_back({message, wParam, lParam});
  return os::DefWindowProc(window, message, wParam, lParam);
}

constexpr int kSide = 100;

class X11Input : public ::testing::Test {
protected:
  void SetUp() override {
    if (!XServer::Start()) GTEST_SKIP() << "no virtual X server could start: " << XServer::Why();
    os::ResetWindowSystemForTesting();
    gReceived.clear();
    display = XOpenDisplay(XServer::Display().c_str());
    ASSERT_NE(display, nullptr);
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kSide, kSide, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    // CS_DBLCLKS lets a quick second press arrive as a double click.
    ASSERT_TRUE(os::RegisterClass({"X11InputTarget", os::CS_DBLCLKS, &Record, nullptr}));
    target = os::CreateWindowEx(0, "X11InputTarget", "", os::WS_VISIBLE, 0, 0, kSide, kSide, os::WindowHandle{}, 0,
                                nullptr, nullptr);
    // Attaches the X back end to the mapped parent and routes its events to the target's window
    // procedure.
    ASSERT_TRUE(window.Open(parent, kSide, kSide, target));
    os::Framebuffer fb;
    fb.width = fb.height = kSide;
    fb.pixels.assign(kSide * kSide, 0);
    window.Present(fb);  // mapped and shown before the pointer comes
    // Drops what set-up caused, so the tests see only their own input.
    Deliver();
    gReceived.clear();
  }
  void TearDown() override {
    window.Close();
    if (display) {
      XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
    os::ResetWindowSystemForTesting();
  }
  // Lets the server send what the fakes caused, then hands it to the back end.
  void Deliver() {
    // XSync makes the server process the fakes, so the events they cause reach the socket.
    XSync(display, False);
    pollfd p{window.Fd(), POLLIN, 0};
    while (poll(&p, 1, 100) > 0) window.HandleEvents();
    // One more pass for events Xlib has already read into its queue, which poll on the socket does
    // not see.
    window.HandleEvents();
  }
  void Move(int x, int y) { XTestFakeMotionEvent(display, -1, x, y, CurrentTime); }
  void Button(unsigned button, bool down) { XTestFakeButtonEvent(display, button, down, CurrentTime); }
  void Key(KeySym sym, bool down) { XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down, CurrentTime); }
  std::vector<uint32_t> Messages() const {
    std::vector<uint32_t> out;
    for (const Received& r : gReceived) out.push_back(r.message);
    return out;
  }

  Display* display = nullptr;
  Window parent = 0;
  os::WindowHandle target{};
  X11Window window;
};

} // namespace

TEST_F(X11Input, ButtonsBecomeClicksAtThePointerAndAQuickSecondPressADoubleClick) {
  Move(30, 40);
  Deliver();
  gReceived.clear();
  Button(1, true);
  Button(1, false);
  Button(1, true);
  Button(1, false);
  Button(3, true);
  Button(3, false);
  // All six fakes are sent first and handled together, so the second left press falls within the
  // double-click time.
  Deliver();
  // Focus arrives too, with the first press.
  std::erase_if(gReceived, [](const Received& r) { return r.message == os::WM_SETFOCUS; });
  const std::vector<uint32_t> expected = {os::WM_LBUTTONDOWN, os::WM_LBUTTONUP, os::WM_LBUTTONDBLCLK,
                                          os::WM_LBUTTONUP,   os::WM_RBUTTONDOWN, os::WM_RBUTTONUP};
  // The second left press arrives as a double click, and its release as a plain button-up.
  EXPECT_EQ(Messages(), expected);
  for (const Received& r : gReceived) {
    // Every message carries the pointer position set before the presses.
    EXPECT_EQ(os::XFromLParam(r.lParam), 30);
    EXPECT_EQ(os::YFromLParam(r.lParam), 40);
  }
}

TEST_F(X11Input, MotionCarriesTheHeldButtonAndModifiers) {
  Move(10, 10);
  Deliver();
  gReceived.clear();
  Key(XK_Shift_L, true);
  Button(1, true);
  Move(20, 15);
  Button(1, false);
  Key(XK_Shift_L, false);
  Move(25, 15);
  Deliver();
  std::vector<os::WParam> moves;
  for (const Received& r : gReceived)
    if (r.message == os::WM_MOUSEMOVE) moves.push_back(r.wParam & (os::MK_LBUTTON | os::MK_SHIFT));
  // The move to 20,15 happens with shift and the button held; the move to 25,15 comes after both
  // are released.
  const std::vector<os::WParam> expected = {os::MK_LBUTTON | os::MK_SHIFT, 0};
  EXPECT_EQ(moves, expected);
}

TEST_F(X11Input, WheelButtonsBecomeOneNotchEach) {
  Move(50, 50);
  for (unsigned button : {4u, 5u, 6u, 7u}) {
    Button(button, true);
    Button(button, false);
  }
  Deliver();
  std::vector<int> deltas;
  for (const Received& r : gReceived)
    if (r.message == os::WM_MOUSEWHEEL) deltas.push_back(os::WheelDeltaFromWParam(r.wParam));
  // 120 per notch: buttons 4 and 6 give positive deltas, 5 and 7 negative ones.
  EXPECT_EQ(deltas, (std::vector<int>{120, -120, 120, -120}));
}

TEST_F(X11Input, KeysBecomeVirtualKeysAndCharacters) {
  Move(50, 50);
  Button(1, true);  // takes the keyboard focus
  Button(1, false);
  Deliver();
  // Focus is also set on the target directly, so the key messages go to it.
  os::SetFocus(target);
  gReceived.clear();
  const struct {
    KeySym sym;
    bool shift;
    uint32_t key;
    int character;  // -1: none
  } cases[] = {
      {XK_a, false, 'A', 'a'},           {XK_a, true, 'A', 'A'},         {XK_7, false, '7', '7'},
      {XK_space, false, os::VK_SPACE, ' '}, {XK_Up, false, os::VK_UP, -1}, {XK_Return, false, os::VK_RETURN, '\r'},
      {XK_BackSpace, false, os::VK_BACK, 8}, {XK_Escape, false, os::VK_ESCAPE, 27}, {XK_F5, false, 0, -1},
  };
  for (const auto& c : cases) {
    gReceived.clear();
    if (c.shift) Key(XK_Shift_L, true);
    Key(c.sym, true);
    Key(c.sym, false);
    if (c.shift) Key(XK_Shift_L, false);
    Deliver();
    std::vector<Received> expected;
    // A key with a virtual key gives down, then its character if it has one, then up; F5, with
    // neither, is expected to give no messages at all.
    if (c.key) expected.push_back({os::WM_KEYDOWN, c.key, 0});
    if (c.character >= 0) expected.push_back({os::WM_CHAR, static_cast<os::WParam>(c.character), 0});
    if (c.key) expected.push_back({os::WM_KEYUP, c.key, 0});
    // Checked before indexing, so a short list ends the test instead of reading past its end.
    ASSERT_EQ(gReceived.size(), expected.size()) << XKeysymToString(c.sym);
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(gReceived[i].message, expected[i].message) << XKeysymToString(c.sym) << " " << i;
      EXPECT_EQ(gReceived[i].wParam, expected[i].wParam) << XKeysymToString(c.sym) << " " << i;
    }
  }
}

TEST_F(X11Input, LeavingTheWindowEndsLeaveTracking) {
  Move(50, 50);
  Deliver();
  // Asks for one leave message the next time the pointer leaves the target.
  ASSERT_TRUE(os::TrackMouseEvent(os::TME_LEAVE, target, 0));
  gReceived.clear();
  // Outside the 100-pixel window.
  Move(kSide + 50, kSide + 50);
  Deliver();
  EXPECT_EQ(Messages(), std::vector<uint32_t>{os::WM_MOUSELEAVE});
}

TEST_F(X11Input, ABrokenConnectionClosesTheWindowWithoutEndingTheProcess) {
  // Shutting the socket down breaks the connection the way a dying server would.
  shutdown(window.Fd(), SHUT_RDWR);
  window.HandleEvents();
  // A second call on an already closed window must do nothing.
  window.HandleEvents();
  EXPECT_FALSE(window.IsOpen());
  EXPECT_EQ(window.Fd(), -1);
  os::Framebuffer fb;
  window.Present(fb);  // nothing to show on
}
