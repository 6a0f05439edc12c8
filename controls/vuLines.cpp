/*
 * Lays out and draws a dB scale. The constructor copies the values into marks and calls Layout.
 * Layout works out each mark's label text and pixel row from the current rectangle, top level and
 * range, and SetReferenceLevel changes the range and runs Layout again. Draw only reads the stored
 * rows, draws ticks and labels while skipping crowded marks, and asks for another frame each time.
 */
#include "controls/vuLines.h"

#include "dsp/FastMath.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

vuLines::vuLines(IPlugBase* plug, PixelRect rect, ArgbColour lineColour, const TextStyle& style,
                 const double* valuesDb, int count, bool linearInDb, double topDb, double rangeDb, ZeroHub* service)
    : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}), ZeroObject(service), lineColour(lineColour),
      linearInDb(linearInDb), topDb(topDb), rangeDb(rangeDb) {
  text = style;
  passThroughMouse = true;
  for (int i = 0; valuesDb && i < count; ++i) marks.push_back({.valueDb = valuesDb[i], .row = 0.0, .label = {}});
  Layout(rect);
}

void vuLines::SetReferenceLevel(double dB) {
  rangeDb = dB;
  Layout(drawRect);
}

void vuLines::Layout(PixelRect rect) {
  drawRect = targetRect = rect;
  const double top = rect.top, bottom = rect.bottom;
  const double rangeGain = DbToGain(rangeDb);
  for (Mark& m : marks) {
    char label[32];
    const double s = m.valueDb;
    // A value whose fractional part is larger than about 2.2e-10 gets one decimal, so -4.5 becomes
    // "-4.5" and -6 becomes "-6".
    std::snprintf(label, sizeof label, std::abs(s - std::trunc(s)) > 2.22045e-10 ? "%2.1f" : "%2.0f", s);
    m.label = label;
    double y;
    if (linearInDb)
      y = rangeDb != 0.0 ? bottom - (s - topDb - rangeDb) * (top - bottom) / rangeDb : 0.0;
    else
      y = rangeGain != 1.0 ? bottom + (top - bottom) * (DbToGain(s - topDb) - rangeGain) / (1.0 - rangeGain) : 0.0;
    // A NaN row goes to the bottom edge. Every other row is clamped between the rectangle's top
    // and bottom.
    m.row = std::isnan(y) ? bottom : std::clamp(y, top, bottom);
  }
  dirty = true;
}

bool vuLines::Draw(IGraphics& graphics) {
  const PixelRect d = drawRect;
  const double h = (d.right - d.left) / 2;
  const int x1 = static_cast<int>(d.left + h * tickFraction);
  const int x2 = static_cast<int>(d.right - h * tickFraction);
  const int xc = static_cast<int>(d.left + h);
  const int half = text.size / 2;
  const float weight = static_cast<float>(lineColour.alpha) / 255.0f;
  // Because prev starts at the top edge, a mark within 10 pixels of the top is skipped as well,
  // not only one within 3.
  double prev = d.top;
  for (const Mark& m : marks) {
    const double y = m.row;
    if (y <= d.top + 3 || y >= d.bottom - 3 || (y >= prev - 10 && y <= prev + 10)) continue;
    const int row = static_cast<int>(y);
    if (tickFraction > 0.0) {
      graphics.DrawHorizontalLineBlended(lineColour, row, d.left, x1, weight);
      graphics.DrawHorizontalLineBlended(lineColour, row, x2, d.right, weight);
    }
    PixelRect box{xc - 12, row - half, xc + 12, row + half};
    graphics.DrawTextInRect(text, m.label.c_str(), box, false, true);
    prev = y;
  }
  redrawRequested = true;
  return true;
}
