#pragma once
#include "controls/Relaxed.h"
#include "framework/graphics/IControl.h"

#include <array>
#include <cstdint>
#include <vector>

class ZeroHub;

// One band's curve on the plot: a pixel row per column.
struct FilterCurve {
  int32_t index = 1;  // the curve number the module passes, from 1
  std::vector<double> rows;
  ArgbColour colour{};
};

// The magnitude response of an EQ or filter module: one shaded curve per band and, over them,
// the product of the bands weighted by amount (1 - amount + amount x product), in lineColour,
// on a -rangeDb .. +rangeDb scale with 0 dB at centreOffset below the top. The module computes
// the band gains per column (column i at freqLo x (freqHi / freqLo)^(i / (w - 1))) and hands
// them over with SetCurvePoint. Clicks pass through to the controls beneath.
class gFilterMagPlot : public IControl {
public:
  // One curve; every column flat at 0 dB.
  gFilterMagPlot(IPlugBase* plug, PixelRect rect, ArgbColour colour, ZeroHub* service);

  // Band curveNumber (from 1) has linear gain g at the column. Curve 1 restarts the column's
  // product (at g with accumulate, else at 1); higher curves multiply into it when accumulating.
  // Missing curves up to curveNumber are added, coloured from the palette. A column outside
  // the plot, or a curve number below 1, changes nothing.
  void SetCurvePoint(int column, double gain, int curveNumber, bool accumulate);
  // Appends a curve with that index, flat at 0 dB.
  void AddCurve(int index);
  // Curve k (counted from 0) takes curvePalette[k mod 6].
  void AssignCurveColours();
  bool Draw(IGraphics& graphics) override;
  // The plot takes the rectangle and resizes every curve to its width, flat at 0 dB again
  // (the module recomputes them).
  void SetBounds(PixelRect rect) override;

  std::vector<double> productCurve;
  std::array<ArgbColour, 6> curvePalette{};
  std::vector<FilterCurve> curves;
  ArgbColour lineColour{};
  double freqLo = 1.0;
  double freqHi = 22050.0;
  double rangeDb = 24.0;
  double centreOffset = 0.0;
  // The weight of the product curve; the audio thread may set it while the editor draws.
  Relaxed<double> amount{1.0};
  bool curvesChanged = true;
  std::vector<float> curveY;
  ZeroHub* service = nullptr;  // kept, not used

private:
  // The row of a level: -rangeDb on bottom - 1, +rangeDb on top + 1 (limited to them).
  double RowForDb(double dB) const;
  // The 0 dB row.
  double ZeroRow() const { return drawRect.top + centreOffset; }
  // Curves, product and rows sized to the rectangle's width, all flat.
  void SizeToRect();
};
