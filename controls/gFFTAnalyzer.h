#pragma once
#include "controls/Relaxed.h"
#include "framework/graphics/IControl.h"

#include <cstdint>
#include <memory>

// The spectrum view: bins of a size-N transform drawn over a logarithmic frequency axis, one
// column per pixel, as a filled area (the current spectrum, 0.8 of the bins) under a peak curve
// that falls by 0.95 per frame, tilted by `slope` per octave. Its owner draws it and fills its
// bins. Bins and columns are allocated once for the largest size and width and read and written
// as relaxed atomics, so a state load or reset on another thread (clearing, resizing) never
// moves what a draw reads.
class gFFTAnalyzer : public IControl {
public:
  static constexpr int kMaxBins = 32768 / 2 + 1;
  static constexpr int kMaxColumns = 4096;

  // Curve colour = colour made opaque, fill colour = colour with alpha 100; low 1 Hz, high
  // 88200 Hz limited to half the rate; floor -120 dB; then SetArea(rect).
  gFFTAnalyzer(IPlugBase* plug, PixelRect rect, ArgbColour colour, int fftSize, bool noFill);

  // Editor thread: both rectangles become rect; W = its width (at most kMaxColumns); ClearBins.
  void SetArea(PixelRect rect);
  // Accepted sizes (16 .. 32768, powers of two) are stored and the bins cleared; others ignored.
  void SetFftSize(int size);
  // Current and peak columns and bins to 0.
  void ClearBins();
  // Bin k (0 .. N/2) of the spectrum; nothing outside.
  void SetBin(int k, double magnitude);
  // Columns from the bins (interpolated at low (high/low)^(j/(W-1))), then the fill lines and
  // the peak curve. A width under 2 draws nothing.
  bool Draw(IGraphics& graphics) override;

  int FftSize() const { return n_; }
  int Columns() const { return columns_; }
  double Current(int j) const { return j >= 0 && j < kMaxColumns ? current_[j].Load() : 0.0; }
  double Peak(int j) const { return j >= 0 && j < kMaxColumns ? peak_[j].Load() : 0.0; }
  ArgbColour FillColour() const;
  ArgbColour CurveColour() const;
  void SetFillColour(ArgbColour c);
  void SetCurveColour(ArgbColour c);

  Relaxed<double> sampleRate{44100.0};
  Relaxed<double> lowHz{1.0};
  Relaxed<double> highHz{22050.0};
  Relaxed<double> floorDb{-120.0};
  Relaxed<double> slope{1.0};
  bool noFill = false;
  double currentFactor = 0.8;
  double peakDecay = 0.95;
  std::unique_ptr<float[]> curveRows;  // kMaxColumns; the peak rows of the last draw

private:
  // The row of a level: floor at the bottom, 0 dB at the top.
  float LevelRow(double v, double floor) const;

  Relaxed<int32_t> n_{4096};
  Relaxed<int32_t> columns_{1};
  Relaxed<uint32_t> fill_{0}, curve_{0};
  std::unique_ptr<Relaxed<double>[]> bins_;
  std::unique_ptr<Relaxed<double>[]> current_;
  std::unique_ptr<Relaxed<double>[]> peak_;
};
