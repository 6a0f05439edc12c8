/*
 * Tests for IControl, the editor's text and menu prompts, and IBitmapControl's frame choice, all
 * run against a GuiPlug bound to a headless editor. Each test builds its own controls and checks
 * their fields, along with what reached the plug through its `sent` record of pushed values.
 * Controls made with a null plug or parameter -1 cover the paths that never push a value; those
 * added through Editor can also open the editor's entry box and menus.
 */
#include "GuiPlug.h"
#include "framework/graphics/IBitmapControl.h"
#include "framework/graphics/IGraphicsHeadless.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Draw only returns true, so only the base class's value, dirty, hit-test and prompt logic is
// under test.
class Plain : public IControl {
public:
  Plain(IPlugBase* plug, PixelRect r, int param) : IControl(plug, r, param) {}
  bool Draw(IGraphics&) override { return true; }
};

// A plug with a headless editor bound, as a product builds it.
struct Editor {
  // Members are built in declaration order, so the plug exists before the headless editor that
  // takes its address; the constructor then binds the two.
  GuiPlug plug;
  IGraphicsHeadless* g = new IGraphicsHeadless(&plug, 200, 100);
  Editor() { plug.BindGraphics(g); }
  // Added to the editor, so a prompt from the control opens the headless entry box or menu, whose
  // results the tests read.
  Plain* Add(PixelRect r, int param) {
    auto* c = new Plain(&plug, r, param);
    g->AddControl(c);
    return c;
  }
};

// Only the first flag is set for a left press, only the second for a right one.
const MouseKeys kLeft{true, false, false, false, false};
const MouseKeys kRight{false, true, false, false, false};

} // namespace

TEST(IControl, ANewControlIsDirtyWithoutDefault) {
  Editor e;
  Plain c(&e.plug, {0, 0, 10, 10}, 4);
  EXPECT_TRUE(c.dirty);
  EXPECT_EQ(c.value, 0.0);
  EXPECT_LT(c.defaultValue, 0.0);
  EXPECT_STREQ(c.text.face, "Verdana");
  EXPECT_EQ(c.text.size, 12);
  // With no default value (it is below zero), a double-click changes nothing and sends nothing.
  c.HandleDoubleClick(1, 1, kLeft);
  EXPECT_TRUE(e.plug.sent.empty());
  EXPECT_EQ(c.value, 0.0);
}

TEST(IControl, TheFirstPlugValueBecomesTheDefault) {
  Editor e;
  Plain c(&e.plug, {0, 0, 10, 10}, 4);
  // The first value from the plug also becomes the default; later ones move only the value and ask
  // for a redraw.
  c.ApplyPlugValue(0.3);
  EXPECT_DOUBLE_EQ(c.defaultValue, 0.3);
  EXPECT_DOUBLE_EQ(c.value, 0.3);
  c.ApplyPlugValue(0.6);
  EXPECT_DOUBLE_EQ(c.defaultValue, 0.3);
  EXPECT_TRUE(c.redrawRequested);
  // A double-click returns to the default 0.3 and sends it once, for the control's parameter 4.
  c.HandleDoubleClick(1, 1, kLeft);
  EXPECT_DOUBLE_EQ(c.value, 0.3);
  ASSERT_EQ(e.plug.sent.size(), 1u);
  EXPECT_EQ(e.plug.sent[0].param, 4);
  EXPECT_DOUBLE_EQ(e.plug.sent[0].value, 0.3);
}

TEST(IControl, MarkDirtyClampsAndPushesOnlyWhenBoundAndAsked) {
  Editor e;
  Plain bound(&e.plug, {0, 0, 10, 10}, 4);
  Plain unbound(&e.plug, {0, 0, 10, 10}, -1);
  const struct {
    double in, lo, hi, want;
  } cases[] = {{1.7, 0, 1, 1.0}, {-0.2, 0, 1, 0.0}, {0.5, 0, 1, 0.5}, {NAN, 0.1, 1, 0.1}, {0.9, 0.2, 0.6, 0.6},
               {0.1, 0.2, 0.6, 0.2}};
  for (const auto& c : cases) {
    e.plug.sent.clear();
    bound.clampLo = c.lo;
    bound.clampHi = c.hi;
    bound.value = c.in;
    bound.dirty = false;
    bound.MarkDirty(true);
    EXPECT_DOUBLE_EQ(bound.value, c.want) << c.in;
    EXPECT_TRUE(bound.dirty);
    ASSERT_EQ(e.plug.sent.size(), 1u);
    EXPECT_DOUBLE_EQ(e.plug.sent[0].value, c.want);
  }
  // A push needs both a bound parameter and a true argument.
  e.plug.sent.clear();
  bound.MarkDirty(false);
  unbound.MarkDirty(true);
  EXPECT_TRUE(e.plug.sent.empty());
}

