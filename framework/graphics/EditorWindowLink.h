#pragma once

// What a binding's editor view (VST3 or AAX) needs of the editor window: its size, opening and
// closing it inside the host's window, and the periodic work of a window with no message loop of
// its own. The adapter of the editor graphics object implements it; until one is attached to the
// plug-in, the plug-in has no editor.
class EditorWindowLink {
public:
  virtual ~EditorWindowLink() = default;
  virtual int EditorWidth() const = 0;
  virtual int EditorHeight() const = 0;
  // Opens the editor in the host's parent (a HeadlessCanvas); an open editor moves to the new
  // parent. False when it cannot open.
  virtual bool CreateEditorWindow(void* parent) = 0;
  // Opens the editor as a child of the host's X11 window; an open editor moves there. False
  // when no X display answers or the window cannot be made.
  virtual bool CreateX11Window(unsigned long /*parentXid*/) { return false; }
  // The X connection's descriptor while the editor shows in an X11 window; -1 otherwise, and
  // once the connection broke or the host destroyed its window.
  virtual int EventFd() const { return -1; }
  // Handles what arrived on EventFd.
  virtual void HandleEvents() {}
  // The host sized the view: the window it shows in follows.
  virtual void ResizeWindow(int /*width*/, int /*height*/) {}
  // Closes the window; nothing when it is not open.
  virtual void DestroyEditorWindow() = 0;
  // Handles queued input and due timers, then hands the host (canvas or X11 window) the current
  // pixels; nothing while closed.
  virtual void Idle() = 0;
  // Milliseconds between the Idle calls the editor wants (its redraw period).
  virtual int IdleInterval() const = 0;
};
