// Each saturation panel on a headless editor, fed for a moment, drawn to a PNG for a person to
// look at.
#include "modules/StripFixture.h"

#include "framework/graphics/GuiConstants.h"
#include "modules/saturation/SaturationModules.h"

#include <cmath>

namespace modulestest {
namespace {

// settings are module-relative offsets; file names the PNG and, without its dashes, the test.
struct PictureCase {
  const char* module;
  const char* file;
  std::vector<std::pair<int, double>> settings;
};

class SaturationPicture : public StripTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(SaturationPicture, PanelIsDrawnToAPicture) {
  const PictureCase& c = GetParam();
  editor->AddBackgroundPanel({255, 24, 24, 28});
  chain->text = TextClassic12;
  chain->SetDisplayArea({16, 56, 784, 300});
  const int key = Append(c.module);
  chain->SelectModule(chain->FindEntry(key));
  // Each value goes to the plug and to the editor's control. The module actions then run and the
  // texts refresh, so the panel shows the settings before it is fed.
  for (const auto& [offset, value] : c.settings) {
    plug.SetValue(Index(key, offset), value);
    editor->ApplyPlugValueToParam(Index(key, offset), value, false);
  }
  chain->RunModuleActions();
  chain->RefreshPanelTexts();
  // Left is a 0.9 sine, loud for 5000 of every 8000 samples and at 0.2 for the rest. Right is a
  // steady 0.5 sine.
  for (int i = 0; i < 30000; ++i) Run(0.9 * std::sin(0.02 * i) * (i % 8000 < 5000 ? 1.0 : 0.2), 0.5 * std::sin(0.031 * i));
  editor->DrawAll();
  // The picture goes into QUILL_TEST_OUTPUT_DIR, and the test stops if the write fails.
  ASSERT_TRUE(editor->WritePng(std::string(QUILL_TEST_OUTPUT_DIR) + "/" + c.file));
  EXPECT_TRUE(Module(key).PanelShown());
}

using G = Quill_PlugModule_Grit;
using S = Quill_PlugModule_SurgeGrit;
using P = Quill_PlugModule_Peakform;

INSTANTIATE_TEST_SUITE_P(
    Panels, SaturationPicture,
    ::testing::Values(PictureCase{"Grit", "grit-panel.png", {{G::kParamSaturation, 65.0}, {G::kParamType, 2}}},
                      PictureCase{"SurgeGrit", "surgegrit-panel.png",
                                  {{S::kStatic, 40.0}, {S::kDynamic, 120.0}, {S::kThreshold, -12.0}, {S::kType, 4},
                                   {S::kHighPass, 120.0}}},
                      PictureCase{"Peakform", "peakform-panel.png",
                                  {{P::kInitialClip, -4.0}, {P::kEndClip, -14.0}, {P::kShape, 80.0}}},
                      PictureCase{"Peakform", "peakform-locked-panel.png",
                                  {{P::kInitialClip, -6.0}, {P::kEndClip, -20.0}, {P::kLock, 1.0}}}),
    [](const ::testing::TestParamInfo<PictureCase>& info) {
      // Copies characters up to the first '.', dropping each '-', so every case needs a distinct
      // file stem to get a distinct test name.
      std::string name;  // "peakform-locked-panel.png" gives "peakformlockedpanel"
      for (const char* p = info.param.file; *p && *p != '.'; ++p)
        if (*p != '-') name += *p;
      return name;
    });

} // namespace
} // namespace modulestest
