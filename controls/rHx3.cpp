/*
 * Follows the magnitude of the incoming samples with an attack/release envelope and writes it into
 * a ring holding one level per pixel column. Draw shows the ring with the newest column at the
 * right edge, as gradient-coloured vertical lines under an opaque outline. Rows are cached per
 * column: ApplyPlugValue and level-range changes mark columns invalid, and Draw converts only
 * those through LevelRow. UpdateTimeScale derives samples per column and width from the history
 * parameter, the sample rate and the rectangle, then lays the gradient again. Draw retimes when
 * the history moves by more than a small tolerance, and clears fresh_, which ApplyPlugValue sets
 * on each completed column.
 */
#include "controls/rHx3.h"

#include "controls/ControlSupport.h"
#include "dsp/FastMath.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"

#include <algorithm>
#include <cmath>

namespace {
// Milliseconds in exp(-2000 / (rate x ms)): the attack coefficient is effectively 0, so rises are
// followed at once, and a 0.5 ms release at 44100 Hz gives about 0.913 per sample.
constexpr double kAttackMs = 1e-16, kReleaseMs = 0.5;
constexpr double kMinSeconds = 1e-7, kMaxSeconds = 100.0;
constexpr double kHistoryTolerance = 2.22045e-12;

// dB and its gain, 0 at or below -300 dB.
void StoreLevel(Relaxed<double>& dB, Relaxed<double>& gain, double value) {
  dB = value;
  gain = DbToGain(value);
}
} // namespace

rHx3::rHx3(IPlugBase* plug, PixelRect rect, ArgbColour colour, int historyParamIdx, double floorLevel,
           double topLevel, bool logScale, ZeroHub* service)
    : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}), ZeroObject(service), historyParamIdx(historyParamIdx),
      logScale(logScale), curveRows(new float[kMaxColumns]()), levels_(new Relaxed<double>[kMaxColumns]),
      rows_(new Relaxed<double>[kMaxColumns]), rowValid_(new Relaxed<bool>[kMaxColumns]),
      colours_(new Relaxed<uint32_t>[kMaxColumns]) {
  // The constructor takes levels as gains, while SetFloorDb and SetTopDb take dB.
  StoreLevel(floorDb_, floorGain_, GainToDb(floorLevel));
  StoreLevel(topDb_, topGain_, GainToDb(topLevel));
  // Sets width_ first, so the gradient laid by SetColours covers the right number of columns.
  SetSampleRate(44100.0);
  ClearColumns();
  SetColours(colour, colour);
  Reset();
  // Unless the history value lies within the tolerance of -1, the first Draw retimes.
  lastHistory_ = -1.0;
}

void rHx3::SetSampleRate(double rate) {
  sampleRate = rate;
  attackCoefficient = FastExp(-2000.0 / (rate * kAttackMs));
  releaseCoefficient = FastExp(-2000.0 / (rate * kReleaseMs));
  UpdateTimeScale();
}

double rHx3::HistorySeconds() const {
  const PlugParam* param = plug ? plug->ParameterAt(historyParamIdx) : nullptr;
  return param ? param->Value() : kMinSeconds;
}

void rHx3::UpdateTimeScale() {
  double seconds = HistorySeconds();
  seconds = seconds >= kMinSeconds ? std::min(seconds, kMaxSeconds) : kMinSeconds;
  const int w = std::clamp(drawRect.right - drawRect.left, 0, static_cast<int>(kMaxColumns));
  // 2 s at 44100 Hz over 441 px gives 200.5, so 200 samples per column.
  const double perColumn = seconds * sampleRate / std::max(w, 1) + 0.5;
  // Below 1, and NaN as well, the result becomes 1 sample per column.
  samplesPerColumn_ = perColumn >= 1.0 ? static_cast<int32_t>(std::min(perColumn, 1e9)) : 1;
  width_ = std::max(w, 1);
  LayGradient();
}

void rHx3::ApplyPlugValue(double x) {
  const double a = std::abs(x);
  // On a rise the near-zero coefficient jumps the envelope to a; on a fall from 1 toward 0, it is
  // about 0.913 after one sample.
  envelope_ = (envelope_ - a) * (a > envelope_ ? attackCoefficient : releaseCoefficient) + a;
  const int w = width_;
  int column = writeColumn_ < w ? writeColumn_ : 0;
  // The open column always holds the latest envelope and is marked invalid, so each draw converts
  // it again.
  levels_[column] = envelope_;
  rowValid_[column] = false;
  if (++count_ < samplesPerColumn_) {
    writeColumn_ = column;
    return;
  }
  count_ = 0;
  if (++column >= w) column = 0;
  // The next column is seeded at once and becomes drawnColumn_, so the open column is drawn as the
  // newest.
  levels_[column] = envelope_;
  rowValid_[column] = false;
  writeColumn_ = column;
  drawnColumn_ = column;
  fresh_ = true;
}

