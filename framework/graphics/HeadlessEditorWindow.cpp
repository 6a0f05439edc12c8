/*
 * Hosts the plug-in's IGraphicsWin editor on the headless window back end. OpenBackEnd makes a
 * visible parent window of the shared parent class at the editor's size and has the graphics
 * object open its editor inside it. Frames then go either into a host HeadlessCanvas or to an X11
 * child window, and opening one side clears the other. Idle and HandleEvents pump the back end's
 * input, messages and timers, then Publish composes and delivers the frame. DestroyEditorWindow
 * tears down both sides and unregisters the class once none of its windows remain.
 */
#include "framework/graphics/HeadlessEditorWindow.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/IGraphicsWin.h"

using namespace os;

HeadlessEditorWindow::~HeadlessEditorWindow() { DestroyEditorWindow(); }

int HeadlessEditorWindow::EditorWidth() const { return graphics_ ? graphics_->Width() : 0; }

int HeadlessEditorWindow::EditorHeight() const { return graphics_ ? graphics_->Height() : 0; }

bool HeadlessEditorWindow::CreateEditorWindow(void* parent) {
  auto* canvas = static_cast<os::HeadlessCanvas*>(parent);
  if (!graphics_ || !canvas) return false;
  // An editor already open with its window is reused, so switching canvases keeps its windows;
  // otherwise the back end is built from scratch.
  if (!(IsOpen() && graphics_->HasWindow()) && !OpenBackEnd()) return false;
  // Only the canvas receives frames from now on.
  x11_.Close();
  canvas_ = canvas;
  return true;
}

bool HeadlessEditorWindow::CreateX11Window(unsigned long parentXid) {
  if (!graphics_ || parentXid == 0) return false;
  // Remembered so that a failed X11 open tears down only windows this call made.
  const bool wasOpen = IsOpen() && graphics_->HasWindow();
  if (!wasOpen && !OpenBackEnd()) return false;
  const WindowHandle editor = static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(graphics_->GetNativeWindow()));
  if (!x11_.Open(parentXid, EditorWidth(), EditorHeight(), editor)) {
    if (!wasOpen) DestroyEditorWindow();
    return false;
  }
  canvas_ = nullptr;
  return true;
}

bool HeadlessEditorWindow::OpenBackEnd() {
  // Starts from a closed state so nothing left from a previous open survives.
  DestroyEditorWindow();
  if (!IsClassRegistered(kParentClassName) && !RegisterClass({kParentClassName, 0, &DefWindowProc, nullptr}))
    return false;
  parent_ = CreateWindowEx(0, kParentClassName, "", WS_VISIBLE, 0, 0, EditorWidth(), EditorHeight(),
                           WindowHandle::None, 0, nullptr, nullptr);
  // Any failure unwinds both windows and leaves the object closed.
  if (parent_ == WindowHandle::None || !graphics_->CreateEditorWindow(reinterpret_cast<void*>(parent_))) {
    DestroyEditorWindow();
    return false;
  }
  return true;
}

void HeadlessEditorWindow::HandleEvents() {
  if (!x11_.IsOpen()) return;
  x11_.HandleEvents();
  // HandleEvents may have closed the X side, and then there is nothing to present to.
  if (x11_.IsOpen()) Publish();
}

void HeadlessEditorWindow::DestroyEditorWindow() {
  canvas_ = nullptr;
  x11_.Close();
  if (graphics_) graphics_->DestroyEditorWindow();
  if (parent_ == WindowHandle::None) return;
  DestroyWindow(parent_);
  parent_ = WindowHandle::None;
  // The class name is the same for every instance, so it is unregistered only when its last window
  // is gone.
  if (ClassWindowCount(kParentClassName) == 0) UnregisterClass(kParentClassName);
}

void HeadlessEditorWindow::Idle() {
  if (!IsOpen()) return;
  // Events Xlib has already read sit in its queue without making the descriptor readable.
  if (x11_.IsOpen()) x11_.HandleEvents();
  PumpMessages();
  FireDueTimers();
  // The window may have closed itself meanwhile.
  if (IsOpen()) Publish();
}

int HeadlessEditorWindow::IdleInterval() const {
  const WindowHandle editor =
      graphics_ ? static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(graphics_->GetNativeWindow())) : WindowHandle::None;
  // The editor's running timer sets the period; otherwise the frame rate does, 120 by default,
  // e.g. 60 gives 1000 / 60 = 16 ms.
  const int interval = GetTimerInterval(editor, IGraphicsWin::kTimerId);
  if (interval > 0) return interval;
  const int rate = graphics_ && graphics_->FrameRate() > 0 ? graphics_->FrameRate() : 120;
  return std::max(1, 1000 / rate);
}

void HeadlessEditorWindow::Publish() {
  // With the text-entry box (a child window) drawn over the editor while it is open.
  const Framebuffer* fb =
      ComposeWindow(static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(graphics_->GetNativeWindow())), composed_);
  if (!fb) return;
  if (x11_.IsOpen()) {
    x11_.Present(*fb);
    return;
  }
  if (!canvas_ || !canvas_->pixels || canvas_->width <= 0 || canvas_->height <= 0) return;
  // Rows are copied one by one because the two buffers' strides are their own widths; e.g. a
  // 300-wide frame into a 200-wide canvas copies 200 pixels per row.
  const int w = std::min(fb->width, canvas_->width), h = std::min(fb->height, canvas_->height);
  for (int y = 0; y < h; ++y)
    std::memcpy(canvas_->pixels + static_cast<size_t>(y) * static_cast<size_t>(canvas_->width),
                fb->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(fb->width),
                static_cast<size_t>(std::max(w, 0)) * sizeof(uint32_t));
  ++canvas_->frames;
}
