/*
 * Draws horizontal lines, each tied to a parameter, and lets the user drag them. Draw maps each
 * parameter value through ShownValue and RowFor to a row, caching the last value per line and a
 * key of the scale ends, so rows are recomputed only on change. Press, drag and double click go
 * through HandlePointer. HandlePointer picks a line near y, opens a gesture and sets the parameter
 * through SetFromPixel, which inverts the map. Release closes the gesture and pushes undo entries.
 * Events that catch no line reach the controls beneath when forwardMouse is set.
 */
#include "controls/HLineControl.h"

#include "dsp/FastMath.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"
#include "framework/plug/UndoHistory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Differences at or below this count as equal.
constexpr double kChanged = 2.22045e-13;
// NaN marks "nothing drawn yet": any comparison with it is false, so the first Draw computes every
// row.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// Also true when the old value is none.
bool Differs(double a, double b) { return !(std::abs(a - b) <= kChanged); }
} // namespace

HLineControl::HLineControl(IPlugBase* plug, PixelRect rect, ArgbColour colour, int paramIdx, double scaleLo,
                           double scaleHi, UndoHistory* history, double scaleMul, double factor, bool logScale,
                           double refDb, ZeroHub* service)
    : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}), ZeroObject(service), scaleLo(scaleLo), scaleHi(scaleHi),
      scaleMul(scaleMul), logScale(logScale), lastScaleKey(kNone), undoHistory(history) {
  SetReference(refDb);
  // With every last value at none, the first Draw places every line, lines added later included.
  lastValues.fill(kNone);
  lineColours[0] = colour;
  lineParams[0] = paramIdx;
  lineY[0] = rect.top;
  lineFactors[0] = factor;
  if (paramIdx >= 0) AddLinkedParam(paramIdx);
}

int HLineControl::AddLine(ArgbColour colour, int paramIdx, double factor) {
  // For example, lastLine 23 gives 24 >= 24, so a 25th line is refused.
  if (lastLine + 1 >= kMaxLines) return -1;
  const int k = ++lastLine;
  lineColours[k] = colour;
  lineParams[k] = paramIdx;
  lineY[k] = drawRect.top;
  lineHidden[k] = lineLocked[k] = false;
  lineFactors[k] = factor;
  lastValues[k] = kNone;
  if (paramIdx >= 0) AddLinkedParam(paramIdx);
  return k;
}

// The order matters: a dB value becomes a gain before its log position is taken.
double HLineControl::ShownValue(double v) const {
  if (dbValues) v = DbToGain(v);
  if (logScale) v = LogPosition(v, refGain);
  return v;
}

int HLineControl::RowFor(double shown, int line) const {
  const double p = ScalePosition(shown * scaleMul * lineFactors[line], scaleLo, scaleHi);
  // The row is bottom - p * height, kept to top + 1 .. bottom - 1; for example, top 0, bottom 100
  // and p 0.25 give row 75.
  return PixelIn(drawRect.bottom - p * (drawRect.bottom - drawRect.top), drawRect.top + 1, drawRect.bottom - 1);
}

bool HLineControl::Draw(IGraphics& graphics) {
  // Combines both scale ends into one number, and any change to this product forces every row to
  // be recomputed.
  const double key = (scaleLo * scaleLo + 1.0) * (scaleHi * scaleHi + 1.0);
  const bool scaleChanged = Differs(key, lastScaleKey);
  for (int i = 0; i <= lastLine; ++i) {
    const PlugParam* param = plug ? plug->ParameterAt(lineParams[i]) : nullptr;
    // A line whose parameter is not found is neither updated nor drawn.
    if (!param) continue;
    const double v = ShownValue(param->Value());
    if (scaleChanged || Differs(v, lastValues[i])) {
      // lineY is what grabbing compares with, and drawnY is what is painted. During a drag, lineY
      // follows the pointer until the value changes.
      lineY[i] = drawnY[i] = RowFor(v, i);
      lastValues[i] = v;
    }
    if (!lineHidden[i])
      graphics.FillRectangle(lineColours[i], {drawRect.left, drawnY[i] - 2, drawRect.right, drawnY[i] + 2});
  }
  lastScaleKey = key;
  return true;
}

