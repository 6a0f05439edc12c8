/*
 * Exercises the global settings panel, the master graphic group and the option group on an editor
 * bound to a CtlPlug, with a full-size black panel added first beneath everything. A click opens
 * or closes the settings panel. While closed it draws only its header. While open it grows to the
 * union of header and area, shows its items, sits on layer 2 and makes every other control ignore
 * the mouse. A click on the open panel away from its items closes it and gives each control its
 * own pass-through flag back. Box counts the presses it gets and starts with a chosen flag, so
 * tests can see which controls got the mouse and which flags return.
 */
#include "ControlsFixture.h"
#include "controls/ModuleOptionGroup.h"
#include "controls/Quill_CheckBox.h"
#include "controls/Quill_Fader.h"
#include "controls/Quill_Fader_NOBitmap.h"
#include "controls/Quill_GlobalSettings.h"
#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_MasterGraphicGroup.h"
#include "framework/graphics/IPanelControl.h"
#include "framework/graphics/ITextControl.h"
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace controlstest {
namespace {

MouseKeys Left() { return MouseKeys{true}; }

class SettingsPanel : public ::testing::Test {
protected:
  // The background goes in first so it lies beneath the settings panel, whose header is
  // 10,10..100,22 and whose open area is 30,40..280,250.
  void SetUp() override {
    editor.AddControl(new IPanelControl(&plug, {0, 0, editor.Width(), editor.Height()}, {255, 0, 0, 0}));
    panel = new Quill_GlobalSettings(&plug, -1, 0, 0, {10, 10, 100, 22}, {30, 40, 280, 250}, {255, 35, 32, 32},
                                     style, &hub);
    editor.AddControl(panel);
  }
  // A full click, press then release at the same point, as a tap on the header needs.
  void Click(int x, int y) {
    MouseKeys keys = Left();
    editor.DispatchMousePress(x, y, keys);
    editor.DispatchMouseRelease(x, y, keys);
  }
  // A control that keeps its own pass-through flag and counts the presses it gets.
  struct Box : IControl {
    // Sets the inherited flag after the base constructor, so each test decides whether the editor
    // passes the mouse through this box.
    Box(IPlugBase* plug, PixelRect r, bool passThrough) : IControl(plug, r) { passThroughMouse = passThrough; }
    void HandleMousePress(int, int, const MouseKeys&) override { ++presses; }
    bool Draw(IGraphics&) override { return true; }
    int presses = 0;
  };

  // The plug is declared before the editor reference bound to it, so it exists when BindEditor
  // runs.
  CtlPlug plug;
  Editor& editor = BindEditor(plug);
  ZeroHub hub;
  TextStyle style;
  Quill_GlobalSettings* panel = nullptr;
};

TEST_F(SettingsPanel, InfoLinesNameVersionHostFormatAndArch) {
  struct Case {
    PluginFormat format;
    InfoLineKind kind;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {kFormatVST3, InfoLineKind::Version, nullptr, "Effect Version: v1.2.0"},
      {kFormatVST3, InfoLineKind::Host, nullptr, "DAW Host: Unknown"},
      {kFormatVST3, InfoLineKind::Format, nullptr, "Plugin Format: VST3"},
      {kFormatVST, InfoLineKind::Format, nullptr, "Plugin Format: VST"},
      {kFormatAU, InfoLineKind::Format, nullptr, "Plugin Format: Audio Units"},
      {kFormatRTAS, InfoLineKind::Format, nullptr, "Plugin Format: RTAS"},
      {kFormatAAX, InfoLineKind::Format, nullptr, "Plugin Format: AAX"},
      {static_cast<PluginFormat>(7), InfoLineKind::Format, nullptr, "Plugin Format: Unknown"},
      {kFormatVST3, InfoLineKind::Arch, nullptr, sizeof(void*) == 8 ? "Arch: x64" : "Arch: x86"},
      {kFormatVST3, InfoLineKind::FreeText, "Build 42, made here", "Build 42, made here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Each case gets its own plug with the case's format and its own editor, so the format line
    // reads that plug.
    CtlPlug own(c.format);
    Editor& g = BindEditor(own);
    auto* settings = new Quill_GlobalSettings(&own, -1, 0, 0, {}, {30, 40, 280, 350}, {}, style, &hub);
    g.AddControl(settings);
    // AddInfoLine returns the index under which the editor holds the new text control.
    const int index = settings->AddInfoLine(30, 50, c.kind, c.text);
    auto* line = dynamic_cast<ITextControl*>(g.GetControl(index));
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->label.Get(), c.expected);
    // Left and top come from the call, the right edge from the panel area's right (280), and the
    // height is 16 pixels.
    EXPECT_EQ(line->drawRect, (PixelRect{30, 50, 280, 66}));
    EXPECT_TRUE(line->hidden) << "shown only while the panel is open";
    ASSERT_EQ(settings->items.size(), 1u);
    // An info line joins the panel's items unbound.
    EXPECT_EQ(settings->items[0].paramIdx, -1);
  }
  // With a host set, kind 1 on the fixture's panel gives the host line, with the name in mixed
  // case.
  plug.SetHost("REAPER", 0x10000);
  const int index = panel->AddInfoLine(30, 65, 1, nullptr);
  EXPECT_STREQ(dynamic_cast<ITextControl*>(editor.GetControl(index))->label.Get(), "DAW Host: Reaper");
}

TEST_F(SettingsPanel, WhileOpenTheRestOfTheEditorIgnoresTheMouse) {
  // Both boxes ask for pass-through; removed is deleted later while the panel is open.
  auto* removed = new Box(&plug, {300, 10, 320, 30}, true);
  auto* passing = new Box(&plug, {330, 10, 350, 30}, true);
  editor.AddControl(removed);
  editor.AddControl(passing);
  // The knob lies outside the open panel area, at 300,200.
  auto* knob = new Quill_IKnobNoText(&plug, {300, 200, 0, 0}, CtlPlug::kLevel, {nullptr, 40, 40 * 31, 31, false},
                                     style, 0, &hub);
  editor.AddControl(knob);
  auto* check = new Quill_CheckBox(&plug, {100, 100, 120, 120}, CtlPlug::kPower, {}, {}, {});
  // The fader's item is given this outside value, and the open panel writes it into the amount
  // parameter.
  double outsideAmount = 75.0;
  auto* fader = new Quill_Fader_NOBitmap(&plug, {80, 200, 230, 215}, 6, 3, CtlPlug::kAmount, {}, {}, {}, true);
  panel->AddItem(check, "Enable", nullptr);
  panel->AddItem(fader, "Amount", &outsideAmount);
  // Items stay hidden while the panel is closed.
  EXPECT_TRUE(check->hidden);

  // A click on the header opens the panel.
  Click(20, 15);
  EXPECT_EQ(panel->value, 1.0);
  EXPECT_FALSE(check->hidden);
  // Open, the panel covers the union of its header and area: 10,10..280,250.
  EXPECT_EQ(panel->drawRect, (PixelRect{10, 10, 280, 250}));
  EXPECT_EQ(panel->drawLayer, 2);
  // After the first draw while open, the panel is inert and the parameter holds the outside value;
  // 75 in the amount parameter reads as 0.75 on the fader.
  editor.DrawAll();
  EXPECT_TRUE(panel->inert);
  EXPECT_EQ(plug.ParameterAt(CtlPlug::kAmount)->Value(), 75.0) << "the outside value goes into the parameter";
  EXPECT_EQ(fader->value, 0.75);
  // The panel's own items take the mouse.
  EXPECT_FALSE(check->passThroughMouse);
  EXPECT_TRUE(panel->NeedsRedraw()) << "the open panel draws every frame";

  const double knobValue = knob->value;
  MouseKeys keys = Left();
  // Press, drag 60 pixels up and release on the knob; the knob must stay put.
  editor.DispatchMousePress(310, 210, keys);
  editor.DispatchMouseDrag(310, 150, keys);
  editor.DispatchMouseRelease(310, 150, keys);
  EXPECT_EQ(knob->value, knobValue) << "a knob outside the panel ignores the mouse";
  // The passing box gets no press even though it asked to let the mouse through.
  Click(335, 15);
  EXPECT_EQ(passing->presses, 0);

  // The check box inside the panel toggles, and the panel stays open.
  Click(110, 110);
  EXPECT_EQ(check->value, 1.0) << "the panel's own controls work";
  EXPECT_EQ(panel->value, 1.0);

  // A control leaves the list (and is deleted) and one joins it while the panel is open; the list
  // shifts, and the new control may take the old one's memory.
  editor.RemoveControl(removed);
  // The added box asks for no pass-through; closing must leave it that way.
  auto* added = new Box(&plug, {360, 10, 380, 30}, false);
  editor.AddControl(added);
  // A draw while open comes after the changed list and before the close.
  editor.DrawAll();

  Click(250, 60);  // on the panel, beside its controls
  // Closing brings back the header rect, hides the items and ends the inert state.
  EXPECT_EQ(panel->value, 0.0);
  EXPECT_FALSE(panel->inert);
  EXPECT_TRUE(check->hidden);
  EXPECT_EQ(panel->drawRect, (PixelRect{10, 10, 100, 22}));
  EXPECT_FALSE(knob->passThroughMouse) << "each control gets its own flag back";
  EXPECT_TRUE(passing->passThroughMouse);
  EXPECT_FALSE(added->passThroughMouse) << "a control added while open keeps its own flag";

  // The same drag that was ignored before now moves the knob.
  editor.DispatchMousePress(310, 210, keys);
  editor.DispatchMouseDrag(310, 150, keys);
  editor.DispatchMouseRelease(310, 150, keys);
  EXPECT_NE(knob->value, knobValue) << "the knob takes the mouse again";
}

// In these cases, captions of zero or one character get no rect, while two or more are measured
// above the control.
TEST_F(SettingsPanel, ItemsAreCaptionedAndListedOnce) {
  struct Case {
    const char* caption;
    bool shown;
  };
  const Case cases[] = {{"", false}, {"X", false}, {"Ok", true}, {"Browser Height", true}};
  int x = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Boxes sit 50 pixels apart, each 20 wide at y 100..120.
    auto* box = new Box(&plug, {x, 100, x + 20, 120}, false);
    const int count = editor.ControlCount();
    // A new item is added to the editor, and AddItem returns its index, which is the count before
    // the add.
    EXPECT_EQ(panel->AddItem(box, c.caption, nullptr), count);
    const PanelItem& item = panel->items.back();
    EXPECT_EQ(item.captionRect.Empty(), !c.shown);
    if (c.shown) {
      // The seed rect is centred on the box's middle, x + 10, from y 84 to 98; MeasureText fits it
      // to the caption, and its top must stay at 100 - 12 - 4.
      PixelRect expected{x + 9, 84, x + 11, 98};
      editor.MeasureText(style, c.caption, expected);
      EXPECT_EQ(item.captionRect, expected);
      EXPECT_EQ(item.captionRect.top, 100 - 12 - 4);
    }
    x += 50;
  }

  // Added twice: the caption and place are refreshed, the list keeps one entry.
  auto* box = new Box(&plug, {40, 150, 60, 170}, false);
  // First listing: the box is added to the editor at the returned index.
  const int index = panel->AddItem(box, "First", nullptr);
  // Moving the box before the second AddItem shows that the repeat call reads the box's new place.
  box->MoveTo(200, 150);
  const int count = editor.ControlCount();
  // A second AddItem of the same control returns -1, adds nothing to the editor and cuts the
  // caption to 31 characters.
  EXPECT_EQ(panel->AddItem(box, "a caption that is longer than thirty-one characters", nullptr), -1);
  EXPECT_EQ(editor.ControlCount(), count);
  EXPECT_EQ(panel->items.back().x, 200);
  EXPECT_EQ(panel->items.back().caption, "a caption that is longer than t");
  EXPECT_EQ(editor.GetControl(index), box);

  // A control the layout already gave the graphics is not listed a second time.
  auto* listed = new Box(&plug, {40, 200, 60, 220}, false);
  // A control already in the editor keeps its index and is not added again.
  const int listedIndex = editor.AddControl(listed);
  EXPECT_EQ(panel->AddItem(listed, "Listed", nullptr), listedIndex);
  EXPECT_EQ(editor.ControlCount(), listedIndex + 1);

  // Hiding the panel hides its items only.
  panel->SetHidden(false);
  EXPECT_FALSE(listed->hidden);
  EXPECT_FALSE(panel->hidden);
  panel->SetHidden(true);
  EXPECT_TRUE(box->hidden);
  EXPECT_FALSE(panel->hidden);
}

TEST_F(SettingsPanel, SetAreaMovesThePanelAndDropsTheOrigin) {
  // The panel starts with origin 10,20 and area 40,60..290,370; SetArea moves the area to 30,40
  // and keeps its 250 x 310 size.
  auto* settings = new Quill_GlobalSettings(&plug, -1, 10, 20, {0, 0, 50, 12}, {40, 60, 290, 370}, {}, style, &hub);
  editor.AddControl(settings);
  auto* box = new Box(&plug, {100, 200, 120, 220}, false);
  settings->AddItem(box, "Item", nullptr);
  const PixelRect caption = settings->items[0].captionRect;
  // Items and their captions shift with the area, by -10 and -20: the box goes from 100,200 to
  // 90,180.
  settings->SetArea(30, 40, {80, 15, 173, 27});
  EXPECT_EQ(settings->panelRect, (PixelRect{30, 40, 280, 350}));
  EXPECT_EQ(settings->drawRect, (PixelRect{80, 15, 173, 27}));
  EXPECT_EQ(box->drawRect, (PixelRect{90, 180, 110, 200}));
  EXPECT_EQ(settings->items[0].captionRect, (PixelRect{caption.left - 10, caption.top - 20, caption.right - 10,
                                                       caption.bottom - 20}));
  // Repeating the same call moves nothing further.
  settings->SetArea(30, 40, {80, 15, 173, 27});
  EXPECT_EQ(box->drawRect, (PixelRect{90, 180, 110, 200})) << "the origin is spent";
}

TEST_F(SettingsPanel, MasterGroupHandsEventsAndHidingToItsChildren) {
  // RecControl appends one line to events for each event it gets, in the order it gets them.
  std::vector<std::string> events;
  auto* a = new editortest::RecControl(&plug, "a", {0, 0, 10, 10}, -1, &events);
  auto* b = new editortest::RecControl(&plug, "b", {20, 0, 30, 10}, -1, &events);
  editor.AddControl(a);
  editor.AddControl(b);
  auto* group = new Quill_MasterGraphicGroup(&plug, {0, 0, 30, 10});
  editor.AddControl(group);
  // The children stay in the editor and are also listed in the group, in this order.
  group->AddChild(a);
  group->AddChild(b);
  EXPECT_TRUE(group->passThroughMouse);
  EXPECT_EQ(group->paramIdx, -1);

  const MouseKeys keys = Left();
  // Calls go straight to the group, which passes each one to a and then b with the same arguments.
  group->HandleMousePress(1, 2, keys);
  group->HandleMouseDrag(3, 4, 1, 1, keys);
  group->HandleWheel(5, 6, keys, -1);
  group->HandleMouseLeave();
  EXPECT_EQ(events, (std::vector<std::string>{"press a 1 2", "press b 1 2", "drag a 3 4 1 1", "drag b 3 4 1 1",
                                              "wheel a 5 6 -1", "wheel b 5 6 -1", "leave a", "leave b"}));

  // Each child takes the group's whole rect for drawing and for the mouse, so the children overlay
  // one another.
  group->SetBounds({50, 50, 90, 80});
  EXPECT_EQ(a->drawRect, (PixelRect{50, 50, 90, 80})) << "the children overlay one display";
  EXPECT_EQ(b->targetRect, (PixelRect{50, 50, 90, 80}));
  // Hiding reaches the children; graying does not.
  group->SetHidden(true);
  EXPECT_TRUE(group->hidden);
  EXPECT_TRUE(a->hidden && b->hidden);
  group->SetGrayed(true);
  EXPECT_FALSE(a->grayed || b->grayed);
}

TEST_F(SettingsPanel, OptionGroupDrawsCaptionsAndMovesItsControls) {
  // White text makes a red channel above 128 mark caption pixels on the black background.
  style.colour = {255, 255, 255, 255};
  auto* group = new ModuleOptionGroup(&plug, 100, 50, style);
  editor.AddControl(group);
  auto* check = new Quill_CheckBox(&plug, {200, 90, 220, 110}, CtlPlug::kPower, {}, {}, {});
  const int count = editor.ControlCount();
  // The first add returns the new index; adding the same control again returns -1 and leaves it
  // listed once.
  EXPECT_EQ(group->AddCaptionedControl(check, "Analog Modeling"), count);
  EXPECT_EQ(group->AddCaptionedControl(check, "Analog Modeling"), -1);
  EXPECT_EQ(editor.ControlCount(), count + 1);
  const PixelRect caption = group->entries[0].captionRect;
  ASSERT_FALSE(caption.Empty());
  // The caption sits 12 + 4 pixels above the control's top of 90.
  EXPECT_EQ(caption.top, 90 - 12 - 4);
  EXPECT_FALSE(group->HitTest(caption.left + 1, caption.top + 1)) << "the group takes no mouse";

  // Counts the pixels in r whose red channel exceeds 128.
  auto lit = [&](PixelRect r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += kit::RedOf(editor.Surface().Get(x, y)) > 128;
    return n;
  };
  editor.DrawAll();
  EXPECT_GT(lit(caption), 0) << "the caption is drawn above its control";

  // Moving the group from 100,50 to 120,70 shifts its control and caption by 20,20 and replaces
  // the header area.
  group->MoveTo(120, 70, {240, 48, 335, 61});
  EXPECT_EQ(check->drawRect, (PixelRect{220, 110, 240, 130}));
  EXPECT_EQ(group->entries[0].captionRect, (PixelRect{caption.left + 20, caption.top + 20, caption.right + 20,
                                                      caption.bottom + 20}));
  EXPECT_EQ(group->headerArea, (PixelRect{240, 48, 335, 61}));
  EXPECT_EQ(group->x, 120);

  group->SetHidden(true);
  EXPECT_TRUE(check->hidden);
  // The surface is cleared first, so any lit caption pixel would have to come from this draw.
  editor.Surface().Fill(kEmpty);
  editor.DrawAll();
  EXPECT_EQ(lit(group->entries[0].captionRect), 0);
}

} // namespace
} // namespace controlstest
