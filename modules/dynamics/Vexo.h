#pragma once
#include "dsp/ExpanderDetector.h"
#include "dsp/FilterBank.h"
#include "dsp/VU_Envelope.h"
#include "modules/dynamics/DynamicsFrame.h"

class HLineControl;
class Quill_ContactMultiIndicator;
class Quill_IKnobNoTextShadow;
class rHx2;
class Quill_BitmapMeter;

// The expander and gate: one expander detector per channel on one linked side chain, band-
// limited in modes 1 .. 6; the mode also sets the threshold's hysteresis, the knee and the
// program-dependent hold.
class Quill_PlugModule_Vexo final : public DynamicsBody<Quill_PlugModule_Vexo> {
public:
  static constexpr ModuleClass kClass = ModuleClass::Vexo;
  enum Offset : int { kThreshold = 10, kRange, kAttack, kRelease, kRatio, kMode };
  static constexpr int kModes = 7;

  void Init(const ModuleSetup& setup) override;
  bool HandleOwnParam(int offset);
  // Both detectors' opening, closing and follower coefficients; the reduction meter's ballistics.
  void UpdateDetector();
  // The side-chain filters, hysteresis, knee and hold of the mode (0 for a value outside 1 .. 6).
  void ApplyMode(int m);
  void Reset() override;
  void SetSampleRate(double rate) override;
  void SetDbScale(double dB) override;
  void SetMeterView(bool flag) override;
  void LayoutPanel() override;

  void ProcessBody(double l, double r, double& outL, double& outR);
  void FeedDisplays();
  void ClearDisplays();

  // The ratio a "Ratio" position gives: as it is below 30, 30 + 7 x (v - 30) from 30 up.
  static double RatioFor(double v) { return v < 30.0 ? v : 30.0 + 7.0 * (v - 30.0); }

  ExpanderDetector detectors[2];
  double thresholdGain = DbToGain(-24.0);
  double attackMs = 10.0;
  double releaseMs = 100.0;
  double ratio = 10.0;
  double rangeGain = DbToGain(-24.0);
  int32_t mode = 0;
  FilterBank scHighPass;  // left and right side chains
  FilterBank scLowPass;
  VU_Envelope inputEnvelope;  // keeps its constructor's times
  VU_Envelope grEnvelope;

  IControl* background = nullptr;
  Quill_ContactMultiIndicator* modeSelector = nullptr;
  IControl* knobs[5] = {};  // Range, Threshold, Attack, Release, Ratio
  Quill_IKnobNoTextShadow* ratioKnob = nullptr;
  Quill_BitmapMeter* inputMeter = nullptr;
  Quill_BitmapMeter* grMeter = nullptr;
  HLineControl* thresholdLine = nullptr;
  rHx2* history = nullptr;

private:
  void ShowRatioText();
};
