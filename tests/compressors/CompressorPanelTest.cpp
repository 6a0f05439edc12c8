// The two compressors' panels: placement, option group, display links, the picture a person
// looks at, and meters fed from an audio thread while the editor draws.
#include "PanelFixture.h"

#include "controls/ControlSupport.h"
#include "controls/ModuleOptionGroup.h"
#include "controls/Quill_IKnobControlText.h"
#include "controls/rHx2.h"
#include "framework/plug/IPlugBase.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace comptest {
namespace {

using Lumina = Quill_PlugModule_Lumina;
using Voltra = Quill_PlugModule_Voltra;

// Per class: a control bound to a parameter with its rectangle's top-left, the needle's place,
// the option captions and the picture's name.
template <class Module>
struct Panel;
template <>
struct Panel<Lumina> {
  static constexpr int kKnob = Lumina::kGain;
  static constexpr PixelPoint kKnobAt{126, 23};
  static constexpr PixelPoint kNeedleAt{230, 12};
  static std::vector<std::string> Captions() { return {"Opto Mod Age", "Analog Modeling"}; }
  static constexpr const char* kPicture = "lumina-panel.png";
  // Reduction at 70 gives the compression the picture test's depth check asks for.
  static void Squeeze(Lumina& m) { SetParam(m, Lumina::kReduction, 70.0); }
};
template <>
struct Panel<Voltra> {
  static constexpr int kKnob = Voltra::kOutGain;
  static constexpr PixelPoint kKnobAt{399, 8};
  static constexpr PixelPoint kNeedleAt{247, 10};
  static std::vector<std::string> Captions() { return {"Analog Modeling", "Program-Dependent Ratio"}; }
  static constexpr const char* kPicture = "voltra-panel.png";
  static void Squeeze(Voltra& m) { SetParam(m, Voltra::kInGain, 6.0); }
};

using Modules = ::testing::Types<Lumina, Voltra>;
TYPED_TEST_SUITE(PanelTest, Modules);

// First control bound to the parameter, or null when none is.
IControl* BoundControl(IGraphics& g, int param) {
  for (int i = 0; i < g.ControlCount(); ++i)
    if (g.GetControl(i)->paramIdx == param) return g.GetControl(i);
  return nullptr;
}

TYPED_TEST(PanelTest, LayoutPutsEveryControlAtItsOffsetFromANewOrigin) {
  using P = Panel<TypeParam>;
  auto& m = *this->m;
  // A new origin: every control must move with it by its fixed offset.
  m.panelX = 20;
  m.panelY = 64;
  m.displayArea = {30, 20, 300, 60};
  m.LayoutPanel();
  // The knob is found by its absolute parameter index, the module's first parameter plus its own
  // offset.
  auto* knob = dynamic_cast<Quill_IKnobControlText*>(BoundControl(*this->editor, m.firstParam + P::kKnob));
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->knobRect.left, 20 + P::kKnobAt.x);
  EXPECT_EQ(knob->knobRect.top, 64 + P::kKnobAt.y);
  EXPECT_EQ(m.needle->drawRect.left, 20 + P::kNeedleAt.x);
  EXPECT_EQ(m.needle->drawRect.top, 64 + P::kNeedleAt.y);
  EXPECT_EQ(m.controls.front()->drawRect.left, 20);  // the background
  EXPECT_EQ(m.history->drawRect.left, 30);
  EXPECT_EQ(m.history->drawRect.right, 300);
  // The history spans the display area's edges inclusively: 300 - 30 + 1 = 271 columns.
  EXPECT_EQ(m.history->columns, 271);
  // A display area narrower than 2 pixels hides the history; an empty one keeps it hidden
  // whatever the meter view says.
  m.displayArea = {30, 20, 31, 60};
  m.LayoutPanel();
  EXPECT_TRUE(m.history->hidden);
  m.displayArea = {30, 20, 30, 60};
  m.SetMeterView(false);
  EXPECT_TRUE(m.history->hidden);
}

TYPED_TEST(PanelTest, OptionsSitInTheCaptionedGroupAndLeaveWithTheModule) {
  auto& m = *this->m;
  ASSERT_NE(m.optionGroup, nullptr);
  std::vector<std::string> captions;
  for (const CaptionedEntry& e : m.optionGroup->entries) captions.push_back(e.caption);
  EXPECT_EQ(captions, Panel<TypeParam>::Captions());
  // HideGui hides every captioned option along with the rest of the panel.
  m.HideGui();
  for (const CaptionedEntry& e : m.optionGroup->entries) EXPECT_TRUE(e.control->hidden);
  // Destroying the module takes all its controls off the editor, back to the count taken before it
  // was made.
  this->m.reset();
  EXPECT_EQ(this->editor->ControlCount(), this->controlsBefore);
}

