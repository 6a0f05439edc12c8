#pragma once
#include "controls/LevelMapping.h"
#include "controls/Relaxed.h"
#include "framework/graphics/IControl.h"
#include "framework/plug/ZeroObject.h"

#include <cstdint>
#include <memory>

// A scrolling level history, one column per pixel of width, newest at the right edge: the
// owner pushes every sample's level (ApplyPlugValue, audio thread), an instant-attack, 0.5 ms
// release envelope of it fills the write column, and every samplesPerColumn samples the next
// column starts. Columns fade along a colour gradient from the newest to the oldest. The
// columns are allocated once for kMaxColumns and never move; the editor thread re-times them
// (UpdateTimeScale, also from Draw) while the audio thread writes, every shared field a relaxed
// atomic and every index checked against the current width.
class rHx3 : public IControl, public ZeroObject {
public:
  static constexpr int kMaxColumns = 4096;

  // Levels are linear amplitudes (floor and top of the scale); then SetSampleRate(44100),
  // ClearColumns, SetColours(colour, colour) and Reset.
  rHx3(IPlugBase* plug, PixelRect rect, ArgbColour colour, int historyParamIdx, double floorLevel, double topLevel,
       bool logScale, ZeroHub* service);

  // Release coefficient FastExp(-2000 / (rate x 0.5)), attack FastExp(-2000 / (rate x 1e-16))
  // (0: instant); then UpdateTimeScale.
  void SetSampleRate(double rate);
  // Editor thread: seconds = the history parameter's value limited to 1e-7 .. 100 (NaN or no
  // parameter: 1e-7); width W = the rectangle's width limited to 0 .. kMaxColumns; samples per
  // column = int(seconds x rate / W + 0.5), at least 1; the gradient is laid over the new width.
  void UpdateTimeScale();
  // One sample, audio thread: |x| drives the envelope, which becomes the write column's level;
  // after samples-per-column samples the next column (wrapping inside the width) is written.
  // No allocation, no lock, no logarithm.
  void ApplyPlugValue(double x) override;
  // Line colour c1, outline c1 opaque; column j (0 newest) c1 + (c2 - c1) j / W per component.
  void SetColours(ArgbColour c1, ArgbColour c2);
  // Every column level 0 on the bottom row; write column, drawn column, count, envelope 0.
  void Reset();
  // Every column's row is computed again at the next draw (after a scale change).
  void ClearColumns();
  // Scale ends in dB; at or below -300 dB the gain is 0. Both clear the columns.
  void SetFloorDb(double dB);
  void SetTopDb(double dB);
  // Re-times when the history parameter moved, then draws the columns and the outline. A width
  // under 2 pixels draws nothing.
  bool Draw(IGraphics& graphics) override;
  // Also true once a column was finished since the last draw (and the view is shown).
  bool NeedsRedraw() override;

  // Row of a level: the log position above the floor gain F, mapped as (a - F) / (T - F) from
  // the bottom (T the top gain) and limited to the rectangle; a zero floor gain or T == F gives
  // the bottom row.
  double LevelRow(double level) const;
  ArgbColour LineColour() const;
  ArgbColour ColumnColour(int j) const;
  int Width() const { return width_; }
  int SamplesPerColumn() const { return samplesPerColumn_; }
  int WriteColumn() const { return writeColumn_; }
  double Level(int column) const { return levels_[column]; }
  double FloorDb() const { return floorDb_; }
  double TopDb() const { return topDb_; }

  double attackCoefficient = 0.0;
  double releaseCoefficient = 0.0;
  Relaxed<double> sampleRate{44100.0};  // set under the plug lock, read by the draw
  int32_t historyParamIdx = -1;
  bool logScale = true;
  float curveWidth = 1.0f;
  std::unique_ptr<float[]> curveRows;  // kMaxColumns; rows of the last draw, oldest first

private:
  double HistorySeconds() const;
  void LayGradient();

  std::unique_ptr<Relaxed<double>[]> levels_;
  std::unique_ptr<Relaxed<double>[]> rows_;
  std::unique_ptr<Relaxed<bool>[]> rowValid_;
  std::unique_ptr<Relaxed<uint32_t>[]> colours_;
  Relaxed<int32_t> width_{1};
  Relaxed<int32_t> samplesPerColumn_{1};
  Relaxed<int32_t> drawnColumn_{0};
  Relaxed<uint32_t> lineColour_{0};
  Relaxed<uint32_t> endColour_{0};
  Relaxed<double> floorDb_{-300.0}, floorGain_{0.0};
  Relaxed<double> topDb_{0.0}, topGain_{1.0};
  Relaxed<bool> fresh_{false};
  int32_t writeColumn_ = 0;
  int32_t count_ = 0;
  double envelope_ = 0.0;
  double lastHistory_ = -1.0;
};