TEST(IControl, UserValuesArePushedOnlyWhenTheyChange) {
  Editor e;
  Plain c(&e.plug, {0, 0, 10, 10}, 4);
  // 0.0 equals the current value, so nothing is sent; 0.4 is new, so it is sent once.
  c.ApplyUserValue(0.0);
  EXPECT_TRUE(e.plug.sent.empty());
  c.ApplyUserValue(0.4);
  ASSERT_EQ(e.plug.sent.size(), 1u);
  EXPECT_TRUE(c.redrawRequested);
}

TEST(IControl, CleanKeepsARequestedRedrawForOnePaint) {
  Plain c(nullptr, {0, 0, 10, 10}, -1);
  // MarkClean reports a requested redraw once, then clears it.
  EXPECT_FALSE(c.MarkClean());
  c.redrawRequested = true;
  EXPECT_TRUE(c.MarkClean());
  EXPECT_FALSE(c.MarkClean());
}

TEST(IControl, HitTestIncludesLeftTopOnly) {
  Plain c(nullptr, {10, 10, 20, 20}, -1);
  const struct {
    int x, y;
    bool hit;
  } cases[] = {{10, 10, true}, {19, 19, true}, {20, 15, false}, {15, 20, false}, {9, 15, false}, {15, 9, false}};
  for (const auto& k : cases) EXPECT_EQ(c.HitTest(k.x, k.y), k.hit) << k.x << "," << k.y;
  Plain empty(nullptr, {}, -1);
  EXPECT_FALSE(empty.HitTest(0, 0));
}

TEST(IControl, MoveToKeepsTheSizeAndSetBoundsMarksDirty) {
  Plain c(nullptr, {0, 0, 30, 20}, -1);
  c.targetRect = {5, 5, 6, 6};
  c.dirty = false;
  c.MoveTo(100, 50);
  EXPECT_EQ(c.drawRect, (PixelRect{100, 50, 130, 70}));
  EXPECT_EQ(c.targetRect, (PixelRect{100, 50, 130, 70}));
  // Moving keeps the 30 x 20 size and pulls the target rectangle along, yet does not mark the
  // control dirty; SetBounds does.
  EXPECT_FALSE(c.dirty);
  c.SetBounds({1, 2, 3, 4});
  EXPECT_EQ(c.targetRect, (PixelRect{1, 2, 3, 4}));
  EXPECT_TRUE(c.dirty);
}

TEST(IControl, GreyedAndHiddenStates) {
  Plain c(nullptr, {0, 0, 10, 10}, -1);
  c.blend.weight = 0.6f;
  c.dirty = false;
  c.SetGrayed(true);
  EXPECT_TRUE(c.grayed);
  // Greying sets the weight to 0.25 and ungreying sets it to 1.0, so the earlier 0.6 is not
  // restored.
  EXPECT_FLOAT_EQ(c.blend.weight, 0.25f);
  EXPECT_TRUE(c.dirty);
  c.SetGrayed(false);
  EXPECT_FLOAT_EQ(c.blend.weight, 1.0f);
  c.dirty = false;
  c.SetHidden(true);
  EXPECT_TRUE(c.hidden);
  EXPECT_TRUE(c.dirty);
  EXPECT_TRUE(c.redrawRequested);
}

TEST(IControl, LinkedParametersAreFoundByIndex) {
  Plain c(nullptr, {0, 0, 10, 10}, -1);
  EXPECT_EQ(c.FindLinkedParam(3), -1);
  c.AddLinkedParam(3);
  c.AddLinkedParam(8);
  c.AddLinkedParam(3);
  EXPECT_EQ(c.FindLinkedParam(3), 0);
  EXPECT_EQ(c.FindLinkedParam(8), 1);
  c.dirty = false;
  // A linked value equal to the current 0.0 leaves the control clean.
  c.ApplyLinkedPlugValue(1, 0.0);
  EXPECT_FALSE(c.dirty);
  c.ApplyLinkedPlugValue(1, 0.7);
  EXPECT_TRUE(c.dirty);
  EXPECT_DOUBLE_EQ(c.LinkedParamAt(1).value, 0.7);
}

