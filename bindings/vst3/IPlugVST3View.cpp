/*
 * Implements the editor view: attaching opens the plug-in's editor window in an X11 parent window
 * or a headless canvas, then registers a run-loop timer (and for X11 an event handler on the
 * editor's descriptor) that applies deferred host changes and drives drawing. Only the view that
 * last attached holds the editor; windowOpen_ marks that, and a non-null runLoop_ means callbacks
 * are registered and a loop reference is held. CloseEditor, LoseEditor and StopTimer undo this to
 * different depths, and the destructor calls removed while either flag is still set.
 */
#include "bindings/vst3/IPlugVST3View.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "bindings/vst3/IPlugVST3.h"

using namespace vst3;

namespace {

constexpr const char* kX11Type = "X11EmbedWindowID";

bool IsCanvasType(FIDString type) { return type && std::strcmp(type, kPlatformTypeHeadlessCanvas) == 0; }
bool IsX11Type(FIDString type) { return type && std::strcmp(type, kX11Type) == 0; }

} // namespace

IPlugVST3View::IPlugVST3View(IPlugVST3* plug) : plug_(plug) { plug_->addRef(); }

IPlugVST3View::~IPlugVST3View() {
  // A host that drops the view without removing it must not leave the editor drawing into its
  // canvas.
  if (windowOpen_ || runLoop_) removed();
  plug_->RemoveView(this);
  plug_->release();
}

tresult IPlugVST3View::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (QueryAs<ITimerHandler>(iid, static_cast<ITimerHandler*>(this), obj)) return kResultOk;
  if (QueryAs<IEventHandler>(iid, static_cast<IEventHandler*>(this), obj)) return kResultOk;
  return CPluginView::queryInterface(iid, obj);
}

tresult IPlugVST3View::isPlatformTypeSupported(FIDString type) {
  return plug_->GetEditorWindow() && (IsCanvasType(type) || IsX11Type(type)) ? kResultTrue : kResultFalse;
}

tresult IPlugVST3View::attached(void* parent, FIDString type) {
  EditorWindowLink* window = plug_->GetEditorWindow();
  const bool x11 = IsX11Type(type);
  if (!window || !(x11 || IsCanvasType(type)) || !parent) return kResultFalse;
  // The loop comes with a reference: every exit from here on either releases it or hands it to
  // runLoop_.
  IRunLoop* loop = QueryInterface<IRunLoop>(getFrame());
  if (!loop) return kResultFalse;
  // Read before opening, because it tells whether the editor is moving in from another view, which
  // decides whether the opened hook runs below.
  IPlugVST3View* previous = plug_->EditorView();
  const bool opened = x11 ? window->CreateX11Window(reinterpret_cast<uintptr_t>(parent))
                          : window->CreateEditorWindow(parent);
  if (!opened) {
    loop->release();
    return kResultFalse;
  }
  if (previous && previous != this) previous->LoseEditor();
  // A view attached a second time drops its earlier timer and loop reference before taking the new
  // loop.
  StopTimer();
  windowOpen_ = true;
  if (!previous) plug_->OnEditorOpened();
  plug_->ApplyDeferredHostChanges();
  runLoop_ = loop;
  runLoop_->registerTimer(static_cast<ITimerHandler*>(this), static_cast<uint64>(window->IdleInterval()));
  if (x11)
    eventHandlerRegistered_ =
        runLoop_->registerEventHandler(static_cast<IEventHandler*>(this), window->EventFd()) == kResultOk;
  window->Idle();  // the host's first look is the drawn editor
  return CPluginView::attached(parent, type);
}

tresult IPlugVST3View::removed() {
  CloseEditor();
  return CPluginView::removed();
}

void IPlugVST3View::onTimer() {
  if (!windowOpen_) return;
  EditorWindowLink* window = plug_->GetEditorWindow();
  if (!window) return;
  plug_->ApplyDeferredHostChanges();
  window->Idle();
  // Only X11 views register the descriptor; a negative descriptor means the X side has gone, so
  // the editor ends here.
  if (eventHandlerRegistered_ && window->EventFd() < 0) CloseEditor();
}

void IPlugVST3View::onFDIsSet(int) {
  if (!windowOpen_) return;
  EditorWindowLink* window = plug_->GetEditorWindow();
  if (!window) return;
  window->HandleEvents();
  if (window->EventFd() < 0) CloseEditor();
}

void IPlugVST3View::CloseEditor() {
  StopTimer();
  // StopTimer runs first so that a view which lost the editor still releases its loop.
  if (!windowOpen_) return;
  windowOpen_ = false;
  if (EditorWindowLink* window = plug_->GetEditorWindow()) {
    plug_->OnEditorClosed();
    window->DestroyEditorWindow();
  }
}

void IPlugVST3View::LoseEditor() {
  StopTimer();
  windowOpen_ = false;
}

void IPlugVST3View::StopTimer() {
  if (!runLoop_) return;
  IRunLoop* loop = runLoop_;
  // Cleared before unregistering, so a nested call to StopTimer during the unregister calls
  // returns early instead of releasing twice.
  runLoop_ = nullptr;
  loop->unregisterTimer(static_cast<ITimerHandler*>(this));
  if (std::exchange(eventHandlerRegistered_, false)) loop->unregisterEventHandler(static_cast<IEventHandler*>(this));
  loop->release();
}

tresult IPlugVST3View::getSize(ViewRect* size) {
  EditorWindowLink* window = plug_->GetEditorWindow();
  if (!window) return kResultFalse;
  if (!size) return kInvalidArgument;
  *size = ViewRect{0, 0, window->EditorWidth(), window->EditorHeight()};
  return kResultOk;
}

tresult IPlugVST3View::onSize(ViewRect* newSize) {
  // A null rectangle is accepted and changes nothing.
  if (!newSize) return kResultOk;
  rect_ = *newSize;
  if (EditorWindowLink* window = plug_->GetEditorWindow(); window && windowOpen_)
    window->ResizeWindow(newSize->getWidth(), newSize->getHeight());
  // Set only by SetResizePending, so the hook runs once for the first onSize after the plug-in's
  // own request.
  if (resizePending_) {
    resizePending_ = false;
    plug_->OnEditorResized();
  }
  return kResultOk;
}
