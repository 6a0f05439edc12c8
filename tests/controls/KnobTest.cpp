/*
 * Tests the knob controls: Quill_IKnobControlText, which has a value box, Quill_IKnobNoText, which
 * fades its text, and the shadowed and layered variants. The Knobs fixture adds knobs to a
 * headless editor. It shares a text style, a hub and a status line that records status texts, and
 * it records every value the knob pushes to the plug. Tests cover drag and wheel gearing,
 * degenerate and horizontal drags, the bitmap frame drawn for a value, box placement, A/B
 * switching, the A/B menu, named ranges that reshape the parameter, state restore, text fading and
 * truncation, entry prompts, and moving a knob together with its layers.
 */
#include "ControlsFixture.h"
#include "controls/Quill_IKnobNoText.h"
#include "framework/graphics/IPanelControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace controlstest {
namespace {

// The modifier sets that the tests below use for Ctrl+left and Ctrl+Shift+left.
const MouseKeys kCtrl{true, false, false, true};
const MouseKeys kCtrlShift{true, false, true, true};

class Knobs : public ::testing::Test {
protected:
  // Builds a knob of any of the tested classes with the fixture's style and hub, and adds it to
  // the editor. A frame size of 0 × 0 takes the strip's frame size. Text position 2 is the
  // default, and 9 is used where no value box is wanted.
  template <typename Knob>
  Knob& Add(const BitmapStrip& strip, int textPosition = 2, int x = 10, int y = 10, int param = CtlPlug::kLevel) {
    auto* knob = new Knob(&plug, {x, y, 0, 0}, param, strip, style, textPosition, &hub);
    editor.AddControl(knob);
    return *knob;
  }
  // A white text on a black editor, without an entry background behind it.
  void DarkEditor() {
    // A black panel is added first so the text is drawn over it. The entry background alpha of 0
    // keeps the box from being filled, so any red seen by Brightest comes from the text.
    editor.AddControl(new IPanelControl(&plug, {0, 0, editor.Width(), editor.Height()}, {255, 0, 0, 0}));
    style.colour = {255, 255, 255, 255};
    style.entryBackground.alpha = 0;
  }
  // The brightest red in the rectangle.
  int Brightest(PixelRect r) const {
    int most = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) most = std::max(most, kit::RedOf(editor.Surface().Get(x, y)));
    return most;
  }
  // These add ranges 1 and 2 behind the default entry 0. "Fine" is -6..6 dB with step 0.01, and
  // "Wide" is -120..24 dBFS.
  void AddRanges(Quill_IKnobControlText& knob) {
    knob.AddNamedRange({0.0, -6.0, 6.0, 1.0, 0.01, "dB", "Fine"});
    knob.AddNamedRange({-20.0, -120.0, 24.0, 1.0, 1.0, "dBFS", "Wide"});
  }

  CtlPlug plug;
  Editor& editor = BindEditor(plug);
  ZeroHub hub;
  StatusLine status{&hub};
  TextStyle style;  // 12 pixels
};

