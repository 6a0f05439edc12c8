#include "products/ostra/OstraOversampling.h"

#include "modules/core/Quill_PlugModSelector.h"
#include "modules/core/Quill_PlugModule.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace {

// The quality each mode stands for.
ResampleQuality QualityOf(OstraOversampleMode mode) {
  return mode == OstraOversampleMode::IirLight || mode == OstraOversampleMode::FirLight ? ResampleQuality::Light
                                                                                        : ResampleQuality::High;
}

// The IIR pairs' delays are fixed values, not measured ones.
constexpr int32_t kIirDelay[2] = {10, 4};  // by ResampleQuality: High, Light

// The most values a module takes per call, as a chain hands them.
constexpr int kModuleRun = Quill_PlugModSelector::kChunk;
// Up-sampled values up to this size keep a down-sampling filter's sums finite.
constexpr double kFiniteSum = 1e300;

// The mix of the down-sampled dry part and the wet part after the output gain; 1 is all wet.
inline double Mixed(double mix, double dry, double wet) { return (1.0 - mix) * dry + mix * wet; }

} // namespace

void OstraOversampling::Setup(int mode, int ratePosition) {
  const auto factor = OversampleFactorFromParam(ratePosition);
  const bool known = mode > 0 && mode <= static_cast<int>(OstraOversampleMode::FirHigh);
  mode_ = known && factor ? static_cast<OstraOversampleMode>(mode) : OstraOversampleMode::Off;
  if (mode_ == OstraOversampleMode::Off) {
    factor_ = 1;
    filterDelay_ = 0;
    filters_ = Filters::None;
    Reset();
    return;
  }
  factor_ = static_cast<int32_t>(*factor);
  const ResampleQuality quality = QualityOf(mode_);
  if (mode_ == OstraOversampleMode::FirLight || mode_ == OstraOversampleMode::FirHigh) {
    for (int c = 0; c < 2; ++c) {
      firUp_[c].Design(FirUpDesign(quality, *factor));
      firDown_[c].Design(FirDownDesign(quality, *factor));
      firDryDown_[c].Design(FirDownDesign(quality, *factor));
    }
    // Taps as the design rounded them.
    filterDelay_ = (firDown_[0].Taps() / factor_ + firUp_[0].Taps() / factor_) / 2 - 1;
    filters_ = Filters::Fir;
  } else {
    iirUp_.Setup(HalfbandCascadeDesign(quality, *factor, true));
    iirDown_.Setup(HalfbandCascadeDesign(quality, *factor, false));
    iirDryDown_.Setup(HalfbandCascadeDesign(quality, *factor, false));
    filterDelay_ = kIirDelay[static_cast<int>(quality)];
    filters_ = Filters::Iir;
  }
  Reset();
}

void OstraOversampling::Reset() {
  for (int c = 0; c < 2; ++c) {
    firUp_[c].Reset();
    firDown_[c].Reset();
    firDryDown_[c].Reset();
  }
  iirUp_.Reset();
  iirDown_.Reset();
  iirDryDown_.Reset();
  dryWatch_ = 0;
}

void OstraOversampling::RunModule(Quill_PlugModule& module, int count) {
  // A module that does not process leaves its outputs: the wet part is then silence. Plain
  // stores, not a library call per run.
  const __m128d zero = _mm_setzero_pd();
  for (int at = 0; at < count; at += 2) {
    _mm_storeu_pd(wet_[0] + at, zero);
    _mm_storeu_pd(wet_[1] + at, zero);
  }
  for (int at = 0; at < count; at += kModuleRun)
    module.ProcessValues(moduleIn_[0] + at, moduleIn_[1] + at, wet_[0] + at, wet_[1] + at, pathB_[0] + at,
                         pathB_[1] + at, std::min(kModuleRun, count - at));
}

