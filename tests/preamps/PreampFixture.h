#pragma once
// Preamp modules set up on their own: a plug with the first product's 500 parameters, a headless
// editor with the interface images, modules made by name with their block at index 9.
#include "framework/graphics/IGraphicsHeadless.h"
#include "graphics/StubHostPlug.h"
#include "modules/core/ModuleFactory.h"
#include "modules/preamps/PreampModules.h"
#include "resources/ModuleResources.h"

#include <gtest/gtest.h>

#include <memory>

namespace preampstest {

inline constexpr const char* kMemberNames[] = {"Heron Pre", "Ember Pre", "KilnPre",  "Plover Pre",
                                               "Tern Pre",  "Finch Pre", "Lark Pre"};
constexpr int kFirst = 9;
constexpr PixelRect kPanel{250, 321, 754, 510};

// Hands each parameter change to the module whose block holds it, as a chain host does.
class PreampPlug : public StubHostPlug {
public:
  PreampPlug() : StubHostPlug({.params = 500, .channelIO = "2-2", .effectName = "PreampTest"}) {}
  void HandleParamChange(int index) override {
    for (Quill_PlugModule* m : modules)
      if (index >= m->firstParam && index < m->endParam) m->HandleParamChange(index);
  }
  std::vector<Quill_PlugModule*> modules;
};

struct ImagesInstalled {
  ImagesInstalled() { resources::InstallModuleResources(); }
};

class PreampTest : private ImagesInstalled, public ::testing::Test {
public:
  PreampTest() {
    editor = new IGraphicsHeadless(&plug, 800, 600);
    plug.BindGraphics(editor);
  }

  // A module of that name with a block of its own (20 parameters apart from index 9 on) and its
  // panel at the panel origin (none without graphics).
  Quill_PlugModule& Make(const char* name, bool withGraphics = true) {
    const int first = kFirst + 20 * static_cast<int>(modules.size());
    modules.emplace_back(CreateModule(name));
    Quill_PlugModule& m = *modules.back();
    plug.modules.push_back(&m);
    m.Init({.plug = &plug, .graphics = withGraphics ? editor : nullptr, .hub = &hub, .firstParam = first,
            .panelX = kPanel.left, .panelY = kPanel.top});
    return m;
  }
  static PreampCore& Core(Quill_PlugModule& m);
  // Sets a parameter of the block as the host does: value, then the module's handler.
  static void Set(Quill_PlugModule& m, int offset, double value) {
    m.Param(offset)->Set(value);
    m.HandleParamChange(m.firstParam + offset);
  }
  static std::pair<double, double> Run(Quill_PlugModule& m, double l, double r) {
    double outL = 0.0, outR = 0.0;
    m.ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
    return {outL, outR};
  }

  PreampPlug plug;
  ZeroHub hub;
  IGraphicsHeadless* editor = nullptr;  // owned by the plug
  std::vector<std::unique_ptr<Quill_PlugModule>> modules;
};

// The core of any member, through its class.
inline PreampCore& PreampTest::Core(Quill_PlugModule& m) {
  switch (m.identity.cls) {
    case ModuleClass::HERON: return static_cast<Quill_PlugModule_HERON&>(m).core;
    case ModuleClass::EMBER: return static_cast<Quill_PlugModule_EMBER&>(m).core;
    case ModuleClass::Kiln: return static_cast<Quill_PlugModule_Kiln&>(m).core;
    case ModuleClass::PLOVER: return static_cast<Quill_PlugModule_PLOVER&>(m).core;
    case ModuleClass::TERN: return static_cast<Quill_PlugModule_TERN&>(m).core;
    case ModuleClass::FINCH: return static_cast<Quill_PlugModule_FINCH&>(m).core;
    default: return static_cast<Quill_PlugModule_LARK&>(m).core;
  }
}

} // namespace preampstest
