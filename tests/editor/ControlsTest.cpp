/*
 * Drives single editor controls by hand against EditPlug, whose pushes list records each value a
 * control sends. The bitmaps come from Strip, which gives frame geometry without any image. Most
 * tests build a control, call its mouse, wheel, drag or rescale handlers with chosen pixels, and
 * compare the resulting value, rectangles or pushes with hand-worked numbers. The text-scroll
 * tests install the gNow clock through os::SetClockForTesting and draw on a headless graphics
 * object, so step timing can be checked to the millisecond. TearDown removes that clock again.
 */
#include "EditorFixture.h"
#include "framework/graphics/IBitmapOverlayControl.h"
#include "framework/graphics/IFaderControl.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/graphics/IKnobControl.h"
#include "framework/graphics/ISwitchControl.h"
#include "framework/graphics/ISwitchFramesControl.h"
#include "framework/graphics/ITextScroll.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace editortest {
namespace {

const MouseKeys kLeft{true};
const MouseKeys kShift{true, false, true};
const MouseKeys kCtrl{true, false, false, true};

// Frames are stacked vertically unless across is set. For example, Strip(4, 10, 10, true) is 40 ×
// 10.
BitmapStrip Strip(int frames, int frameW, int frameH, bool across = false) {
  return {nullptr, across ? frameW * frames : frameW, across ? frameH : frameH * frames, frames, across};
}

// Each press moves the value by 1/(frames - 1) and wraps from 1.0 back to 0.0. A single-frame
// strip toggles like a two-frame one. Every step pushes exactly once.
TEST(ISwitchControl, EachPressStepsOneFrameAndWraps) {
  struct Case {
    int frames;
    std::vector<double> values;
  };
  const Case cases[] = {
      {5, {0.25, 0.5, 0.75, 1.0, 0.0, 0.25}},
      {2, {1.0, 0.0, 1.0}},
      {1, {1.0, 0.0, 1.0}},
      {3, {0.5, 1.0, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    EditPlug plug;
    BitmapStrip strip = Strip(c.frames, 20, 10);
    ISwitchControl sw(&plug, 0, 0, 1, &strip);
    for (size_t i = 0; i < c.values.size(); ++i) {
      // Double-clicks step like presses.
      if (i % 2) sw.HandleDoubleClick(1, 1, kLeft);
      else sw.HandleMousePress(1, 1, kLeft);
      EXPECT_NEAR(sw.value, c.values[i], 1e-9) << "step " << i;
    }
    EXPECT_EQ(plug.pushes.size(), c.values.size());
  }
}

TEST(IContactControl, SendsTheStepOnPressAndZeroOnRelease) {
  EditPlug plug;
  BitmapStrip strip = Strip(2, 20, 10);
  IContactControl button(&plug, 5, 5, 1, &strip);
  // The rectangle is one frame of the strip placed at (5, 5): 20 × 10.
  EXPECT_EQ(button.drawRect, (PixelRect{5, 5, 25, 15}));
  button.HandleMousePress(6, 6, kLeft);
  button.HandleMouseRelease(6, 6, kLeft);
  ASSERT_EQ(plug.pushes.size(), 2u);
  EXPECT_EQ(plug.pushes[0].value, 1.0);
  EXPECT_EQ(plug.pushes[1].value, 0.0);
}

TEST(ISwitchFramesControl, APressPicksTheFrameRectangleItLandsIn) {
  struct Case {
    int frames;
    bool alongX, reverse;
    int x, y;
    double expected;
  };
  // Each frame shows the whole selector: 10 x 40 (positions stacked) or 40 x 10 (side by side).
  const Case cases[] = {
      {4, false, false, 5, 2, 0.0},
      {4, false, false, 5, 39, 1.0},
      {4, false, false, 5, 20, 2.0 / 3.0},
      {4, false, true, 5, 2, 1.0},
      {4, false, true, 5, 35, 0.0},
      {4, true, false, 12, 5, 1.0 / 3.0},
      {4, true, true, 39, 5, 0.0},
      {1, false, false, 5, 5, 0.0},
      {1, false, true, 5, 5, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + (c.alongX ? " x " : " y ") + std::to_string(c.x) + "," +
                 std::to_string(c.y) + (c.reverse ? " reversed" : ""));
    EditPlug plug;
    BitmapStrip strip = Strip(c.frames, c.alongX ? 40 : 10, c.alongX ? 10 : 40);
    ISwitchFramesControl sw(&plug, 0, 0, 2, &strip, c.alongX, c.reverse);
    sw.value = 0.5;
    sw.HandleMousePress(c.x, c.y, kLeft);
    EXPECT_NEAR(sw.value, c.expected, 1e-12);
    EXPECT_FALSE(sw.promptDisabled);
  }
}

TEST(ISwitchFramesControl, FrameRectanglesTruncateAndFollowNewBounds) {
  EditPlug plug;
  BitmapStrip strip = Strip(4, 10, 10, true);
  ISwitchFramesControl sw(&plug, 0, 0, 2, &strip, true, false);
  // Each frame is 30 / 4 = 7 px wide, truncated, so the rectangles are 100–107, 107–114, 114–121
  // and 121–128. x = 129 misses them all, and x = 108 falls in frame 1, giving 1/3.
  sw.SetBounds({100, 0, 130, 10});  // 30 / 4 = 7 pixels each; the last 2 pixels hit nothing
  ASSERT_EQ(sw.frameRects.size(), 4u);
  EXPECT_EQ(sw.frameRects[3], (PixelRect{121, 0, 128, 10}));
  sw.value = 0.5;
  sw.HandleMousePress(129, 5, kLeft);
  EXPECT_EQ(sw.value, 0.5) << "a miss keeps the value";
  // A miss still marks the control dirty, though the value is unchanged.
  EXPECT_TRUE(sw.dirty);
  sw.HandleMousePress(108, 5, kLeft);
  EXPECT_NEAR(sw.value, 1.0 / 3.0, 1e-12);
}

TEST(IFaderControl, HandlePositionAndClicksFollowTheTrack) {
  EditPlug plug;
  BitmapStrip handle = Strip(1, 12, 20);
  // The track is 100 px and the handle 20 px, leaving 80 px of travel. Value 1 puts the handle at
  // the top, and 0.5 puts its top at 50 + 40 = 90.
  IFaderControl fader(&plug, 10, 50, 100, 0, &handle);
  EXPECT_EQ(fader.drawRect, (PixelRect{10, 50, 22, 150}));
  EXPECT_EQ(fader.GetHandleRect(1.0), (PixelRect{10, 50, 22, 70})) << "value 1 at the top";
  EXPECT_EQ(fader.GetHandleRect(0.0), (PixelRect{10, 130, 22, 150}));
  EXPECT_EQ(fader.GetHandleRect(0.5), (PixelRect{10, 90, 22, 110}));
  struct Click {
    int y;
    double value;
  };
  // A press centres the handle on the pointer. y = 60 is the handle's centre at value 1, while y =
  // 20 and y = 200 lie outside the track and clamp to 1 and 0.
  for (const Click c : {Click{60, 1.0}, Click{140, 0.0}, Click{100, 0.5}, Click{20, 1.0}, Click{200, 0.0}}) {
    fader.HandleMousePress(15, c.y, kLeft);
    EXPECT_NEAR(fader.value, c.value, 1e-12) << "y " << c.y;
  }
  // A drag also moves the handle to the pointer rather than by dy. From 0.0, a centre at y = 80
  // gives (140 - 80)/80 = 0.75, where dy alone would give 0.25.
  fader.HandleMouseDrag(15, 80, 0, -20, kLeft);
  EXPECT_NEAR(fader.value, 0.75, 1e-12);

  IFaderControl across(&plug, 0, 0, 100, 0, &handle, 1);
  EXPECT_EQ(across.drawRect, (PixelRect{0, 0, 100, 20}));
  across.MoveHandleTo(6 + 22, 5);  // half of 12 is 6; 22 of 88 pixels of travel
  EXPECT_NEAR(across.value, 0.25, 1e-12);
  EXPECT_EQ(across.GetHandleRect(), (PixelRect{22, 0, 34, 20}));
}

TEST(IFaderControl, ATrackNoLongerThanItsHandleKeepsItsValue) {
  EditPlug plug;
  BitmapStrip handle = Strip(1, 12, 20);
  // The track equals the handle's length, so there is no travel. A press keeps the value, and the
  // handle stays at the origin.
  IFaderControl fader(&plug, 0, 0, 20, 0, &handle);
  fader.value = 0.3;
  fader.HandleMousePress(5, 15, kLeft);
  EXPECT_EQ(fader.value, 0.3);
  EXPECT_EQ(fader.GetHandleRect(), (PixelRect{0, 0, 12, 20}));
}

TEST(IFaderControl, OnlyTheHandleHitsWhenAskedAndRescaleScalesLengths) {
  EditPlug plug;
  BitmapStrip handle = Strip(1, 12, 20);
  IFaderControl fader(&plug, 0, 0, 100, 0, &handle, 0, true);
  fader.value = 1.0;
  EXPECT_TRUE(fader.HitTest(5, 10));
  // At value 1 the handle covers y 0–19, so y = 20 is already outside it. handleOnlyHit makes the
  // rest of the track ignore hits.
  EXPECT_FALSE(fader.HitTest(5, 20));
  EXPECT_FALSE(fader.HitTest(5, 90));
  fader.handleOnlyHit = 0;
  EXPECT_TRUE(fader.HitTest(5, 90));
  fader.Rescale(1.5);
  EXPECT_EQ(fader.trackLength, 150);
  EXPECT_EQ(fader.handleSize, 30);
  // Lengths scale from the unscaled ones, not the previous result, and truncate: 100 · 0.33 = 33
  // and 20 · 0.33 = 6.6, giving 6.
  fader.Rescale(0.33);
  EXPECT_EQ(fader.trackLength, 33);
  EXPECT_EQ(fader.handleSize, 6);
}

class TestKnob : public IKnobControl {
public:
  TestKnob(IPlugBase* plug, PixelRect r) : IKnobControl(plug, r, 0) {}
  bool Draw(IGraphics&) override { return true; }
};

TEST(IKnobControl, DragGearingModifiersAndWheel) {
  struct Case {
    const char* what;
    int direction;
    PixelRect rect;
    int dx, dy, notches;
    MouseKeys keys;
    double change;
  };
  // A drag across the knob's full height or width changes the value by 0.25, and each wheel notch
  // by 0.01. Shift or ctrl divides either by 10. A zero-height knob must not move but must still
  // push one finite value.
  const Case cases[] = {
      {"up 100 over 100 px", 0, {0, 0, 50, 100}, 0, -100, 0, kLeft, 0.25},
      {"up 100 with shift", 0, {0, 0, 50, 100}, 0, -100, 0, kShift, 0.025},
      {"up 100 with ctrl", 0, {0, 0, 50, 100}, 0, -100, 0, kCtrl, 0.025},
      {"down 40", 0, {0, 0, 50, 100}, 0, 40, 0, kLeft, -0.1},
      {"sideways does nothing vertical", 0, {0, 0, 50, 100}, 30, 0, 0, kLeft, 0.0},
      {"horizontal right 50 of 50", 1, {0, 0, 50, 100}, 50, 0, 0, kLeft, 0.25},
      {"three notches", 0, {0, 0, 50, 100}, 0, 0, 3, kLeft, 0.03},
      {"three notches with ctrl", 0, {0, 0, 50, 100}, 0, 0, 3, kCtrl, 0.003},
      {"minus two notches with shift", 1, {0, 0, 50, 100}, 0, 0, -2, kShift, -0.002},
      {"zero height", 0, {0, 0, 50, 0}, 0, -10, 0, kLeft, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditPlug plug;
    TestKnob knob(&plug, c.rect);
    knob.direction = c.direction;
    knob.value = 0.5;
    if (c.notches) knob.HandleWheel(0, 0, c.keys, c.notches);
    else knob.HandleMouseDrag(0, 0, c.dx, c.dy, c.keys);
    EXPECT_NEAR(knob.value, 0.5 + c.change, 1e-12);
    ASSERT_EQ(plug.pushes.size(), 1u);
    EXPECT_TRUE(std::isfinite(plug.pushes[0].value));
  }
}

TEST(ITextControl, UpdateTextRedrawsOnlyChangesButKeepsThePointer) {
  EditPlug plug;
  TextStyle style;
  style.size = 14;
  ITextControl label(&plug, {0, 0, 100, 20}, style, "Drive");
  label.MarkClean();
  const char same[] = "Drive";
  // Equal text leaves the control clean. The comparison is on the pointers, so the control keeps
  // the caller's buffer as sourceText.
  label.UpdateText(same);
  EXPECT_FALSE(label.dirty);
  EXPECT_EQ(label.sourceText, same);
  label.UpdateText("Drive 2");
  EXPECT_TRUE(label.dirty);
  EXPECT_STREQ(label.label.Get(), "Drive 2");
  label.Rescale(1.5);
  // Rescale scales the drawn size (14 · 1.5 = 21), keeps the stored style at 14, and drops the
  // font.
  EXPECT_EQ(label.text.size, 21);
  EXPECT_EQ(label.storedStyle.size, 14);
  EXPECT_EQ(label.text.font, nullptr);
}

uint64_t gNow = 0;
uint64_t TestClock() { return gNow; }

class ITextScrollTest : public ::testing::Test {
protected:
  void SetUp() override {
    gNow = 1000;
    os::SetClockForTesting(&TestClock);
    g = new IGraphicsHeadless(&plug, 600, 40);
    plug.BindGraphics(g);
  }
  void TearDown() override { os::SetClockForTesting(nullptr); }
  // A control exactly as wide as `ms` letters M.
  PixelRect WidthOfMs(int ms) {
    PixelRect r{0, 0, 0, 20};
    g->DrawTextInRect(style, std::string(static_cast<size_t>(ms), 'M').c_str(), r, true, false);
    return {0, 0, r.Width(), 20};
  }
  EditPlug plug;
  IGraphicsHeadless* g = nullptr;
  TextStyle style = [] {
    TextStyle s;
    s.align = 0;
    return s;
  }();
};

TEST_F(ITextScrollTest, StepsEveryHalfSecondHoldsTheEndThenWaitsAtTheStart) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
  auto* scroll = new ITextScroll(&plug, WidthOfMs(20), style, text);
  g->AddControl(scroll);
  // 30 characters with 19 visible leave 11 steps to reach the end.
  ASSERT_EQ(scroll->visibleChars, 19);
  // Record when each position first shows, drawing every millisecond.
  std::vector<std::pair<int, uint64_t>> changes;
  int last = -1;
  for (gNow = 1000; gNow <= 1000 + 500 * 11 + 1800 + 1000 + 400; ++gNow) {
    scroll->Draw(*g);
    if (scroll->scrollPos != last) changes.push_back({last = scroll->scrollPos, gNow});
  }
  ASSERT_GE(changes.size(), 14u);
  EXPECT_EQ(changes[0], (std::pair<int, uint64_t>{0, 1000}));
  // A step happens only once more than 500 ms have passed, so position p first shows at 1000 +
  // 501·p.
  for (int p = 1; p <= 11; ++p) EXPECT_EQ(changes[p], (std::pair<int, uint64_t>{p, 1000 + 501u * p})) << p;
  const uint64_t atEnd = changes[11].second;
  // After position 11 the end is held, then the scroll jumps back to 0 at 1801 ms. It waits again
  // before stepping to 1 at a further 1001 ms.
  EXPECT_EQ(changes[12], (std::pair<int, uint64_t>{0, atEnd + 1801})) << "the end is held 1800 ms";
  EXPECT_EQ(changes[13], (std::pair<int, uint64_t>{1, atEnd + 1801 + 1001})) << "the start waits 1000 ms";
  EXPECT_STREQ(scroll->Shown(), text.substr(1, 19).c_str());
}

TEST_F(ITextScrollTest, AShortTextStandsStillAndAWrongLengthNeverReadsPastTheText) {
  auto* scroll = new ITextScroll(&plug, WidthOfMs(20), style, "short");
  g->AddControl(scroll);
  for (gNow = 1000; gNow < 4000; gNow += 100) scroll->Draw(*g);
  EXPECT_EQ(std::string(scroll->Shown()).substr(0, 5), "short");
  EXPECT_EQ(scroll->scrollPos, 0);
  // An owner that sets a length beyond the kept text reads the kept end, blanks included.
  scroll->SetScrollText(std::string(300, 'x'));
  EXPECT_EQ(scroll->textLength, 300);
  // Setting lastStep to the current time keeps Draw from stepping, so the position stays at 255
  // while the text is read.
  scroll->scrollPos = 255;
  scroll->lastStep = static_cast<uint32_t>(gNow);
  scroll->Draw(*g);
  EXPECT_STREQ(scroll->Shown(), "xxxxx");
}

TEST(IBitmapOverlayControl, ClosedOnlyItsSmallTargetTakesClicks) {
  EditPlug plug;
  EditPlug* p = &plug;
  IGraphicsHeadless g(p, 100, 100);
  g.CreateDrawSurfaces();
  BitmapStrip strip = Strip(2, 80, 60);
  IBitmapOverlayControl overlay(p, 10, 10, 1, &strip, {10, 10, 20, 20});
  // While closed, only the 10 × 10 target takes clicks. A press inside it opens the overlay (value
  // 1), and after a draw the whole overlay hits.
  EXPECT_FALSE(overlay.HitTest(50, 50));
  overlay.HandleMousePress(12, 12, kLeft);
  EXPECT_EQ(overlay.value, 1.0);
  overlay.Draw(g);
  EXPECT_TRUE(overlay.HitTest(50, 50)) << "open: the whole overlay";
  overlay.Rescale(2.0);
  // Rescale doubles the target along with the control.
  EXPECT_EQ(overlay.overlayTarget, (PixelRect{20, 20, 40, 40}));
}

} // namespace
} // namespace editortest
