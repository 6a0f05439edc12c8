#pragma once
#include "dsp/AnalogFilterBank.h"
#include "modules/core/Quill_PlugModule.h"
#include "modules/eq/EqPanel.h"

#include <array>
#include <atomic>

// The coloured four-band equaliser: low shelf, two bells and high shelf on the analog filter
// bank (each bank runs both channels), "Vibe" setting the stages' noise and saturation and how
// hard a soft clipper holds the band output. The two upper bands run twofold below 80 kHz. Its
// curve plot on the display area shows each band and their product. Mixes before the out gain.
class Quill_PlugModule_Co_EQ final : public ModuleBody<Quill_PlugModule_Co_EQ, MixOrder::MixThenGain>,
                                     public CurveSource {
public:
  static constexpr ModuleClass kClass = ModuleClass::Co_EQ;
  enum Offset : int {
    kLowFreq = 10, kLowQ, kLowGain,
    kLowMidFreq, kLowMidQ, kLowMidGain,
    kHighMidFreq, kHighMidQ, kHighMidGain,
    kHighFreq, kHighQ, kHighGain,
    kVibe,
  };
  enum Band : int { kLow, kLowMid, kHighMid, kHigh };

  // Offset 0, the own rows, clipScale 2.5, the panel and plot, the common block, the plug's rate.
  void Init(const ModuleSetup& setup) override;
  // A band parameter redesigns that band and marks the curve stale (it is computed on the
  // editor thread, never inside a block); "Vibe" sets noise, saturation and clipScale only.
  bool HandleOwnParam(int offset);
  // Redesigns every band at the rate (factors follow it) and re-applies "Vibe".
  void SetSampleRate(double rate) override;
  // Clears every stage's filter state; the designs stay.
  void Reset() override;
  // Stores the flag; shows the plot with a fresh curve when on and the display area is not
  // empty, else hides it.
  void SetMeterView(bool flag) override;
  void LayoutPanel() override;

  static constexpr bool kFeedsOncePerRun = true;  // the plot draws from the designs, not the samples

  // High, high-mid, low-mid, low band in series over the run, then the clipper (outL, outR
  // come holding the finite gained inputs l, r).
  void ProcessRun(const double* l, const double* r, double* outL, double* outR, int n);
  // The soft clipper at clipScale (asymmetric: just beyond -clipScale it jumps to -13/14 of it).
  double Clip(double x) const;

  // Refills the plot: per column the left banks' magnitudes as curves 1..4 (their product
  // drawn over them). Nothing while the display flag is clear or the plot is under 2 pixels.
  void UpdateCurvePlot();
  void RefreshStaleCurves() override;
  bool CurvesStale() const override { return curvesStale_.load(std::memory_order_relaxed); }

  // Both channels of the band.
  AnalogFilterBank& BandBank(Band band) { return bands_[band]; }
  // Every stage's noise generators repeat from the seed, their noise lines refilled (tests).
  void Seed(uint32_t seed);
  EqCurvePlot* Plot() const { return plot_; }

  double clipScale = 2.5;
  double noiseBaseDb = -240.0;  // o: the high bands' level; the lower ones are scaled from it
  double saturationBase = 0.0;  // w

private:
  void DesignBand(Band band);
  void ApplyVibe();

  std::array<AnalogFilterBank, 4> bands_;  // low, low-mid, high-mid, high
  std::array<IControl*, 15> slots_{};  // background, the knobs by offset - 9, the plot
  EqCurvePlot* plot_ = nullptr;
  std::atomic<bool> curvesStale_{true};
};
