#pragma once
// Two fixtures: a stub plug laid out as the single-module strip's with the selector on its
// editor, and a whole Ostra instance as a host holds it.
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/graphics/ITextControl.h"
#include "framework/plug/ByteBuffer.h"
#include "graphics/StubHostPlug.h"
#include "products/ostra/Ostra.h"
#include "products/ostra/Quill_OstraSelector.h"
#include "tests/support/HostedPlugTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ostratest {

// A plug laid out as the single-module strip's: 109 parameters, the module's block from 9, a
// headless editor of 595 x 518 and the selector on it.
class SelectorPlug : public StubHostPlug {
public:
  SelectorPlug() : StubHostPlug({.params = 109, .channelIO = "1-1 2-2", .effectName = "OstraTest"}) {}
  void HandleParamChange(int index) override {
    if (selector && index >= 9 && index < selector->Module()->endParam) selector->Module()->HandleParamChange(index);
  }
  void ReportPresetChange() override { ++presetChanges; }
  void RunDeferredWork(DeferredKind kind) override { valuesTold += kind == DeferredKind::Values; }
  // As a host sets it: value, then the handler.
  void SetValue(int index, double value) {
    ScopedLock lock(PlugLock());
    ParameterAt(index)->Set(value);
    HandleParamChange(index);
  }
  Quill_OstraSelector* selector = nullptr;
  int presetChanges = 0;
  int valuesTold = 0;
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


using quilltest::Buffer;
using quilltest::Bytes;
using quilltest::SettingsRoot;

inline std::filesystem::path SettingsFile() { return SettingsRoot() / "Quill-Audio" / "Ostra_CONFIG.xml"; }

// An Ostra instance as a host holds it (the shared hosted-instance fixture), with its own helpers.
class OstraTest : public quilltest::HostedPlugTest<Ostra> {
public:
  std::vector<double> Values() {
    std::vector<double> v;
    for (int i = 0; i < plug->NParams(); ++i) v.push_back(plug->ParameterAt(i)->Value());
    return v;
  }
  // A momentary button of the editor: 1 on press, 0 on release.
  void Press(int index) {
    Edit(index, 1.0);
    Edit(index, 0.0);
  }
  void Swap(const char* name) {
    ScopedLock paint(plug->Editor()->Lock());
    plug->Selector()->SetModuleByName(name);
  }
};

} // namespace ostratest
