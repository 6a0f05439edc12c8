#pragma once
#include "dsp/CompDetector.h"
#include "dsp/CompDetectorLanes.h"
#include "dsp/VU_Envelope.h"
#include "modules/dynamics/DynamicsFrame.h"
#include "modules/dynamics/DynamicsPanel.h"


// The plain compressor: one detector per channel on the linked side chain (|L| + |R|) / 2, hard
// knee, plain release, attack and release set together by one control.
class Quill_PlugModule_LucidCompressor final : public DynamicsBody<Quill_PlugModule_LucidCompressor> {
public:
  static constexpr ModuleClass kClass = ModuleClass::LucidCompressor;
  enum Offset : int { kThreshold = 10, kTiming, kOutGain, kRatio };

  void Init(const ModuleSetup& setup) override;
  bool HandleOwnParam(int offset);
  // Attack and release from the "Attack/Release" position, into both detectors; the meter's
  // ballistics.
  void UpdateDetector();
  void Reset() override;
  void SetSampleRate(double rate) override;
  void SetDbScale(double dB) override;
  void SetMeterView(bool flag) override;
  void LayoutPanel() override;

  void ProcessBody(double l, double r, double& outL, double& outR);
  void ProcessRun(const double* l, const double* r, double* outL, double* outR, int n);
  void FeedDisplays();
  void ClearDisplays();

  CompressorDetector detectors[2];
  double thresholdGain = DbToGain(-1.0);
  double attackMs = 0.0;
  double releaseMs = 0.0;
  double ratio = 1.0;
  double makeupGain = 1.0;  // "Out Gain"
  double sideChainLevel = 0.0;
  VU_Envelope grEnvelope;

  dynamics::BarPanelControls panel;  // bar: the reduction meter; line: the threshold

private:
  // Both detectors in the two lanes of one register; the settings copied after every change.
  CompDetectorLanes detectorLanes_;
  CompDetectorLanes::RunValues run_;
};
