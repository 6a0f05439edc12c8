#pragma once
// A module with its panel on a headless editor, placed where the first product puts a module
// panel, its displays over the analyzer area.
#include "EqFixture.h"

#include "controls/Quill_IKnobControlText.h"

#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/plug/ZeroObject.h"
#include "resources/ModuleResources.h"

#include <string>

namespace eqtest {

constexpr PixelRect kDisplayArea{16, 56, 784, 300};
constexpr int kPanelX = 250, kPanelY = 321;

class EditorPlug : public StubHostPlug {
public:
  explicit EditorPlug(double rate = 44100.0) : StubHostPlug({.params = 100, .channelIO = "2-2"}) {
    StoreSampleRate(rate);
  }
  // Changes reach the module as the product's handler hands them on.
  void HandleParamChange(int index) override {
    if (module && index >= module->firstParam && index < module->endParam) module->HandleParamChange(index);
  }
  Quill_PlugModule* module = nullptr;
};

template <class T>
class EditorHost {
public:
  explicit EditorHost(PixelRect area = kDisplayArea, double rate = 44100.0) : plug(rate) {
    resources::InstallModuleResources();
    editor = new IGraphicsHeadless(&plug, 800, 600);
    plug.BindGraphics(editor);
    module = std::make_unique<T>();
    module->displayArea = area;
    module->Init({.plug = &plug, .graphics = editor, .hub = &hub, .firstParam = kFirst, .panelX = kPanelX,
                  .panelY = kPanelY, .textStyle = &TextClassic12});
    plug.module = module.get();
    module->ShowGui();
  }
  ~EditorHost() {
    plug.module = nullptr;
    module.reset();
  }
  // Sets a parameter as a host does, under the plug lock.
  void Set(int offset, double value) {
    ScopedLock lock(plug.PlugLock());
    module->Param(offset)->Set(value);
    plug.HandleParamChange(module->firstParam + offset);
  }

  EditorPlug plug;
  ZeroHub hub;
  IGraphicsHeadless* editor = nullptr;  // owned by the plug
  std::unique_ptr<T> module;
};

// The knob of a module's parameter on its panel, or nullptr.
inline Quill_IKnobControlText* FindKnob(Quill_PlugModule& m, int offset) {
  for (IControl* c : m.controls)
    if (c->paramIdx == m.firstParam + offset)
      if (auto* knob = dynamic_cast<Quill_IKnobControlText*>(c)) return knob;
  return nullptr;
}

// The text the knob of a module's parameter shows now; "(no knob)" when there is none.
inline std::string KnobText(Quill_PlugModule& m, int offset) {
  Quill_IKnobControlText* knob = FindKnob(m, offset);
  if (!knob) return "(no knob)";
  char text[Quill_IKnobControlText::kTextSize];
  knob->ValueText(text);
  return text;
}

} // namespace eqtest