TEST_F(Knobs, ModifiersGearTheDragAndTheWheel) {
  struct Case {
    const char* keys;
    MouseKeys modifiers;
    int sweep;    // pixels of drag over the whole range of a 60-pixel knob
    double notch; // value per wheel notch
  };
  // Sweep is the number of pixels of drag that cover the whole range of a 60-pixel knob. Alt makes
  // the drag ten times finer and Shift a hundred times finer. Each wheel notch has its own step.
  const Case cases[] = {{"plain", kLeft, 240, 0.02}, {"Alt", kAlt, 2400, 0.006}, {"Shift", kShift, 24000, 0.0005}};
  const BitmapStrip strip = Strip(31, 40, 60);
  Quill_IKnobControlText* knobs[] = {&Add<Quill_IKnobControlText>(strip), &Add<Quill_IKnobNoText>(strip, 2, 100)};
  for (const Case& c : cases)
    for (Quill_IKnobControlText* knob : knobs) {
      SCOPED_TRACE(std::string(c.keys) + (knob == knobs[0] ? " text knob" : " fading knob"));
      ASSERT_EQ(knob->drawRect.Height(), 60);
      knob->value = 0.25;
      // Dragging up by half the sweep moves the value up by half the range: 0.25 + 0.5 = 0.75. The
      // new value is also pushed and stored as the user's value.
      knob->HandleMouseDrag(0, 0, 0, -c.sweep / 2, c.modifiers);
      EXPECT_NEAR(knob->value, 0.75, 1e-12);
      EXPECT_EQ(knob->lastUserValue, knob->value);
      EXPECT_EQ(plug.pushes.back(), knob->value);
      // Dragging down by the whole sweep from 0.75 would reach -0.25, and the value is limited to
      // 0.
      knob->HandleMouseDrag(0, 0, 0, c.sweep, c.modifiers);
      EXPECT_EQ(knob->value, 0.0) << "limited at the low end";
      EXPECT_EQ(knob->lastUserValue, 0.0);

      const int outsideX = knob->knobRect.left + 1, outsideY = knob->knobRect.top + 1;
      ASSERT_FALSE(knob->valueBox.Contains(outsideX, outsideY));
      knob->value = 0.5;
      // One notch up, then two down, leaves the value one notch under where it started.
      knob->HandleWheel(outsideX, outsideY, c.modifiers, 1);
      EXPECT_NEAR(knob->value, 0.5 + c.notch, 1e-12);
      knob->HandleWheel(outsideX, outsideY, c.modifiers, -2);
      EXPECT_NEAR(knob->value, 0.5 - c.notch, 1e-12);
      EXPECT_EQ(knob->lastUserValue, knob->value);
    }

  // Over its box the text knob's wheel leaves the value (the box takes typed values); the fading
  // knob turns anywhere.
  for (Quill_IKnobControlText* knob : knobs) {
    const int boxX = knob->valueBox.left + 1, boxY = knob->valueBox.top + 1;
    ASSERT_TRUE(knob->valueBox.Contains(boxX, boxY));
    knob->value = 0.5;
    const size_t pushed = plug.pushes.size();
    // Over its box the text knob keeps its value, but still pushes once. The fading knob turns by
    // a plain notch.
    knob->HandleWheel(boxX, boxY, kLeft, 1);
    EXPECT_NEAR(knob->value, knob == knobs[0] ? 0.5 : 0.52, 1e-12);
    EXPECT_EQ(plug.pushes.size(), pushed + 1);
  }
}

