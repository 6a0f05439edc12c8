#pragma once
#include "sdk/vst3/FObject.h"
#include "sdk/vst3/IPlugView.h"

namespace vst3 {

// Editor view base: keeps the view rectangle, the parent window and the host's frame.
class CPluginView : public FObject, public IPlugView {
public:
  explicit CPluginView(const ViewRect* rect = nullptr) {
    if (rect) rect_ = *rect;
  }

  // FUnknown and IPlugView.
  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  tresult isPlatformTypeSupported(FIDString) override { return kNotImplemented; }
  // Keeps the parent window.
  tresult attached(void* parent, FIDString) override {
    systemWindow_ = parent;
    return kResultOk;
  }
  tresult removed() override {
    systemWindow_ = nullptr;
    return kResultOk;
  }
  tresult onWheel(float) override { return kResultFalse; }
  tresult onKeyDown(char16, int16, int16) override { return kResultFalse; }
  tresult onKeyUp(char16, int16, int16) override { return kResultFalse; }
  // kInvalidArgument for a null rectangle.
  tresult getSize(ViewRect* size) override;
  tresult onSize(ViewRect* newSize) override;
  tresult onFocus(TBool) override { return kResultFalse; }
  // Keeps the frame without a reference (the host owns it and outlives the attachment).
  tresult setFrame(IPlugFrame* frame) override {
    plugFrame_ = frame;
    return kResultTrue;
  }
  tresult canResize() override { return kResultFalse; }
  tresult checkSizeConstraint(ViewRect*) override { return kResultFalse; }

  const ViewRect& getRect() const { return rect_; }
  void setRect(const ViewRect& rect) { rect_ = rect; }
  void* getSystemWindow() const { return systemWindow_; }
  IPlugFrame* getFrame() const { return plugFrame_; }

  const char* isA() const override { return "CPluginView"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override {
    return NameIn(name, "CPluginView", askBaseClass, {"FObject"});
  }

protected:
  ViewRect rect_{};
  void* systemWindow_ = nullptr;
  IPlugFrame* plugFrame_ = nullptr;
};

} // namespace vst3
