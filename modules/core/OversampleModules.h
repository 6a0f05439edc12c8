#pragma once
#include "dsp/FirDecimator.h"
#include "dsp/FirInterpolator.h"
#include "dsp/StereoOversampler.h"
#include "modules/core/Quill_PlugModule.h"

#include <atomic>

class ITextControl;

// How an oversampled section resamples, by the value "Oversample Mode" carries.
enum class OversampleMode : int32_t { Fir = 0, Iir = 1, Off = 2 };

// Offsets of the up-sampler's own parameters.
enum UpSampleParam : int32_t { kParamOversampleMode = 10, kParamOversampleRate = 11, kParamOversampleQuality = 12 };

// A rate text as the panels show it; 25 characters at most.
using RateText = std::array<char, 25>;

// Opens an oversampled section: every module up to its down-sampler runs at factor times the
// host rate. It owns the settings; its down-sampler follows them through rate propagation.
// A settings change redesigns without allocating (automation may bring it inside a block) and
// asks for one plug reset outside the block (TakeResetRequest), which reports the new latency.
class Quill_PlugModule_UpSample final : public ModuleClassBase<Quill_PlugModule_UpSample> {
public:
  static constexpr ModuleClass kClass = ModuleClass::UpSample;
  Quill_PlugModule_UpSample() { sampleRate = 44100.0; }

  // Offset 0, mode, rate and quality; the common block; mode off, quality light; rate 44100.
  void Init(const ModuleSetup& setup) override;
  // Offsets 10..12: mode, factor (positions 0..3 give 2, 4, 8, 16; any other 1) and quality
  // from the three parameters, then a redesign.
  bool HandleOwnParam(int offset);
  void ProcessSample(double*, double*, double*, double*, double*, double*) override {}
  // Factor 1: sample 0 through, count 1. Otherwise count = F interpolated samples. Mode and
  // quality are reported; with processing disabled nothing is written or reported.
  void ProcessUp(double* inL, double* inR, double* outL, double* outR, int* count, int* mode, int* quality) override;
  void Reset() override;
  // The chain offers the host rate (sections do not nest); redesigns when it changed.
  void SetSampleRate(double rate) override;
  double OutputSampleRate() override { return factor_ * sampleRate; }
  OversampleSettings Oversampling() const override {
    return {.mode = mode_, .factor = factor_, .quality = quality_, .hostRate = sampleRate};
  }
  bool TakeResetRequest() override { return resetRequested_.exchange(false, std::memory_order_relaxed); }
  void LayoutPanel() override;
  void RefreshPanelTexts() override;

  int Factor() const { return factor_; }
  // "48 kHz"; "768 kHz" or "Off"; the recommended factor for the host rate.
  const char* HostRateText() const { return hostRateText_.data(); }
  const char* OversampledRateText() const { return oversampledRateText_.data(); }
  const char* RecommendationText() const { return recommendationText_.data(); }

private:
  // Designs for mode, factor and quality (factor 1 unless mode is FIR or IIR with F >= 2),
  // sets the latency and the texts; allocates nothing.
  void UpdateFilters(bool requestReset);

  FirInterpolator firL_, firR_;
  StereoOversampler iir_;
  int32_t mode_ = static_cast<int32_t>(OversampleMode::Off);
  int32_t factor_ = 1;
  int32_t quality_ = 1;
  std::atomic<bool> resetRequested_{false};
  std::atomic<bool> textsChanged_{false};
  RateText hostRateText_{'-'};
  RateText oversampledRateText_{'-'};
  RateText recommendationText_{};
  IControl* background_ = nullptr;
  std::array<IControl*, 3> selectors_{};  // mode, rate, quality
  std::array<ITextControl*, 3> texts_{};  // host rate, oversampled rate, recommendation
};

// Closes an oversampled section. It declares offset 0 only (no common block: the indices after
// its one would belong to the next module). It designs when rate propagation hands it its
// up-sampler's settings, never on the audio thread; a sample reported with other settings (the
// up-sampler changed inside a block) passes sample 0 through until the next propagation.
class Quill_PlugModule_DownSample final : public ModuleClassBase<Quill_PlugModule_DownSample> {
public:
  static constexpr ModuleClass kClass = ModuleClass::DownSample;
  Quill_PlugModule_DownSample() { sampleRate = 0.0; }

  void Init(const ModuleSetup& setup) override;
  void ProcessSample(double*, double*, double*, double*, double*, double*) override {}
  void ProcessDown(double* inL, double* inR, int* count, int* mode, int* quality, double* outL, double* outR) override;
  void Reset() override;
  // The offered rate is the oversampled one; the host rate comes with the settings.
  void SetSampleRate(double) override {}
  double OutputSampleRate() override { return sampleRate; }
  void FollowOversampling(const OversampleSettings& settings) override;
  void LayoutPanel() override;
  void RefreshPanelTexts() override;

  const char* HostRateText() const { return hostRateText_.data(); }
  const char* OversampledRateText() const { return oversampledRateText_.data(); }

private:
  FirDecimator firL_, firR_;
  StereoOversampler iir_;
  OversampleSettings settings_{};
  std::atomic<bool> textsChanged_{false};
  RateText hostRateText_{'-'};
  RateText oversampledRateText_{'-'};
  IControl* background_ = nullptr;
  std::array<ITextControl*, 2> texts_{};  // host rate, oversampled rate
};