TEST_F(Knobs, DragsOnDegenerateAndHorizontalKnobs) {
  struct Case {
    const char* what;
    int frameW, frameH, direction, x;
    double expected;
    bool pushed;
  };
  // No value box (position 9), so the control is the knob frame at x 10.
  const Case cases[] = {
      {"zero height, vertical", 40, 0, 0, 10, 0.4, false},
      {"zero width, horizontal", 0, 60, 1, 30, 0.0, true},
      {"horizontal, a quarter across", 100, 20, 1, 35, 0.25, true},
      {"horizontal, beyond the right edge", 100, 20, 1, 150, 1.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& knob = Add<Quill_IKnobNoText>(Strip(31, c.frameW, c.frameH), 9);
    knob.direction = c.direction;
    knob.value = 0.4;
    plug.pushes.clear();
    // A vertical knob with zero height has no pixels to scale by, so the value stays and nothing
    // is pushed. Horizontal knobs set the value from the pointer's x across the frame, so x 35 on
    // a 100-wide frame at x 10 gives 0.25, and beyond the right edge gives 1. A zero-width frame
    // gives 0.
    knob.HandleMouseDrag(c.x, 15, 7, -30, kLeft);
    EXPECT_NEAR(knob.value, c.expected, 1e-12);
    EXPECT_EQ(plug.pushes.size(), c.pushed ? 1u : 0u);
  }
}

TEST_F(Knobs, DrawnFrameFollowsTheValueAndNothingGoesBackToThePlug) {
  // Frame 1 + trunc(59 v + 0.5) of a 60-frame strip, the same frame for the shadow and third layers.
  struct Case {
    double value;
    int frame;
  };
  // 0.0084 gives trunc(0.4956 + 0.5) = 0, which is frame 1. 0.0085 gives trunc(1.0015) = 1, which
  // is frame 2.
  const Case cases[] = {{0.0, 1}, {0.0084, 1}, {0.0085, 2}, {0.5, 31}, {0.99, 59}, {1.0, 60}};
  ColourStrip knobStrip(60, 48, 44), shadowStrip(60, 20, 10), thirdStrip(60, 20, 10);
  auto* plain = new Quill_IKnobControlText(&plug, {10, 10, 0, 0}, CtlPlug::kLevel, knobStrip.strip, style, 0, &hub);
  auto* shadowed = new Quill_IKnobNoTextShadowQ(&plug, {100, 10, 0, 0}, {100, 80, 120, 90}, {130, 80, 150, 90},
                                                CtlPlug::kAmount, knobStrip.strip, &shadowStrip.strip,
                                                &thirdStrip.strip, style, 0, &hub);
  editor.AddControl(plain);
  editor.AddControl(shadowed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // As the plug hands values over: automation, a state load.
    editor.ApplyPlugValueToParam(CtlPlug::kLevel, c.value, true);
    editor.ApplyPlugValueToParam(CtlPlug::kAmount, c.value, true);
    editor.DrawAll();
    EXPECT_EQ(FrameAt(editor, 30, 30), c.frame);
    EXPECT_EQ(FrameAt(editor, 120, 30), c.frame);
    EXPECT_EQ(FrameAt(editor, 105, 85), c.frame) << "shadow";
    EXPECT_EQ(FrameAt(editor, 135, 85), c.frame) << "third layer";
  }
  EXPECT_TRUE(plug.pushes.empty()) << "a value from the plug was reported back as an edit";
}

TEST_F(Knobs, ValueBoxSitsByTextPositionAndFitsTheWidestText) {
  // A 48 x 44 knob at (100, 200), 12-pixel text, -60..12 dB with one decimal: "M-60 dBW".
  const int tops[] = {244, 231, 215, 186};
  // The sample is measured around the knob's centre column, 100 + 48 / 2 = 124. The box takes the
  // width of the widest value text.
  PixelRect sample{124, 0, 124, 0};
  ASSERT_TRUE(editor.MeasureText(style, "M-60 dBW", sample));
  for (int position = 0; position < 4; ++position) {
    SCOPED_TRACE(position);
    auto& knob = Add<Quill_IKnobControlText>(Strip(60, 48, 44), position, 100, 200);
    EXPECT_EQ(knob.knobRect, (PixelRect{100, 200, 148, 244}));
    EXPECT_EQ(knob.valueBox, (PixelRect{sample.left, tops[position], sample.right, tops[position] + sample.Height()}));
    EXPECT_EQ(knob.drawRect, UnionRect(knob.knobRect, knob.valueBox));
    EXPECT_EQ(knob.targetRect, knob.drawRect);
  }
  // Position 4 gives no box, so the knob covers only its own rectangle.
  auto& noBox = Add<Quill_IKnobControlText>(Strip(60, 48, 44), 4, 100, 200);
  EXPECT_TRUE(noBox.valueBox.Empty());
  EXPECT_EQ(noBox.drawRect, noBox.knobRect);
}

TEST_F(Knobs, ABSwitchJumpsToThePointAndBack) {
  struct Case {
    double value;
    double expected, expectedReturn;
  };
  // Point 0.6, return 0.1; the value is also the last one the user set.
  const Case cases[] = {
      {0.3, 0.6, 0.3},
      {0.6, 0.1, 0.6},
      {0.6 + 2e-10, 0.1, 0.6},  // close enough counts as at the point
      {0.6 + 3e-10, 0.6, 0.6 + 3e-10},
  };
  auto& knob = Add<Quill_IKnobNoText>(Strip(31, 40, 40));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Switching uses the value the user last set. Within a small tolerance of the A/B point it
    // returns to the stored value. Otherwise it jumps to the point and stores the current value as
    // the return value.
    knob.value = knob.lastUserValue = c.value;
    knob.abPoint = 0.6;
    knob.abReturnValue = 0.1;
    knob.SwitchABPoint();
    EXPECT_EQ(knob.value, c.expected);
    EXPECT_EQ(knob.lastUserValue, c.expected);
    EXPECT_EQ(knob.abReturnValue, c.expectedReturn);
    EXPECT_EQ(plug.pushes.back(), c.expected);
  }
  // Ctrl+left and a double-click outside the box switch as well.
  auto& text = Add<Quill_IKnobControlText>(Strip(31, 40, 40), 0, 100);
  text.value = text.lastUserValue = 0.2;
  text.abPoint = 0.7;
  // A Ctrl+left press jumps to the point and stores 0.2. A double-click outside the box then
  // switches back to 0.2.
  text.HandleMousePress(101, 11, kCtrl);
  EXPECT_EQ(text.value, 0.7);
  text.HandleDoubleClick(101, 11, kLeft);
  EXPECT_EQ(text.value, 0.2);
}

