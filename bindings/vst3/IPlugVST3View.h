#pragma once
#include "sdk/vst3/CPluginView.h"
#include "sdk/vst3/HeadlessCanvas.h"

class IPlugVST3;

// The editor view a host gets from createView("editor"): opens the plug-in's editor window
// inside the host's window and reports its size. Holds a reference to the plug-in.
//
// Window types: the editor draws on a headless window back end, which cannot appear inside a
// real host's window. The view therefore refuses "X11EmbedWindowID" (and "HWND"): such a host
// shows its own parameter editor instead of an empty frame. It offers only
// kPlatformTypeHeadlessCanvas ("QuillHeadlessCanvas"): the parent passed to attached is a
// HeadlessCanvas the host owns, and the view needs a frame (set before attached) that offers
// IRunLoop; the view registers itself as a timer at the editor's redraw period and at every
// tick the editor handles its work and copies its pixels into the canvas. The canvas must stay
// valid until removed.
//
// One editor per plug-in: attaching a second view moves the editor to that view's canvas; the
// view that had it stops drawing, and its removed then closes nothing.
class IPlugVST3View : public vst3::CPluginView, public vst3::ITimerHandler {
public:
  explicit IPlugVST3View(IPlugVST3* plug);
  // Closes a window still open, leaves the plug-in's view list and releases the plug-in.
  ~IPlugVST3View() override;

  // FUnknown: IPlugView and ITimerHandler.
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return FObject::addRef(); }
  vst3::uint32 release() override { return FObject::release(); }

  // kResultTrue only with an editor and exactly kPlatformTypeHeadlessCanvas.
  vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
  // Opens the editor window in the canvas, runs the editor-opened hook (not again when the
  // editor only moves here from another view), starts the run-loop timer and draws the first
  // frame; kResultOk. kResultFalse, with no window and no hook, without an editor, for another
  // window type, a null parent, without a frame offering IRunLoop or when the window cannot open.
  vst3::tresult attached(void* parent, vst3::FIDString type) override;
  // While this view holds the editor: the editor-closed hook, then the window closes. Stops the
  // timer; kResultOk.
  vst3::tresult removed() override;
  // (0, 0, editor width, editor height); kResultFalse without an editor.
  vst3::tresult getSize(vst3::ViewRect* size) override;
  // Takes the rectangle; after a resize the plug-in asked for, runs the editor-resized hook once.
  vst3::tresult onSize(vst3::ViewRect* newSize) override;
  // Keys and the wheel go to the editor window itself; the host may not resize the view.
  vst3::tresult onWheel(float) override { return vst3::kResultFalse; }
  vst3::tresult onKeyDown(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
  vst3::tresult onKeyUp(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
  vst3::tresult onFocus(vst3::TBool) override { return vst3::kResultFalse; }
  vst3::tresult canResize() override { return vst3::kResultFalse; }
  vst3::tresult checkSizeConstraint(vst3::ViewRect*) override { return vst3::kResultFalse; }

  // ITimerHandler: the editor's periodic work while this view holds it.
  void onTimer() override;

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
  void StopTimer();

  IPlugVST3* plug_;
  vst3::IRunLoop* runLoop_ = nullptr;  // with a reference while the timer runs
  bool resizePending_ = false;
  bool windowOpen_ = false;
};
