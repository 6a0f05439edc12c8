// Module panels: header buttons, the shared row layout and the display area.
#include "StripFixture.h"

#include "controls/ModuleOptionGroup.h"
#include "modules/core/ModulePanels.h"
#include "modules/core/SplitMixModules.h"

namespace modulestest {
namespace {

// Panel area for the routing and repeat-layout tests, 504 by 189 pixels. The header test keeps
// that size while moving only the top.
constexpr PixelRect kPanelArea{250, 321, 754, 510};

// Adds helpers for reaching a module's panel controls to the strip fixture.
class PanelTest : public StripTest {
protected:
  // Appending "Splitter" is expected to add two entries, with the splitter at index 0 and the
  // mixer at index 1, so the cast is taken from entry 1.
  Quill_PlugModule_Mixer& AddSplit() {
    Append("Splitter");
    return static_cast<Quill_PlugModule_Mixer&>(*chain->EntryAt(1)->module);
  }
  // Compares only position, not size, so a control's width and height can change without breaking
  // these checks.
  static std::pair<int, int> TopLeft(const IControl* c) { return {c->drawRect.left, c->drawRect.top}; }
};

// The three tops check where the four header buttons and the option group's strip land. At tops
// 321 and 65 they sit 22 pixels above the panel, but at 64 only 20 above. The buttons are always
// 41 pixels apart from x 470, and the strip is 13 pixels tall.
TEST_F(PanelTest, HeaderButtonsSitAboveThePanel) {
  Quill_PlugModule_Mixer& mixer = AddSplit();
  // The header strip needs an option group.
  auto* group = new ModuleOptionGroup(&plug, 0, 0, TextStyle{});
  editor->AddControl(group);
  // The group is attached before any layout, so each SetPanelOrigin below also places its header
  // strip.
  mixer.optionGroup = group;
  const struct {
    int y, buttonsY, stripTop, stripBottom;
  } cases[] = {{321, 299, 299, 312}, {64, 44, 44, 57}, {65, 43, 43, 56}};
  for (const auto& c : cases) {
    // Each case moves the whole panel area, and every move lays the header out again from scratch.
    chain->SetPanelOrigin({250, c.y, 754, c.y + 189});
    const int xs[] = {470, 511, 552, 593};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(TopLeft(mixer.headerButtons[i]), std::make_pair(xs[i], c.buttonsY)) << c.y << " button " << i;
    EXPECT_EQ(group->headerArea, (PixelRect{370, c.stripTop, 465, c.stripBottom})) << c.y;
  }
}

// Both routing modules share the panel area, so their backgrounds start at its corner and their
// knobs take the same rectangle.
TEST_F(PanelTest, RoutingPanelsFollowTheirRows) {
  Quill_PlugModule_Mixer& mixer = AddSplit();
  auto& splitter = static_cast<Quill_PlugModule_Splitter&>(*chain->EntryAt(0)->module);
  chain->SetPanelOrigin(kPanelArea);
  EXPECT_EQ(TopLeft(splitter.background), std::make_pair(250, 321));
  EXPECT_EQ(splitter.knob->drawRect, (PixelRect{512, 359, 624, 472}));
  EXPECT_EQ(TopLeft(mixer.background), std::make_pair(250, 321));
  // The two switches differ by one pixel in x; these exact offsets from the panel corner are what
  // is pinned.
  EXPECT_EQ(TopLeft(mixer.switchA), std::make_pair(402, 362));
  EXPECT_EQ(TopLeft(mixer.switchB), std::make_pair(401, 449));
  EXPECT_EQ(mixer.knob->drawRect, (PixelRect{512, 359, 624, 472}));
}

// Appending "Up Sample" yields a pair: the up-sampler at index 0 and the down-sampler at index 1.
TEST_F(PanelTest, OversamplingPanelsFollowTheirRows) {
  Append("Up Sample");
  const Quill_PlugModule& up = *chain->EntryAt(0)->module;
  const Quill_PlugModule& down = *chain->EntryAt(1)->module;
  // A panel area away from where the modules were made, so every control must move.
  chain->SetPanelOrigin({200, 100, 704, 289});
  // The up-sampler's controls in the order it adds them: background, mode, rate and quality
  // switches, host rate, oversampled rate and recommendation texts.
  ASSERT_GE(up.controls.size(), 7u);
  const std::pair<int, int> upPlaces[] = {{200, 100}, {501, 209}, {615, 209}, {389, 209},
                                          {354, 149}, {466, 149}, {579, 149}};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(TopLeft(up.controls[i]), upPlaces[i]) << "up-sampler control " << i;
  // Besides its corner, the host-rate text keeps a 100 by 30 box.
  EXPECT_EQ(up.controls[4]->drawRect, (PixelRect{354, 149, 454, 179}));
  // The down-sampler: background, host rate and oversampled rate texts.
  ASSERT_GE(down.controls.size(), 3u);
  const std::pair<int, int> downPlaces[] = {{200, 100}, {580, 190}, {466, 190}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TopLeft(down.controls[i]), downPlaces[i]) << "down-sampler control " << i;
}

// Laying out twice at the same area must give the same rectangles, so positions must be set from
// the origin rather than added to where controls already are.
TEST_F(PanelTest, ASecondLayoutMovesNothing) {
  AddSplit();
  chain->SetPanelOrigin(kPanelArea);
  std::vector<PixelRect> before;
  // Records every control in the editor, not just the mixer's, so a stray move anywhere is caught.
  for (int i = 0; i < editor->ControlCount(); ++i) before.push_back(editor->GetControl(i)->drawRect);
  chain->SetPanelOrigin(kPanelArea);
  for (int i = 0; i < editor->ControlCount(); ++i) EXPECT_EQ(editor->GetControl(i)->drawRect, before[i]) << i;
}

// A control that only records where it was put.
class Probe : public IControl {
public:
  // Starts as a 10 by 10 box at (1, 2), so a Move row can be seen to keep the size while changing
  // the corner.
  Probe() : IControl(nullptr, {1, 2, 11, 12}) {}
  bool Draw(IGraphics&) override { return true; }
};

TEST_F(PanelTest, DisplayControlsTakeTheWholeAreaOrHide) {
  Append("Lucid EQ");
  Quill_PlugModule& m = *chain->EntryAt(0)->module;
  // With the panel at (100, 50), Move {5, 6} gives (105, 56, 115, 66), and Bounds {10, 20, 30, 40}
  // gives (110, 70, 130, 90).
  m.panelX = 100;
  m.panelY = 50;
  Probe moved, bounded, shown, display1, display2;
  // Slot 4 is empty and no slot 9 exists, so layout must skip the last two rows without touching
  // anything.
  IControl* const slots[] = {&moved, &bounded, &display1, &display2, nullptr};
  const PanelRow rows[] = {
      {PanelPlace::Move, 0, {5, 6}},
      {PanelPlace::Bounds, 1, {10, 20, 30, 40}},
      {PanelPlace::Display, 2},
      {PanelPlace::Display, 3},
      {PanelPlace::Move, 4, {1, 1}},  // no control in the slot
      {PanelPlace::Move, 9, {1, 1}},  // no such slot
  };
  // Areas one and zero pixels wide hide both displays. A width of two shows them, and then each
  // display takes exactly the area.
  const struct {
    PixelRect area;
    bool hidden;
  } cases[] = {{{300, 60, 301, 200}, true}, {{300, 60, 300, 200}, true}, {{300, 60, 302, 200}, false}};
  for (const auto& c : cases) {
    // Both displays are reset to shown, so every case begins from the same state.
    display1.SetHidden(false);
    display2.SetHidden(false);
    m.displayArea = c.area;
    LayoutPanelRows(m, slots, rows);
    EXPECT_EQ(moved.drawRect, (PixelRect{105, 56, 115, 66}));
    EXPECT_EQ(bounded.drawRect, (PixelRect{110, 70, 130, 90}));
    for (const Probe* d : {&display1, &display2}) {
      EXPECT_EQ(d->hidden, c.hidden) << c.area.right;
      if (!c.hidden) {
        EXPECT_EQ(d->drawRect, c.area);
      }
    }
  }
}

} // namespace
} // namespace modulestest
