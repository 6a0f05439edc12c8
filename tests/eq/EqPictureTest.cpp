// Each panel with its plots shown, drawn by a headless editor to a PNG for a person to look at.
#include "EqEditorFixture.h"

namespace eqtest {
namespace {

// Builds a module on a headless editor, applies the settings, lays out and draws the panel, and
// writes it as a PNG into the test output directory; feed chooses whether noise runs through
// first.
template <class T>
void DrawPanel(const char* file, const std::vector<std::pair<int, double>>& settings, bool feed) {
  EditorHost<T> host;
  host.editor->AddBackgroundPanel({255, 24, 24, 28});
  // Each setting goes through the host path, under the plug lock and on to the module's change
  // handler.
  for (auto [offset, value] : settings) host.Set(offset, value);
  host.module->LayoutPanel();
  host.module->PlaceHeaderButtons();
  // Turns the meter view on so the plots are drawn along with the panel.
  host.module->SetMeterView(true);
  // 20000 noise samples give the plots a signal to show; only the Surge HLP case asks for this.
  if (feed)
    for (double x : Noise(20000, 0.9)) Step(*host.module, x, x);
  // The PNG is written only after a successful draw; ASSERT ends the helper on failure.
  ASSERT_TRUE(host.editor->DrawAll());
  const std::string path = std::string(QUILL_TEST_OUTPUT_DIR) + "/" + file;
  ASSERT_TRUE(host.editor->WritePng(path)) << path;
}

TEST(EqPicture, LucidEqPanel) {
  using EQ = Quill_PlugModule_LucidEQ;
  DrawPanel<EQ>("lucid-eq.png", {{EQ::kLowGain, 6}, {EQ::kLowMidGain, -4}, {EQ::kHighSteep, 1}, {EQ::kHighGain, 9}},
                false);
}

TEST(EqPicture, CobaltEqPanelWithItsCurves) {
  using CO = Quill_PlugModule_Co_EQ;
  DrawPanel<CO>("cobalt-eq.png",
                {{CO::kLowGain, 9}, {CO::kLowMidGain, -6}, {CO::kHighMidGain, 5}, {CO::kHighMidQ, 2}, {CO::kHighGain, -8},
                 {CO::kVibe, 70}},
                false);
}

TEST(EqPicture, LucidHlpPanel) {
  using HLP = Quill_PlugModule_LucidHLP;
  DrawPanel<HLP>("lucid-hlp.png", {{HLP::kLowFreq, 120}, {HLP::kHighFreq, 9000}}, false);
}

TEST(EqPicture, SurgeHlpPanelWithItsPlotsAndBandPoints) {
  using HLP = Quill_PlugModule_SurgeHLP;
  DrawPanel<HLP>("surge-hlp.png",
                 {{HLP::kLowFreq, 180}, {HLP::kLowAmount, -70}, {HLP::kHighFreq, 5000}, {HLP::kHighAmount, 60},
                  {HLP::kThreshold, -30}},
                 true);
}

} // namespace
} // namespace eqtest