void rHx3::SetColours(ArgbColour c1, ArgbColour c2) {
  lineColour_ = c1.Packed();
  endColour_ = c2.Packed();
  LayGradient();
}

void rHx3::LayGradient() {
  const ArgbColour a = UnpackColour(lineColour_), b = UnpackColour(endColour_);
  const int w = width_;
  for (int j = 0; j < w; ++j) {
    // Integer steps stop one short of the end colour: alpha 255 to 0 over 4 columns gives 255,
    // 192, 128, 64.
    auto along = [j, w](int from, int to) { return from + (to - from) * j / w; };
    colours_[j] = kit::PackArgb(along(a.alpha, b.alpha), along(a.red, b.red), along(a.green, b.green),
                                along(a.blue, b.blue));
  }
}

void rHx3::Reset() {
  for (int j = 0; j < kMaxColumns; ++j) {
    levels_[j] = 0.0;
    rows_[j] = drawRect.bottom;
    rowValid_[j] = true;
  }
  writeColumn_ = 0;
  drawnColumn_ = 0;
  count_ = 0;
  envelope_ = 0.0;
}

void rHx3::ClearColumns() {
  // Forces each row to be recomputed from its stored level with the new range at the next draw.
  for (int j = 0; j < kMaxColumns; ++j) rowValid_[j] = false;
}

void rHx3::SetFloorDb(double dB) {
  StoreLevel(floorDb_, floorGain_, dB);
  ClearColumns();
}

void rHx3::SetTopDb(double dB) {
  StoreLevel(topDb_, topGain_, dB);
  ClearColumns();
}

ArgbColour rHx3::LineColour() const { return UnpackColour(lineColour_); }

ArgbColour rHx3::ColumnColour(int j) const { return UnpackColour(colours_[std::clamp(j, 0, kMaxColumns - 1)]); }

double rHx3::LevelRow(double level) const {
  const double f = floorGain_, t = topGain_;
  const double a = logScale ? LogPosition(level, f) : level;
  const double y = drawRect.bottom - (drawRect.bottom - drawRect.top) * ScalePosition(a, f, t);
  // A NaN row fails this test and lands on the bottom.
  if (!(y <= drawRect.bottom)) return drawRect.bottom;
  return y < drawRect.top ? drawRect.top : y;
}

bool rHx3::NeedsRedraw() { return dirty || (!hidden && fresh_); }

bool rHx3::Draw(IGraphics& graphics) {
  // A hidden control leaves fresh_ set, though NeedsRedraw ignores it while hidden.
  if (hidden) return true;
  const double history = HistorySeconds();
  if (std::abs(history - lastHistory_) > kHistoryTolerance) {
    lastHistory_ = history;
    UpdateTimeScale();
  }
  fresh_ = false;
  const int w = std::min<int>(width_, drawRect.right - drawRect.left);
  if (w < 2) return true;
  int c = std::clamp<int>(drawnColumn_, 0, w - 1);
  // Walks back from the newest column and wraps, while k counts pixels from the right edge.
  for (int k = 0; k < w; ++k, c = c > 0 ? c - 1 : w - 1) {
    double y = rows_[c];
    if (!rowValid_[c]) {
      y = LevelRow(levels_[c]);
      rows_[c] = y;
      rowValid_[c] = true;
    }
    // The colour follows the screen position k, not the ring entry, so the line colour stays at
    // the right edge and fades toward the end colour on the left.
    const ArgbColour colour = UnpackColour(colours_[k]);
    // The newest column on the rectangle's last pixel, in line with the outline.
    graphics.DrawVerticalLineBlended(colour, drawRect.left + w - 1 - k, drawRect.bottom, static_cast<int>(y),
                                     static_cast<float>(colour.alpha) / 255.0f);
    curveRows[w - 1 - k] = static_cast<float>(y);
  }
  curveRows[0] = curveRows[1];
  const ArgbColour line = LineColour();
  // The outline is always drawn opaque, whatever the line colour's alpha.
  graphics.DrawValueCurve({255, line.red, line.green, line.blue}, drawRect.left, curveRows.get(), w, curveWidth);
  return true;
}