TEST_F(Knobs, MenuChoicesReportTheirStatusAfterAnEmptyOne) {
  auto& knob = Add<Quill_IKnobNoText>(Strip(31, 40, 40));
  editor.menuAnswer = -1;
  knob.ShowABMenu(50, 60);
  EXPECT_EQ(editor.menuLabels, (std::vector<std::string>{"Switch A/B Point", "Set New A/B Point", "Reset All to Default"}));
  // The menu opens on a 10 × 10 rectangle at the point given.
  EXPECT_EQ(editor.lastMenuRect, (PixelRect{50, 60, 60, 70}));

  AddRanges(knob);
  struct Case {
    int answer;
    std::vector<std::string> statuses;
    double value, abPoint;
    int range;
  };
  // From value 0.25 (the user's), point 0.5, return 0.75 in the default range (-60..12 dB).
  const double defaultPosition = 60.0 / 72.0;
  const Case cases[] = {
      {-1, {}, 0.25, 0.5, 0},
      {0, {""}, 0.5, 0.5, 0},
      {1, {"", "Set New A/B Point"}, 0.25, 0.25, 0},
      {2, {"", "Reset to Default A/B Point"}, defaultPosition, defaultPosition, 0},
      {5, {"", "Fine Loaded"}, 0.0, 0.5, 1},  // -45 dB limited to the range's -6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The default range is reapplied with -45 dB at the start of each case, so a case that loaded
    // "Fine" does not carry over.
    knob.ApplyNamedRange(0, -45.0, true);
    knob.value = knob.lastUserValue = 0.25;
    knob.abPoint = 0.5;
    knob.abReturnValue = 0.75;
    status.texts.clear();
    const size_t pushed = plug.pushes.size();
    editor.menuAnswer = c.answer;
    // Ctrl+Shift+press opens the menu. Any choice clears the status first with an empty text and
    // then reports its own. "Switch" reports only the empty text. Loading "Fine" limits -45 dB to
    // -6, which is position 0.
    knob.HandleMousePress(11, 11, kCtrlShift);
    EXPECT_EQ(status.texts, c.statuses);
    EXPECT_EQ(editor.menuLabels,
              (std::vector<std::string>{"Switch A/B Point", "Set New A/B Point", "Reset All to Default", "",
                                        "Default Values", "Fine", "Wide"}));
    // Entry 4 is "Default Values", and it carries the tick while range 0 is in use.
    EXPECT_EQ(editor.ticked, (std::vector<int>{4}));
    EXPECT_NEAR(knob.value, c.value, 1e-12);
    EXPECT_NEAR(knob.abPoint, c.abPoint, 1e-12);
    EXPECT_EQ(knob.NamedRangeIndex(), c.range);
    EXPECT_GT(plug.pushes.size(), pushed) << "the knob is pushed in every case";
    EXPECT_EQ(knob.textState, 1) << "the text fades after the menu";
  }
  editor.menuAnswer = -1;
  knob.ShowABMenu(0, 0);
  EXPECT_EQ(editor.ticked, (std::vector<int>{5})) << "the current range carries the tick";
}

