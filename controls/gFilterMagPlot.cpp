/*
 * Keeps pixel rows per band and a per-column product of the band gains, both written by the owning
 * module through SetCurvePoint. Draw shades each band with vertical lines from the 0 dB row to its
 * curve, then draws the product, weighted by amount, as a 2-pixel curve. SizeToRect sizes every
 * buffer to the rectangle width and resets them flat; it runs at construction and on SetBounds.
 * The product is turned into rows at each draw, but band rows are stored already converted, so a
 * change of rangeDb or of height reaches the band curves only when the module writes them again.
 */
#include "controls/gFilterMagPlot.h"

#include "controls/LevelMapping.h"
#include "dsp/FastMath.h"
#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr ArgbColour WithAlpha(ArgbColour c, int alpha) { return {alpha, c.red, c.green, c.blue}; }
} // namespace

gFilterMagPlot::gFilterMagPlot(IPlugBase* plug, PixelRect rect, ArgbColour colour, ZeroHub* service)
    : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}),
      curvePalette{ColourCurveRed,
                   ColourCurveBlue,
                   ColourCurvePurple,
                   WithAlpha(ColourGreen, 200),
                   WithAlpha(ColourCurveOrange, 200),
                   ColourCurveIndigo},
      lineColour(colour), service(service) {
  passThroughMouse = true;
  // productCurve is still empty here, so curve 1 starts with no rows and SizeToRect gives it its
  // size.
  AddCurve(1);
  SizeToRect();
  AssignCurveColours();
}

void gFilterMagPlot::SizeToRect() {
  const size_t width = static_cast<size_t>(std::max(drawRect.Width(), 0));
  // The 0 dB row is half the height below the top: a height of 101 gives an offset of 50.
  centreOffset = (drawRect.bottom - drawRect.top) / 2;
  // width + 1 entries, so SetCurvePoint accepts columns 0 .. width, one more than Draw shows.
  productCurve.assign(width + 1, 1.0);
  for (FilterCurve& curve : curves) curve.rows.assign(width + 1, ZeroRow());
  curveY.assign(width, 1.0f);
  curvesChanged = true;
}

void gFilterMagPlot::SetBounds(PixelRect rect) {
  IControl::SetBounds(rect);
  SizeToRect();
}

void gFilterMagPlot::AddCurve(int index) {
  FilterCurve curve;
  curve.index = index;
  curve.rows.assign(productCurve.size(), ZeroRow());
  curves.push_back(std::move(curve));
}

void gFilterMagPlot::AssignCurveColours() {
  for (size_t k = 0; k < curves.size(); ++k) curves[k].colour = curvePalette[k % curvePalette.size()];
}

double gFilterMagPlot::RowForDb(double dB) const {
  const double top = drawRect.top + 1, bottom = drawRect.bottom - 1;
  // With rangeDb at or below 0, every level is taken as 0 dB.
  const double d = rangeDb > 0.0 ? std::max(-rangeDb, std::min(dB, rangeDb)) : 0.0;
  return (top - bottom) * ScalePosition(d, -rangeDb, rangeDb) + bottom;
}

void gFilterMagPlot::SetCurvePoint(int column, double gain, int curveNumber, bool accumulate) {
  if (column < 0 || static_cast<size_t>(column) >= productCurve.size() || curveNumber < 1) return;
  double& product = productCurve[static_cast<size_t>(column)];
  // Curve 1 restarts the column, so for each column the module must send curve 1 before the
  // others; without accumulate the product stays 1 and the weighted line stays at gain 1.
  if (curveNumber == 1) product = accumulate ? gain : 1.0;
  else if (accumulate) product *= gain;
  curvesChanged = true;
  if (curves.size() < static_cast<size_t>(curveNumber)) {
    while (curves.size() < static_cast<size_t>(curveNumber)) AddCurve(static_cast<int>(curves.size()) + 1);
    AssignCurveColours();
  }
  curves[static_cast<size_t>(curveNumber) - 1].rows[static_cast<size_t>(column)] = RowForDb(GainToDb(gain));
}

bool gFilterMagPlot::Draw(IGraphics& graphics) {
  curvesChanged = false;
  const int width = static_cast<int>(curveY.size());
  const int zero = static_cast<int>(ZeroRow());
  for (const FilterCurve& curve : curves) {
    // Starts at i = 1, so column 0 gets no shading, and rows on the 0 dB row are skipped.
    const int n = std::min(width, static_cast<int>(curve.rows.size()));
    for (int i = 1; i < n; ++i) {
      const int row = static_cast<int>(curve.rows[static_cast<size_t>(i)]);
      if (row != zero) graphics.DrawVerticalLineWithMode(curve.colour, drawRect.left + i, row, zero, 0.5f, 0);
    }
  }
  const double weight = amount;
  for (int i = 0; i < width && static_cast<size_t>(i) < productCurve.size(); ++i) {
    // With amount 0.5 and product 0.25, m = |0.5 + 0.125| = 0.625; m at or below 1e-15 is sent as
    // -300 dB, which RowForDb clamps to -rangeDb.
    const double m = std::abs(1.0 - weight + weight * productCurve[static_cast<size_t>(i)]);
    curveY[static_cast<size_t>(i)] = static_cast<float>(RowForDb(m > 1e-15 ? GainToDb(m) : -300.0));
  }
  return graphics.DrawValueCurve(lineColour, drawRect.left, curveY.data(), width, 2.0f);
}
