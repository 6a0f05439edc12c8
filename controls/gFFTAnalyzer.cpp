/*
 * Maps the bins of a size-n_ transform onto one column per pixel, spaced logarithmically from
 * lowHz to highHz. Each column is smoothed into a current value and a decaying peak; the current
 * values are drawn as blended vertical fill lines under a curve of the peaks. The owner fills
 * bins_ through SetBin and Draw reads them. SetArea and SetFftSize change the column count or size
 * and zero everything through ClearBins. The shared arrays are allocated once in the constructor
 * at their maximum sizes, so a resize only changes counts and never moves what Draw reads.
 */
#include "controls/gFFTAnalyzer.h"

#include "controls/ControlSupport.h"
#include "controls/SpectrumEngine.h"
#include "dsp/FastMath.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>

gFFTAnalyzer::gFFTAnalyzer(IPlugBase* plug, PixelRect rect, ArgbColour colour, int fftSize, bool noFill)
    : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}), noFill(noFill), curveRows(new float[kMaxColumns]()),
      bins_(new Relaxed<double>[kMaxBins]), current_(new Relaxed<double>[kMaxColumns]),
      peak_(new Relaxed<double>[kMaxColumns]) {
  SetCurveColour({255, colour.red, colour.green, colour.blue});
  SetFillColour({100, colour.red, colour.green, colour.blue});
  // sampleRate still holds its 44100 default here, so highHz starts at min(88200, 22050) = 22050.
  highHz = std::min(88200.0, sampleRate / 2.0);
  // Unlike SetFftSize, an invalid size is not ignored here but replaced by 4096.
  n_ = SpectrumEngine::ValidSize(fftSize) ? fftSize : 4096;
  SetArea(rect);
}

void gFFTAnalyzer::SetArea(PixelRect rect) {
  drawRect = targetRect = rect;
  // A zero or negative width still leaves one column, and a width above kMaxColumns never indexes
  // past the arrays.
  columns_ = std::clamp(rect.right - rect.left, 1, kMaxColumns);
  ClearBins();
}

void gFFTAnalyzer::SetFftSize(int size) {
  if (!SpectrumEngine::ValidSize(size)) return;
  n_ = size;
  ClearBins();
}

void gFFTAnalyzer::ClearBins() {
  for (int j = 0; j < kMaxColumns; ++j) {
    current_[j] = 0.0;
    peak_[j] = 0.0;
  }
  for (int k = 0; k < kMaxBins; ++k) bins_[k] = 0.0;
}

void gFFTAnalyzer::SetBin(int k, double magnitude) {
  // Bins 0 .. N/2 inclusive: for N = 4096 that is 2049 bins, and kMaxBins (16385) covers the
  // largest size, 32768.
  if (k >= 0 && k <= n_ / 2) bins_[k] = magnitude;
}

ArgbColour gFFTAnalyzer::FillColour() const { return UnpackColour(fill_); }
ArgbColour gFFTAnalyzer::CurveColour() const { return UnpackColour(curve_); }
void gFFTAnalyzer::SetFillColour(ArgbColour c) { fill_ = c.Packed(); }
void gFFTAnalyzer::SetCurveColour(ArgbColour c) { curve_ = c.Packed(); }

float gFFTAnalyzer::LevelRow(double v, double floor) const {
  // A floor at or above 0 dB, or NaN, leaves no range to scale over, so every level sits on the
  // bottom row; this also avoids dividing by -floor = 0.
  if (!(floor < 0.0)) return static_cast<float>(drawRect.bottom);
  const double dB = std::clamp(GainToDb(v), floor, 0.0);
  // Linear in dB: with floor -120, a level of -60 dB lands halfway between the bottom and the top.
  return static_cast<float>(drawRect.bottom + (drawRect.top - drawRect.bottom) * (dB - floor) / -floor);
}

bool gFFTAnalyzer::Draw(IGraphics& graphics) {
  // Takes the smaller of the stored column count and the current width, in case drawRect changed
  // without SetArea.
  const int w = std::min<int>(columns_, drawRect.right - drawRect.left);
  if (w < 2) return true;
  const int n = n_, half = n / 2;
  const double rate = sampleRate, low = lowHz, high = highHz, floor = floorDb, tilt = slope;
  const double ratio = high / low;
  // Bin k lies at k x rate / n; at 44100 Hz and n = 4096, bin 1 is about 10.77 Hz.
  auto binHz = [rate, n](int k) { return std::clamp(k * rate / n, 0.0, rate); };

  int k = 1;
  for (int j = 0; j < w; ++j) {
    // Column 0 sits at low and column w - 1 at high; with low 1, high 22050 and w = 1001, column
    // 500 is at sqrt(22050), about 148.5 Hz.
    const double fc = low * std::pow(ratio, static_cast<double>(j) / (w - 1));
    while (k + 1 <= half && binHz(k + 1) < fc) ++k;
    if (k + 1 > half) continue;  // above every bin: the column keeps its values
    const double f0 = binHz(k), f1 = binHz(k + 1);
    if (fc < f0) {  // below the first bin searched: the previous frame's neighbour
      if (j + 1 < w) {
        current_[j] = current_[j + 1].Load();
        peak_[j] = peak_[j + 1].Load();
      }
      // Stepping k back lets the next column reach the pair 0, 1; bin 0 is at 0 Hz, so fc is never
      // below f0 there, and only the leading columns take this branch.
      k = std::max(k - 1, 0);
      continue;
    }
    const double b0 = bins_[k], b1 = bins_[k + 1];
    // When both frequencies are clamped to the same value, b0 is used to avoid a division by zero.
    const double value = f1 != f0 ? b0 + (b1 - b0) * (fc - f0) / (f1 - f0) : b0;
    const double c = currentFactor * value;
    current_[j] = c;
    // Without new signal, the peak falls by peakDecay per draw: at 0.95 it is about 0.49 of its
    // height after 14 draws.
    peak_[j] = std::max(c, peakDecay * peak_[j]);
    k = std::max(k - 1, 0);
  }

  const ArgbColour fill = FillColour(), curve = CurveColour();
  const float fillWeight = static_cast<float>(fill.alpha) / 255.0f;
  const double octaves = std::log2(ratio);
  for (int j = 0; j < w; ++j) {
    // Each octave above the low frequency adds the slope once.
    const double s = std::pow(tilt, octaves * j / w);
    // The peak rows are kept for the single DrawValueCurve after the loop, while the fill lines
    // use the current values.
    curveRows[j] = LevelRow(s * peak_[j], floor);
    if (!noFill)
      graphics.DrawVerticalLineBlended(fill, drawRect.left + j, drawRect.bottom,
                                       static_cast<int>(LevelRow(s * current_[j], floor)), fillWeight);
  }
  graphics.DrawValueCurve(curve, drawRect.left, curveRows.get(), w, 1.0f);
  return true;
}
