/*
 * Tests a switch control that shows one frame of a bitmap strip and, when pressed, unfolds the
 * whole strip on draw layer 1. A press on the unfolded strip picks the frame by its row and pushes
 * that frame's index divided by the top index. It then sets the parameter and folds back to show
 * the picked frame. Leaving folds the strip without a change, and hovering while unfolded outlines
 * the frame under the pointer. The plain ISwitchPopUpControl opens a text entry instead of
 * stepping.
 */
#include "controls/ISwitchPopUpControl.h"
#include "tests/controls/ControlsFixture.h"

#include <gtest/gtest.h>

namespace controlstest {
namespace {

// A four-frame strip 30 wide with 16-row frames at (40, 20) on "Spare", made an int 0..3: too
// near the window's top for the strip to centre on it.
class PopUpSwitch : public ::testing::Test {
public:
  // The integer range 0..3 gives one value per frame of the four-frame strip, so frame index i
  // pushes i / 3.
  PopUpSwitch() {
    plug.ParameterAt(CtlPlug::kSpare)->SetupInt({.name = "Rate", .min = 0, .max = 3});
    editor.AddControl(&control);
  }
  static constexpr int kH = 16, kTop = 20;
  CtlPlug plug;
  // Members initialise in declaration order: plug comes before editor, and four comes before the
  // control that points at its strip.
  Editor& editor = BindEditor(plug);
  ColourStrip four{4, 30, kH};
  Quill_SwitchShowAll& control = *new Quill_SwitchShowAll(&plug, 40, kTop, CtlPlug::kSpare, &four.strip);
};

TEST_F(PopUpSwitch, UnfoldsAroundItsTopAndPicksTheFrameUnderThePress) {
  EXPECT_TRUE(editor.mouseOverEnabled);
  EXPECT_EQ(control.targetRect, (PixelRect{40, 20, 70, 36}));
  control.HandleMousePress(45, 25, kLeft);
  ASSERT_TRUE(control.unfolded);
  // Centred on the folded top, 4 frames tall, clipped at the window's top.
  const PixelRect open{40, 0, 70, 4 * kH};
  // Centred on row 20, the strip would start at 20 - 32 = -12, so it is moved down to row 0 and
  // keeps all 64 rows.
  EXPECT_EQ(control.targetRect, open);
  EXPECT_EQ(control.drawRect, open);
  EXPECT_EQ(control.drawLayer, 1);
  EXPECT_TRUE(plug.pushes.empty()) << "unfolding sends nothing";

  editor.Surface().Fill(kEmpty);
  editor.DrawAll();
  // FrameAt numbers frames from 1 and returns 0 where none is drawn; row 3 of each 16-row band
  // reads that band's frame.
  for (int frame = 1; frame <= 4; ++frame) EXPECT_EQ(FrameAt(editor, 50, (frame - 1) * kH + 3), frame);

  // Row 33 falls in the third band, rows 32..47, which is index 2, so 2/3 is pushed and the
  // integer parameter becomes 2.
  control.HandleMousePress(45, 2 * kH + 1, kLeft);
  EXPECT_FALSE(control.unfolded);
  EXPECT_EQ(control.targetRect, (PixelRect{40, 20, 70, 36}));
  EXPECT_EQ(control.drawLayer, 0);
  EXPECT_EQ(plug.pushes, (std::vector<double>{2.0 / 3.0}));
  EXPECT_EQ(plug.ParameterAt(CtlPlug::kSpare)->Int(), 2);

  editor.Surface().Fill(kEmpty);
  editor.DrawAll();
  EXPECT_EQ(FrameAt(editor, 50, 25), 3) << "folded, the picked frame";
  EXPECT_EQ(FrameAt(editor, 50, 50), 0) << "the strip is gone";
}

TEST_F(PopUpSwitch, StripStaysCentredWhenThereIsRoomAbove) {
  // Top t = 200: rows t - 2h .. t + 2h.
  auto& low = *new Quill_SwitchShowAll(&plug, 100, 200, CtlPlug::kSpare, &four.strip);
  editor.AddControl(&low);
  low.HandleMousePress(101, 201, kLeft);
  // The first press only unfolds the strip and pushes nothing; the strip then spans rows 168 to
  // 232.
  EXPECT_EQ(low.targetRect, (PixelRect{100, 200 - 2 * kH, 130, 200 + 2 * kH}));
  // Rows of the first frame pick 0.
  low.HandleMousePress(101, 200 - 2 * kH, kLeft);
  EXPECT_EQ(plug.pushes, (std::vector<double>{0.0}));
}

TEST_F(PopUpSwitch, PointerOutlinesTheFrameUnderIt) {
  control.HandleMouseOver(45, 20, kLeft);
  EXPECT_TRUE(control.highlight.Empty()) << "folded: no outline";

  control.HandleMousePress(45, 25, kLeft);
  control.HandleMouseOver(45, kH + 5, kLeft);
  // The outline surrounds the second band, rows 16..32, by 2 pixels on each side: x 38..72, rows
  // 14..34.
  EXPECT_EQ(control.highlight, (PixelRect{38, kH - 2, 72, 2 * kH + 2}));
  editor.Surface().Fill(kEmpty);
  editor.DrawAll();
  const kit::Pixel red = kit::PackArgb(255, 255, 0, 0);
  EXPECT_EQ(editor.Surface().Get(38, kH + 5), red) << "2 pixels outside the frame";
  EXPECT_EQ(editor.Surface().Get(41, kH + 5), red) << "4 pixels thick";
  EXPECT_EQ(FrameAt(editor, 50, kH + 5), 2) << "the frame itself shows";

  // Folding clears nothing by itself; the next report while folded does.
  control.HandleMouseLeave();
  control.HandleMouseOver(45, 25, kLeft);
  EXPECT_TRUE(control.highlight.Empty());
}

TEST_F(PopUpSwitch, LeavingFoldsWithoutAChange) {
  plug.ParameterAt(CtlPlug::kSpare)->Set(1.0);
  control.value = 1.0 / 3.0;
  control.HandleMousePress(45, 25, kLeft);
  control.HandleMouseLeave();
  EXPECT_FALSE(control.unfolded);
  EXPECT_EQ(control.targetRect, control.foldedRect);
  EXPECT_EQ(control.drawLayer, 0);
  EXPECT_EQ(control.value, 1.0 / 3.0);
  EXPECT_TRUE(plug.pushes.empty());
  EXPECT_EQ(plug.ParameterAt(CtlPlug::kSpare)->Int(), 1);
}

TEST_F(PopUpSwitch, DoubleClickUnfoldsAndPicksUnderThePointer) {
  // Two presses at the same point: the second lands in the unfolded strip's third frame.
  auto& low = *new Quill_SwitchShowAll(&plug, 100, 200, CtlPlug::kSpare, &four.strip);
  editor.AddControl(&low);
  low.HandleDoubleClick(105, 210, kLeft);
  EXPECT_TRUE(low.unfolded);
  // Row 210 is 42 rows into the strip that starts at row 168, and 42 / 16 = 2, so index 2 is
  // picked.
  low.HandleDoubleClick(105, 210, kLeft);
  EXPECT_FALSE(low.unfolded);
  EXPECT_EQ(plug.pushes, (std::vector<double>{2.0 / 3.0}));
}

TEST(PopUpSwitchEdges, OneFrameStripPicksZeroAndOddHeightsLoseTheirLastRow) {
  CtlPlug plug;
  Editor& editor = BindEditor(plug);
  ColourStrip one(1, 10, 9);
  auto& control = *new Quill_SwitchShowAll(&plug, 0, 100, CtlPlug::kAmount, &one.strip);
  editor.AddControl(&control);
  control.HandleMousePress(1, 101, kLeft);
  // Integer halving gives 9 / 2 = 4 rows above and 4 below the top at row 100, so the ninth row of
  // the frame is lost.
  EXPECT_EQ(control.targetRect, (PixelRect{0, 96, 10, 104})) << "half of 9 is 4";
  control.HandleMousePress(1, 100, kLeft);
  // With a single frame, every row picks index 0.
  EXPECT_EQ(plug.pushes, (std::vector<double>{0.0}));
}

TEST(PopUpSwitchEdges, PlainPopUpPromptsInsteadOfStepping) {
  CtlPlug plug;
  Editor& editor = BindEditor(plug);
  BitmapStrip two{nullptr, 20, 40, 2, false};
  auto& control = *new ISwitchPopUpControl(&plug, 0, 0, CtlPlug::kAmount, &two);
  editor.AddControl(&control);
  // Prompting stays enabled, so a press on this number parameter opens the entry.
  EXPECT_FALSE(control.promptDisabled);
  control.value = 0.25;
  control.HandleMousePress(1, 1, kLeft);
  EXPECT_TRUE(editor.entryOpen) << "a number parameter asks through a text entry";
  EXPECT_EQ(plug.pushes, (std::vector<double>{0.25})) << "the value as it was, not the next step";
}

} // namespace
} // namespace controlstest
