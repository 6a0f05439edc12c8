// The family's panels in a chain host on a headless editor: display links, meters at rest,
// the ratio text, pictures for a person to look at, and blocks while the editor draws.
#include "DynamicsFixture.h"
#include "modules/ChainFixture.h"

#include "controls/HLineControl.h"
#include "controls/IMeter.h"
#include "controls/Quill_IKnobNoText.h"
#include "controls/rHx2.h"
#include "modules/dynamics/DynamicsPanel.h"
#include "resources/ModuleResources.h"
#include "tests/support/AllocationCount.h"

#include <atomic>
#include <string>
#include <thread>

namespace dynamicstest {
namespace {

struct Images {
  // Images is listed before ChainHostTest among PanelTest's bases, so the resources are installed
  // before the chain host is built.
  Images() { resources::InstallModuleResources(); }
};

constexpr PixelRect kDisplayArea{16, 56, 784, 300};

class PanelTest : private Images, public modulestest::ChainHostTest<modulestest::Editor> {
protected:
  // Every module added later is laid out in kDisplayArea.
  PanelTest() : ChainHostTest(modulestest::kStrip) { chain->SetDisplayArea(kDisplayArea); }
  template <class M>
  M& Add() {
    // Drops the module by name 10 px inside the strip's right edge. It then selects the new entry
    // and records its key, so keys[i] is the i-th module added.
    const int key = DropAt(modulestest::kStrip.right - 10, 553, IdentityOf(M::kClass).name);
    EXPECT_GE(key, 0);
    chain->SelectModule(chain->FindEntry(key));
    keys.push_back(key);
    return static_cast<M&>(Module(key));
  }
  // n samples of a tone at the level through the chain.
  void Tone(double amplitude, int n) {
    for (int i = 0; i < n; ++i, ++phase) {
      // Advances 0.05 radians per sample. phase carries over between calls, so consecutive tones
      // join without a jump.
      const double x = amplitude * std::sin(phase * 0.05);
      Run(x, x);
    }
  }
  // Goes through the plug's absolute parameter index, as a host change would, rather than touching
  // the module directly.
  void SetOwn(Quill_PlugModule& m, int offset, double value) { plug.SetValue(m.firstParam + offset, value); }

