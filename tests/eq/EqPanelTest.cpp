// The panels move with their origin: controls keep their offsets, shadows and overlays follow
// their knobs, the "Analog Shape" box moves with the option group, displays take the area.
#include "EqEditorFixture.h"

#include "controls/ModuleOptionGroup.h"
#include "controls/Quill_IKnobNoText.h"

namespace eqtest {
namespace {

// Returns the left and top edges as a pair so EXPECT_EQ can compare a position against
// std::make_pair and print both on failure.
std::pair<int, int> TopLeft(const IControl* c) { return {c->drawRect.left, c->drawRect.top}; }

// Moves a module's panel the way the product does: the new origin goes into panelX and panelY
// first, because LayoutPanel places the controls from those fields.
template <class T>
void Relocate(EditorHost<T>& host, int x, int y) {
  host.module->panelX = x;
  host.module->panelY = y;
  host.module->LayoutPanel();
  host.module->PlaceHeaderButtons();
}

// Returns the first control bound to the parameter at this offset, of any control type, or nullptr
// when none is bound to it.
IControl* ControlOf(Quill_PlugModule& m, int offset) {
  for (IControl* c : m.controls)
    if (c->paramIdx == m.firstParam + offset) return c;
  return nullptr;
}

TEST(EqPanel, LucidEqControlsKeepTheirOffsets) {
  using EQ = Quill_PlugModule_LucidEQ;
  EditorHost<EQ> host;
  // From the new origin (200, 100), the low steepness switch sits at offset (162, 142), giving
  // (362, 242).
  Relocate(host, 200, 100);
  EQ& m = *host.module;
  EXPECT_EQ(TopLeft(m.controls[0]), std::make_pair(200, 100));
  EXPECT_EQ(TopLeft(ControlOf(m, EQ::kLowSteep)), std::make_pair(362, 242));
  EXPECT_EQ(TopLeft(ControlOf(m, EQ::kHighSteep)), std::make_pair(640, 242));
  EXPECT_EQ(TopLeft(ControlOf(m, EQ::kHighMidQ)), std::make_pair(544, 244));
  // A second layout moves nothing.
  std::vector<PixelRect> before;
  for (IControl* c : m.controls) before.push_back(c->drawRect);
  Relocate(host, 200, 100);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(m.controls[i]->drawRect, before[i]) << i;
}

TEST(EqPanel, CobaltKnobsCarryTheirShadowsAndOverlays) {
  using CO = Quill_PlugModule_Co_EQ;
  EditorHost<CO> host;
  Relocate(host, 200, 100);
  auto* q = dynamic_cast<Quill_IKnobNoTextShadowQ*>(ControlOf(*host.module, CO::kLowQ));
  ASSERT_NE(q, nullptr);
  // The shadow starts 10 pixels left of and 7 above the knob's corner (354, 246), and the overlay
  // starts 30 pixels left of it.
  EXPECT_EQ(TopLeft(q), std::make_pair(354, 246));
  EXPECT_EQ(q->shadowRect, (PixelRect{344, 239, 409, 289}));
  EXPECT_EQ(q->thirdRect, (PixelRect{324, 255, 346, 274}));
  auto* vibe = dynamic_cast<Quill_IKnobNoTextShadow*>(ControlOf(*host.module, CO::kVibe));
  ASSERT_NE(vibe, nullptr);
  EXPECT_EQ(vibe->shadowRect, (PixelRect{200, 216, 290, 289}));
  // Relocation moves only the panel; the plot keeps the display area given at construction.
  EXPECT_EQ(host.module->Plot()->drawRect, kDisplayArea);
}

TEST(EqPanel, AnalogShapeBoxMovesWithTheOptionGroup) {
  EditorHost<Quill_PlugModule_LucidHLP> hlp;
  EditorHost<Quill_PlugModule_SurgeHLP> surge;
  // Both modules are cast to the common base so they fit in one initializer list.
  for (Quill_PlugModule* m : {static_cast<Quill_PlugModule*>(hlp.module.get()),
                              static_cast<Quill_PlugModule*>(surge.module.get())}) {
    const int offset = m->ParamCount() - 1;  // "Analog Shape" is the last row of both
    IControl* box = ControlOf(*m, offset);
    ASSERT_NE(box, nullptr) << m->Name();
    // At the default origin (250, 321) the box spans 20 by 20 pixels from (650, 361).
    EXPECT_EQ(box->drawRect, (PixelRect{kPanelX + 400, kPanelY + 40, kPanelX + 420, kPanelY + 60})) << m->Name();
    ASSERT_NE(m->optionGroup, nullptr);
    EXPECT_EQ(m->optionGroup->entries.size(), 1u);
    m->panelX = 200;
    m->panelY = 100;
    m->LayoutPanel();
    m->PlaceHeaderButtons();
    // At the new origin (200, 100) the box keeps its offset (400, 40), so its corner lands on
    // (600, 140).
    EXPECT_EQ(TopLeft(box), std::make_pair(600, 140)) << m->Name();
  }
  EXPECT_EQ(surge.module->LowPlot()->drawRect, kDisplayArea);
}

} // namespace
} // namespace eqtest