void OstraOversampling::ProcessRun(Quill_PlugModule& module, const double* inL, const double* inR, double* tapL,
                                   double* tapR, double* outL, double* outR, int n) {
  // The settings are read once: the outputs written below could otherwise be them.
  const OstraGains g = gains;
  const int f = factor_;
  switch (filters_) {
    case Filters::None:
      for (int k = 0; k < n; ++k) {
        tapL[k] = moduleIn_[0][k] = inL[k] * g.in;
        tapR[k] = moduleIn_[1][k] = inR[k] * g.in;
      }
      RunModule(module, n);
      MixHostRate(g, inL, inR, outL, outR, n);
      break;
    case Filters::Fir:
      for (int k = 0; k < n; ++k) {
        tapL[k] = inL[k] * g.in;
        tapR[k] = inR[k] * g.in;
      }
      UpsampleFir(tapL, tapR, n);
      RunModule(module, n * f);
      MixFir(g, outL, outR, n);
      break;
    case Filters::Iir:
      for (int k = 0; k < n; ++k) {
        tapL[k] = inL[k] * g.in;
        tapR[k] = inR[k] * g.in;
        iirUp_.Upsample(tapL[k], tapR[k], up_[0] + k * f, up_[1] + k * f);
      }
      std::copy_n(up_[0], n * f, moduleIn_[0]);
      std::copy_n(up_[1], n * f, moduleIn_[1]);
      RunModule(module, n * f);
      MixIir(g, outL, outR, n);
      break;
  }
}

void OstraOversampling::UpsampleFir(const double* tapL, const double* tapR, int n) {
  const int f = factor_;
  for (int k = 0; k < n; ++k) {
    firUp_[0].Process(tapL[k]);
    firUp_[1].Process(tapR[k]);
    bool large = false;
    for (int i = 0; i < f; ++i) {
      const double l = up_[0][k * f + i] = moduleIn_[0][k * f + i] = firUp_[0].NextOutput();
      const double r = up_[1][k * f + i] = moduleIn_[1][k * f + i] = firUp_[1].NextOutput();
      large |= !(std::fabs(l) <= kFiniteSum) || !(std::fabs(r) <= kFiniteSum);
    }
    largeDry_[k] = large;
  }
}

void OstraOversampling::MixHostRate(const OstraGains& g, const double* dryL, const double* dryR, double* outL,
                                    double* outR, int n) {
  for (int k = 0; k < n; ++k) {
    outL[k] = Mixed(g.mix, dryL[k], wet_[0][k] * g.out);
    outR[k] = Mixed(g.mix, dryR[k], wet_[1][k] * g.out);
  }
}

void OstraOversampling::MixFir(const OstraGains& g, double* outL, double* outR, int n) {
  const int f = factor_;
  for (int k = 0; k < n; ++k) {
    for (int c = 0; c < 2; ++c) firDown_[c].Push(wet_[c] + k * f, f);
    const double wetL = firDown_[0].Output() * g.out, wetR = firDown_[1].Output() * g.out;
    if (largeDry_[k]) dryWatch_ = firDryDown_[0].TapsPerPhase();
    // All wet, the dry part counts only as 0 x dry: for a wet part other than 0 and a dry part
    // that can only be finite (no sample in its filter's reach beyond 1e300) that adds nothing,
    // so its sums are skipped and its filter only keeps its history.
    if (g.mix == 1.0 && dryWatch_ == 0 && wetL != 0.0 && wetR != 0.0) {
      for (int c = 0; c < 2; ++c) firDryDown_[c].Skip(up_[c] + k * f, f);
      outL[k] = Mixed(g.mix, 0.0, wetL);
      outR[k] = Mixed(g.mix, 0.0, wetR);
      continue;
    }
    if (dryWatch_ > 0) --dryWatch_;
    for (int c = 0; c < 2; ++c) firDryDown_[c].Push(up_[c] + k * f, f);
    outL[k] = Mixed(g.mix, firDryDown_[0].Output(), wetL);
    outR[k] = Mixed(g.mix, firDryDown_[1].Output(), wetR);
  }
}

void OstraOversampling::MixIir(const OstraGains& g, double* outL, double* outR, int n) {
  const int f = factor_;
  for (int k = 0; k < n; ++k) {
    double dryL, dryR, wetL, wetR;
    iirDryDown_.Downsample(up_[0] + k * f, up_[1] + k * f, dryL, dryR);
    iirDown_.Downsample(wet_[0] + k * f, wet_[1] + k * f, wetL, wetR);
    outL[k] = Mixed(g.mix, dryL, wetL * g.out);
    outR[k] = Mixed(g.mix, dryR, wetR * g.out);
  }
}
