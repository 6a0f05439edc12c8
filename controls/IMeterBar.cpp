/*
 * Implements a marker whose level reaches it through IMeter's TakeLevel, and whose row is mapped
 * as IMeter's column top.
 */
#include "controls/IMeterBar.h"

#include "framework/graphics/IGraphics.h"

#include <algorithm>

IMeterBar::IMeterBar(IPlugBase* plug, PixelRect rect, int thickness, ArgbColour colour, double rangeLo,
                     double rangeHi, bool reversed, bool logScale, double refDb, ZeroHub* service)
    : IMeter(plug, rect, colour, rangeLo, rangeHi, reversed, logScale, refDb, service), thickness(thickness) {}

bool IMeterBar::Draw(IGraphics& graphics) {
  const double a = TakeLevel();
  const PixelRect d = drawRect;
  const int h = d.bottom - d.top;
  const int c = reversed ? PixelIn(d.top + h * ScalePosition(1.0 - a, rangeHi, rangeLo), d.top, d.bottom)
                         : PixelIn(d.bottom - h * ScalePosition(a, rangeLo, rangeHi), d.top, d.bottom);
  // Integer halving: thickness 6 at row 50 fills 47..53, and thickness 7 also gives half 3.
  const int half = thickness / 2;
  return graphics.FillRectangle(colour, {d.left, std::clamp(c - half, d.top, d.bottom), d.right,
                                         std::clamp(c + half, d.top, d.bottom)});
}