// ---- mouse

void HLineControl::HandleMousePress(int x, int y, const MouseKeys& keys) { HandlePointer(kMousePress, x, y, 0, 0, keys); }

void HLineControl::HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) {
  HandlePointer(kMouseDrag, x, y, dx, dy, keys);
}

void HLineControl::HandleDoubleClick(int x, int y, const MouseKeys& keys) {
  HandlePointer(kMouseDoubleClick, x, y, 0, 0, keys);
}

void HLineControl::HandlePointer(int kind, int x, int y, int dx, int dy, const MouseKeys& keys) {
  for (int i = 0; i <= lastLine; ++i) {
    // A new grab needs no line to be dragged already, so during a drag only dragLine matches,
    // through the second test below.
    const bool grab = std::abs(y - lineY[i]) < grabTolerance && !lineLocked[i] && dragLine == -1;
    if (!grab && !(dragging && i == dragLine)) continue;
    gesture_.Open(plug, lineParams[i]);
    // lineY follows the pointer, so the grab test keeps matching this line between draws.
    lineY[i] = y;
    dragging = true;
    dragLine = i;
    SetFromPixel(y, i);
    return;
  }
  if (!dragging && forwardMouse) Forward(kind, x, y, dx, dy, keys);
}

void HLineControl::HandleMouseRelease(int x, int y, const MouseKeys& keys) {
  const bool dragged = dragging;
  dragging = false;
  dragLine = -1;
  if (dragged && undoHistory) {
    if (lastLine > 0) {
      for (int i = lastLine; i >= 1; --i) undoHistory->Push(lineParams[i], 1);
      undoHistory->Push(lineParams[0], 0);
    } else {
      undoHistory->Push(lineParams[0], -1);
    }
  }
  gesture_.Close();
  // The controls beneath had the press; they get its release too.
  if (!dragged && forwardMouse) Forward(kMouseRelease, x, y, 0, 0, keys);
}

void HLineControl::Forward(int kind, int x, int y, int dx, int dy, const MouseKeys& keys) {
  IGraphics* graphics = Graphics();
  if (!graphics) return;
  MouseKeys k = keys;
  // passThroughMouse is set only while the event is being forwarded.
  passThroughMouse = true;
  graphics->ForwardMouseEvent(this, x, y, &k, kind, dx, dy, 0.0);
  passThroughMouse = false;
}

void HLineControl::SetFromPixel(int y, int i) {
  // dirty is set even when no parameter is set.
  dirty = true;
  const int top = drawRect.top, bottom = drawRect.bottom, h = bottom - top;
  const PlugParam* param = plug ? plug->ParameterAt(lineParams[i]) : nullptr;
  if (!param || h <= 0) return;
  // t is the fraction of the height above the bottom edge; for example, h 100 and y 75 give 0.25.
  const double t = static_cast<double>(bottom - y) / h;
  double value;
  if (logScale)
    value = refGain > 0.0 ? refGain * std::pow(10.0, t * std::log10(1.0 / refGain)) : 0.0;
  else
    value = (scaleLo * (y - top) + scaleHi * (bottom - y)) / (h * scaleMul);
  if (dbValues) value = GainToDb(value);
  value /= lineFactors[i];
  const double lo = param->Min(), hi = param->Max();
  if (std::isnan(value)) value = lo;
  // The line is pulled back between the rows of the parameter's limits, and the value is clamped
  // to the range.
  if (value < lo || value > hi) {
    const int rowLo = RowFor(ShownValue(lo), i), rowHi = RowFor(ShownValue(hi), i);
    lineY[i] = std::clamp(lineY[i], std::min(rowLo, rowHi), std::max(rowLo, rowHi));
    value = std::max(lo, std::min(value, hi));
  }
  ParamGesture::SetParam(plug, lineParams[i], value);
}
