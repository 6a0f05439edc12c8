#pragma once
#include "platform/os/Window.h"

#include <algorithm>
#include <bitset>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Shared state of the window back end, for its own source files only.

namespace os::detail {

struct EditState {
  size_t limit = 30000;
  size_t anchor = 0; // selection from anchor to caret
  size_t caret = 0;
  WParam font = 0;
};

struct WindowRecord {
  WindowHandle handle = WindowHandle::None;
  std::string className;
  bool dblclks = false;
  WindowProc proc = nullptr;
  void* userData = nullptr;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  WindowHandle parent = WindowHandle::None;
  intptr_t id = 0;
  std::string text;
  int x = 0, y = 0; // in the parent's client area, or on the screen
  Framebuffer framebuffer;
  std::vector<Rect> updateRegion; // union of these, may overlap
  bool destroying = false;
  std::unique_ptr<EditState> edit;
};

using KeyBits = std::bitset<256>;

struct QueuedMessage {
  Message message;
  KeyBits keys;
};

struct TimerRecord {
  WindowHandle window = WindowHandle::None;
  uintptr_t id = 0;
  uint32_t interval = 0;
  uint64_t due = 0;
};

struct ClassRecord {
  WindowClass windowClass;
  bool builtIn = false;
  int windows = 0;
};

struct ClickRecord {
  bool valid = false;
  WindowHandle window = WindowHandle::None;
  MouseButton button = MouseButton::Left;
  Point screen;
  uint64_t time = 0;
};

struct System {
  std::vector<ClassRecord> classes;
  std::map<std::string, int> registrations; // by lower-case name
  std::map<uintptr_t, std::unique_ptr<WindowRecord>> windows; // creation order is z-order
  uintptr_t nextHandle = 0x100;
  std::deque<QueuedMessage> queue;
  std::vector<TimerRecord> timers;
  WindowHandle focus = WindowHandle::None;
  WindowHandle capture = WindowHandle::None;
  WindowHandle tracking = WindowHandle::None;
  Point cursor;
  int cursorCount = 0;
  KeyBits keys;
  const KeyBits* dispatchKeys = nullptr;
  int sendDepth = 0;
  ClickRecord lastClick;
};

System& Sys();
WindowRecord* Find(WindowHandle window);

// The part of a inside b (empty when they do not overlap).
inline Rect Clip(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
inline Rect ClientArea(const WindowRecord& w) { return {0, 0, w.framebuffer.width, w.framebuffer.height}; }

// Built-in classes: the text box and the modal dialog frame.
inline constexpr const char* kDialogClassName = "#32770";
LResult EditProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Asks the responder what the user types into a new text box and queues it.
void OnEditBoxCreated(WindowHandle box);
void ResetMenus();

} // namespace os::detail
