/*
 * Fills the band between two shared levels, read through pointers that may be null and then count
 * as 0. It redraws whenever either level differs from the one last drawn.
 */
#include "controls/IMeterRange.h"

#include "framework/graphics/IGraphics.h"

IMeterRange::IMeterRange(IPlugBase* plug, PixelRect rect, ArgbColour colour, const Relaxed<double>* upper,
                         const Relaxed<double>* lower, double rangeLo, double rangeHi, int inset, bool logScale,
                         double refDb, ZeroHub* service)
    : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}), ZeroObject(service), colour(colour), upper(upper),
      lower(lower), rangeLo(rangeLo), rangeHi(rangeHi), inset(inset), logScale(logScale) {
  SetReference(refDb);
}

int IMeterRange::Row(double level) const {
  const double a = logScale ? LogPosition(level, refGain) : level;
  return PixelIn(drawRect.bottom - (drawRect.bottom - drawRect.top) * ScalePosition(a, rangeLo, rangeHi),
                 drawRect.top, drawRect.bottom);
}

bool IMeterRange::NeedsRedraw() {
  if (dirty) return true;
  // The comparison is exact, so any change in either level asks for a redraw.
  return !hidden && ((upper && *upper != drawnUpper_) || (lower && *lower != drawnLower_));
}

bool IMeterRange::Draw(IGraphics& graphics) {
  drawnUpper_ = upper ? upper->Load() : 0.0;
  drawnLower_ = lower ? lower->Load() : 0.0;
  const int yU = Row(drawnUpper_), yW = Row(drawnLower_);
  // Nothing is filled when the upper level's row is not above the lower level's row.
  if (yU >= yW) return true;
  return graphics.FillRectangle(colour, {drawRect.left + inset, yU, drawRect.right - inset, yW});
}
