/*
 * Tests a minimal editor window class that repaints from an off-screen surface and forwards keys,
 * driven through the window system. MiniEditor receives its object as the creation parameter and
 * finds it again through window user data. Its timer turns a pending dirty rectangle into an
 * update region and paints at once. The fixture opens the editor either as a child of a 640 x 480
 * host or on its own. The tests check that only the dirty area is painted, and only on the tick,
 * and that unhandled keys reach the root exactly once.
 */
#include "WindowFixture.h"

// A small editor window driven the way the real one drives the back end: the timer turns
// pending dirt into an update region and paints at once, the paint copies that rectangle of an
// off-screen surface, and keys go on to the top-level window.

namespace ostest {
namespace {

using namespace os;

// The surface is kWidth x kHeight pixels, row-major with stride kWidth, and starts all one colour.
// Tests set dirty, the timer consumes it, and painted records each update rectangle seen in
// WM_PAINT.
struct MiniEditor {
  static constexpr int kWidth = 64, kHeight = 48;
  std::vector<uint32_t> surface = std::vector<uint32_t>(kWidth * kHeight, 0xFF0000FFu);
  Rect dirty;
  std::vector<Rect> painted;

  // Until WM_CREATE stores the creation parameter, GetWindowUserData returns null and messages
  // fall to DefWindowProc. WM_CREATE also starts timer 2 at 20 ms.
  static LResult Proc(WindowHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == WM_CREATE) {
      SetWindowUserData(w, reinterpret_cast<CreateStruct*>(lp)->createParams);
      SetTimer(w, 2, 20);
      return 0;
    }
    auto* self = static_cast<MiniEditor*>(GetWindowUserData(w));
    if (!self) return DefWindowProc(w, m, wp, lp);
    switch (m) {
    case WM_TIMER:
      // An empty dirty rectangle makes the tick do nothing. Otherwise dirty is cleared before
      // UpdateWindow paints, so the next tick does not repaint the same area.
      if (!self->dirty.IsEmpty()) {
        InvalidateRect(w, &self->dirty, false);
        self->dirty = {};
        UpdateWindow(w);
      }
      return 0;
    case WM_PAINT: {
      Rect r;
      // The update rectangle is recorded before painting. Because EndPaint validates the region, a
      // later WM_PAINT with nothing invalid paints and records nothing.
      if (GetUpdateRect(w, r, false)) {
        self->painted.push_back(r);
        const PaintContext pc = BeginPaint(w);
        // Only r is copied from the surface, so pixels outside it keep their earlier values.
        pc.framebuffer->CopyFrom(self->surface.data(), kWidth, kHeight, kWidth, r);
        EndPaint(pc);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      // A child editor sends the key to its root. An editor without a parent is its own root and
      // keeps the key.
      const WindowHandle root = GetAncestor(w, GA_ROOT);
      if (root != w) SendMessage(root, m, wp, lp);
      return DefWindowProc(w, m, wp, lp);
    }
    default:
      return DefWindowProc(w, m, wp, lp);
    }
  }
};

class EditorFlowTest : public WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ASSERT_TRUE(RegisterClass({"MiniEditor", CS_DBLCLKS, &MiniEditor::Proc, nullptr}));
    host_ = Top(0, 0, 640, 480);
  }
  // WS_CHILD is set only when there is a parent. Both calls pass &editor_ as the creation
  // parameter, so windows opened in one test share one MiniEditor.
  WindowHandle Open(WindowHandle parent) {
    return CreateWindowEx(0, "MiniEditor", "IPlug", (parent == WindowHandle::None ? 0 : WS_CHILD) | WS_VISIBLE, 5,
                          5, MiniEditor::kWidth, MiniEditor::kHeight, parent, 0, nullptr, &editor_);
  }
  MiniEditor editor_;
  WindowHandle host_{};
};

// The first pump paints the whole new window once. After the surface changes and dirty is set, a
// pump and 19 ms do nothing. At 20 ms the tick paints exactly {10, 5, 40, 20}.
TEST_F(EditorFlowTest, OnlyTheDirtyRectangleIsRepaintedAndOnlyOnTheTick) {
  const auto w = Open(host_);
  PumpMessages();
  const Framebuffer* fb = GetWindowFramebuffer(w);
  ASSERT_EQ(editor_.painted.size(), 1u);
  EXPECT_EQ(editor_.painted[0], (Rect{0, 0, MiniEditor::kWidth, MiniEditor::kHeight}));
  EXPECT_EQ(fb->Pixel(40, 40), 0xFF0000FFu);

  std::fill(editor_.surface.begin(), editor_.surface.end(), 0xFFFF0000u);
  editor_.dirty = {10, 5, 40, 20};
  PumpMessages();
  // The timer was started at creation, so 19 ms is one short of its 20 ms interval.
  FakeNow() += 19;
  FireDueTimers();
  EXPECT_EQ(fb->Pixel(10, 5), 0xFF0000FFu) << "nothing before the tick";
  FakeNow() += 1;
  FireDueTimers();
  ASSERT_EQ(editor_.painted.size(), 2u);
  EXPECT_EQ(editor_.painted[1], (Rect{10, 5, 40, 20}));
  const Rect changed{10, 5, 40, 20};
  // Every pixel is checked: only those inside the dirty rectangle take the new colour.
  for (int y = 0; y < MiniEditor::kHeight; ++y)
    for (int x = 0; x < MiniEditor::kWidth; ++x)
      ASSERT_EQ(fb->Pixel(x, y), changed.Contains(x, y) ? 0xFFFF0000u : 0xFF0000FFu) << x << "," << y;
}

TEST_F(EditorFlowTest, UnhandledKeysReachTheHostOnceAndNeverComeBack) {
  const auto w = Open(host_);
  SetFocus(w);
  Log().clear();
  ASSERT_TRUE(SimulateKeyPress('K'));
  PumpMessages();
  const auto atHost = MessagesOf(host_, WM_KEYDOWN);
  ASSERT_EQ(atHost.size(), 1u);
  EXPECT_EQ(atHost[0].wParam, static_cast<WParam>('K'));
  // The forwarded key keeps the lParam of the simulated press.
  EXPECT_EQ(atHost[0].lParam, 1);

  // Opened without a host window the editor is its own root and keeps the key.
  const auto alone = Open(WindowHandle::None);
  ASSERT_NE(alone, WindowHandle::None);
  SetFocus(alone);
  Log().clear();
  // The log was cleared just before, so any host key-down here would have come from this press.
  SimulateKeyPress('K');
  PumpMessages();
  EXPECT_TRUE(MessagesOf(host_, WM_KEYDOWN).empty());
}

} // namespace
} // namespace ostest