TYPED_TEST(PanelTest, DisplayLinksReachTheHistory) {
  auto& m = *this->m;
  m.SetDbScale(-60.0);
  EXPECT_EQ(m.dbScale, -60.0);
  EXPECT_EQ(m.history->refDb, -60.0);
  // -60 dB gives 10^(-60/20) = 0.001 as the reference gain.
  EXPECT_NEAR(m.history->refGain, 0.001, 1e-12);
  m.SetDbScale(-300.0);
  // At -300 dB the reference gain is exactly zero, not 1e-15.
  EXPECT_EQ(m.history->refGain, 0.0);
  // The parameter index reaches the history; the 4.0 is not checked here.
  m.SetHistory(4.0, 7);
  EXPECT_EQ(m.historyParam, 7);
  EXPECT_EQ(m.history->historyParamIdx, 7);
  // The meter view hides the history; leaving it shows the history again.
  m.SetMeterView(true);
  EXPECT_TRUE(m.history->hidden);
  m.SetMeterView(false);
  EXPECT_FALSE(m.history->hidden);
}

// Muted, the needle envelope decays and the history takes zeros.
TYPED_TEST(PanelTest, MutedPanelLetsTheNeedleDecay) {
  auto& m = *this->m;
  // The needle follows the output level here, so it lights on a 0.8 tone.
  SetParam(m, TypeParam::kVuMode, colourcomp::kVuOutput);
  // A tenth of a second at 44.1 kHz.
  for (int i = 0; i < 4410; ++i) Step(m, Tone(i, 0.8).first, Tone(i, 0.8).second);
  const double lit = m.vuEnvelope.Level();
  ASSERT_GT(lit, 0.1);
  m.SetState(ModuleState::Muted);
  // A second of constant input while muted; the needle must fall below half its lit level.
  for (int i = 0; i < 44100; ++i) Step(m, 0.5, 0.5);
  EXPECT_LT(m.vuEnvelope.Level(), lit * 0.5);
}

// Some compression, then the editor draws the whole panel: look at the PNG.
TYPED_TEST(PanelTest, PanelIsDrawnToAPicture) {
  auto& m = *this->m;
  Panel<TypeParam>::Squeeze(m);
  double deepest = 0.0;
  for (int i = 0; i < 88200; ++i) {
    // Loud for 15000 of every 22050 samples, quiet for the rest.
    const double a = i % 22050 < 15000 ? 0.9 : 0.05;  // bursts, so the history moves
    Step(m, Tone(i, a).first, Tone(i, a).second);
    deepest = std::max(deepest, m.grEnvelope.Level());
  }
  // The reduction meter must have passed 0.3 for the picture to show compression.
  ASSERT_GT(deepest, 0.3);
  ASSERT_TRUE(this->editor->DrawAll());
  // The picture goes to the test output folder for a person to inspect.
  const std::string path = std::string(QUILL_TEST_OUTPUT_DIR) + "/" + Panel<TypeParam>::kPicture;
  ASSERT_TRUE(this->editor->WritePng(path));
}

TYPED_TEST(PanelTest, RaceMetersFedWhileTheEditorDraws) {
  auto& m = *this->m;
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  // The audio thread runs 64-sample blocks under the plug lock while the main thread draws without
  // it.
  std::thread audio([&] {
    int n = 0;
    // It keeps going until told to stop and has run at least 20 blocks, so the check below holds
    // even if the drawing finishes first.
    while (!stop.load() || blocks.load() < 20) {
      {
        ScopedLock lock(this->plug.PlugLock());
        for (int i = 0; i < 64; ++i, ++n) Step(m, Tone(n, 0.9).first, Tone(n, 0.9).second);
      }
      blocks.fetch_add(1);
    }
  });
  for (int round = 0; round < 60; ++round) {
    this->editor->DrawAll();
    {
      ScopedLock lock(this->plug.PlugLock());
      // The needle source cycles through 0, 1 and 2 and the meter view flips, under the same lock
      // the audio thread takes.
      SetParam(m, TypeParam::kVuMode, round % 3);
      m.SetMeterView(round % 2 == 0);
    }
  }
  stop.store(true);
  audio.join();
  EXPECT_GE(blocks.load(), 20);
}

} // namespace
} // namespace comptest
