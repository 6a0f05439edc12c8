#pragma once
#include "sdk/vst3/CPluginView.h"

class IPlugVST3;

// The editor view a host gets from createView("editor"): opens the plug-in's editor window
// inside the host's window and reports its size. Holds a reference to the plug-in.
class IPlugVST3View : public vst3::CPluginView {
public:
  explicit IPlugVST3View(IPlugVST3* plug);
  // Leaves the plug-in's view list and releases the plug-in.
  ~IPlugVST3View() override;

  // kResultTrue only with an editor and the platform's own window type.
  vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
  // Opens the editor window in the parent, then the editor-opened hook; kResultFalse without
  // an editor, for another window type or when the window cannot open.
  vst3::tresult attached(void* parent, vst3::FIDString type) override;
  // The editor-closed hook, then the window closes; kResultOk.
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

  // The plug-in asked the frame for a new size; the next onSize completes it.
  void SetResizePending() { resizePending_ = true; }
  bool IsAttached() const { return windowOpen_; }

  const char* isA() const override { return "IPlugVST3View"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override {
    return NameIn(name, "IPlugVST3View", askBaseClass, {"CPluginView", "FObject"});
  }

private:
  IPlugVST3* plug_;
  bool resizePending_ = false;
  bool windowOpen_ = false;
};

// The window type the editor opens in on this platform.
#ifdef _WIN32
inline constexpr const char* kNativePlatformType = vst3::kPlatformTypeHWND;
#else
inline constexpr const char* kNativePlatformType = vst3::kPlatformTypeX11EmbedWindowID;
#endif
