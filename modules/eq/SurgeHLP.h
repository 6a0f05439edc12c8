#pragma once
#include "dsp/FilterBank.h"
#include "dsp/StereoLanes.h"
#include "dsp/VU_Envelope.h"
#include "modules/core/Quill_PlugModule.h"
#include "modules/eq/EqPanel.h"

#include <array>
#include <atomic>

class HLineControl;
class Quill_IKnobControlText;
class Quill_MasterGraphicGroup;
class SimpleGEQ;

// The dynamic high/low-pass: a low side (high-pass, or a +12 dB low shelf for a positive
// amount) and a high side (low-pass, or a +12 dB high shelf), each faded in by its envelope
// while the louder channel is at or above the threshold. Each bank runs both channels. With
// the meter view on, two curve plots with band points show the momentary response; off, the
// threshold line. Mixes before the out gain.
class Quill_PlugModule_SurgeHLP final : public ModuleClassBase<Quill_PlugModule_SurgeHLP>, public CurveSource {
public:
  static constexpr ModuleClass kClass = ModuleClass::SurgeHLP;
  enum Offset : int {
    kLowFreq = 10, kLowQ, kHighFreq, kHighQ, kThreshold, kAttack, kRelease, kLowAmount, kHighAmount, kAnalogShape,
  };
  // A side's amount up to this (as a fraction) cuts; above it shelves. A depth up to it is static.
  static constexpr double kDynamicLimit = 0.01;

  // Offset 0, the own rows, panel, threshold line, plots, band points, the "Analog Shape" box,
  // the common block, rate 44100.
  void Init(const ModuleSetup& setup) override;
  // As the parameters say; band changes only mark the curves stale (computed on the editor
  // thread, never inside a block).
  bool HandleOwnParam(int offset);
  // Redesigns both sides, re-times the envelopes and gives the band points the rate's range.
  void SetSampleRate(double rate) override;
  // Redesigns, clears every bank and both envelopes.
  void Reset() override;
  // Stores dB and hands the threshold line its reference.
  void SetDbScale(double dB) override;
  // On: plots (fresh curves) and band points shown, the line hidden; off: the reverse; a display
  // area of zero width hides all.
  void SetMeterView(bool flag) override;
  void LayoutPanel() override;
  // Muted or silenced: the input passes and both plot weights become 0.
  void ProcessSample(double* inL, double* inR, double* outL, double* outR, double* bL, double* bR) override;

  // Designs the low side from "Low Freq", "Low Q", "Low Amount" and "Analog Shape".
  void UpdateHighPass();
  // The high side from "High Freq", "High Q", "High Amount" and "Analog Shape".
  void UpdateLowPass();
  // Refills both plots: per column the active bank's magnitude (1 for a side that is off).
  void UpdateCurvePlot();
  void RefreshStaleCurves() override;
  bool CurvesStale() const override { return curvesStale_.load(std::memory_order_relaxed); }

  // Left-bank views for tests and the band points: the four banks, the active ones, depths.
  const FilterBank& HighPass() const { return highPass_; }
  const FilterBank& LowShelf() const { return lowShelf_; }
  const FilterBank& LowPass() const { return lowPass_; }
  const FilterBank& HighShelf() const { return highShelf_; }
  const FilterBank* LowActive() const { return lowActive_; }
  const FilterBank* HighActive() const { return highActive_; }
  double LowDepth() const { return lowDepth_; }
  double HighDepth() const { return highDepth_; }
  bool LowSideOn() const { return lowSideOn_; }
  bool HighSideOn() const { return highSideOn_; }
  double ThresholdGain() const { return thresholdGain_; }
  // The weights the envelopes give the sides now (0..1; 1 for a static side).
  double LowWeight() const { return lowWeight_; }
  double HighWeight() const { return highWeight_; }

  EqCurvePlot* LowPlot() const { return lowPlot_; }
  EqCurvePlot* HighPlot() const { return highPlot_; }
  HLineControl* ThresholdLine() const { return thresholdLine_; }
  Quill_MasterGraphicGroup* BandPointGroup() const { return group_; }
  SimpleGEQ* LowBandPoint() const { return lowPoint_; }
  SimpleGEQ* HighBandPoint() const { return highPoint_; }

private:
  enum Side { kLowSide, kHighSide };
  // One side's design: cut filter, shelf, amount, oversampling; the active bank and depth.
  void UpdateSide(Side side);
  void RetimeEnvelopes();
  // The follower's coefficients into the lane pair.
  void TakeTimes();
  // The band text, side flag, design and band point of a side's frequency or Q.
  void HandleSideFrequency(Side side);
  void Body(double inL, double inR, double& outL, double& outR);
  void FeedPlots(double low, double high);

  FilterBank highPass_, lowShelf_, lowPass_, highShelf_;  // both channels each
  FilterBank* lowActive_ = &highPass_;
  FilterBank* highActive_ = &lowPass_;
  // Both envelopes follow the peak law with the same times, so one follower computes the
  // coefficients and the two levels run as one lane pair: low side left, high side right.
  VU_Envelope timing_;
  ChannelPair envelope_, depths_, attack_, release_;
  // The active sides' designs side by side, ticked inline on the banks' own state while every
  // active bank is one state-variable stage run once per sample (no oversampling).
  StereoLanes::Stage lowStage_, highStage_;
  bool inlineStages_ = false;
  bool lowSideOn_ = false;
  bool highSideOn_ = false;
  double thresholdGain_ = 1.0;
  double attackMs_ = 10.0;
  double releaseMs_ = 75.0;
  double lowDepth_ = 0.0;
  double highDepth_ = 0.0;
  double lowWeight_ = 0.0;
  double highWeight_ = 0.0;

  std::array<IControl*, 10> slots_{};  // background, then the own knobs by offset - 9
  EqCurvePlot* lowPlot_ = nullptr;
  EqCurvePlot* highPlot_ = nullptr;
  HLineControl* thresholdLine_ = nullptr;
  SimpleGEQ* lowPoint_ = nullptr;
  SimpleGEQ* highPoint_ = nullptr;
  Quill_MasterGraphicGroup* group_ = nullptr;
  std::atomic<bool> curvesStale_{true};
};
