#pragma once
#include "dsp/FirDecimator.h"
#include "dsp/FirInterpolator.h"
#include "dsp/ResampleQuality.h"
#include "dsp/StereoOversampler.h"

#include <cstdint>

class Quill_PlugModule;

// The "Oversample Mode" values: which filter pair encloses the module, and its quality.
enum class OstraOversampleMode : int32_t {
  Off = 0,
  IirLight = 1,  // half-band IIR, 96 dB, filter delay 4
  IirHigh = 2,   // half-band IIR, 196 dB, filter delay 10
  FirLight = 3,  // polyphase FIR, 24 / 40 taps per phase, filter delay 31
  FirHigh = 4,   // polyphase FIR, 48 / 92 taps per phase, filter delay 69
};

// The plug-level gains around the module: linear input and output gain, mix 0..1 (1 all wet).
struct OstraGains {
  double in = 1.0;
  double out = 1.0;
  double mix = 1.0;
};

// The single-module strip's signal path around its one module: input gain, the module at the
// host rate or at N x the host rate between an up-sampling and a down-sampling filter pair,
// output gain and the dry/wet mix. Oversampled, the dry part (the up-sampled gained input)
// runs through its own copy of the down-sampling filter, so it carries the wet part's delay
// and phase and a mix does not comb. Every filter holds room for x16 and the longest design:
// Setup and Reset allocate nothing and may run inside a block. A fresh object runs at the host
// rate (factor 1, filter delay 0).
class OstraOversampling {
public:
  struct Sample {
    double l = 0.0, r = 0.0;
  };

  // Designs the filters for the mode and rate position (0, 1, 2, 3: x2, x4, x8, x16) and clears
  // them. Off, or a mode or position outside the tables, runs at the host rate.
  void Setup(int mode, int ratePosition);
  // Clears every filter's state; the designs stay.
  void Reset();
  // The module's rate: N x the host rate (N is 1 at the host rate).
  double ModuleRate(double hostRate) const { return factor_ * hostRate; }
  int Factor() const { return factor_; }
  // The filter pair's delay in host samples: 31 or 69 (from the designed tap counts), 4 or 10,
  // 0 at the host rate. The plug reports it plus the module's own latency.
  int FilterDelay() const { return filterDelay_; }
  OstraOversampleMode Mode() const { return mode_; }

  static constexpr int kMaxRun = 32;
  // Up to kMaxRun host samples through the path: an output may be its input's buffer (a host may
  // hand one buffer as both: each input is read before its output is written); tap, a buffer of
  // its own, receives the gained input (the input meters' tap). At the host rate the dry part is
  // the input before the input gain. The module takes the run's N x n values in runs, as a chain
  // hands them.
  void ProcessRun(Quill_PlugModule& module, const double* inL, const double* inR, double* tapL, double* tapR,
                  double* outL, double* outR, int n);
  // One host sample through the path; `in` becomes the gained input.
  Sample Process(Quill_PlugModule& module, Sample& in) {
    Sample out, tap;
    ProcessRun(module, &in.l, &in.r, &tap.l, &tap.r, &out.l, &out.r, 1);
    in = tap;
    return out;
  }

  OstraGains gains{};

private:
  enum class Filters { None, Fir, Iir };
  static constexpr int kMaxValues = kMaxRun * Oversampler::kMaxFactor;

  // The module over the count values of moduleIn_, into wet_.
  void RunModule(Quill_PlugModule& module, int count);
  // The run's values up-sampled from the gained input into up_ and moduleIn_.
  void UpsampleFir(const double* tapL, const double* tapR, int n);
  // The run down-sampled and mixed: dry is the input before the input gain, used at the host rate.
  void MixHostRate(const OstraGains& g, const double* dryL, const double* dryR, double* outL, double* outR, int n);
  void MixFir(const OstraGains& g, double* outL, double* outR, int n);
  void MixIir(const OstraGains& g, double* outL, double* outR, int n);

  Filters filters_ = Filters::None;
  OstraOversampleMode mode_ = OstraOversampleMode::Off;
  int32_t factor_ = 1;
  int32_t filterDelay_ = 0;
  // Up-sampling, down-sampling of the wet part, down-sampling of the dry part (FIR per channel).
  FirInterpolator firUp_[2];
  FirDecimator firDown_[2];
  FirDecimator firDryDown_[2];
  StereoOversampler iirUp_;
  StereoOversampler iirDown_;
  StereoOversampler iirDryDown_;
  // A run's up-sampled gained input (for the dry part), the module's copy of it (it scales its
  // inputs in place), its outputs, and the second path it may write.
  double up_[2][kMaxValues] = {};
  double moduleIn_[2][kMaxValues] = {};
  double wet_[2][kMaxValues] = {};
  double pathB_[2][kMaxValues] = {};
  // Per host sample of the run: an up-sampled value beyond 1e300 or not a number; and for how
  // many more host samples the dry filter may still hold one.
  bool largeDry_[kMaxRun] = {};
  int32_t dryWatch_ = 0;
};
