/*
 * Checks the small controls: switches, the contact indicator, the check box, both faders, the
 * label and link buttons, the shadowed switch and the layout switch. The first test is a table.
 * Each case builds its control through SmallControls::Add, sets the start value directly, clears
 * plug.pushes, runs one action, then checks the final value and each value pushed to the plug, in
 * order. Later tests cover start values read from a parameter, frame drawing, value text,
 * captions, link opening and how attached rects follow a moved control.
 */
#include "ControlsFixture.h"
#include "controls/Quill_ButtonLabel.h"
#include "controls/Quill_CheckBox.h"
#include "controls/Quill_ContactMultiIndicator.h"
#include "controls/Quill_Fader.h"
#include "controls/Quill_Fader_NOBitmap.h"
#include "controls/Quill_LayoutSwitch.h"
#include "controls/Quill_Switch.h"
#include "framework/graphics/IPanelControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace controlstest {
namespace {

// Public: the case tables build their controls through it.
class SmallControls : public ::testing::Test {
public:
  // Adds the control to the editor and returns it as a reference, so a case can build and register
  // it in one expression.
  template <typename Control> Control& Add(Control* control) {
    editor.AddControl(control);
    return *control;
  }
  CtlPlug plug;
  Editor& editor = BindEditor(plug);
  // Strips of 4, 5, 1 and 2 frames, each frame 20 x 20.
  BitmapStrip four = Strip(4, 20, 20), five = Strip(5, 20, 20), one = Strip(1, 20, 20), two = Strip(2, 20, 20);
};

TEST_F(SmallControls, MouseLawsAtTheirEdges) {
  using Make = std::function<IControl*(SmallControls&)>;
  using Act = std::function<void(IControl&)>;
  struct Case {
    const char* what;
    Make make;
    double start;
    Act act;
    double expected;
    std::vector<double> pushed;
  };
  // Builds an action that presses once at (x, y), with the left button unless other keys are
  // given.
  const auto press = [](int x, int y, MouseKeys keys = kLeft) {
    return [=](IControl& c) { c.HandleMousePress(x, y, keys); };
  };
  const auto click = [](IControl& c) {
    c.HandleMousePress(5, 5, kLeft);
    c.HandleMouseRelease(5, 5, kLeft);
  };
  // A wheel event with no keys held.
  const auto wheel = [](int notches) { return [=](IControl& c) { c.HandleWheel(5, 5, MouseKeys{}, notches); }; };
  // One drag event moving the pointer up by the given number of pixels.
  const auto dragUp = [](int pixels) { return [=](IControl& c) { c.HandleMouseDrag(5, 5, 0, -pixels, kLeft); }; };
  // Picks a strip by pointer to member, so one builder serves each frame count.
  const auto switchOf = [](BitmapStrip SmallControls::*strip, bool reverse) {
    return [=](SmallControls& t) -> IControl* {
      return &t.Add(new Quill_Switch(&t.plug, 0, 0, CtlPlug::kSpare, &(t.*strip), reverse, false));
    };
  };
  const Make indicator = [](SmallControls& t) -> IControl* {
    // Reversed, with a two-frame button strip and a five-frame indicator strip.
    return &t.Add(new Quill_ContactMultiIndicator(&t.plug, {0, 0, 20, 20}, {30, 0, 50, 20}, CtlPlug::kSpare,
                                                  &t.two, &t.five, true));
  };
  const Make checkBox = [](SmallControls& t) -> IControl* {
    return &t.Add(new Quill_CheckBox(&t.plug, {0, 0, 20, 20}, CtlPlug::kSpare, {}, {}, {}));
  };
  // Horizontal, 0..100 wide, handle 10, frame 2; bound or not.
  const auto drawnFader = [](int param) {
    return [=](SmallControls& t) -> IControl* {
      return &t.Add(new Quill_Fader_NOBitmap(&t.plug, {0, 0, 100, 10}, 10, 2, param, {}, {}, {}, true));
    };
  };
  const Make stripFader = [](SmallControls& t) -> IControl* {
    return &t.Add(new Quill_Fader(&t.plug, {42, 256, 566, 281}, 15, CtlPlug::kSpare, &t.one, 1));
  };
  const Make momentary = [](SmallControls& t) -> IControl* {
    return &t.Add(new Quill_ButtonLabel(&t.plug, 0, 0, CtlPlug::kSpare, {}, &t.two, 0, "Go", true));
  };
  const auto layoutSwitch = [](int buttons) {
    return [=](SmallControls& t) -> IControl* {
      const PixelRect rects[] = {{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}, {60, 0, 70, 10}};
      BitmapStrip* strips[] = {&t.two, &t.two, &t.two, &t.two};
      return &t.Add(new Quill_LayoutSwitch(&t.plug, CtlPlug::kSpare, {0, 0, 70, 10}, rects, strips, buttons));
    };
  };

  // A switch of 4 steps by 1/3. A click wraps 1 to 0, the wheel moves one frame per event whatever
  // the notch count, up goes down when reversed, and a switch at the top stays put but still
  // pushes.
  const Case cases[] = {
      {"switch of 4 at the top: a click wraps", switchOf(&SmallControls::four, false), 1.0, click, 0.0, {0.0}},
      {"switch of 4: a press alone waits for the release", switchOf(&SmallControls::four, false), 0.0, press(5, 5), 0.0, {}},
      {"switch of 4 at the top: a notch up stays", switchOf(&SmallControls::four, false), 1.0, wheel(1), 1.0, {1.0}},
      {"reversed switch: a notch up goes a frame down", switchOf(&SmallControls::four, true), 1.0, wheel(1), 2.0 / 3, {2.0 / 3}},
      {"switch: several notches move one frame", switchOf(&SmallControls::four, false), 0.0, wheel(3), 1.0 / 3, {1.0 / 3}},
      {"switch: a pixel of drag cancels the click",
       switchOf(&SmallControls::four, false), 0.0,
       [](IControl& c) {
         // One pixel is 1/40 of the 40 pixels per frame, so the value moves 0.025 of a 1/3 step
         // and the release is not taken as a click; a drag never moves more than one frame, and
         // the one-frame switch moves 0.5 for 20 pixels.
         c.HandleMousePress(5, 5, kLeft);
         c.HandleMouseDrag(5, 4, 0, -1, kLeft);
         c.HandleMouseRelease(5, 4, kLeft);
       },
       0.025 / 3, {0.025 / 3}},
      {"switch: 40 pixels move one frame", switchOf(&SmallControls::four, false), 0.0, dragUp(40), 1.0 / 3, {1.0 / 3}},
      {"switch: a long drag still moves one frame", switchOf(&SmallControls::four, false), 0.0, dragUp(400), 1.0 / 3, {1.0 / 3}},
      {"one-frame switch: a click toggles", switchOf(&SmallControls::one, false), 0.0, click, 1.0, {1.0}},
      {"one-frame switch: a notch steps by 1", switchOf(&SmallControls::one, false), 0.0, wheel(1), 1.0, {1.0}},
      {"one-frame switch: 40 pixels step by 1", switchOf(&SmallControls::one, false), 0.0, dragUp(40), 1.0, {1.0}},
      {"one-frame switch: 20 pixels step by a half", switchOf(&SmallControls::one, false), 0.0, dragUp(20), 0.5, {0.5}},
      {"reversed indicator of 5 at 0: a click goes to the last", indicator, 0.0, click, 1.0, {1.0, 1.0}},
      {"reversed indicator of 5 at 1: a step back", indicator, 1.0, click, 0.75, {0.75, 0.75}},
      {"indicator: a press while held does nothing", indicator, 0.5,
       [](IControl& c) {
         // The reversed indicator of five frames steps back by 0.25, wraps from 0 to 1 and pushes
         // the new value twice; a second press while held adds no step, so 0.5 goes only to 0.25.
         // The check box checks at 0.5 and clears above it.
         c.HandleMousePress(5, 5, kLeft);
         c.HandleMousePress(5, 5, kLeft);
       },
       0.25, {0.25}},
      {"check box at 0.5 checks", checkBox, 0.5, press(5, 5), 1.0, {1.0}},
      {"check box at 0.51 clears", checkBox, 0.51, press(5, 5), 0.0, {0.0}},
      {"drawn fader: a click right of the handle pages up", drawnFader(CtlPlug::kSpare), 0.5, press(90, 5), 0.6, {0.6}},
      {"drawn fader: a click left of the handle pages down", drawnFader(CtlPlug::kSpare), 0.5, press(5, 5), 0.4, {0.4}},
      {"drawn fader: paging down from near the top", drawnFader(CtlPlug::kSpare), 0.95, press(5, 5), 0.85, {0.85}},
      {"drawn fader: paging stops at 1", drawnFader(CtlPlug::kSpare), 0.95, press(99, 5) , 1.0, {1.0}},
      {"drawn fader: on the handle the value follows", drawnFader(CtlPlug::kSpare), 0.5, press(51, 5), 49.0 / 96, {49.0 / 96}},
      {"drawn fader: the right button resets", drawnFader(CtlPlug::kSpare), 0.7, press(5, 5, kRight), 0.0, {0.0, 0.0}},
      {"unbound drawn fader ignores the right button", drawnFader(-1), 0.7, press(5, 5, kRight), 0.7, {}},
      {"strip fader: x 304 is the middle", stripFader, 0.0, press(304, 260), 0.5, {0.5}},
      {"strip fader: a track shorter than the handle gives 0",
       [](SmallControls& t) -> IControl* {
         // The drawn fader pages by 0.1, clamped at 1, and the right button resets a bound fader
         // to 0 with two pushes; 304 is the middle of the strip fader's 42..566. A layout switch
         // of n buttons gives index / (n - 1), 0 for one button, and pushes the old value on a
         // miss.
         return &t.Add(new Quill_Fader(&t.plug, {0, 0, 30, 10}, 15, CtlPlug::kSpare, &t.one, 1));
       },
       0.7, press(20, 5), 0.0, {0.0}},
      {"momentary button sends 1 then 0", momentary, 0.0, click, 0.0, {1.0, 0.0}},
      {"layout button 3 of 4", layoutSwitch(4), 0.0, press(45, 5), 2.0 / 3, {2.0 / 3}},
      {"layout switch: a miss pushes the value unchanged", layoutSwitch(4), 1.0 / 3, press(35, 5), 1.0 / 3, {1.0 / 3}},
      {"one-button layout switch gives 0", layoutSwitch(1), 0.0, press(5, 5), 0.0, {0.0}},
  };
  // Pushes are cleared after construction, so only the action's pushes count; the size check is an
  // ASSERT so that the indexed loop stays in range.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IControl& control = *c.make(*this);
    control.value = c.start;
    plug.pushes.clear();
    c.act(control);
    EXPECT_NEAR(control.value, c.expected, 1e-12);
    ASSERT_EQ(plug.pushes.size(), c.pushed.size());
    for (size_t i = 0; i < c.pushed.size(); ++i) EXPECT_NEAR(plug.pushes[i], c.pushed[i], 1e-12) << i;
  }
}