  std::vector<int> keys;
  long phase = 0;
};

TEST_F(PanelTest, DbScaleReachesLinesAndHistoriesButNotTheCompressorBar) {
  auto& gate = Add<Quill_PlugModule_LucidGate>();
  // A -60 dB scale gives refGain 0.001. The scale is set again after each Add, once each new
  // module is selected.
  chain->SetDbScale(-60.0);
  EXPECT_NEAR(gate.panel.line->refGain, 0.001, 1e-15);
  auto& vexo = Add<Quill_PlugModule_Vexo>();
  chain->SetDbScale(-60.0);
  EXPECT_NEAR(vexo.thresholdLine->refGain, 0.001, 1e-15);
  EXPECT_NEAR(vexo.history->refGain, 0.001, 1e-15);
  auto& vexa = Add<Quill_PlugModule_Vexa>();
  chain->SetDbScale(-60.0);
  EXPECT_NEAR(vexa.thresholdLine->refGain, 0.001, 1e-15);
  EXPECT_NEAR(vexa.history->refGain, 0.001, 1e-15);
  // -300 dB gives exactly 0, not 10^-15.
  chain->SetDbScale(-300.0);
  EXPECT_EQ(vexa.thresholdLine->refGain, 0.0);
  EXPECT_EQ(vexa.history->refGain, 0.0);
  auto& comp = Add<Quill_PlugModule_LucidCompressor>();
  chain->SetDbScale(-60.0);
  EXPECT_NEAR(comp.panel.line->refGain, 0.001, 1e-15);
  // The compressor's bar keeps its own -20 dB reference (gain 0.1) and its lower range end
  // whatever the chain's scale.
  EXPECT_EQ(comp.panel.bar->refDb, -20.0);
  EXPECT_NEAR(comp.panel.bar->refGain, 0.1, 1e-15);
  EXPECT_EQ(comp.panel.bar->rangeLo, comp.panel.bar->refGain);
}

TEST_F(PanelTest, MeterViewHidesLinesAndHistoriesOnly) {
  auto& gate = Add<Quill_PlugModule_LucidGate>();
  auto& comp = Add<Quill_PlugModule_LucidCompressor>();
  auto& vexo = Add<Quill_PlugModule_Vexo>();
  auto& vexa = Add<Quill_PlugModule_Vexa>();
  struct Shown {
    Quill_PlugModule* module;
    std::vector<IControl*> displays, meters;
  } cases[] = {
      {&gate, {gate.panel.line}, {gate.panel.bar}},
      {&comp, {comp.panel.line}, {comp.panel.bar}},
      {&vexo, {vexo.thresholdLine, vexo.history}, {vexo.inputMeter, vexo.grMeter}},
      {&vexa, {vexa.thresholdLine, vexa.history}, {vexa.inputMeter, vexa.grMeter}},
  };
  for (const Shown& c : cases) {
    // The cases follow the order of the Add calls, so &c - cases is the index of that module's
    // key.
    chain->SelectModule(chain->FindEntry(keys[&c - cases]));
    for (bool flag : {true, false}) {
      chain->SetMeterView(flag);
      // The meter view hides only the lines and histories. Meters stay visible whichever way the
      // flag is set.
      for (IControl* d : c.displays) EXPECT_EQ(d->hidden, flag) << c.module->Name();
      for (IControl* m : c.meters) EXPECT_FALSE(m->hidden) << c.module->Name();
    }
  }
}

TEST_F(PanelTest, DisplaysTakeTheWholeAreaOrHide) {
  auto& vexa = Add<Quill_PlugModule_Vexa>();
  vexa.LayoutPanel();
  EXPECT_EQ(vexa.history->drawRect.left, kDisplayArea.left);
  EXPECT_EQ(vexa.history->drawRect.right, kDisplayArea.right);
  EXPECT_EQ(vexa.thresholdLine->drawRect.bottom, kDisplayArea.bottom);
  // A display area one pixel wide is too narrow, so both displays hide instead of squeezing.
  vexa.displayArea = {16, 56, 17, 300};
  vexa.LayoutPanel();
  EXPECT_TRUE(vexa.history->hidden);
  EXPECT_TRUE(vexa.thresholdLine->hidden);
}

TEST_F(PanelTest, MutedMetersReadZero) {
  auto& comp = Add<Quill_PlugModule_LucidCompressor>();
  SetOwn(comp, Quill_PlugModule_LucidCompressor::kThreshold, -30.0);
  SetOwn(comp, Quill_PlugModule_LucidCompressor::kRatio, 8.0);
  auto& vexa = Add<Quill_PlugModule_Vexa>();
  SetOwn(vexa, Quill_PlugModule_Vexa::kThreshold, -30.0);
  SetOwn(vexa, Quill_PlugModule_Vexa::kRatio, 8.0);
  auto& vexo = Add<Quill_PlugModule_Vexo>();
  struct Meters {
    Quill_PlugModule* module;
    int key;
    std::vector<IControl*> meters;
  } cases[] = {
      {&comp, keys[0], {comp.panel.bar}},
      {&vexa, keys[1], {vexa.inputMeter, vexa.grMeter}},
      {&vexo, keys[2], {vexo.inputMeter, vexo.grMeter}},
  };
  for (const Meters& c : cases) {
    chain->SelectModule(chain->FindEntry(c.key));
    // a loud tone, then a quiet one for the expander to reduce
    Tone(0.9, 4800);
    Tone(0.01, 4800);
    editor->DrawAll();
    for (IControl* m : c.meters) EXPECT_GT(m->value, 0.0) << c.module->Name();
    // One sample and one redraw after muting must zero every meter. The second toggle unmutes the
    // module before the next case.
    chain->ToggleMute(c.key);
    Tone(0.9, 1);
    editor->DrawAll();
    for (IControl* m : c.meters) EXPECT_EQ(m->value, 0.0) << c.module->Name();
    chain->ToggleMute(c.key);
  }
}

TEST_F(PanelTest, VexoRatioKnobShowsTheRatio) {
  auto& vexo = Add<Quill_PlugModule_Vexo>();
  // 29.9 shows as 29, truncated. 34 shows 58, by RatioMapping's rule above 30. Both 39.9 and 40
  // show inf.
  const std::pair<double, const char*> cases[] = {{8, "8:1"}, {29.9, "29:1"}, {34, "58:1"}, {39.9, "inf:1"}, {40, "inf:1"}};
  for (const auto& [value, text] : cases) {
    {
      // The count covers only the parameter change, because its handler may run inside an audio
      // block.
      AllocationCount count;  // the handler may run inside a block
      SetOwn(vexo, Quill_PlugModule_Vexo::kRatio, value);
      EXPECT_EQ(count.Value(), 0);
    }
    char shown[Quill_IKnobControlText::kTextSize];
    vexo.ratioKnob->ValueText(shown);
    EXPECT_STREQ(shown, text) << value;
  }
}

// As a new user tries it: a click steps Vexo's mode, the wheel turns its ratio knob, a click
// switches Vexa's auto gain on, a drag on the threshold line moves the gate's threshold.
TEST_F(PanelTest, PanelControlsDriveTheirModules) {
  MouseKeys left{.left = true}, none;
  auto click = [&](int x, int y) {
    editor->DispatchMousePress(x, y, left);
    editor->DispatchMouseRelease(x, y, left);
  };
  auto& vexo = Add<Quill_PlugModule_Vexo>();
  const int x = vexo.panelX, y = vexo.panelY;
  // Coordinates are offsets from the panel's origin. This click steps the mode from 0 to 1, whose
  // -6 dB offset and 3 dB knee match ModeTable.
  click(x + 438, y + 146);
  EXPECT_EQ(vexo.mode, 1);
  EXPECT_EQ(vexo.detectors[0].openOffsetDb, -6.0);
  EXPECT_EQ(vexo.detectors[1].kneeDb, 3.0);
  // Five wheel notches over the ratio knob push the ratio past 10. The knob's text must show its
  // integer part followed by ":1".
  editor->DispatchWheel(x + 210, y + 122, none, 5);
  EXPECT_GT(vexo.ratio, 10.0);
  char shown[Quill_IKnobControlText::kTextSize];
  vexo.ratioKnob->ValueText(shown);
  EXPECT_EQ(std::string(shown), std::to_string(static_cast<int>(vexo.ratio)) + ":1");

  auto& vexa = Add<Quill_PlugModule_Vexa>();
  SetOwn(vexa, Quill_PlugModule_Vexa::kThreshold, -20.0);
  SetOwn(vexa, Quill_PlugModule_Vexa::kRatio, 4.0);
  click(vexa.panelX + 374, vexa.panelY + 141);
  EXPECT_TRUE(vexa.autoGainOn);
  EXPECT_NEAR(vexa.autoGain, 3.975753, 1e-6);

  auto& gate = Add<Quill_PlugModule_LucidGate>();
  const double before = gate.thresholdGain;
  // from records the line's y before the first draw and appears only in the failure message.
  const int lineX = 400, from = gate.panel.line->drawnY[0];
  editor->DrawAll();
  editor->DispatchMousePress(lineX, gate.panel.line->drawnY[0], left);
  editor->DispatchMouseDrag(lineX, gate.panel.line->drawnY[0] - 40, left);
  editor->DispatchMouseRelease(lineX, gate.panel.line->drawnY[0] - 40, left);
  EXPECT_GT(gate.thresholdGain, before) << from;
}

// Each panel after a few seconds of a pumping tone, drawn to a PNG: the gates end in a long
// quiet tail, the compressors (ratio 4) in a loud passage.
TEST_F(PanelTest, PanelsAreDrawnToPictures) {
  editor->AddBackgroundPanel({255, 24, 24, 28});
  const struct {
    const char* name;
    int ratioOffset;  // -1: a gate
  } panels[] = {{"Lucid Gate", -1}, {"Vexo", -1}, {"Lucid Comp", 13}, {"Vexa", 11}};
  for (const auto& [name, ratioOffset] : panels) {
    const int key = DropAt(modulestest::kStrip.right - 10, 553, name);
    ASSERT_GE(key, 0);
    Quill_PlugModule& m = Module(key);
    chain->SelectModule(chain->FindEntry(key));
    chain->SetDbScale(-48.0);
    chain->SetHistory(2.0, -1);
    plug.SetValue(m.firstParam + 10, -24.0);  // every threshold is offset 10
    if (ratioOffset >= 0) plug.SetValue(m.firstParam + ratioOffset, 4.0);
    // Eight 6000-sample bursts alternate 0.8 and 0.01, ending on a quiet one. The gates then get
    // 30000 more quiet samples; the compressors get 3000 loud ones.
    for (int burst = 0; burst < 8; ++burst) Tone(burst % 2 ? 0.01 : 0.8, 6000);
    if (ratioOffset >= 0) Tone(0.8, 3000);
    else Tone(0.01, 30000);
    editor->DrawAll();
    std::string file = std::string(QUILL_TEST_OUTPUT_DIR) + "/panel-" + name + ".png";
    // Spaces become dashes, so "Lucid Gate" is written as panel-Lucid-Gate.png.
    for (char& ch : file)
      if (ch == ' ') ch = '-';
    ASSERT_TRUE(editor->WritePng(file)) << file;
    EXPECT_TRUE(m.PanelShown());
    chain->DeleteModule(key);
  }
}

TEST_F(PanelTest, RaceBlocksRunWithThePanelShownWhileTheEditorDraws) {
  for (const char* name : {"Lucid Gate", "Vexo", "Lucid Comp", "Vexa"}) {
    const int key = DropAt(modulestest::kStrip.right - 10, 553, name);
    ASSERT_GE(key, 0);
    chain->SelectModule(chain->FindEntry(key));
    ASSERT_TRUE(Module(key).PanelShown());
    const int threshold = Module(key).firstParam + 10;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0}, allocations{0};
    // The audio thread runs 64-sample blocks under the plug's lock, counting allocations made
    // while it runs.
    std::thread audio([&] {
      AllocationCount count;
      double inL[64], inR[64], outL[64], outR[64];
      double* in[] = {inL, inR};
      double* out[] = {outL, outR};
      long n = 0;
      // It keeps running until told to stop and until at least 50 blocks are done. This guarantees
      // 50 blocks even if the editor loop ends first.
      while (!stop.load() || blocks.load() < 50) {
        // The input alternates 3000-sample sections at 0.8 and 0.01, so the module opens and
        // closes while the editor draws.
        for (int i = 0; i < 64; ++i, ++n) inL[i] = inR[i] = ((n / 3000) % 2 ? 0.01 : 0.8) * std::sin(n * 0.05);
        {
          ScopedLock lock(plug.PlugLock());
          plug.ProcessBlock(in, out, 64);
        }
        blocks.fetch_add(1);
      }
      allocations = count.Value();
    });
    for (int frame = 0; frame < 60; ++frame) {
      editor->DrawAll();
      // Meanwhile the editor draws 60 frames and moves the threshold from -10 to -39 dB in 1 dB
      // steps, wrapping after 30.
      plug.SetValue(threshold, -10.0 - frame % 30);
    }
    stop.store(true);
    audio.join();
    EXPECT_GE(blocks.load(), 50);
    EXPECT_EQ(allocations.load(), 0) << name;
    chain->DeleteModule(key);
  }
}

} // namespace
} // namespace dynamicstest