TEST(IControl, RightClickPromptsOnlyWhenEnabled) {
  Editor e;
  Plain* gain = e.Add({10, 20, 50, 40}, 0);
  Plain* power = e.Add({60, 20, 100, 40}, 1);
  // Prompting is disabled at first, and a left press never prompts.
  gain->HandleMousePress(15, 25, kRight);
  EXPECT_FALSE(e.g->entryOpen);
  gain->promptDisabled = false;
  gain->HandleMousePress(15, 25, kLeft);
  EXPECT_FALSE(e.g->entryOpen);
  gain->HandleMousePress(15, 25, kRight);
  ASSERT_TRUE(e.g->entryOpen);
  EXPECT_EQ(e.g->entryRect, (PixelRect{10, 22, 50, 38}));  // 40 x 16 around the centre (30, 30)
  EXPECT_EQ(e.g->entryText, "0.0");

  power->promptDisabled = false;
  e.g->menuAnswer = -1;
  // A parameter whose values have labels opens a menu over the control instead of the text box.
  power->HandleMousePress(65, 25, kRight);
  EXPECT_EQ(e.g->lastMenuRect, power->drawRect);
  EXPECT_EQ(e.g->menuLabels, (std::vector<std::string>{"off", "on"}));
}

TEST(IGraphics, ValuePromptMenuAppliesTheChosenPosition) {
  Editor e;
  Plain* mode = e.Add({0, 0, 40, 20}, 2);
  mode->promptDisabled = false;
  // The parameter holds 1 and the menu answers 2, so it ends at 2, and the control's value is 1.0
  // once normalized over its three positions.
  e.plug.ParameterAt(2)->Set(1);
  e.g->menuAnswer = 2;
  mode->PromptForValue();
  EXPECT_EQ(e.g->menuLabels, (std::vector<std::string>{"Clean", "Warm", "Hot"}));
  EXPECT_DOUBLE_EQ(mode->value, 1.0);
  ASSERT_FALSE(e.plug.sent.empty());
  EXPECT_EQ(e.plug.ParameterAt(2)->Int(), 2);

  Plain* power = e.Add({0, 0, 40, 20}, 1);
  power->promptDisabled = false;
  e.g->menuAnswer = 1;
  power->PromptForValue();
  EXPECT_DOUBLE_EQ(power->value, 1.0);
  EXPECT_TRUE(e.plug.ParameterAt(1)->Bool());
}

TEST(IGraphics, CommittedTextFollowsTheParameterType) {
  Editor e;
  Plain* gain = e.Add({0, 0, 40, 20}, 0);
  Plain* cut = e.Add({0, 0, 40, 20}, 3);
  Plain* mode = e.Add({0, 0, 40, 20}, 2);
  Plain* power = e.Add({0, 0, 40, 20}, 1);
  const struct {
    Plain* control;
    int param;
    const char* text;
    double plain;
  } cases[] = {
      {gain, 0, "  6 dB", 6.0}, {gain, 0, "abc", 0.0},   {gain, 0, "-50", -12.0}, {cut, 3, "3", -3.0},
      {mode, 2, "Hot", 2.0},    {mode, 2, "Lukewarm", 0.0}, {power, 1, "on", 1.0}, {power, 1, "1", 0.0},
  };
  for (const auto& c : cases) {
    PlugParam* p = e.plug.ParameterAt(c.param);
    // Each case starts from 0.123, so an unchanged value would fail.
    c.control->value = 0.123;  // something the commit will change
    e.g->CommitTextEntry(c.control, p, c.text);
    EXPECT_DOUBLE_EQ(c.control->value, p->NormalizeValue(c.plain)) << c.text;
  }
}

TEST(IBitmapControl, FrameFollowsTheValue) {
  // Five frames stacked in a 20 x 100 strip make each frame 20 x 20, which sets the drawn
  // rectangle at (3, 4).
  BitmapStrip strip{nullptr, 20, 100, 5, false};
  IBitmapControl c(nullptr, 3, 4, -1, &strip, 0);
  EXPECT_EQ(c.drawRect, (PixelRect{3, 4, 23, 24}));
  const struct {
    double value;
    int frame;
  } cases[] = {{0.0, 1}, {0.49, 3}, {1.0, 5}, {0.1, 1}, {0.13, 2}};
  for (const auto& k : cases) {
    c.value = k.value;
    EXPECT_EQ(c.FrameForValue(), k.frame) << k.value;
  }
}
