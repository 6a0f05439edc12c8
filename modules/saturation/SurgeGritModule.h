#pragma once
#include "dsp/FilterBank.h"
#include "dsp/GaussianNoiseTable.h"
#include "dsp/SlewSmoother.h"
#include "dsp/VU_Envelope.h"
#include "modules/core/Quill_PlugModule.h"
#include "modules/saturation/SaturationBands.h"

#include <array>
#include <atomic>
#include <memory>

class HLineControl;
class rHx2;

// The level-dependent saturator: a side chain (optionally high- and low-pass filtered, audible
// alone with "SC Solo") drives a gate envelope that slides amount and drive from their static
// values (below "Threshold") to their dynamic ones (above it). Amounts above 100 % add a heavy
// pre-shaping (static) or post-shaping (dynamic) stage; each band's amount wanders with a slow
// Gaussian noise, and a slew smoother softens the input in proportion to the amount. The
// saturation types are the saturator's, except that type 6 shapes with curve 7.
class Quill_PlugModule_SurgeGrit final : public ModuleClassBase<Quill_PlugModule_SurgeGrit> {
public:
  static constexpr ModuleClass kClass = ModuleClass::SurgeGrit;
  enum Offset : int32_t {
    kStatic = 10,
    kType = 11,
    kDynamic = 12,
    kAttack = 13,
    kRelease = 14,
    kThreshold = 15,
    kHighPass = 16,
    kLowPass = 17,
    kSolo = 18,
  };
  // At or below this the side-chain high-pass is skipped; exactly kLowPassOff skips the low-pass.
  static constexpr double kHighPassOff = 10.1;
  static constexpr double kLowPassOff = 21000.0;
  // From this rate up the side-chain filters run at factor 1, below it at factor 2.
  static constexpr double kSingleRateFrom = 80000.0;

  // Parameters (drives from their values: 0.9 at 0 %), panel, common block, the option group's
  // faders and check box, type 0, then under the plug lock rate 44100 and the noise table.
  void Init(const ModuleSetup& setup) override;
  // Offsets 10..18. The side-chain frequencies limit each other's controls; the limits reach the
  // panel on the editor's next refresh (RefreshPanelTexts), never inside the handler.
  bool HandleOwnParam(int offset);
  void ProcessSample(double* inL, double* inR, double* outL, double* outR, double* bL, double* bR) override;
  // Clears both envelopes, both smoothers and the shapers' levels and envelopes; filters and
  // noise run on.
  void Reset() override;
  void SetSampleRate(double rate) override;
  void SetDbScale(double dB) override;
  void SetMeterView(bool flag) override;
  void LayoutPanel() override;
  // Editor thread: the side-chain controls' ranges as the handlers left them.
  void RefreshPanelTexts() override;

  double StaticDrive() const { return staticDrive_; }
  double DynamicDrive() const { return dynamicDrive_; }
  int Type() const { return type_; }
  const Waveshaper& Shaper(int i) const { return bands_.shapers[static_cast<size_t>(i)]; }
  const FilterBank& SidechainHighPass() const { return highPass_; }
  const FilterBank& SidechainLowPass() const { return lowPass_; }
  const VU_Envelope& GateEnvelope() const { return dynamicEnvelope_; }
  // The seed hook: nullptr before Init.
  GaussianNoiseTable* Noise() { return noise_.get(); }

private:
  using ProcessFunction = void (*)(Quill_PlugModule_SurgeGrit& m, double* inL, double* inR, double* outL,
                                   double* outR);
  // The sample process with the side-chain filters that are on inlined, each ticked kPasses
  // times per sample (keeping the last tick, as their banks do); chosen when the filters change.
  template <bool kHighPass, bool kLowPass, int kPasses>
  static void Process(Quill_PlugModule_SurgeGrit& m, double* inL, double* inR, double* outL, double* outR);

  // Loads the type's row; shaper times scaled by the "Attack" and "Release" knob positions.
  void ApplyType();
  void UpdateSidechainFilters();
  void TimeGate();
  // The heavy stage on a pair: the curve with parameter amount, limited to the pair's peak.
  Lanes Heavy(Lanes x, double amount) const;

  double static_ = 0.0, dynamic_ = 0.0;
  double staticDrive_ = 1.0, dynamicDrive_ = 1.0;
  int type_ = 0;
  SaturationBands bands_;
  double threshold_ = 1.0;
  double attackMs_ = 10.0, releaseMs_ = 75.0;
  double highPassHz_ = 10.0, lowPassHz_ = 21000.0;
  bool highPassOn_ = false, lowPassOn_ = false;
  bool solo_ = false;
  std::atomic<bool> rangesChanged_{false};
  FilterBank highPass_, lowPass_;  // the side chain's designs
  StereoLanes::Stage highPassLanes_, lowPassLanes_;
  FilterMemory highPassState_, lowPassState_;  // left and right
  ProcessFunction process_ = &Process<false, false, 2>;
  SlewSmootherPair smoothers_;
  std::unique_ptr<GaussianNoiseTable> noise_;
  VU_Envelope levelEnvelope_;    // the side-chain peak
  VU_Envelope dynamicEnvelope_;  // the smoothed gate

  IControl* background_ = nullptr;
  std::array<IControl*, 5> knobs_{};  // static, dynamic, attack, threshold, release
  IControl* typeSwitch_ = nullptr;
  IControl* led_ = nullptr;
  HLineControl* line_ = nullptr;
  rHx2* history_ = nullptr;
};
