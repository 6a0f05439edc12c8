#include "bindings/vst3/IPlugVST3View.h"

#include <cstring>

#include "bindings/vst3/IPlugVST3.h"

using namespace vst3;

IPlugVST3View::IPlugVST3View(IPlugVST3* plug) : plug_(plug) { plug_->addRef(); }

IPlugVST3View::~IPlugVST3View() {
  plug_->RemoveView(this);
  plug_->release();
}

tresult IPlugVST3View::isPlatformTypeSupported(FIDString type) {
  return plug_->GetEditorWindow() && type && std::strcmp(type, kNativePlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult IPlugVST3View::attached(void* parent, FIDString type) {
  EditorWindowLink* window = plug_->GetEditorWindow();
  if (!window || !type || std::strcmp(type, kNativePlatformType) != 0) return kResultFalse;
  if (!window->CreateEditorWindow(parent)) return kResultFalse;
  windowOpen_ = true;
  plug_->OnEditorOpened();
  return CPluginView::attached(parent, type);
}

tresult IPlugVST3View::removed() {
  EditorWindowLink* window = plug_->GetEditorWindow();
  if (window && windowOpen_) {
    plug_->OnEditorClosed();
    window->DestroyEditorWindow();
  }
  windowOpen_ = false;
  return CPluginView::removed();
}

tresult IPlugVST3View::getSize(ViewRect* size) {
  EditorWindowLink* window = plug_->GetEditorWindow();
  if (!window) return kResultFalse;
  if (!size) return kInvalidArgument;
  *size = ViewRect{0, 0, window->EditorWidth(), window->EditorHeight()};
  return kResultOk;
}

tresult IPlugVST3View::onSize(ViewRect* newSize) {
  if (!newSize) return kResultOk;
  rect_ = *newSize;
  if (resizePending_) {
    resizePending_ = false;
    plug_->OnEditorResized();
  }
  return kResultOk;
}
