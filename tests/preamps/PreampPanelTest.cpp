// The preamp panels: places, layout, images, stepping buttons, the Ember's two backgrounds.
#include "PreampFixture.h"

#include "controls/Quill_ContactMultiIndicator.h"
#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_Switch.h"
#include "resources/PreampImages.h"

#include <string>
#include <vector>

namespace preampstest {
namespace {

// Both corners move by the same offset, so width and height are kept: {10, 20, 30, 40} shifted by
// (100, 50) becomes {110, 70, 130, 90}.
PixelRect Shift(const PixelRect& r, int x, int y) { return {r.left + x, r.top + y, r.right + x, r.bottom + y}; }

// Where a control of the row draws: its top-left and, for sized rows, its rectangle; the knob
// itself for knobs; and its shadow or LEDs.
std::vector<PixelRect> Geometry(const PreampControl& row, IControl* c) {
  std::vector<PixelRect> g;
  const PixelRect& d = c->drawRect;
  switch (row.kind) {
    // Plain knob rows are compared only by their knob rectangle, not by the control's draw
    // rectangle.
    case PanelControl::Knob: g = {static_cast<Quill_IKnobNoText*>(c)->knobRect}; break;
    case PanelControl::ShadowKnob: {
      auto* k = static_cast<Quill_IKnobNoTextShadow*>(c);
      g = {k->knobRect, k->shadowRect};
      break;
    }
    case PanelControl::ShadowSwitch: g = {d, static_cast<Quill_SwitchShadow*>(c)->shadowRect}; break;
    case PanelControl::Indicator: g = {d, static_cast<Quill_ContactMultiIndicator*>(c)->indicatorRect}; break;
    // Rows without a size in their place are compared only by top-left, with right and bottom
    // zeroed, so the control's own draw size is not held against the row.
    default: g = {HasSize(row.place) ? d : PixelRect{d.left, d.top, 0, 0}}; break;
  }
  return g;
}

// The rows' places at an origin, as Geometry reports them.
std::vector<PixelRect> Expected(const PreampControl& row, int x, int y) {
  // Uses the same zeroing as Geometry's default case, so both sides agree on what an unsized place
  // looks like.
  const PixelRect place =
      HasSize(row.place) ? Shift(row.place, x, y) : PixelRect{row.place.left + x, row.place.top + y, 0, 0};
  // A row with an extra image (non-zero id) yields two rectangles, the control and its shadow or
  // LEDs, which lines up with the two-element vectors that Geometry builds for the shadow and
  // indicator kinds.
  if (row.extra.id != 0) return {place, Shift(row.extraPlace, x, y)};
  return {place};
}

TEST_F(PreampTest, PanelsSitAtTheirPlacesAndFollowTheOrigin) {
  for (const char* name : kMemberNames) {
    Quill_PlugModule& m = Make(name);
    PreampCore& core = Core(m);
    const auto& rows = core.descriptor.panel;
    // The slots are indexed in parallel with the panel rows, so a layout of another length would
    // pair a row with the wrong control.
    ASSERT_EQ(rows.size(), core.descriptor.layout.size());
    // Captures rows and core by reference, so each call reads the controls' geometry as it is at
    // that moment.
    auto all = [&] {
      std::vector<std::vector<PixelRect>> g;
      for (size_t i = 0; i < rows.size(); ++i) g.push_back(Geometry(rows[i], core.slots[i]));
      return g;
    };
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(Geometry(rows[i], core.slots[i]), Expected(rows[i], kPanel.left, kPanel.top)) << name << " row " << i;
    // A layout at the same origin moves nothing Init placed.
    const auto placed = all();
    // Laying out again at the default origin must reproduce the snapshot exactly, so LayoutPanel
    // is expected to be idempotent.
    m.LayoutPanel();
    EXPECT_EQ(all(), placed) << name;
    // A new origin moves every control with its shadow and LEDs.
    m.panelX = 100;
    m.panelY = 50;
    m.LayoutPanel();
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(Geometry(rows[i], core.slots[i]), Expected(rows[i], 100, 50)) << name << " row " << i;
  }
}

TEST_F(PreampTest, PanelImagesFitTheirControls) {
  // A linear search of kPreampImages by id; it returns null when no spec carries the row's id.
  auto spec = [](const PanelImage& image) -> const resources::ImageSpec* {
    for (const resources::ImageSpec& s : resources::kPreampImages)
      if (s.id == image.id) return &s;
    return nullptr;
  };
  auto fits = [&](const PanelImage& image, const PixelRect* size, const std::string& where) {
    const resources::ImageSpec* s = spec(image);
    // An ASSERT inside the lambda returns only from the lambda, so the remaining rows are still
    // checked.
    ASSERT_NE(s, nullptr) << where;
    EXPECT_EQ(std::string(resources::kImageFolder) + s->path, image.path) << where;
    EXPECT_EQ(s->frames, image.frames) << where;
    if (size) {
      // Width and height are compared as one pair, so a mismatch reports both dimensions.
      EXPECT_EQ(std::make_pair(s->frameWidth, s->frameHeight), std::make_pair(size->Width(), size->Height())) << where;
    }
  };
  for (ModuleClass cls : {ModuleClass::HERON, ModuleClass::EMBER, ModuleClass::Kiln, ModuleClass::PLOVER,
                          ModuleClass::TERN, ModuleClass::FINCH, ModuleClass::LARK}) {
    const PreampDescriptor& d = PreampDescriptorOf(cls);
    ASSERT_EQ(d.cls, cls);
    for (size_t i = 0; i < d.panel.size(); ++i) {
      const PreampControl& row = d.panel[i];
      const std::string where = std::string(IdentityOf(cls).name) + " row " + std::to_string(i);
      const PixelRect background{0, 0, 504, 189};
      // Background rows are held to the fixed 504 by 189 frame, sized rows to their place, and
      // unsized rows skip the size check.
      const PixelRect* size = row.kind == PanelControl::Background ? &background
                              : HasSize(row.place)                 ? &row.place
                                                                   : nullptr;
      fits(row.image, size, where);
      if (row.extra.id != 0) fits(row.extra, &row.extraPlace, where + " extra");
      // Only knob kinds are constrained, to 60 frames; for every other kind the expected count is
      // the row's own.
      const int frames = row.kind == PanelControl::Knob || row.kind == PanelControl::ShadowKnob ? 60 : row.image.frames;
      EXPECT_EQ(row.image.frames, frames) << where;
    }
  }
}

TEST_F(PreampTest, EveryPanelControlShowsItsParameterAfterInit) {
  for (const char* name : kMemberNames) {
    Quill_PlugModule& m = Make(name);
    PreampCore& core = Core(m);
    for (size_t i = 0; i < core.descriptor.panel.size(); ++i) {
      const int offset = core.descriptor.panel[i].offset;
      // Offsets below kFirstOwnParam are skipped, so only the member's own parameters are
      // compared.
      if (offset < kFirstOwnParam) continue;
      EXPECT_EQ(core.slots[i]->value, m.Param(offset)->NormalizedValue()) << name << " offset " << offset;
    }
  }
  // Heron's meter switch shows "output", so its first click meters the input.
  Quill_PlugModule& heron = Make("Heron Pre");
  heron.ShowGui();
  EXPECT_TRUE(Core(heron).meterFromOutput);
  MouseKeys left{.left = true};
  // A full press and release at (290, 105) inside the panel is one click on the meter switch; it
  // sets parameter 17 to 0 and moves metering to the input.
  editor->DispatchMousePress(kPanel.left + 290, kPanel.top + 105, left);
  editor->DispatchMouseRelease(kPanel.left + 290, kPanel.top + 105, left);
  EXPECT_EQ(heron.Param(17)->Value(), 0.0);
  EXPECT_FALSE(Core(heron).meterFromOutput);
}

TEST_F(PreampTest, HighPassButtonsWalkThroughTheirPositions) {
  for (const char* name : {"Plover Pre", "Tern Pre"}) {
    Quill_PlugModule& m = Make(name);
    m.ShowGui();
    PreampCore& core = Core(m);
    const int x = kPanel.left + 120, y = kPanel.top + 148;  // the button
    MouseKeys left{.left = true};
    // Starting from off, five clicks step through 40, 80, 160 and 240 Hz, and the fifth click
    // turns the filter off again.
    const double walk[] = {40.0, 80.0, 160.0, 240.0, 0.0};
    EXPECT_FALSE(core.highPass.Enabled()) << name;
    for (double hz : walk) {
      editor->DispatchMousePress(x, y, left);
      editor->DispatchMouseRelease(x, y, left);
      EXPECT_EQ(core.highPass.Enabled(), hz > 0.0) << name << " " << hz;
      if (hz > 0.0) {
        EXPECT_EQ(core.highPass.Frequency(), hz) << name;
      }
    }
    m.HideGui();
  }
}

TEST_F(PreampTest, ASecondInstanceDecodesNoImage) {
  for (const char* name : kMemberNames) {
    Make(name);
    // The image-load count after the first instance is the baseline, and a second instance of the
    // same member must leave it unchanged.
    const int loads = editor->imageLoads;
    Make(name);
    EXPECT_EQ(editor->imageLoads, loads) << name;
  }
}

TEST_F(PreampTest, EmberShowsTheBackgroundOfItsLoadedModel) {
  auto& ember = static_cast<Quill_PlugModule_EMBER&>(Make("Ember Pre"));
  // Index 0 holds the vintage background and index 1 the modern one.
  IControl* vintage = ember.core.backgrounds[0];
  IControl* modern = ember.core.backgrounds[1];
  ASSERT_TRUE(vintage && modern);
  // Both shown after Init, the modern one drawn over the vintage one.
  EXPECT_FALSE(vintage->hidden);
  EXPECT_FALSE(modern->hidden);
  EXPECT_GT(modern->listIndex, vintage->listIndex);
  // Showing the editor hides the vintage background, because the default model 30 is the modern
  // one.
  ember.ShowGui();
  EXPECT_TRUE(vintage->hidden);
  EXPECT_FALSE(modern->hidden);
  // The switch asks; the editor's next tick swaps.
  Set(ember, 14, 0.0);
  EXPECT_EQ(ember.core.engine.Design().modelNumber, 31);
  EXPECT_TRUE(vintage->hidden);
  ember.RefreshPanelTexts();
  EXPECT_FALSE(vintage->hidden);
  EXPECT_TRUE(modern->hidden);
  // Selected again, and laid out again, it stays vintage.
  ember.HideGui();
  ember.ShowGui();
  EXPECT_FALSE(vintage->hidden);
  EXPECT_TRUE(modern->hidden);
  ember.LayoutPanel();
  EXPECT_FALSE(vintage->hidden);
  EXPECT_TRUE(modern->hidden);
  // Back to modern through the extra operation: the panel shows, the model loads.
  ember.HideGui();
  // Setting the parameter directly changes only its value; SwitchModel then loads model 30 and
  // shows the panel.
  ember.Param(14)->Set(1.0);
  ember.SwitchModel();
  EXPECT_TRUE(ember.PanelShown());
  EXPECT_EQ(ember.core.engine.Design().modelNumber, 30);
  // Even after SwitchModel, the backgrounds swap only on the refresh.
  ember.RefreshPanelTexts();
  EXPECT_TRUE(vintage->hidden);
  EXPECT_FALSE(modern->hidden);
}

} // namespace
} // namespace preampstest
