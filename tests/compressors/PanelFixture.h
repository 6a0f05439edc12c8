#pragma once
// A compressor with its panel on a headless editor: the plug's "History" parameter (index 3)
// set, the panel at the main layout's place with a display area above it, shown.
#include "CompressorFixture.h"

#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/plug/ZeroObject.h"
#include "resources/ModuleResources.h"

namespace comptest {

constexpr PixelRect kDisplayArea{254, 60, 750, 296};
constexpr int kPanelX = 250, kPanelY = 321;

template <class Module>
class PanelTest : public ::testing::Test {
protected:
  PanelTest() {
    resources::InstallModuleResources();
    plug.ParameterAt(3)->SetupDouble({.name = "History", .defaultValue = 2.0, .min = 1.0, .max = 30.0});
    editor = new IGraphicsHeadless(&plug, 800, 600);
    plug.BindGraphics(editor);
    editor->AddBackgroundPanel({255, 24, 24, 28});
    controlsBefore = editor->ControlCount();
    m = std::make_unique<Module>();
    m->displayArea = kDisplayArea;
    m->Init({.plug = &plug, .graphics = editor, .hub = &hub, .firstParam = 20, .panelX = kPanelX, .panelY = kPanelY,
             .textStyle = &TextClassic12});
    m->SetHistory(2.0, 3);  // as the chain host hands on its setting, then the rate
    m->SetSampleRate(44100.0);
    Seed(*m, 11);
    m->LayoutPanel();
    m->PlaceHeaderButtons();
    m->ShowGui();
  }

  LonePlug plug;
  ZeroHub hub;
  IGraphicsHeadless* editor = nullptr;  // owned by the plug
  int controlsBefore = 0;
  std::unique_ptr<Module> m;
};

} // namespace comptest
