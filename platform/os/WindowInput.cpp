/*
 * Keeps focus, mouse capture, leave tracking, cursor position and key state in the shared Sys()
 * record, and turns simulated pointer, wheel and key input into window messages. Mouse input goes
 * to the capture window while it still exists, and otherwise to the window under the cursor.
 * Keyboard input goes only to the focus window. Simulated input is posted rather than sent, so
 * each queued message keeps a copy of the key bits from posting time. GetKeyState reads that copy
 * during dispatch, while GetAsyncKeyState reads the live bits.
 */
#include "platform/os/Window.h"

#include "platform/os/Clock.h"
#include "platform/os/WindowSystem.h"

#include <cstdlib>
#include <utility>

// Focus, mouse capture, leave tracking, pointer and keys, and the simulated user input.

namespace os {

using namespace detail;

namespace {

// A second press of the same button on the same window counts as a double click only when it comes
// within this many milliseconds of the first.
constexpr uint64_t kDoubleClickMs = 500;
// The cursor must also stay within this many pixels of the first press on each axis, so the
// accepted area is a 5 by 5 square centred on it.
constexpr int kDoubleClickHalfSide = 2;

// Builds the MK_ flag word for mouse messages from the live key bits. Only the three buttons,
// Shift and Control are reported.
uint32_t MouseKeyFlags(const KeyBits& keys) {
  uint32_t f = 0;
  if (keys[VK_LBUTTON]) f |= MK_LBUTTON;
  if (keys[VK_RBUTTON]) f |= MK_RBUTTON;
  if (keys[VK_MBUTTON]) f |= MK_MBUTTON;
  if (keys[VK_SHIFT]) f |= MK_SHIFT;
  if (keys[VK_CONTROL]) f |= MK_CONTROL;
  return f;
}

// Capture wins only while the captured window still exists. A stale handle falls back to
// hit-testing the cursor.
WindowHandle MouseTarget() {
  auto& s = Sys();
  if (Find(s.capture)) return s.capture;
  return WindowFromPoint(s.cursor);
}

// Converts a screen point to the window's client coordinates and packs it as a mouse message
// position.
LParam ClientLParam(WindowHandle window, Point screen) {
  ScreenToClient(window, screen);
  return MakeLParam(screen.x, screen.y);
}

// Masks the key code to its low byte so it indexes the 256-bit set. Only the high bit is ever set,
// so a pressed key reads as a negative value.
int16_t KeyState(const KeyBits& keys, uint32_t virtualKey) {
  return keys[virtualKey & 0xFF] ? static_cast<int16_t>(0x8000) : int16_t{0};
}

} // namespace

// --- Focus, capture, tracking ---

WindowHandle SetFocus(WindowHandle window) {
  auto& s = Sys();
  // A handle that names no live window returns None and leaves focus unchanged. None itself is
  // accepted and clears focus.
  if (window != WindowHandle::None && !Find(window)) return WindowHandle::None;
  const WindowHandle old = s.focus;
  if (old == window) return old;
  // The losing window gets WM_KILLFOCUS, with the new window in wParam, before the focus field
  // changes.
  if (Find(old)) SendMessage(old, WM_KILLFOCUS, static_cast<WParam>(window), 0);
  s.focus = Find(window) ? window : WindowHandle::None;
  // The gaining window gets WM_SETFOCUS with the previous holder in wParam, and only if it is
  // live.
  if (s.focus != WindowHandle::None) SendMessage(window, WM_SETFOCUS, static_cast<WParam>(old), 0);
  return old;
}

WindowHandle GetFocus() { return Sys().focus; }

WindowHandle SetCapture(WindowHandle window) {
  auto& s = Sys();
  const WindowHandle old = s.capture;
  // Capture to a dead window is ignored, and the current holder is returned unchanged.
  if (!Find(window)) return old;
  s.capture = window;
  // Only a displaced holder that is still live is notified. Capturing the same window again sends
  // nothing.
  if (old != window && Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LParam>(window));
  return old;
}

bool ReleaseCapture() {
  auto& s = Sys();
  // Capture is cleared before the notification, so the old holder's handler already sees no
  // capture.
  const WindowHandle old = std::exchange(s.capture, WindowHandle::None);
  if (Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

WindowHandle GetCapture() { return Sys().capture; }

bool TrackMouseEvent(uint32_t flags, WindowHandle window, uint32_t /*hoverTime*/) {
  auto& s = Sys();
  // Cancelling clears tracking only when TME_LEAVE is set and the window is the one tracked. It
  // reports success either way.
  if (flags & TME_CANCEL) {
    if ((flags & TME_LEAVE) && s.tracking == window) s.tracking = WindowHandle::None;
    return true;
  }
  if (!Find(window)) return false;
  if (!(flags & TME_LEAVE)) return true;
  // If the cursor is already outside the window, leave is reported at once with a posted
  // WM_MOUSELEAVE instead of arming tracking.
  if (WindowFromPoint(s.cursor) != window) {
    if (s.tracking == window) s.tracking = WindowHandle::None;
    return PostMessage(window, WM_MOUSELEAVE, 0, 0);
  }
  // Only one window is tracked at a time. Arming another replaces it without a leave message.
  s.tracking = window;
  return true;
}

// --- Pointer and keys ---

Point GetCursorPos() { return Sys().cursor; }

// Moves the cursor without messages or leave checks; only SimulateMouseMove posts those.
void SetCursorPos(int x, int y) { Sys().cursor = {x, y}; }

// This is a counter, not a flag. For example, two hides and then one show leave -1, so the cursor
// is still hidden.
int ShowCursor(bool show) { return Sys().cursorCount += show ? 1 : -1; }

bool IsCursorHidden() { return Sys().cursorCount < 0; }

int16_t GetKeyState(uint32_t virtualKey) {
  auto& s = Sys();
  // While a queued message is being dispatched, keys are reported as they were when that message
  // was posted.
  return KeyState(s.dispatchKeys ? *s.dispatchKeys : s.keys, virtualKey);
}

int16_t GetAsyncKeyState(uint32_t virtualKey) { return KeyState(Sys().keys, virtualKey); }

// --- Simulated input ---

void SetKeyDown(uint32_t virtualKey, bool down) { Sys().keys[virtualKey & 0xFF] = down; }

// The cursor moves first, so hit-testing and the position in the message both use the new point.
void SimulateMouseMove(int x, int y) {
  auto& s = Sys();
  s.cursor = {x, y};
  const WindowHandle under = WindowFromPoint(s.cursor);
  // Leave goes to the tracked window once the cursor is over another window, and tracking then
  // disarms. Re-entering needs a new TrackMouseEvent call.
  if (s.tracking != WindowHandle::None && s.tracking != under) {
    PostMessage(s.tracking, WM_MOUSELEAVE, 0, 0);
    s.tracking = WindowHandle::None;
  }
  const WindowHandle target = MouseTarget();
  if (target == WindowHandle::None) return;
  PostMessage(target, WM_MOUSEMOVE, MouseKeyFlags(s.keys), ClientLParam(target, s.cursor));
}

bool SimulateMouseButton(MouseButton button, bool down) {
  struct ButtonCodes {
    uint32_t key, down, up, dblclk;
  };
  static constexpr ButtonCodes kCodes[] = {
      {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
      {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
      {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
  };
  // The row is picked by the button's numeric value.
  const ButtonCodes& codes = kCodes[static_cast<int>(button)];
  auto& s = Sys();
  // The key bit is set before posting, so the message flags and its queued key copy already show
  // the new button state.
  s.keys[codes.key] = down;
  const WindowHandle target = MouseTarget();
  auto* w = Find(target);
  if (!w) return false;
  uint32_t message = down ? codes.down : codes.up;
  if (down) {
    const uint64_t now = TickCount();
    const ClickRecord& last = s.lastClick;
    // A double click needs a class with dblclks, a valid record, and the same window and button
    // within both limits. For example, a press at (100,100) followed 300 ms later by one at
    // (102,99) qualifies; one at (103,100) does not.
    const bool second = w->dblclks && last.valid && last.window == target && last.button == button &&
                        now - last.time <= kDoubleClickMs &&
                        std::abs(s.cursor.x - last.screen.x) <= kDoubleClickHalfSide &&
                        std::abs(s.cursor.y - last.screen.y) <= kDoubleClickHalfSide;
    if (second) {
      message = codes.dblclk;
      // Invalidating the record makes a third quick press start a new pair instead of producing
      // another double click.
      s.lastClick.valid = false;
    } else {
      // Remembers this press as the first of a possible pair. Releases never touch the record.
      s.lastClick = {true, target, button, s.cursor, now};
    }
  }
  return PostMessage(target, message, MouseKeyFlags(s.keys), ClientLParam(target, s.cursor));
}

bool SimulateWheel(int delta) {
  auto& s = Sys();
  const WindowHandle target = MouseTarget();
  if (target == WindowHandle::None) return false;
  // Unlike the other mouse messages, the wheel position stays in screen coordinates. wParam packs
  // the key flags together with the delta.
  return PostMessage(target, WM_MOUSEWHEEL, MakeWParam(static_cast<int>(MouseKeyFlags(s.keys)), delta),
                     MakeLParam(s.cursor.x, s.cursor.y));
}

// The key reads as down only while WM_KEYDOWN is queued, so that message carries it pressed.
// WM_KEYUP carries its earlier state, and the live state ends as it began.
bool SimulateKeyPress(uint32_t virtualKey) {
  auto& s = Sys();
  if (!Find(s.focus)) return false;
  const bool wasDown = s.keys[virtualKey & 0xFF];
  s.keys[virtualKey & 0xFF] = true;
  PostMessage(s.focus, WM_KEYDOWN, virtualKey, 1);
  s.keys[virtualKey & 0xFF] = wasDown;
  // Both messages use a repeat count of one; the key-up lParam also sets its top two bits.
  return PostMessage(s.focus, WM_KEYUP, virtualKey, static_cast<LParam>(0xC0000001u));
}

bool SimulateTyping(const std::string& text) {
  auto& s = Sys();
  if (!Find(s.focus)) return false;
  // Each byte becomes one WM_CHAR, widened through unsigned char so bytes above 127 do not turn
  // negative.
  for (char c : text) PostMessage(s.focus, WM_CHAR, static_cast<unsigned char>(c), 1);
  return true;
}

} // namespace os
