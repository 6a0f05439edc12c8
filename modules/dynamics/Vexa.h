#pragma once
#include "dsp/CompDetector.h"
#include "dsp/CompDetectorLanes.h"
#include "dsp/FilterBank.h"
#include "dsp/VU_Envelope.h"
#include "modules/dynamics/DynamicsFrame.h"

class HLineControl;
class rHx2;
class Quill_BitmapMeter;

// The knee compressor: one detector per channel with separate attack and release, a soft knee,
// a variable channel link, a switchable third-order side-chain high-pass and a make-up gain
// taken from the static curve at 0 dBFS.
class Quill_PlugModule_Vexa final : public DynamicsBody<Quill_PlugModule_Vexa> {
public:
  static constexpr ModuleClass kClass = ModuleClass::Vexa;
  enum Offset : int {
    kThreshold = 10, kRatio, kAttack, kRelease, kOutGain, kHighPass, kKnee, kLink, kAutoGain,
  };

  void Init(const ModuleSetup& setup) override;
  bool HandleOwnParam(int offset);
  // Both detectors' times and coefficients; the reduction meter's ballistics.
  void UpdateDetector();
  // Both side-chain channels: 40, 80, 120, 180, 240 Hz for positions 1 .. 5, else 10 Hz
  // (designed but not used at 0).
  void UpdateSidechainHighPass();
  // 0.707 x the gain that undoes the curve's output at 0 dBFS; 0.707 for a neutral curve.
  void UpdateAutoGain();
  void Reset() override;
  void SetSampleRate(double rate) override;
  void SetDbScale(double dB) override;
  void SetHistory(double seconds, int paramIndex) override;
  void SetMeterView(bool flag) override;
  void LayoutPanel() override;

  void ProcessBody(double l, double r, double& outL, double& outR);
  void ProcessRun(const double* l, const double* r, double* outL, double* outR, int n);
  void FeedDisplays();
  void ClearDisplays();

  CompressorDetector detectors[2];
  double thresholdGain = DbToGain(-1.0);
  double attackMs = 10.0;
  double releaseMs = 75.0;
  double makeupGain = 1.0;  // "Out Gain"
  double linkWeight = 0.5;  // a channel's own share of its side chain: 1 - link / 200 after a change
  int32_t highPassSetting = 0;
  bool autoGainOn = false;
  double autoGain = 1.0;
  FilterBank scHighPass;  // left and right side chains
  VU_Envelope inputEnvelope;
  VU_Envelope grEnvelope;

  IControl* background = nullptr;
  IControl* panelControls[9] = {};  // the two switches, then the seven knobs, in panel order
  Quill_BitmapMeter* inputMeter = nullptr;
  Quill_BitmapMeter* grMeter = nullptr;
  rHx2* history = nullptr;
  HLineControl* thresholdLine = nullptr;

private:
  // The side chain of a gained pair: high-passed when switched on, then linked.
  Lanes SideChain(Lanes in);

  // Both detectors in the two lanes of one register (the settings copied after every change),
  // and the side-chain high-pass likewise: its biquad, then its first-order high-pass.
  CompDetectorLanes detectorLanes_;
  CompDetectorLanes::RunValues run_;
  StereoLanes::Stage highPassSection_, highPassFirstOrder_;
  FilterMemory highPassSectionMemory_, highPassFirstOrderMemory_;
};
