#pragma once
#include "sdk/vst3/CPluginView.h"
#include "sdk/vst3/HeadlessCanvas.h"

class IPlugVST3;

// The editor view a host gets from createView("editor"): opens the plug-in's editor window
// inside the host's window and reports its size. Holds a reference to the plug-in.
//
// Window types, both needing a frame (set before attached) that offers IRunLoop, on whose thread
// the editor then does all its work:
// - "X11EmbedWindowID": the parent passed to attached is the host's X11 window id; the editor
//   shows in a child window of it over its own X connection, whose descriptor the view registers
//   as an event handler beside its redraw timer. A connection that breaks or a host window
//   destroyed before removed ends the editor (closed hook) without touching the host.
// - kPlatformTypeHeadlessCanvas ("QuillHeadlessCanvas"): the parent is a HeadlessCanvas the host
//   owns; at every timer tick the editor copies its pixels into it. The canvas must stay valid
//   until removed.
//
// One editor per plug-in: attaching a second view moves the editor to that view's window; the
// view that had it stops drawing, and its removed then closes nothing.
class IPlugVST3View : public vst3::CPluginView, public vst3::ITimerHandler, public vst3::IEventHandler {
public:
  explicit IPlugVST3View(IPlugVST3* plug);
  // Closes a window still open, leaves the plug-in's view list and releases the plug-in.
  ~IPlugVST3View() override;

  // FUnknown: IPlugView, ITimerHandler and IEventHandler.
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return FObject::addRef(); }
  vst3::uint32 release() override { return FObject::release(); }

  // kResultTrue only with an editor and exactly "X11EmbedWindowID" or kPlatformTypeHeadlessCanvas.
  vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
  // Opens the editor window in the canvas or X11 window, runs the editor-opened hook (not again
  // when the editor only moves here from another view) and the deferred host changes, starts the
  // run-loop timer (and, for X11, the event handler) and draws the first frame; kResultOk.
  // kResultFalse, with no window and no hook, without an editor, for another window type, a null
  // parent, without a frame offering IRunLoop or when the window cannot open (no X display, no
  // such X window).
  vst3::tresult attached(void* parent, vst3::FIDString type) override;
  // While this view holds the editor: the editor-closed hook, then the window closes. Stops the
  // timer and the event handler; kResultOk.
  vst3::tresult removed() override;
  // (0, 0, editor width, editor height); kResultFalse without an editor.
  vst3::tresult getSize(vst3::ViewRect* size) override;
  // Takes the rectangle and, while this view holds the editor, sizes its window to it; after a
  // resize the plug-in asked for, runs the editor-resized hook once.
  vst3::tresult onSize(vst3::ViewRect* newSize) override;
  // Keys and the wheel go to the editor window itself; the host may not resize the view.
  vst3::tresult onWheel(float) override { return vst3::kResultFalse; }
  vst3::tresult onKeyDown(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
  vst3::tresult onKeyUp(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
  vst3::tresult onFocus(vst3::TBool) override { return vst3::kResultFalse; }
  vst3::tresult canResize() override { return vst3::kResultFalse; }
  vst3::tresult checkSizeConstraint(vst3::ViewRect*) override { return vst3::kResultFalse; }

  // ITimerHandler: while this view holds the editor, the host changes blocks left for the editor
  // (IPlugVST3::ApplyDeferredHostChanges), then the editor's periodic work.
  void onTimer() override;
  // IEventHandler: X input waiting; ends the editor when its X side has gone.
  void onFDIsSet(int fd) override;

  // The plug-in asked the frame for a new size; the next onSize completes it.
  void SetResizePending() { resizePending_ = true; }
  // True while the editor is open in this view.
  bool IsAttached() const { return windowOpen_; }

  const char* isA() const override { return "IPlugVST3View"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override {
    return NameIn(name, "IPlugVST3View", askBaseClass, {"CPluginView", "FObject"});
  }

private:
  // Another view took the editor: stop drawing without closing anything.
  void LoseEditor();
  // Unregisters the timer and the event handler.
  void StopTimer();
  // While this view holds the editor: the closed hook, then the window closes; the timer and
  // event handler stop either way.
  void CloseEditor();

  IPlugVST3* plug_;
  vst3::IRunLoop* runLoop_ = nullptr;  // with a reference while the timer runs
  bool eventHandlerRegistered_ = false;
  bool resizePending_ = false;
  bool windowOpen_ = false;
};
