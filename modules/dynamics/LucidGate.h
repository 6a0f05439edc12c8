#pragma once
#include "dsp/VU_Envelope.h"
#include "modules/dynamics/DynamicsFrame.h"
#include "modules/dynamics/DynamicsPanel.h"


// The simple gate: opens when the louder channel's 1 ms follower reaches the threshold, holds
// after the level falls (the hold grows by 4 per open sample and runs down by 1 per closed
// one), then closes to the range gain.
class Quill_PlugModule_LucidGate final : public DynamicsBody<Quill_PlugModule_LucidGate> {
public:
  static constexpr ModuleClass kClass = ModuleClass::LucidGate;
  enum Offset : int { kThreshold = 10, kAttack, kRelease, kRange };

  void Init(const ModuleSetup& setup) override;
  bool HandleOwnParam(int offset);
  // Coefficients from the rate and times; hold from the "Release" position (5 .. 500 ms), with
  // the counter full; the meter's ballistics.
  void UpdateDetector();
  // Closed: gain and follower at the range gain, no hold.
  void Reset() override;
  void SetSampleRate(double rate) override;
  void SetDbScale(double dB) override;
  void SetMeterView(bool flag) override;
  void LayoutPanel() override;

  void ProcessBody(double l, double r, double& outL, double& outR);
  void FeedDisplays();
  void ClearDisplays() {}

  double thresholdGain = DbToGain(-60.0);
  double attackMs = 2.5;
  double releaseMs = 80.0;
  double attackCoef = 0.0;
  double releaseCoef = 0.0;
  double rangeGain = DbToGain(-24.0);
  double followerLevel = 1.0;
  double followerCoef = 0.0;
  double gateGain = 1.0;
  int32_t holdCounter = 0;
  int32_t holdLength = 0;
  VU_Envelope grEnvelope;

  dynamics::BarPanelControls panel;  // bar: the reduction meter; line: the threshold
};