TEST_F(Knobs, NamedRangesReshapeTheParameter) {
  auto& knob = Add<Quill_IKnobNoText>(Strip(31, 40, 40));
  PlugParam& level = *plug.ParameterAt(CtlPlug::kLevel);
  EXPECT_FALSE(knob.HasNamedRanges());
  // With only the default entry, no range is offered, and nothing is selected.
  EXPECT_FALSE(knob.SelectNamedRange(-30.0)) << "the default entry alone is not offered";
  AddRanges(knob);
  EXPECT_TRUE(knob.HasNamedRanges());
  EXPECT_EQ(knob.widestMin, -120.0);
  EXPECT_EQ(knob.widestMax, 24.0);

  // Range 1 sets the parameter's limits, step and precision. A value of 2 on -6..6 is (2 + 6)/12.
  // The A/B point and the return value are reset to 0.5.
  knob.ApplyNamedRange(1, 2.0, true);
  EXPECT_EQ(level.Min(), -6.0);
  EXPECT_EQ(level.Max(), 6.0);
  EXPECT_EQ(level.Step(), 0.01);
  EXPECT_EQ(level.Precision(), 2);
  EXPECT_EQ(level.Value(), 2.0);
  EXPECT_NEAR(knob.value, 8.0 / 12.0, 1e-12);
  EXPECT_EQ(knob.lastUserValue, knob.value);
  EXPECT_EQ(knob.abPoint, 0.5);
  EXPECT_EQ(knob.abReturnValue, 0.5);
  char text[Quill_IKnobControlText::kTextSize];
  knob.ValueText(text);
  EXPECT_STREQ(text, "2.00 dB");

  level.Set(50.0);
  // Passing false keeps the parameter's own value of 50, limited to the new maximum of 6.
  knob.ApplyNamedRange(1, 0.0, false);
  EXPECT_EQ(level.Value(), 6.0) << "the parameter's own value, limited to the range";
  knob.ApplyNamedRange(7, 0.0, false);
  EXPECT_EQ(knob.NamedRangeIndex(), 1) << "an index outside the list changes nothing";

  // The first entry in list order that holds the value.
  EXPECT_TRUE(knob.SelectNamedRange(-3.0));
  EXPECT_EQ(knob.NamedRangeIndex(), 0);
  // -100 lies only in "Wide", which is index 2. An unmatched value returns false and leaves the
  // current range.
  EXPECT_TRUE(knob.SelectNamedRange(-100.0));
  EXPECT_EQ(knob.NamedRangeIndex(), 2);
  EXPECT_EQ(level.Label(), std::string("dBFS"));
  EXPECT_FALSE(knob.SelectNamedRange(1000.0));
  EXPECT_EQ(knob.NamedRangeIndex(), 2);
}

TEST_F(Knobs, StateRestoreBringsBackRangeAndValue) {
  auto& knob = Add<Quill_IKnobNoText>(Strip(31, 40, 40));
  AddRanges(knob);
  PlugParam& level = *plug.ParameterAt(CtlPlug::kLevel);

  // As the state reader does: the widest range at once, the values, then the stored range.
  knob.RestoreParamRange();
  EXPECT_EQ(level.Min(), -120.0);
  EXPECT_EQ(level.Max(), 24.0);
  level.Set(3.0);
  knob.LoadNamedRange(1, 3.0, true);
  EXPECT_EQ(level.Min(), -6.0);
  EXPECT_EQ(level.Max(), 6.0);
  EXPECT_EQ(level.Value(), 3.0);
  // The parameter and NamedRangeIndex change at once, but currentRange and the knob's own value
  // and suffix are updated only when the editor next draws.
  EXPECT_EQ(knob.NamedRangeIndex(), 1) << "a state saved before the next draw keeps the loaded range";
  EXPECT_EQ(knob.currentRange.load(), 0) << "the knob's own fields wait for the editor";

  editor.DrawAll();
  EXPECT_EQ(knob.currentRange.load(), 1);
  // After the draw, 3 dB on -6..6 gives (3 + 6)/12 = 0.75, and nothing is pushed.
  EXPECT_NEAR(knob.value, 0.75, 1e-12);
  EXPECT_EQ(knob.abPoint, 0.5);
  EXPECT_STREQ(knob.unitSuffix, " dB");
  EXPECT_TRUE(plug.pushes.empty());
}

