#pragma once
// A plug laid out as the single-module strip's: 109 parameters, the module's block from 9, a
// headless editor of 595 x 518 and the selector on it.
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/graphics/ITextControl.h"
#include "graphics/StubHostPlug.h"
#include "products/ostra/Quill_OstraSelector.h"

#include <gtest/gtest.h>

#include <string>

namespace ostratest {

class SelectorPlug : public StubHostPlug {
public:
  SelectorPlug() : StubHostPlug({.params = 109, .channelIO = "1-1 2-2", .effectName = "OstraTest"}) {}
  void HandleParamChange(int index) override {
    if (selector && index >= 9 && index < selector->Module()->endParam) selector->Module()->HandleParamChange(index);
  }
  void ReportPresetChange() override { ++presetChanges; }
  // As a host sets it: value, then the handler.
  void SetValue(int index, double value) {
    ScopedLock lock(PlugLock());
    ParameterAt(index)->Set(value);
    HandleParamChange(index);
  }
  Quill_OstraSelector* selector = nullptr;
  int presetChanges = 0;
};

constexpr PixelRect kClick{507, 299, 540, 312};
constexpr PixelRect kModuleArea{44, 321, 548, 510};

class SelectorTest : public ::testing::Test {
protected:
  explicit SelectorTest(const char* initialModule = nullptr) {
    plug.BindGraphics(editor);
    plug.selector = new Quill_OstraSelector({.plug = &plug,
                                             .clickArea = kClick,
                                             .moduleArea = kModuleArea,
                                             .initialModule = initialModule,
                                             .hub = &hub});
    editor->AddControl(plug.selector);
  }
  ~SelectorTest() override { plug.selector = nullptr; }
  Quill_OstraSelector& Selector() { return *plug.selector; }
  Quill_PlugModule& Module() { return *plug.selector->Module(); }
  std::string Label() { return Selector().Label()->label.Get(); }

  ZeroHub hub;  // outlives the plug and the modules that joined it
  SelectorPlug plug;
  IGraphicsHeadless* editor = new IGraphicsHeadless(&plug, 595, 518);
};

} // namespace ostratest
