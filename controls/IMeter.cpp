/*
 * Implements level bars. ApplyPlugValue stores a level and a flag, NeedsRedraw reports that flag,
 * and TakeLevel clears it, limits the level into value and maps it. IMeter then fills a column,
 * and IMeterWIDE fills a horizontal bar.
 */
#include "controls/IMeter.h"

#include "framework/graphics/IGraphics.h"

IMeter::IMeter(IPlugBase* plug, PixelRect rect, ArgbColour colour, double rangeLo, double rangeHi, bool reversed,
               bool logScale, double refDb, ZeroHub* service)
    : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}), ZeroObject(service), colour(colour), reversed(reversed),
      rangeLo(rangeLo), rangeHi(rangeHi), logScale(logScale) {
  SetReference(refDb);
}

void IMeter::ApplyPlugValue(double level) {
  level_ = level;
  fresh_ = true;
}

bool IMeter::NeedsRedraw() { return dirty || (!hidden && fresh_); }

double IMeter::TakeLevel() {
  fresh_ = false;
  value = level_;
  // The negated comparison also sends NaN to clampLo.
  if (!(value >= clampLo)) value = clampLo;
  else if (value > clampHi) value = clampHi;
  if (!logScale) return value;
  return reversed ? ReductionPosition(value, *this) : LogPosition(value, refGain);
}

bool IMeter::Draw(IGraphics& graphics) {
  const double a = TakeLevel();
  const PixelRect d = drawRect;
  const int h = d.bottom - d.top;
  if (reversed) {
    // When reversed, the bar hangs from the top, with the position taken from 1 - a on the swapped
    // range.
    const int y = PixelIn(d.top + h * ScalePosition(1.0 - a, rangeHi, rangeLo), d.top, d.bottom);
    return graphics.FillRectangle(colour, {d.left, d.top, d.right, y});
  }
  const int y = PixelIn(d.bottom - h * ScalePosition(a, rangeLo, rangeHi), d.top, d.bottom);
  return graphics.FillRectangle(colour, {d.left, y, d.right, d.bottom});
}

bool IMeterWIDE::Draw(IGraphics& graphics) {
  // Here the mapped level is used directly in both directions; reversing only changes the side the
  // bar grows from.
  const double p = ScalePosition(TakeLevel(), rangeLo, rangeHi);
  const PixelRect d = drawRect;
  const int w = d.right - d.left;
  if (reversed) {
    const int x = PixelIn(d.right - w * p, d.left, d.right);
    return graphics.FillRectangle(colour, {x, d.top, d.right, d.bottom});
  }
  const int x = PixelIn(d.left + w * p, d.left, d.right);
  return graphics.FillRectangle(colour, {d.left, d.top, x, d.bottom});
}
