/*
 * Maps a filter band to a node on a log-frequency, linear-gain display and back. UpdatePosition
 * and UpdateLabel read the left bank, and the mouse handlers invert the same mapping, retune both
 * banks and report the parameters through a ParamGesture. The banks and the node's place are
 * shared with audio-thread module handlers, so the handlers retune under the plug lock, and the
 * draw reads the place only through relaxed atomics.
 */
#include "controls/SimpleGEQ.h"

#include "dsp/FastMath.h"
#include "dsp/FilterBank.h"
#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// lo when the bounds cross (a display too small for the margins).
double Limit(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

// The band retuned, keeping the bank's order, type and oversampling factor.
void Retune(FilterBank* bank, double freq, double rate, double gainDb, double q) {
  if (bank)
    bank->Set({.order = bank->Order(), .type = bank->Type(), .freq = freq, .rate = rate, .q = q, .gainDb = gainDb,
               .factor = bank->Factor()});
}

// Bands whose gain does not shape them show no gain line.
bool ShowsGain(FilterType type) {
  return type != FilterType::LowPass && type != FilterType::HighPass && type != FilterType::BandPassPeakQ &&
         type != FilterType::Notch;
}

} // namespace

SimpleGEQ::SimpleGEQ(IPlugBase* plug, PixelRect rect, double nodeSize, ArgbColour nodeColour, int freqParam,
                     int gainParam, int qParam, const TextStyle& labelStyle, FilterBank* leftBank,
                     FilterBank* rightBank, ZeroHub* hub)
    : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}), ZeroObject(hub), nodeColour(nodeColour),
      nodeSize(nodeSize), leftBank(leftBank), rightBank(rightBank), freqParam(freqParam), gainParam(gainParam),
      qParam(qParam) {
  text = labelStyle;
}

// An open gesture is not ended here: the plug may be half destroyed when its editor goes.
SimpleGEQ::~SimpleGEQ() = default;

void SimpleGEQ::SetFrequencyRange(double rate, double low, double high) {
  sampleRate = rate;
  // Example: rate 48000, low 20 and high 30000 give lowFreq 20 and highFreq 24000; low 0.5 gives
  // 1.
  lowFreq = low >= 1.0 ? std::min(low, rate / 2.0) : 1.0;
  highFreq = high >= lowFreq ? std::min(high, rate / 2.0) : lowFreq;
  UpdateLabel();
}

void SimpleGEQ::UpdatePosition() {
  if (!leftBank) return;
  const PixelRect d = drawRect;
  const double f = leftBank->Frequency(), g = leftBank->GetGain(true);
  const int span = d.right - d.left - 1;
  double x = d.left;
  if (span >= 1 && f > 0.0 && lowFreq > 0.0) {
    // Ratios of the table logarithm, taken in single precision.
    const double axis = GainToDb(highFreq / lowFreq);
    // With lowFreq 20 and highFreq 20000, f = 632 Hz lands near the middle of the span, since 632
    // / 20 is about the square root of 1000.
    if (axis != 0.0) x = d.left + span * GainToDb(f / lowFreq) / axis;
  }
  const double h = d.bottom - d.top;
  nodeX = std::isfinite(x) ? x : d.left;
  // Gain +gainRange maps to the top, -gainRange to the bottom and 0 to the middle; with gainRange
  // 18 and a height of 200, 9 dB lands 50 pixels below the top.
  nodeY = gainRange != 0.0 && std::isfinite(g) ? d.top + h - (g + gainRange) * h / (2.0 * gainRange) : d.top;
}

void SimpleGEQ::UpdateLabel() {
  if (!leftBank) return;
  // Limiting first keeps the cast to long long in range; a NaN frequency fails both comparisons
  // and becomes -1e15.
  std::string out = std::to_string(static_cast<long long>(Limit(leftBank->Frequency(), -1e15, 1e15))) + " Hz\n";
  char part[48];
  if (ShowsGain(leftBank->Type())) {
    std::snprintf(part, sizeof(part), "%.1f dB\n", leftBank->GetGain(true));
    out += part;
  } else {
    // The empty line keeps the Q line third for every band type.
    out += "\n";
  }
  if (leftBank->Order() != 1) {
    std::snprintf(part, sizeof(part), "Q = %.2f", leftBank->Q());
    out += part;
  }
  label.Set(out.c_str());
}

bool SimpleGEQ::Near(int x, int y, double reach) const {
  const int r = static_cast<int>(reach);
  return std::abs(x - static_cast<int>(nodeX)) <= r && std::abs(y - static_cast<int>(nodeY)) <= r;
}

void SimpleGEQ::Grab() {
  active = true;
  gesture_.Open(plug, freqParam);
  gesture_.Open(plug, gainParam);
}

void SimpleGEQ::LetGo() {
  active = false;
  gesture_.Close();
}

void SimpleGEQ::HandleMousePress(int x, int y, const MouseKeys& keys) {
  if (!keys.left || !Near(x, y, nodeSize + 2.0)) {
    // Any press off the node, or with another button, closes an open gesture and hides the
    // crosshair.
    LetGo();
    return;
  }
  Grab();
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  UpdatePosition();
  UpdateLabel();
}

