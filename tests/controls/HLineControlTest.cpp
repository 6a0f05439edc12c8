/*
 * Exercises HLineControl, a control that draws one or more horizontal lines, each tied to a plug
 * parameter, and lets the pointer drag them. The ThresholdLines fixture builds lines on a linear
 * scale or on a logarithmic decibel scale, then reads back the parameter values. The tests cover
 * the row each value maps to, redraw requests, which line a press picks, clamping at the
 * parameter's limits, host gestures, undo grouping, locked lines and pointer forwarding, and the
 * cap on how many lines a control holds. The undo history has to be bound to the plug before any
 * control records into it.
 */
#include "DisplayFixture.h"
#include "controls/HLineControl.h"
#include "framework/plug/UndoHistory.h"
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace displaytest {
namespace {

constexpr ArgbColour kRed{200, 255, 25, 25};
constexpr PixelRect kRect{0, 0, 200, 100};

// Each test starts from a fresh editor and plug. The constructor binds the history, so drags made
// through Linear() or Log() leave undo entries that the test can count.
struct ThresholdLines : ::testing::Test {
  DisplayEditor editor;
  UndoHistory history;
  ThresholdLines() { history.Bind(&editor.plug); }

  // Lines on a -60 .. 0 scale (or the given one) for the threshold parameter.
  HLineControl* Linear(double lo = -60.0, double hi = 0.0) {
    // The positional arguments after the history are the multiplier, the factor, the log flag and
    // the reference dB, in the same order as the fields of the Case struct below. The last
    // argument is the hub.
    return editor.Add(
        new HLineControl(&editor.plug, kRect, kRed, kThreshold, lo, hi, &history, 1.0, 1.0, false, 0.0, &editor.hub));
  }
  // A threshold in dB on a log display reaching down to refDb, as the modules build it.
  HLineControl* Log(double refDb) {
    auto* lines = editor.Add(
        new HLineControl(&editor.plug, kRect, kRed, kThreshold, 0.0, 1.0, &history, 1.0, 1.0, true, refDb, &editor.hub));
    // Log lines have their values read as decibels. The flag is set after construction, just as
    // the draw test sets it for each of its log cases.
    lines->dbValues = true;
    return lines;
  }
  double Param(int i) const { return editor.plug.ParameterAt(i)->Value(); }
  void SetParam(int i, double v) { editor.plug.ParameterAt(i)->Set(v); }
};

TEST_F(ThresholdLines, EachLineIsDrawnAtTheRowOfItsValue) {
  struct Case {
    const char* what;
    double lo, hi, mul, factor;
    bool log;
    double refDb, value;
    int row;
  };
  // The control is 100 rows tall. On a -60..0 linear scale, -30 sits halfway down, at row 50. On
  // the log scale against -60 dB, -20 dB is gain 0.1 against a reference of 0.001, which gives
  // position log(100)/log(1000) = 2/3 and row 33. The expected rows stay inside 1..99. A reference
  // of -300 dB, or a scale whose two ends are equal, puts the line on the bottom row.
  const Case cases[] = {
      {"linear", -60.0, 0.0, 1.0, 1.0, false, 0.0, -30.0, 50},
      {"scaled", -60.0, 0.0, 2.0, 0.5, false, 0.0, -30.0, 50},
      {"log against -60 dB", 0.0, 1.0, 1.0, 1.0, true, -60.0, -20.0, 33},
      {"log at the top", 0.0, 1.0, 1.0, 1.0, true, -60.0, 0.0, 1},
      {"log below the reference", 0.0, 1.0, 1.0, 1.0, true, -60.0, -60.0, 99},
      {"log without reference", 0.0, 1.0, 1.0, 1.0, true, -300.0, -20.0, 99},
      {"equal scale ends", -30.0, -30.0, 1.0, 1.0, false, 0.0, -20.0, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetParam(kThreshold, c.value);
    // A null history and a null hub are enough here, because these controls are only drawn and
    // never dragged.
    HLineControl lines(&editor.plug, kRect, kRed, kThreshold, c.lo, c.hi, nullptr, c.mul, c.factor, c.log, c.refDb,
                       nullptr);
    lines.dbValues = c.log;
    lines.Draw(*editor.graphics);
    // Draw fills in both the drawn row and the row that hit-testing uses, and the two must agree.
    EXPECT_EQ(lines.drawnY[0], c.row);
    EXPECT_EQ(lines.lineY[0], c.row);
  }
}

TEST_F(ThresholdLines, AHiddenLineIsNotDrawnAndAPlugChangeRedrawsTheControl) {
  HLineControl* lines = Linear();
  ASSERT_EQ(lines->AddLine({255, 0, 255, 0}, kThreshold2, 1.0), 1);
  editor.graphics->DrawAll();
  EXPECT_EQ(editor.PixelAt(100, 33), kRed.Packed()) << "-20 on -60 .. 0";
  // The added line's parameter starts at -10, which maps to row 16 on the -60..0 scale.
  EXPECT_NE(editor.PixelAt(100, 16), 0u) << "line 1 at -10";
  lines->lineHidden[1] = true;
  // The surface is cleared before the second draw, so a hidden line can be told apart from pixels
  // left over from the first draw.
  editor.graphics->Surface().Fill(0);
  editor.graphics->DrawAll();
  EXPECT_EQ(editor.PixelAt(100, 16), 0u);
  // Frame returns false here because DrawAll left no control waiting for a redraw.
  EXPECT_FALSE(editor.Frame());
  editor.plug.ParameterAt(kThreshold2)->Set(-30.0);
  editor.graphics->ApplyPlugValueToParam(kThreshold2, -30.0, false);
  EXPECT_TRUE(lines->NeedsRedraw()) << "an added line's parameter is linked";
  editor.graphics->ApplyPlugValueToParam(kThreshold, -40.0, false);
  // This Frame clears the redraw request raised by -40. The -35 change that follows must then
  // raise a fresh one on its own.
  editor.Frame();
  editor.graphics->ApplyPlugValueToParam(kThreshold, -35.0, false);
  EXPECT_TRUE(lines->NeedsRedraw()) << "so is line 0's";
}

TEST_F(ThresholdLines, APressBetweenTwoLinesTakesLine0WhichThenFollowsThePointerAnywhere) {
  HLineControl* lines = Linear();
  lines->AddLine(kRed, kThreshold2, 1.0);
  lines->lineY[0] = 50;
  lines->lineY[1] = 55;
  lines->HandleMousePress(100, 53, kLeft);
  EXPECT_EQ(lines->dragLine, 0);
  // Row 95 on the 100-row, -60..0 scale gives -60 + 60 × (100 − 95) / 100 = -57.
  lines->HandleMouseDrag(100, 95, 0, 42, kLeft);
  EXPECT_EQ(lines->lineY[0], 95);
  EXPECT_NEAR(Param(kThreshold), -57.0, 1e-12);
  lines->HandleMouseDrag(100, 10, 0, -85, kLeft);
  EXPECT_EQ(lines->dragLine, 0);
  EXPECT_NEAR(Param(kThreshold), -6.0, 1e-12);
  EXPECT_EQ(Param(kThreshold2), -10.0) << "line 1 untouched";
  lines->HandleMouseRelease(100, 10, kLeft);
  EXPECT_EQ(lines->dragLine, -1);
  EXPECT_FALSE(lines->dragging);
}

TEST_F(ThresholdLines, ALineDraggedBeyondItsParametersRangeStopsAtTheRowOfTheLimit) {
  HLineControl* lines = Linear(-80.0, 20.0);  // 0 dB is row 20, -60 dB row 80
  editor.graphics->DrawAll();
  // The fixture's threshold starts at -20 dB. On -80..20 that is (20 − (−20)) / 100 of the height,
  // which is row 40.
  ASSERT_EQ(lines->lineY[0], 40);
  lines->HandleMousePress(100, 40, kLeft);
  // Row 5 would be about 15 dB, but the parameter stops at 0 dB. The line is then put back at the
  // row for 0 dB, not left under the pointer.
  lines->HandleMouseDrag(100, 5, 0, -35, kLeft);
  EXPECT_EQ(Param(kThreshold), 0.0);
  EXPECT_EQ(lines->lineY[0], 20);
  lines->HandleMouseDrag(100, 95, 0, 90, kLeft);
  EXPECT_EQ(Param(kThreshold), -60.0);
  EXPECT_EQ(lines->lineY[0], 80);
}

TEST_F(ThresholdLines, AMinus60DbDisplayDraggedToMidHeightSetsMinus30AsOneHostGesture) {
  HLineControl* lines = Log(-60.0);
  // A reference of -60 dB gives gain 10^(-60/20) = 0.001.
  EXPECT_NEAR(lines->refGain, 0.001, 1e-15);
  editor.graphics->DrawAll();
  ASSERT_EQ(lines->lineY[0], 33);
  lines->HandleMousePress(100, 35, kLeft);
  lines->HandleMouseDrag(100, 40, 0, 5, kLeft);
  lines->HandleMouseDrag(100, 50, 0, 10, kLeft);
  // Row 50 is position 0.5 on the log scale, which is gain sqrt(0.001), or -30 dB.
  EXPECT_NEAR(Param(kThreshold), -30.0, 0.001);
  lines->HandleMouseRelease(100, 50, kLeft);
  // A press, two drags and a release open and close exactly one host gesture.
  EXPECT_EQ(editor.plug.Gestures(), (std::vector<std::string>{"begin 0", "end 0"}));
  EXPECT_EQ(editor.plug.host.size(), 5u) << "each step reported";
  // The press and each of the two drags report a change, which makes three.
  EXPECT_EQ(editor.plug.changes, (std::vector<int>{kThreshold, kThreshold, kThreshold}));
  // Without a reference the log mapping has no value: the parameter's floor, never NaN.
  lines->SetReference(-300.0);
  // With the reference at -300 dB the log mapping gives no usable position, so a press sets the
  // parameter to its floor of -60 dB.
  lines->HandleMousePress(100, 50, kLeft);
  EXPECT_EQ(Param(kThreshold), -60.0);
}

TEST_F(ThresholdLines, AReleaseRecordsOneUndoStepAndSeveralLinesOneGroup) {
  HLineControl* lines = Linear();
  editor.graphics->DrawAll();
  // A release with no press or drag before it records no undo entry.
  lines->HandleMouseRelease(100, 33, kLeft);
  EXPECT_EQ(editortest::RecordedSteps(history), 0) << "nothing dragged, nothing recorded";
  lines->HandleMousePress(100, 33, kLeft);
  // Row 60 gives -60 + 60 × 0.4 = -36. The entry keeps the -20 the parameter had before the drag.
  lines->HandleMouseDrag(100, 60, 0, 27, kLeft);
  lines->HandleMouseRelease(100, 60, kLeft);
  ASSERT_EQ(editortest::RecordedSteps(history), 1);
  const UndoEntry& single = history.UndoList().front();
  EXPECT_EQ(single.param, kThreshold);
  // A drag of a single line records with group -1, which means no group.
  EXPECT_EQ(single.group, -1);
  EXPECT_EQ(single.oldValue, -20.0);
  EXPECT_NEAR(single.newValue, -36.0, 1e-12);

  lines->AddLine(kRed, kThreshold2, 1.0);
  lines->AddLine(kRed, kThreshold3, 1.0);
  // The counter is read before the drag, so the expected group is the one the next multi-line drag
  // will claim.
  const int group = history.GroupCounter();
  lines->HandleMousePress(100, 60, kLeft);
  lines->HandleMouseDrag(100, 70, 0, 10, kLeft);
  lines->HandleMouseRelease(100, 70, kLeft);
  // Three lines were dragged, each into its own entry. Together with the earlier single entry that
  // makes four.
  ASSERT_EQ(editortest::RecordedSteps(history), 4);
  const std::vector<int> params{kThreshold, kThreshold2, kThreshold3};  // newest first
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(history.UndoList()[static_cast<size_t>(i)].param, params[static_cast<size_t>(i)]);
    EXPECT_EQ(history.UndoList()[static_cast<size_t>(i)].group, group) << "one undo step";
  }
  // One multi-line drag uses up exactly one group number.
  EXPECT_EQ(history.GroupCounter(), group + 1);
}

TEST_F(ThresholdLines, ALockedLineIsNeverGrabbedAndAForwardingControlHandsThePointerOn) {
  std::vector<std::string> events;
  // The recording control is added before the lines and covers the same rectangle, so it sits
  // beneath them and logs any pointer events that reach it.
  editor.Add(new editortest::RecControl(&editor.plug, "beneath", kRect, -1, &events));
  HLineControl* lines = Linear();
  editor.graphics->DrawAll();
  MouseKeys keys{true};
  lines->lineLocked[0] = true;
  // A press on a locked line's row does not start a drag, and the value stays at -20.
  editor.graphics->DispatchMousePress(100, 33, keys);
  editor.graphics->DispatchMouseDrag(100, 40, keys);
  editor.graphics->DispatchMouseRelease(100, 40, keys);
  EXPECT_FALSE(lines->dragging);
  EXPECT_EQ(Param(kThreshold), -20.0);
  EXPECT_TRUE(events.empty()) << "without forwardMouse the pointer stops here";

  // With forwarding on, a press the lines do not take is passed to the control beneath. Its drag
  // and release follow it there, and the log shows a drag delta of 7 rows.
  lines->forwardMouse = true;
  editor.graphics->DispatchMousePress(100, 33, keys);
  editor.graphics->DispatchMouseDrag(100, 40, keys);
  editor.graphics->DispatchMouseRelease(100, 40, keys);
  EXPECT_EQ(events, (std::vector<std::string>{"press beneath 100 33", "drag beneath 100 40 0 7",
                                              "release beneath 100 40"}));
  // The pass-through state is cleared again once the release has been forwarded.
  EXPECT_FALSE(lines->passThroughMouse);

  // An unlocked line takes the press; nothing goes beneath.
  events.clear();
  lines->lineLocked[0] = false;
  editor.graphics->DispatchMousePress(100, 33, keys);
  editor.graphics->DispatchMouseRelease(100, 33, keys);
  EXPECT_TRUE(events.empty());
}

TEST_F(ThresholdLines, AtMost24Lines) {
  HLineControl* lines = Linear();
  for (int k = 1; k < HLineControl::kMaxLines; ++k) EXPECT_EQ(lines->AddLine(kRed, kThreshold2, 1.0), k);
  // Once the control is full, AddLine returns -1 and lastLine stays at the highest index, 23.
  EXPECT_EQ(lines->AddLine(kRed, kThreshold2, 1.0), -1);
  EXPECT_EQ(lines->lastLine, 23);
}

} // namespace
} // namespace displaytest