TEST_F(Knobs, FadingTextTimesItsAlpha) {
  DarkEditor();
  auto& knob = Add<Quill_IKnobNoText>(Strip(31, 40, 40), 0);
  const PixelRect box = knob.valueBox;
  editor.DrawAll();
  EXPECT_EQ(Brightest(box), 0) << "no text before the knob is touched";

  // While the knob is held, the text stays fully opaque in state 2.
  knob.HandleMousePress(11, 11, kLeft);
  for (int i = 0; i < 3; ++i) {
    editor.DrawAll();
    EXPECT_EQ(knob.textState, 2);
    EXPECT_EQ(knob.FadedAlpha(), 255);
  }
  EXPECT_GT(Brightest(box), 200);

  knob.HandleMouseRelease(11, 11, kLeft);
  for (int frame = 1; frame <= 30; ++frame) {
    editor.DrawAll();
    ASSERT_EQ(knob.textState, 1) << frame;
    // After release the alpha falls by 254/30 each frame and is truncated. Frame 1 gives 255 −
    // 8.47 = 246, and frame 30 reaches 1.
    EXPECT_EQ(knob.FadedAlpha(), static_cast<int>(255 - frame * 254.0 / 30)) << frame;
    if (frame == 1) {
      EXPECT_EQ(knob.FadedAlpha(), 246);
    }
    EXPECT_TRUE(knob.NeedsRedraw());
  }
  EXPECT_EQ(knob.FadedAlpha(), 1);
  // The 31st frame hides the text, returns to layer 0 and stops asking for frames.
  editor.DrawAll();
  EXPECT_EQ(knob.textState, 0) << "hidden at the 31st frame";
  EXPECT_EQ(knob.drawLayer, 0);
  EXPECT_FALSE(knob.NeedsRedraw());
  EXPECT_EQ(Brightest(box), 0);

  // The wheel shows the text and fades it at once.
  knob.HandleWheel(11, 11, kLeft, 1);
  editor.DrawAll();
  EXPECT_EQ(knob.FadedAlpha(), 246);
}

