/*
 * Checks a filter magnitude plot that keeps one row per column, width + 1 entries, for each
 * numbered curve, and a product curve of the band gains in each column. SetCurvePoint writes a
 * column's gain for a curve and adds curves up to the requested index. When accumulating, it
 * multiplies the gain into the column's product; curve 1 without accumulating restarts the product
 * at 1. Drawing turns the product into curveY rows clamped to ±24 dB and blended toward flat by
 * amount, and a new rectangle resizes and resets every curve.
 */
#include "DisplayFixture.h"
#include "controls/gFilterMagPlot.h"
#include "framework/graphics/GuiConstants.h"

#include <gtest/gtest.h>

namespace displaytest {
namespace {

constexpr ArgbColour kLine{255, 255, 130, 0};

// A plot 200 wide and 101 high at (10, 20): -24 dB maps to row 120, +24 dB to 21, 0 dB to 70.5;
// a flat curve lies on the 0 dB row top + centreOffset = 70.
struct CurvePlot : ::testing::Test {
  DisplayEditor editor;
  gFilterMagPlot* plot = editor.Add(new gFilterMagPlot(&editor.plug, {10, 20, 210, 121}, kLine, &editor.hub));
};

// Width 200 gives 201 columns, and rows start at top 20 plus the centre offset of 50.
TEST_F(CurvePlot, AFreshPlotHasOneFlatCurveAndLetsClicksThrough) {
  EXPECT_TRUE(plot->passThroughMouse);
  ASSERT_EQ(plot->curves.size(), 1u);
  EXPECT_EQ(plot->curves[0].index, 1);
  EXPECT_EQ(plot->curves[0].colour, ColourCurveRed);
  EXPECT_EQ(plot->centreOffset, 50.0);
  EXPECT_EQ(plot->productCurve, std::vector<double>(201, 1.0));
  EXPECT_EQ(plot->curves[0].rows, std::vector<double>(201, 70.0));
}

TEST_F(CurvePlot, CurveThreeOnAOneCurvePlotAddsCurvesInPaletteOrder) {
  plot->SetCurvePoint(5, 2.0, 3, true);
  ASSERT_EQ(plot->curves.size(), 3u);
  EXPECT_EQ(plot->curves[1].colour, plot->curvePalette[1]);
  EXPECT_EQ(plot->curves[2].colour, plot->curvePalette[2]);
  EXPECT_EQ(plot->curves[2].index, 3);
  EXPECT_EQ(plot->curvePalette[3], (ArgbColour{200, 0, 255, 0}));
  EXPECT_EQ(plot->curvePalette[4], (ArgbColour{200, 255, 150, 0}));
  // Ten curves: the palette repeats after six.
  plot->SetCurvePoint(5, 1.0, 10, true);
  // Curve 10 makes curves[7], the eighth, take palette slot 7 mod 6 = 1.
  EXPECT_EQ(plot->curves[7].colour, plot->curvePalette[1]);
}

TEST_F(CurvePlot, TheProductCurveIsTheRunningProductOfTheBandsOfAColumn) {
  plot->SetCurvePoint(7, 2.0, 1, true);
  plot->SetCurvePoint(7, 0.5, 2, true);
  plot->SetCurvePoint(7, 3.0, 3, true);
  // 2 × 0.5 × 3 = 3 in column 7.
  EXPECT_EQ(plot->productCurve[7], 3.0);
  plot->SetCurvePoint(7, 2.0, 1, false);
  EXPECT_EQ(plot->productCurve[7], 1.0) << "curve 1 without accumulating restarts at 1";
  plot->SetCurvePoint(7, 4.0, 2, false);
  EXPECT_EQ(plot->productCurve[7], 1.0) << "higher curves multiply only when accumulating";
  // Each band's own row: +12 dB half way up from 0 dB.
  EXPECT_NEAR(plot->curves[1].rows[7], 70.5 - 49.5 * (12.0412 / 24.0), 0.001);
}

// Gain 0 is -∞ dB and gain 20 is +26 dB; both clamp to the ±24 dB rows, 120 and 21. Drawing clears
// curvesChanged.
TEST_F(CurvePlot, TheProductIsLimitedToTheRangeRows) {
  plot->SetCurvePoint(3, 0.0, 1, true);
  plot->SetCurvePoint(4, 20.0, 1, true);
  plot->SetCurvePoint(5, 1.0, 1, true);
  editor.graphics->DrawAll();
  EXPECT_FALSE(plot->curvesChanged);
  EXPECT_EQ(plot->curveY[3], 120.0f) << "gain 0: -24 dB on bottom - 1";
  EXPECT_EQ(plot->curveY[4], 21.0f) << "gain 20 (+26 dB): +24 dB on top + 1";
  EXPECT_EQ(plot->curveY[5], 70.5f);
  // The weight blends the product towards flat.
  plot->amount = 0.0;
  editor.graphics->DrawAll();
  EXPECT_EQ(plot->curveY[3], 70.5f);
}

// At 61 high the flat row is 30, half the height truncated, as 101 gave 50. Columns 399 and 400
// fall inside the 401 entries, while column 401, column -1 and curve 0 must change nothing. A zero
// rect must still accept a point and draw.
TEST_F(CurvePlot, ANewRectangleResizesEveryCurveAndColumnsOutsideAreIgnored) {
  plot->SetCurvePoint(50, 2.0, 2, true);
  plot->SetBounds({0, 0, 400, 61});
  EXPECT_EQ(plot->productCurve.size(), 401u);
  EXPECT_EQ(plot->curveY.size(), 400u);
  for (const FilterCurve& curve : plot->curves) EXPECT_EQ(curve.rows, std::vector<double>(401, 30.0));
  plot->SetCurvePoint(399, 2.0, 2, true);
  plot->SetCurvePoint(400, 2.0, 2, true);
  plot->SetCurvePoint(401, 2.0, 2, true);
  plot->SetCurvePoint(-1, 2.0, 2, true);
  plot->SetCurvePoint(3, 2.0, 0, true);
  EXPECT_EQ(plot->productCurve[3], 1.0);
  EXPECT_EQ(plot->curves.size(), 2u);
  editor.graphics->DrawAll();
  plot->SetBounds({0, 0, 0, 0});
  plot->SetCurvePoint(0, 2.0, 1, true);
  editor.graphics->DrawAll();
}

} // namespace
} // namespace displaytest