TEST_F(SmallControls, IndicatorDoubleClickStepsOnceMore) {
  // Reversed: from 0 the click wraps to 1, and the double click steps back once more, to 0.75.
  auto& indicator = Add(new Quill_ContactMultiIndicator(&plug, {0, 0, 20, 20}, {30, 0, 50, 20}, CtlPlug::kSpare, &two,
                                                        &five, true));
  indicator.value = 0.0;
  indicator.HandleMousePress(5, 5, kLeft);
  indicator.HandleMouseRelease(5, 5, kLeft);
  indicator.HandleDoubleClick(5, 5, kLeft);
  indicator.HandleMouseRelease(5, 5, kLeft);
  EXPECT_EQ(indicator.value, 0.75);
}

TEST_F(SmallControls, StartValues) {
  PlugParam& amount = *plug.ParameterAt(CtlPlug::kAmount);
  // Amount holds the plain value 25; the switch, the bound drawn fader and the indicator read
  // 0.25, the strip fader shows its default, the unbound fader 0, and the check box takes 25
  // unchanged.
  amount.Set(25.0);
  EXPECT_EQ(Add(new Quill_Switch(&plug, 0, 0, CtlPlug::kAmount, &four, false, false)).value, 0.25);
  EXPECT_EQ(Add(new Quill_Fader(&plug, {0, 0, 100, 10}, 5, CtlPlug::kAmount, &one, 1)).value, 0.5) << "the default";
  EXPECT_EQ(Add(new Quill_Fader_NOBitmap(&plug, {0, 0, 100, 10}, 6, 3, CtlPlug::kAmount, {}, {}, {}, true)).value, 0.25);
  EXPECT_EQ(Add(new Quill_Fader_NOBitmap(&plug, {0, 0, 100, 10}, 6, 3, -1, {}, {}, {}, true)).value, 0.0);
  EXPECT_EQ(Add(new Quill_CheckBox(&plug, {0, 0, 10, 10}, CtlPlug::kAmount, {}, {}, {})).value, 25.0)
      << "the plain value as it is";
  EXPECT_EQ(Add(new Quill_ContactMultiIndicator(&plug, {0, 0, 20, 20}, {}, CtlPlug::kAmount, &two, &five, false)).value,
            0.25);
}

