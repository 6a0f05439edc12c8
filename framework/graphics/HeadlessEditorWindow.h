#pragma once
#include "framework/graphics/EditorWindowLink.h"
#include "platform/os/HeadlessCanvas.h"
#include "platform/os/Window.h"
#include "platform/os/X11Window.h"


class IGraphicsWin;

// Lets the plug-in's IGraphicsWin serve as a binding view's editor window on the headless window back
// end: the editor opens as the child of a back-end window made for it, and its pixels are copied
// into the host's HeadlessCanvas or shown in a child of the host's X11 window, whose input comes
// back as the back end's. Editor (host user-interface) thread only.
class HeadlessEditorWindow : public EditorWindowLink {
public:
  // The graphics object stays the plug-in's; a null one never opens.
  explicit HeadlessEditorWindow(IGraphicsWin* graphics) : graphics_(graphics) {}
  // Closes an open editor (the graphics object must still exist).
  ~HeadlessEditorWindow() override;
  HeadlessEditorWindow(const HeadlessEditorWindow&) = delete;
  HeadlessEditorWindow& operator=(const HeadlessEditorWindow&) = delete;

  // The editor's size; 0 x 0 without a graphics object.
  int EditorWidth() const override;
  int EditorHeight() const override;
  // parent is the host's HeadlessCanvas; null is refused. An open editor only switches to the
  // new canvas. False, and nothing left open, when the back end cannot make the windows.
  bool CreateEditorWindow(void* parent) override;
  // Shows the editor in a new child of the host's X11 window (one X connection); an editor open
  // on a canvas moves there. While it shows there, menus, text entries and dialogs are the X
  // user's (X11Window.h).
  bool CreateX11Window(unsigned long parentXid) override;
  // The X11 child window takes the host's size; a canvas keeps the size its host chose.
  void ResizeWindow(int width, int height) override { x11_.Resize(width, height); }
  int EventFd() const override { return x11_.Fd(); }
  // X input into the back end; closes the X side when it ended.
  void HandleEvents() override;
  // Closes the editor window and its parent; the canvas is no longer written.
  void DestroyEditorWindow() override;
  // Delivers queued messages and due timers (the redraw), then copies the editor's pixels into
  // the canvas, clipped to both sizes, and counts the frame. Nothing while closed.
  void Idle() override;
  // The editor's redraw period in milliseconds, at least 1.
  int IdleInterval() const override;

  bool IsOpen() const { return canvas_ != nullptr || x11_.IsOpen(); }
  // The back-end window the editor is the child of; None while closed.
  os::WindowHandle ParentWindow() const { return parent_; }

  // Class of the back-end windows that stand for the host's window.
  static constexpr const char* kParentClassName = "QuillCanvasParent";

private:
  void Publish();
  // The back-end windows without anything to show them on.
  bool OpenBackEnd();

  IGraphicsWin* graphics_ = nullptr;
  os::HeadlessCanvas* canvas_ = nullptr;
  os::WindowHandle parent_ = os::WindowHandle::None;
  X11Window x11_;
  os::Framebuffer composed_;  // the editor with its child windows, while one shows
};
