/*
 * Records the peak magnitude of each run of samples fed through ApplyPlugValue into a ring of
 * columns, and draws the ring oldest to newest as filled columns or a polyline. The column timing
 * comes from sampleRate, the history length and the rectangle width. Layout and SetSeconds retime
 * under the plug lock, and Draw calls SetSeconds whenever the history parameter differs from
 * seconds. ApplyPlugValue advances writeIndex and sets fresh_, which NeedsRedraw reports and Draw
 * clears. Draw also re-derives the level reference when scaleLo or scaleHi changed since the
 * previous draw.
 */
#include "controls/rHx2.h"

#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A sample count from a duration: NaN and negatives give 0, huge ones a billion.
int32_t ToCount(double v) {
  // The negated test also sends NaN to 0.
  if (!(v >= 0.0)) return 0;
  return static_cast<int32_t>(std::min(v, 1e9));
}
} // namespace

rHx2::rHx2(IPlugBase* plug, PixelRect rect, ArgbColour colour, double seconds, int historyParamIdx, double scaleLo,
           double scaleHi, bool lineMode, bool fromTop, bool logScale, double refDb, ZeroHub* service)
    : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}), ZeroObject(service), historyParamIdx(historyParamIdx),
      peaks(new Relaxed<double>[kMaxColumns]), columnColours(new Relaxed<uint32_t>[kMaxColumns]), seconds(seconds),
      colour(colour), outlineColour{255, colour.red, colour.green, colour.blue}, lineMode(lineMode),
      fromTop(fromTop), scaleLo(scaleLo), scaleHi(scaleHi), logScale(logScale),
      sampleRate(plug ? plug->GetSampleRate() : 44100.0), curveY(new float[kMaxColumns]()),
      drawnScaleLo_(std::numeric_limits<double>::quiet_NaN()), drawnScaleHi_(drawnScaleLo_) {
  SetReference(refDb);
  SetArea(rect);
}

void rHx2::SetArea(PixelRect rect) {
  drawRect = targetRect = rect;
  Layout();
}

void rHx2::SetSampleRate(double rate) {
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  sampleRate = rate;
  // Re-read because samplesPerColumn depends on both the rate and the history length.
  seconds = HistoryParamSeconds();
  Layout();
}

void rHx2::Layout() {
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  const int w = drawRect.right - drawRect.left;
  // 44100 Hz x 2 s over 400 px gives 220.5 + 0.5, so 221; a column then closes every 222 samples.
  samplesPerColumn = ToCount(sampleRate * seconds / std::max(w, 1) + 0.5);
  // A 400-pixel area uses 401 ring entries.
  const int n = std::clamp(w + 1, 1, kMaxColumns);
  const uint32_t packed = colour.Packed();
  for (int i = 0; i < n; ++i) {
    peaks[i] = 0.0;
    columnColours[i] = packed;
  }
  columns = n;
  sampleCount = 0;
  writeIndex = 0;
}

void rHx2::SetSeconds(double s) {
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  seconds = s;
  const int w = drawRect.right - drawRect.left;
  // Unlike Layout there is no + 0.5: the same 2 s over 400 px gives 220.
  samplesPerColumn = ToCount(s * sampleRate / std::max(w, 1));
  // Columns that join (the rectangle grew without a new layout) start empty.
  const int n = std::clamp(w + 1, 1, kMaxColumns);
  // Only entries beyond the previous count are cleared; if the count shrinks, writeIndex may lie
  // past it, which ApplyPlugValue and Draw both wrap.
  for (int i = columns; i < n; ++i) {
    peaks[i] = 0.0;
    columnColours[i] = colour.Packed();
  }
  columns = n;
}

double rHx2::HistoryParamSeconds() const {
  const PlugParam* param = plug ? plug->ParameterAt(historyParamIdx) : nullptr;
  return param ? param->Value() : seconds.Load();
}

void rHx2::ApplyPlugValue(double x) {
  sampleCount += 1;
  const double m = std::abs(x);
  if (m >= columnPeak) columnPeak = m;
  lastMagnitude = m;
  // The column closes when sampleCount exceeds samplesPerColumn, after samplesPerColumn + 1
  // samples; at 0, every sample closes one.
  if (sampleCount <= samplesPerColumn) return;
  int index = writeIndex + 1;
  if (index < 0 || index >= columns) index = 0;
  sampleCount = 0;
  columnColours[index] = colour.Packed();
  peaks[index] = columnPeak;
  writeIndex = index;
  // The new column starts from the sample that closed the last one, so a peak on the boundary
  // shows in both.
  columnPeak = lastMagnitude;
  fresh_ = true;
}

ArgbColour rHx2::ColumnColour(int i) const {
  const uint32_t p = columnColours[i];
  return {kit::AlphaOf(p), kit::RedOf(p), kit::GreenOf(p), kit::BlueOf(p)};
}

bool rHx2::NeedsRedraw() { return dirty || (!hidden && fresh_); }

bool rHx2::Draw(IGraphics& graphics) {
  if (scaleLo != drawnScaleLo_ || scaleHi != drawnScaleHi_) {
    SetReference(refDb);
    drawnScaleLo_ = scaleLo;
    drawnScaleHi_ = scaleHi;
  }
  const double span = HistoryParamSeconds();
  if (span != seconds) SetSeconds(span);
  fresh_ = false;

  const int n = std::clamp<int>(columns, 1, kMaxColumns);
  int newest = writeIndex;
  // An out-of-range write index, after the columns shrank, treats the last entry as newest.
  if (newest < 0 || newest >= n) newest = n - 1;
  const PixelRect d = drawRect;
  const int h = d.bottom - d.top, w = d.right - d.left;
  const float weight = static_cast<float>(colour.alpha) / 255.0f;
  float px = 0.0f, py = 0.0f;
  for (int i = 0; i < n; ++i) {
    // With n = 401 and newest = 10, i = 0 reads entry 11, i = 390 reads entry 0 and i = 400 reads
    // entry 10.
    const int index = (newest + 1 + i) % n;  // oldest first
    double v = peaks[index];
    if (logScale) v = fromTop ? ReductionPosition(v, *this) : LogPosition(v, refGain);
    // Each direction keeps the row one pixel off the edge its columns grow from.
    const int y = fromTop ? PixelIn(d.top + h * ScalePosition(1.0 - v, scaleHi, scaleLo), d.top + 1, d.bottom)
                          : PixelIn(d.bottom - h * ScalePosition(v, scaleLo, scaleHi), d.top, d.bottom - 1);
    // Columns spread as i x w / n in 64 bits; with n = w + 1, the last column falls just inside
    // the right edge.
    const int x = d.left + static_cast<int>(static_cast<int64_t>(i) * w / n);
    curveY[i] = static_cast<float>(y);
    if (lineMode)
      graphics.DrawLine(outlineColour, i ? px : static_cast<float>(x), i ? py : static_cast<float>(y),
                        static_cast<float>(x), static_cast<float>(y), nullptr, true);
    else
      graphics.DrawVerticalLineBlended(ColumnColour(index), x, fromTop ? d.top : y, fromTop ? y : d.bottom, weight);
    px = static_cast<float>(x);
    py = static_cast<float>(y);
  }
  if (!lineMode) graphics.DrawValueCurve(outlineColour, d.left, curveY.get(), n, 1.0f);
  return true;
}