TEST_F(SmallControls, StripFaderSlidesBetweenFrames) {
  // 60 frames of the whole 524 x 25 fader: t = 59 v + 1, frame trunc(t), shifted frac(t) x 524 / 60.
  struct Case {
    // With v = 0.25: t = 15.75, so frame 15, shifted 0.75 x 524 / 60 ≈ 6.55, which truncates to 6;
    // v = 0.5 gives frame 30 shifted 4.
    double value;
    int frame, shift;
  };
  const Case cases[] = {{0.0, 1, 0}, {0.25, 15, 6}, {0.5, 30, 4}, {1.0, 60, 0}};
  ColourStrip strip(60, 524, 25);
  auto& fader = Add(new Quill_Fader(&plug, {42, 256, 566, 281}, 15, CtlPlug::kSpare, &strip.strip, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    editor.Surface().Fill(kEmpty);
    fader.value = c.value;
    editor.DrawAll();
    EXPECT_EQ(FrameAt(editor, 42 + c.shift, 260), c.frame);
    // Left of the shift no frame is drawn, so FrameAt sees the empty surface as 0.
    if (c.shift > 0) {
      EXPECT_EQ(FrameAt(editor, 42 + c.shift - 1, 260), 0);
    }
  }
  // The whole rectangle takes the mouse, not only the handle.
  EXPECT_TRUE(fader.HitTest(43, 257));
  EXPECT_TRUE(fader.HitTest(565, 280));
  // A new area keeps the handle size and makes the whole rect the mouse target.
  fader.SetArea({0, 0, 200, 25});
  EXPECT_EQ(fader.handleSize, 15);
  EXPECT_EQ(fader.targetRect, (PixelRect{0, 0, 200, 25}));

  fader.value = 0.1;
  fader.HandleDoubleClick(5, 5, kLeft);
  EXPECT_EQ(fader.value, 0.0) << "back to the default";
  EXPECT_EQ(plug.pushes.size(), 2u) << "sent at once, then pushed";
}

TEST_F(SmallControls, DrawnFaderShowsItsValueTextOnlyWhenBound) {
  // A black background, so white value text shows as red above 128.
  editor.AddControl(new IPanelControl(&plug, {0, 0, editor.Width(), editor.Height()}, {255, 0, 0, 0}));
  TextStyle style;
  style.colour = {255, 255, 255, 255};
  style.entryBackground = {255, 0, 0, 0};
  Quill_Fader_NOBitmap* faders[2];
  for (int i = 0; i < 2; ++i) {
    faders[i] = &Add(new Quill_Fader_NOBitmap(&plug, {20 + 200 * i, 40, 170 + 200 * i, 55}, 6, 3,
                                              i == 0 ? CtlPlug::kAmount : -1, {255, 75, 25, 0}, {255, 255, 130, 0},
                                              {255, 255, 130, 0}, true));
    faders[i]->text = style;
    faders[i]->valueTextPlacement = 2;
  }
  editor.DrawAll();
  // Counts bright pixels in a 150 x 22 band under the fader whose left edge is given.
  auto textBelow = [&](int left) {
    int lit = 0;
    for (int y = 58; y < 80; ++y)
      for (int x = left; x < left + 150; ++x) lit += kit::RedOf(editor.Surface().Get(x, y)) > 128;
    return lit;
  };
  EXPECT_GT(textBelow(20), 0) << "\"50%\" below the bound fader";
  EXPECT_EQ(textBelow(220), 0);

  // Placement 5 shows the text only while the fader is active.
  faders[0]->valueTextPlacement = 5;
  editor.DrawAll();
  EXPECT_EQ(textBelow(20), 0);
  // A wheel turn makes the fader active and shows the text; leaving hides it again.
  faders[0]->HandleWheel(30, 45, MouseKeys{}, 1);
  editor.DrawAll();
  EXPECT_GT(textBelow(20), 0);
  faders[0]->HandleMouseLeave();
  editor.DrawAll();
  EXPECT_EQ(textBelow(20), 0);
}

TEST_F(SmallControls, ButtonsPlaceCaptionsAndOpenPages) {
  TextStyle style;
  // A caption longer than 31 characters is cut to its first 31.
  auto& button = Add(new Quill_ButtonLabel(&plug, 10, 10, CtlPlug::kPower, style, &two, 0,
                                           "a caption of more than thirty-one characters", false));
  EXPECT_STREQ(button.caption, "a caption of more than thirty-o");
  editor.DrawAll();
  const PixelRect first = button.captionRect;
  // The button at x 10 with a 20-pixel frame centres its caption on x 20.
  EXPECT_EQ((first.left + first.right) / 2, 20);
  button.MoveTo(110, 60);
  editor.DrawAll();
  EXPECT_EQ(button.captionRect.left, first.left + 100) << "the caption follows the moved button";
  EXPECT_EQ(button.captionRect.top, first.top + 50);

  // A toggle keeps its value over draws and releases; a momentary one shows pressed for one frame.
  button.HandleMousePress(111, 61, kLeft);
  button.HandleMouseRelease(111, 61, kLeft);
  editor.DrawAll();
  EXPECT_EQ(button.value, 1.0);
  auto& momentary = Add(new Quill_ButtonLabel(&plug, 10, 10, CtlPlug::kSpare, style, &two, 0, "Go", true));
  // A momentary press pushes 1; after the next draw the value reads 0 with no new push.
  momentary.HandleMousePress(11, 11, kLeft);
  editor.DrawAll();
  EXPECT_EQ(momentary.value, 0.0);
  EXPECT_EQ(plug.pushes.back(), 1.0) << "no push from the draw";

  struct Case {
    const char* url;
    std::vector<std::string> opened;
  };
  // Only the full https address opens a page in these cases; a bare domain or an empty string
  // opens nothing.
  const Case cases[] = {{"https://example.org/quill", {"https://example.org/quill"}}, {"a.io", {}}, {"", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto& link = Add(new Quill_ButtonLabelURL(&plug, 0, 100, CtlPlug::kSpare, style, &two, 0, "Check", c.url));
    EXPECT_TRUE(link.momentary);
    editor.pages.clear();
    plug.pushes.clear();
    link.value = 0.0;
    // Both the press and the double click open the page, so each opened address is expected twice.
    link.HandleMousePress(1, 101, kLeft);
    link.HandleDoubleClick(1, 101, kLeft);
    EXPECT_EQ(link.value, 0.0) << "the page does not touch the value";
    std::vector<std::string> twice = c.opened;
    twice.insert(twice.end(), c.opened.begin(), c.opened.end());
    EXPECT_EQ(editor.pages, twice);
    // Only the release pushes, and it pushes 0.
    link.HandleMouseRelease(1, 101, kLeft);
    EXPECT_EQ(plug.pushes, (std::vector<double>{0.0}));
  }
}

TEST_F(SmallControls, LayersFollowTheirControlsMove) {
  // The shadow rect sits at -5, +5 from the 10,10 position.
  auto& shadow = Add(new Quill_SwitchShadow(&plug, {10, 10}, {5, 15, 25, 35}, CtlPlug::kSpare, &four, &four, false,
                                            false));
  // SetBounds keeps that offset: moving to 30,50 puts the shadow at 25,55.
  shadow.SetBounds({30, 50, 50, 70});
  EXPECT_EQ(shadow.shadowRect, (PixelRect{25, 55, 45, 75}));
  EXPECT_EQ(shadow.targetRect, (PixelRect{30, 50, 50, 70}));

  auto& indicator = Add(new Quill_ContactMultiIndicator(&plug, {0, 0, 20, 20}, {30, 0, 50, 20}, CtlPlug::kSpare, &two,
                                                        &five, false));
  // The indicator keeps its 30-pixel offset to the right.
  indicator.SetBounds({10, 5, 30, 25});
  EXPECT_EQ(indicator.indicatorRect, (PixelRect{40, 5, 60, 25}));
  EXPECT_TRUE(indicator.extraRect.Empty()) << "no second indicator yet";
  // The second indicator sits at +50, 0 from bounds 10,5 and keeps that offset when the bounds
  // move to 0,0.
  indicator.SetSecondIndicator({60, 5, 70, 15}, &two);
  indicator.SetBounds({0, 0, 20, 20});
  EXPECT_EQ(indicator.extraRect, (PixelRect{50, 0, 60, 10}));

  const PixelRect rects[] = {{100, 12, 128, 32}, {137, 12, 165, 32}};
  BitmapStrip* strips[] = {&two, &two};
  auto& layout = Add(new Quill_LayoutSwitch(&plug, CtlPlug::kLayout, {0, 0, 300, 40}, rects, strips, 2));
  // Drawing covers the union of the button rects, while the mouse target keeps the given 300 x 40
  // rect.
  EXPECT_EQ(layout.drawRect, (PixelRect{100, 12, 165, 32}));
  EXPECT_EQ(layout.targetRect, (PixelRect{0, 0, 300, 40}));
  const PixelRect moved[] = {{10, 16, 38, 36}, {47, 16, 75, 36}};
  // After new button rects, the target shrinks to their union as well.
  layout.SetButtonRects(moved, 2);
  EXPECT_EQ(layout.drawRect, (PixelRect{10, 16, 75, 36}));
  EXPECT_EQ(layout.targetRect, layout.drawRect);
}

TEST_F(SmallControls, SelectorsDrawTheirFrames) {
  // FrameAt tells ColourStrip frames apart, counting them from 1 and returning 0 for an empty
  // pixel.
  ColourStrip buttons(2, 10, 10), frames(5, 10, 10), extra(2, 10, 10);
  const PixelRect rects[] = {{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}};
  BitmapStrip* strips[] = {&buttons.strip, &buttons.strip, &buttons.strip};
  auto& layout = Add(new Quill_LayoutSwitch(&plug, CtlPlug::kLayout, {0, 0, 50, 10}, rects, strips, 3));
  auto& indicator = Add(new Quill_ContactMultiIndicator(&plug, {0, 20, 10, 30}, {20, 20, 30, 30}, CtlPlug::kSpare,
                                                        &buttons.strip, &frames.strip, false));
  indicator.SetSecondIndicator({40, 20, 50, 30}, &extra.strip);
  // The box, frame and tick colours differ only in red: 10, 20 and 30.
  auto& check = Add(new Quill_CheckBox(&plug, {0, 40, 20, 60}, CtlPlug::kPower, {255, 10, 0, 0}, {255, 20, 0, 0},
                                       {255, 30, 0, 0}));
  // A value of 0.5 across three buttons selects the middle one.
  layout.value = 0.5;
  indicator.value = 0.5;
  // The press holds the indicator's button and steps 0.5 to 0.75, the fourth of the five frames.
  indicator.HandleMousePress(5, 25, kLeft);
  check.value = 1.0;
  editor.DrawAll();
  EXPECT_EQ(FrameAt(editor, 5, 5), 1);
  EXPECT_EQ(FrameAt(editor, 25, 5), 2) << "the middle of three buttons is selected";
  EXPECT_EQ(FrameAt(editor, 45, 5), 1);
  EXPECT_EQ(FrameAt(editor, 5, 25), 2) << "held button";
  EXPECT_EQ(FrameAt(editor, 25, 25), 4) << "0.75 of five frames";
  EXPECT_EQ(FrameAt(editor, 45, 25), 2) << "held second indicator";
  EXPECT_EQ(kit::RedOf(editor.Surface().Get(1, 41)), 20) << "frame";
  EXPECT_EQ(kit::RedOf(editor.Surface().Get(3, 43)), 10) << "box between frame and tick";
  EXPECT_EQ(kit::RedOf(editor.Surface().Get(10, 50)), 30) << "tick";
}

} // namespace
} // namespace controlstest