void SimpleGEQ::HandleMouseRelease(int, int, const MouseKeys&) {
  LetGo();
  MarkDirty(false);
}

void SimpleGEQ::HandleMouseDrag(int x, int y, int dx, int, const MouseKeys& keys) {
  if (!Near(x, y, nodeSize + 10.0)) {
    // Leaving the reach only clears active; the gesture stays open until the release.
    active = false;
    return;
  }
  // Once let go, a drag must come back within nodeSize + 2 to grab the node again.
  if (!active && !Near(x, y, nodeSize + 2.0)) return;
  if (!leftBank) return;
  Grab();
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  const PixelRect d = drawRect;
  const double divisor = keys.alt ? 10.0 : keys.shift ? 100.0 : 1.0;
  const double newX = Limit(nodeX + dx / divisor, d.left + 1, d.right - 1);
  // dy is not used: newY is the current height kept 3 pixels inside, so the gain is recomputed
  // from where the node already sits and a drag moves only the frequency.
  const double newY = Limit(nodeY, d.top + 3, d.bottom - 3);
  const int span = d.right - d.left - 1;
  double freq = leftBank->Frequency();
  if (span >= 1 && lowFreq > 0.0 && highFreq != lowFreq)
    freq = lowFreq * std::pow(highFreq / lowFreq, (newX - d.left) / span);
  freq = ParamGesture::LimitToParam(plug, freqParam, freq, 5.0, 0.49 * sampleRate);
  const double h = d.bottom - d.top;
  // Inverse of the node's height: newY at the top gives +gainRange, and at the bottom -gainRange.
  double gain = h != 0.0 ? -gainRange - (newY - d.top - h) * 2.0 * gainRange / h : 0.0;
  gain = ParamGesture::LimitToParam(plug, gainParam, gain, -20.0, 20.0);
  for (FilterBank* bank : {leftBank, rightBank})
    if (bank) Retune(bank, freq, sampleRate, gain, bank->Q());
  if (freqParam >= 0) ParamGesture::SetParam(plug, freqParam, freq);
  if (gainParam >= 0) ParamGesture::SetParam(plug, gainParam, gain);
  // Re-reading the retuned bank moves the node to the limited frequency rather than the raw
  // pointer place.
  UpdatePosition();
  UpdateLabel();
  MarkDirty(false);
}

void SimpleGEQ::HandleWheel(int x, int y, const MouseKeys& keys, int notches) {
  if (!leftBank || !Near(x, y, nodeSize + 4.0)) return;
  // Shows the crosshair and label without opening a gesture; the next press or release hides them.
  active = true;
  const double step = keys.alt ? 0.05 : keys.shift ? 0.01 : 0.1;
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  // Example: Q 1.0, two notches and no modifier give 1 x (1 + 2 x 0.1 x 0.85) = 1.17.
  double q = leftBank->Q() * (1.0 + notches * step * 0.85);
  q = ParamGesture::LimitToParam(plug, qParam, q, 0.1, 30.0);
  for (FilterBank* bank : {leftBank, rightBank})
    if (bank) Retune(bank, bank->Frequency(), sampleRate, bank->GetGain(true), q);
  if (qParam >= 0) {
    // A wheel turn has no release: it is a gesture of its own.
    ParamGesture turn;
    turn.Open(plug, qParam);
    ParamGesture::SetParam(plug, qParam, q);
    turn.Close();
  }
  UpdateLabel();
  MarkDirty(false);
}

bool SimpleGEQ::Draw(IGraphics& graphics) {
  const PixelRect d = drawRect;
  const int nx = static_cast<int>(nodeX), ny = static_cast<int>(nodeY);
  if (active) {
    graphics.DrawHorizontalLine(ColourSignal200, ny, d.left, d.right);
    graphics.DrawVerticalLine(ColourSignal200, nx, d.top, d.bottom);
    TextStyle style = text;
    style.colour = nodeColour;
    style.align = 1;
    std::string shown;
    {
      // A module's rate change may rebuild the label on a host thread.
      ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
      shown = label.Get();
    }
    PixelRect measured = d;
    graphics.MeasureText(style, shown.c_str(), measured);
    // The box is the measured text width plus 10 pixels of padding, and four times the text size
    // high.
    const int w = measured.Width() + 10, s4 = 4 * style.size;
    // The box opens toward the display's centre: to the left of a node in the right half and below
    // a node in the upper half, so the label stays inside.
    const bool right = nodeX - d.left > (d.right - d.left) / 2;
    const bool upper = nodeY - d.top < (d.bottom - d.top) / 2 - 1.5;
    PixelRect box{right ? nx - w : nx, upper ? ny : ny - s4, right ? nx : nx + w, upper ? ny + s4 : ny};
    graphics.FillRectangle(ColourPanelDark, box);
    box.top += 5;
    graphics.DrawTextInRect(style, shown.c_str(), box, false, false);
  }
  return graphics.FillCircle(nodeColour, nx, ny, static_cast<float>(nodeSize), nullptr, active);
}

void SimpleGEQ::SetBounds(PixelRect rect) {
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  IControl::SetBounds(rect);
  UpdatePosition();
}

void SimpleGEQ::MoveTo(int x, int y) {
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  IControl::MoveTo(x, y);
  UpdatePosition();
}