TEST_F(Knobs, ValueTextShowsTheOverrideAndCutsLongTexts) {
  auto& knob = Add<Quill_IKnobNoText>(Strip(31, 40, 40));
  // The last case shows an override of 40 characters cut to 31. The suffix and the value are cut
  // to fit the text buffer too.
  plug.ParameterAt(CtlPlug::kLevel)->Set(-12.5);
  struct Case {
    const char* what;
    bool grayed, hidden;
    const char* override;  // nullptr: none shown
    const char* expected;
  };
  const Case cases[] = {
      {"number", false, false, nullptr, "-12.5 dB"},
      {"greyed", true, false, nullptr, ""},
      {"hidden", false, true, nullptr, ""},
      {"override", false, false, "off", "off"},
      {"override while greyed", true, false, "1250", "1250"},
      {"long override", false, false, "0123456789012345678901234567890123456789", "0123456789012345678901234567890"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    knob.grayed = c.grayed;
    knob.hidden = c.hidden;
    // Passing false shows no override, whatever text is given.
    knob.SetValueTextOverride(c.override ? c.override : "unused", c.override != nullptr);
    char text[Quill_IKnobControlText::kTextSize];
    knob.ValueText(text);
    EXPECT_STREQ(text, c.expected);
  }
  knob.grayed = knob.hidden = false;
  knob.SetValueTextOverride("", false);
  knob.AddNamedRange({0.0, -1e20, 1e20, 1.0, 0.000001, "abcdefghijklmnopqrstuvwxyz", "Huge"});
  knob.ApplyNamedRange(1, -1e19, true);
  // The unit suffix is a space followed by the first 14 letters.
  EXPECT_STREQ(knob.unitSuffix, " abcdefghijklmn");
  char text[Quill_IKnobControlText::kTextSize];
  knob.ValueText(text);
  EXPECT_EQ(std::string(text).size(), 31u);
  // A value of -1e19 with a long suffix still ends up as 31 characters, starting with the digits.
  EXPECT_EQ(std::string(text).substr(0, 6), "-10000");
}

TEST_F(Knobs, ClicksPromptInTheBox) {
  auto& text = Add<Quill_IKnobControlText>(Strip(31, 40, 40), 0);
  // A press inside the box opens the entry over the box. The test cancels it before the next
  // check.
  text.HandleMousePress(text.valueBox.left + 1, text.valueBox.top + 1, kLeft);
  ASSERT_TRUE(editor.entryOpen);
  EXPECT_EQ(editor.entryRect, text.valueBox);
  editor.CancelTextEntry();
  text.HandleDoubleClick(text.valueBox.left + 1, text.valueBox.top + 1, kLeft);
  EXPECT_TRUE(editor.entryOpen);
  EXPECT_EQ(editor.entryRect, text.valueBox);
  editor.CancelTextEntry();

  // The fading knob prompts as wide as the knob (vertical) or as its box (horizontal).
  auto& fading = Add<Quill_IKnobNoText>(Strip(31, 40, 40), 0, 200);
  fading.HandleDoubleClick(201, 11, kLeft);
  ASSERT_TRUE(editor.entryOpen);
  // A vertical fading knob prompts across the knob's 40-pixel width, at the box's rows. The text
  // starts fading on layer 1.
  EXPECT_EQ(editor.entryRect, (PixelRect{200, fading.valueBox.top, 240, fading.valueBox.bottom}));
  EXPECT_EQ(fading.textState, 1);
  EXPECT_EQ(fading.drawLayer, 1);
  editor.CancelTextEntry();
  fading.direction = 1;
  fading.HandleDoubleClick(201, 11, kLeft);
  EXPECT_EQ(editor.entryRect, fading.valueBox);
  editor.CancelTextEntry();

  // Ctrl+double-click: back to the default (0 dB of -60..12), pushed, no prompt.
  fading.value = 0.1;
  // Ctrl+double-click resets to the default of 60/72 and pushes it. It opens no prompt and leaves
  // the text hidden.
  fading.HandleDoubleClick(201, 11, kCtrl);
  EXPECT_FALSE(editor.entryOpen);
  EXPECT_NEAR(fading.value, 60.0 / 72.0, 1e-12);
  EXPECT_NEAR(plug.pushes.back(), 60.0 / 72.0, 1e-12);
  EXPECT_EQ(fading.textState, 0);
}

TEST_F(Knobs, MovesCarryTheirLayersAlong) {
  const BitmapStrip strip = Strip(31, 40, 40);
  auto& fading = Add<Quill_IKnobNoText>(strip, 0);
  // A zero-size bounds keeps the 40 × 40 frame. The box moves with the knob and stays below it.
  fading.SetBounds({110, 120, 0, 0});
  EXPECT_EQ(fading.knobRect, (PixelRect{110, 120, 150, 160}));
  EXPECT_EQ(fading.valueBox.top, 160);
  EXPECT_EQ(fading.drawRect, UnionRect(fading.knobRect, fading.valueBox));

  auto* shadowed = new Quill_IKnobNoTextShadow(&plug, {10, 10, 0, 0}, {5, 15, 45, 55}, CtlPlug::kLevel, strip,
                                               nullptr, style, 0, &hub);
  editor.AddControl(shadowed);
  // The shadow keeps its offset of (-5, +5) from the knob, and the knob keeps its frame size.
  shadowed->SetBounds({30, 40, 78, 84});
  EXPECT_EQ(shadowed->shadowRect, (PixelRect{25, 45, 65, 85}));
  EXPECT_EQ(shadowed->knobRect, (PixelRect{30, 40, 70, 80}));
  EXPECT_EQ(shadowed->drawRect, (PixelRect{30, 40, 78, 84})) << "the shadowed knob covers the rectangle given";

  auto* layered = new Quill_IKnobNoTextShadowQ(&plug, {10, 10, 0, 0}, {5, 15, 45, 55}, {0, 0, 60, 70},
                                               CtlPlug::kLevel, strip, nullptr, nullptr, style, 0, &hub);
  editor.AddControl(layered);
  layered->SetBounds({20, 30, 0, 0});
  EXPECT_EQ(layered->shadowRect, (PixelRect{15, 35, 55, 75}));
  // The third layer keeps its offset of (-10, -10) and its size of 60 × 70.
  EXPECT_EQ(layered->thirdRect, (PixelRect{10, 20, 70, 90}));
  EXPECT_EQ(layered->drawRect, UnionRect(layered->knobRect, layered->valueBox));

  // A touched overlay knob has no text to fade and asks for no frames of its own.
  layered->HandleMousePress(21, 31, kLeft);
  layered->HandleMouseRelease(21, 31, kLeft);
  editor.DrawAll();
  EXPECT_FALSE(layered->NeedsRedraw());
}

} // namespace
} // namespace controlstest
