#pragma once
#include "controls/LevelMapping.h"
#include "controls/Relaxed.h"
#include "framework/graphics/IControl.h"
#include "framework/plug/ZeroObject.h"

#include <cstdint>
#include <memory>

// A scrolling history of a level or a gain reduction: the owning module hands it one sample
// per processed sample (ApplyPlugValue, audio thread), every samplesPerColumn + 1 samples the
// largest magnitude becomes a new column, and the draw shows the columns oldest to newest as
// filled columns or a polyline, growing up from the bottom or (fromTop) down from the top.
// The rings are allocated once for kMaxColumns columns and never move: a geometry change only
// re-times and clears them, under the plug lock, so the audio thread (which holds that lock
// for each block) never sees a half-changed geometry, and the editor reads ring entries and
// indices as relaxed atomics.
class rHx2 : public IControl, public ZeroObject, public LevelReference {
public:
  // Wider areas show this many columns spread over their width.
  static constexpr int kMaxColumns = 4096;

  // Stores the settings, takes the plug's sample rate (44100 without a plug), then SetArea.
  rHx2(IPlugBase* plug, PixelRect rect, ArgbColour colour, double seconds, int historyParamIdx, double scaleLo,
       double scaleHi, bool lineMode, bool fromTop, bool logScale, double refDb, ZeroHub* service);

  // Both rectangles become rect; w = its width: samplesPerColumn = truncate(sampleRate x
  // seconds / w + 0.5) (w of 0 taken as 1), columns = w + 1; the history is cleared.
  void SetArea(PixelRect rect);
  // sampleRate = rate, seconds = the history parameter's value (kept without one); the columns
  // are laid out again for the current rectangle and cleared.
  void SetSampleRate(double rate);
  // seconds = s; samplesPerColumn = truncate(s x sampleRate / w); the columns are kept.
  void SetSeconds(double s);
  // One sample x, audio thread: |x| joins the column being filled; after samplesPerColumn + 1
  // samples the column's peak is written at the next ring place (the write index wraps at
  // columns) and the next column starts from the last sample's magnitude. No allocation, no
  // lock.
  void ApplyPlugValue(double x) override;
  // Re-times the columns first when the history parameter changed.
  bool Draw(IGraphics& graphics) override;
  // Also true once a new column was written since the last draw (and the control is shown).
  bool NeedsRedraw() override;
  // The colour of ring column i.
  ArgbColour ColumnColour(int i) const;

  Relaxed<int32_t> columns{1};
  int32_t samplesPerColumn = 0;
  int32_t sampleCount = 0;
  int32_t historyParamIdx = -1;
  Relaxed<int32_t> writeIndex{0};
  std::unique_ptr<Relaxed<double>[]> peaks;             // kMaxColumns; the first columns in use
  std::unique_ptr<Relaxed<uint32_t>[]> columnColours;   // packed ARGB, likewise
  double columnPeak = 0.0;
  double lastMagnitude = 0.0;
  Relaxed<double> seconds{0.0};
  ArgbColour colour{};
  ArgbColour outlineColour{};
  bool lineMode = false;
  bool fromTop = false;
  double scaleLo = 0.0;
  double scaleHi = 1.0;
  bool logScale = false;
  double sampleRate = 44100.0;
  std::unique_ptr<float[]> curveY;  // rows of the last draw; kMaxColumns

private:
  // Lays out and clears the columns for the current rectangle, under the plug lock.
  void Layout();
  // The value of the history parameter, or seconds without one.
  double HistoryParamSeconds() const;

  double drawnScaleLo_;  // NaN until the first draw
  double drawnScaleHi_;
  Relaxed<bool> fresh_{false};
};
