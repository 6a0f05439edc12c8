// The plug-in meters: marker and range bars, the dB scale and the level history.
#include "AnalyzerFixture.h"
#include "controls/IMeterBar.h"
#include "controls/IMeterRange.h"
#include "controls/rHx3.h"
#include "controls/vuLines.h"
#include "dsp/FastMath.h"

#include <gtest/gtest.h>

#include <iterator>

namespace analyzertest {
namespace {

// kRedPixel is the same colour packed as surface pixels, so RedRows and PixelAt results compare
// against it directly.
constexpr ArgbColour kRed{255, 255, 0, 0};
constexpr kit::Pixel kRedPixel = kit::PackArgb(255, 255, 0, 0);

// Rows of column x painted in kRedPixel.
std::vector<int> RedRows(const AnalyzerEditor& editor, int x, int from, int to) {
  // Rows are collected top to bottom over [from, to), so the result compares directly with an
  // ascending list of rows.
  std::vector<int> rows;
  for (int y = from; y < to; ++y)
    if (editor.PixelAt(x, y) == kRedPixel) rows.push_back(y);
  return rows;
}

TEST(IMeterBar, AMarkerSixPixelsHighSitsOnTheLevel) {
  struct Case {
    double level;
    int firstRow, lastRow;
  };
  // Rectangle rows 20 .. 220, floor -60 dB: -30 dB lies half way.
  const Case cases[] = {{0.001, 217, 219}, {DbToGain(-30.0), 117, 122}, {1.0, 20, 22}, {4.0, 20, 22}, {0.0, 217, 219}};
  // Rows 20..220 over 60 dB give 3.33 rows per dB: -30 dB falls on row 120 and the marker spans
  // 117..122. At the top or the floor it is cut to three rows, and 4.0 and 0.0 clamp to those
  // ends.
  for (const Case& c : cases) {
    AnalyzerEditor editor;
    auto* bar = editor.Add(new IMeterBar(&editor.plug, {10, 20, 20, 220}, 6, kRed, 0.0, 1.0, false, true, -60.0, &editor.hub));
    bar->ApplyPlugValue(c.level);
    editor.Frame();
    std::vector<int> want;
    for (int y = c.firstRow; y <= c.lastRow; ++y) want.push_back(y);
    // Column 15 is the middle of the bar; scanning rows 0..240 would catch any spill past either
    // end of the rectangle.
    EXPECT_EQ(RedRows(editor, 15, 0, 240), want) << c.level;
  }
}

TEST(IMeterRange, FillsBetweenTheHoldAndTheRmsLevelAndNothingWhenTheyAreInverted) {
  AnalyzerEditor editor;
  Relaxed<double> hold{DbToGain(-6.0)}, rms{DbToGain(-30.0)};
  auto* range = editor.Add(new IMeterRange(&editor.plug, {30, 20, 40, 220}, {255, 255, 0, 0}, &hold, &rms, 0.0, 1.0, 4,
                                           true, -60.0, &editor.hub));
  editor.Frame();
  // Row = 220 - 200 × fraction, so -6 dB gives row 40 and -30 dB gives row 120, the first row left
  // unpainted.
  std::vector<int> want;
  for (int y = 40; y < 120; ++y) want.push_back(y);  // 0.9 and 0.5 of the scale
  EXPECT_EQ(RedRows(editor, 35, 0, 240), want);
  EXPECT_NE(editor.PixelAt(33, 80), kRedPixel);  // inset 4
  EXPECT_EQ(editor.PixelAt(34, 80), kRedPixel);
  EXPECT_FALSE(range->NeedsRedraw());

  hold = DbToGain(-40.0);  // below the RMS level
  EXPECT_TRUE(range->NeedsRedraw());
  // The surface is cleared by hand because an inverted range paints nothing, so the earlier fill
  // would still be read.
  editor.graphics->Surface().Fill(0);
  editor.Frame();
  EXPECT_TRUE(RedRows(editor, 35, 0, 240).empty());
}

// The tests index this list: index 10 is 0 dB, 11 is -0.1, 18 is -1.5, 30 is -12 and 41 is -60.
const double kScaleDb[] = {20,   18,   16, 14,   12, 10,   8,  6,  4,  2,  0,   -0.1, -0.2, -0.3,
                           -0.4, -0.6, -0.8, -1, -1.5, -2, -2.5, -3, -3.5, -4, -5, -6,  -7,   -8,
                           -9,   -10,  -12, -14, -16, -18, -20, -24, -28, -32, -36, -44, -52, -60};

TEST(vuLines, TheMainScaleOverTwentyFourDecibels) {
  AnalyzerEditor editor(600, 300);
  TextStyle style;
  style.size = 10;
  style.colour = {255, 0, 0, 255};
  auto* scale = editor.Add(new vuLines(&editor.plug, {50, 59, 560, 246}, kRed, style, kScaleDb,
                                       static_cast<int>(std::size(kScaleDb)), true, 0.0, -24.0, &editor.hub));
  scale->tickFraction = 0.925;
  EXPECT_TRUE(scale->passThroughMouse);
  // Rows are linear in dB from 0 dB at row 59 to -24 dB at row 246, so -12 dB sits at 59 + 187 / 2
  // = 152.5.
  EXPECT_DOUBLE_EQ(scale->marks[30].row, 152.5);  // -12 dB
  EXPECT_EQ(scale->marks[0].label, "20");
  EXPECT_EQ(scale->marks[10].label, " 0");
  EXPECT_EQ(scale->marks[11].label, "-0.1");
  EXPECT_EQ(scale->marks[18].label, "-1.5");

  editor.Frame();
  // Values within 3 pixels of an edge or 10 of the last one drawn are skipped.
  EXPECT_EQ(RedRows(editor, 52, 0, 300), (std::vector<int>{70, 82, 97, 113, 129, 152, 168, 183, 199, 214}));
  // The -12 dB line is broken: it is red up to x 285 and again from x 324, with a gap between the
  // two pieces.
  EXPECT_EQ(editor.PixelAt(285, 152), kRedPixel);
  EXPECT_NE(editor.PixelAt(287, 152), kRedPixel);
  EXPECT_EQ(editor.PixelAt(324, 152), kRedPixel);
  EXPECT_NE(editor.PixelAt(322, 152), kRedPixel);
  EXPECT_TRUE(scale->NeedsRedraw());

  // The reference moves the bottom of the range: at -60 dB the last mark reaches the bottom edge
  // 246, while 0 dB stays at the top.
  scale->SetReferenceLevel(-60.0);
  EXPECT_DOUBLE_EQ(scale->marks[41].row, 246.0);
  EXPECT_DOUBLE_EQ(scale->marks[10].row, 59.0);
}

TEST(vuLines, ByGainTheRangeSitsOnTheBottomAndADegenerateRangeOnRowZero) {
  AnalyzerEditor editor;
  const double values[] = {0.0, -6.0, -24.0};
  vuLines scale(&editor.plug, {0, 0, 100, 100}, kRed, TextStyle{}, values, 3, false, 0.0, -24.0, &editor.hub);
  EXPECT_DOUBLE_EQ(scale.marks[0].row, 0.0);
  // Laid out by gain, -6 dB (about 0.501 against a floor of 0.063) sits near row 53.2 rather than
  // on the dB-linear row 25.
  EXPECT_NEAR(scale.marks[1].row, 100.0 - 100.0 * (DbToGain(-6.0) - DbToGain(-24.0)) / (1.0 - DbToGain(-24.0)), 1e-9);
  EXPECT_DOUBLE_EQ(scale.marks[2].row, 100.0);
  // A 0 dB reference leaves a zero-width range, and every mark then sits on row 0.
  scale.SetReferenceLevel(0.0);
  for (const vuLines::Mark& m : scale.marks) EXPECT_EQ(m.row, 0.0);
}

TEST(rHx3, ReleasesWithTheHalfMillisecondCoefficientAndAttacksAtOnce) {
  // Parameter -1 means there is no history setting, so the view uses one sample per column.
  rHx3 view(nullptr, {0, 0, 100, 50}, kRed, -1, DbToGain(-24.0), 1.0, true, nullptr);
  EXPECT_NEAR(view.releaseCoefficient, 0.91329, 1e-5);
  EXPECT_EQ(view.attackCoefficient, 0.0);
  EXPECT_EQ(view.SamplesPerColumn(), 1);  // no history parameter: 1e-7 s
  // The magnitude is stored at once because the attack coefficient is 0. The following 0.0 only
  // decays it, to 0.5 × 0.91329 ≈ 0.4566.
  view.ApplyPlugValue(-0.5);
  EXPECT_EQ(view.Level(1), 0.5);
  view.ApplyPlugValue(0.0);
  EXPECT_NEAR(view.Level(2), 0.5 * view.releaseCoefficient, 1e-15);
}

TEST(rHx3, TheHistoryLengthIsLimitedToOneSamplePerColumnAndAHundredSeconds) {
  struct Case {
    double seconds;
    int samplesPerColumn;
  };
  // Over 441 columns, 1 s gives 100 samples per column. 0 s is raised to 1, and 1000 s is held to
  // 100 s, which gives 10000.
  const Case cases[] = {{0.0, 1}, {1.0, 100}, {1000.0, 10000}};
  for (const Case& c : cases) {
    AnalyzerEditor editor;
    editor.plug.ParameterAt(kHistory)->Set(c.seconds);
    rHx3 view(&editor.plug, {0, 0, 441, 50}, kRed, kHistory, DbToGain(-24.0), 1.0, true, nullptr);
    EXPECT_EQ(view.SamplesPerColumn(), c.samplesPerColumn) << c.seconds;
  }
}

TEST(rHx3, LevelsMapFromTheBottomEdgeToTheTopAndDegenerateScalesToTheBottom) {
  rHx3 view(nullptr, {0, 10, 100, 110}, kRed, -1, DbToGain(-24.0), 1.0, true, nullptr);
  EXPECT_EQ(view.LevelRow(DbToGain(-24.0)), 110.0);
  EXPECT_EQ(view.LevelRow(0.0), 110.0);
  EXPECT_EQ(view.LevelRow(1.0), 10.0);
  EXPECT_EQ(view.LevelRow(3.0), 10.0);
  // Floors of -300 dB and 0 dB both count as degenerate here and put every level on the bottom row
  // 110.
  view.SetFloorDb(-300.0);
  EXPECT_EQ(view.LevelRow(0.5), 110.0);
  view.SetFloorDb(0.0);
  EXPECT_EQ(view.LevelRow(0.5), 110.0);
}

TEST(rHx3, ColoursFadeFromTheNewestColumnAndOneColourStaysOne) {
  rHx3 view(nullptr, {0, 0, 100, 50}, kRed, -1, 0.01, 1.0, true, nullptr);
  const ArgbColour c{127, 255, 130, 0};
  view.SetColours(c, c);
  for (int j = 0; j < view.Width(); ++j) ASSERT_EQ(view.ColumnColour(j), c) << j;
  // Colours blend linearly across the width: column 50 of 100 is the midpoint, (155, 100, 50, 50),
  // and the line takes the first colour.
  view.SetColours({255, 200, 100, 0}, {55, 0, 0, 100});
  EXPECT_EQ(view.ColumnColour(0), (ArgbColour{255, 200, 100, 0}));
  EXPECT_EQ(view.ColumnColour(50), (ArgbColour{155, 100, 50, 50}));
  EXPECT_EQ(view.LineColour(), (ArgbColour{255, 200, 100, 0}));
}

TEST(rHx3, ANarrowerViewKeepsTheWriteColumnInsideAndUnderTwoPixelsDrawsNothing) {
  AnalyzerEditor editor;
  rHx3 view(&editor.plug, {0, 0, 300, 50}, kRed, -1, 0.01, 1.0, true, nullptr);
  // With one sample per column each value takes a column, so 250 values reach column 250.
  for (int i = 0; i < 250; ++i) view.ApplyPlugValue(0.5);
  EXPECT_EQ(view.WriteColumn(), 250);
  view.drawRect = {0, 0, 100, 50};
  // UpdateTimeScale is called after changing drawRect, so the next value lands inside the new 100
  // columns.
  view.UpdateTimeScale();
  view.ApplyPlugValue(0.5);
  EXPECT_LT(view.WriteColumn(), 100);

  // A one-pixel-wide view draws nothing, so the cleared surface keeps 0.
  view.drawRect = {10, 0, 11, 50};
  view.UpdateTimeScale();
  editor.graphics->Surface().Fill(0);
  view.Draw(*editor.graphics);
  EXPECT_EQ(editor.PixelAt(10, 49), 0u);
}

TEST(rHx3, TheNewestColumnDrawsAtTheRightEdgeUpToItsLevel) {
  AnalyzerEditor editor;
  rHx3 view(&editor.plug, {0, 0, 100, 100}, kRed, -1, DbToGain(-24.0), 1.0, true, nullptr);
  for (int i = 0; i < 10; ++i) view.ApplyPlugValue(1.0);
  view.Draw(*editor.graphics);
  EXPECT_EQ(editor.PixelAt(99, 1), kRedPixel);
  // curveRows holds one row per column: 0 is the top, reached by the newest column at level 1.0.
  EXPECT_EQ(view.curveRows[99], 0.0f);
  EXPECT_EQ(view.curveRows[50], 100.0f);  // not yet written: silence
}

} // namespace
} // namespace analyzertest
