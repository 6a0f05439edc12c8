#include "products/ostra/OstraOversampling.h"

#include "modules/core/Quill_PlugModule.h"

namespace {

// The quality each mode stands for.
ResampleQuality QualityOf(OstraOversampleMode mode) {
  return mode == OstraOversampleMode::IirLight || mode == OstraOversampleMode::FirLight ? ResampleQuality::Light
                                                                                        : ResampleQuality::High;
}

// The IIR pairs' delays are fixed values, not measured ones.
constexpr int32_t kIirDelay[2] = {10, 4};  // by ResampleQuality: High, Light

// One run of the module on a copy of the samples (it scales its inputs in place).
StereoSample RunModule(Quill_PlugModule& module, StereoSample in) {
  StereoSample out;
  module.ProcessSample(&in.l, &in.r, &out.l, &out.r, nullptr, nullptr);
  return out;
}

} // namespace

void OstraOversampling::Setup(int mode, int ratePosition) {
  const auto factor = OversampleFactorFromParam(ratePosition);
  const bool known = mode > 0 && mode <= static_cast<int>(OstraOversampleMode::FirHigh);
  mode_ = known && factor ? static_cast<OstraOversampleMode>(mode) : OstraOversampleMode::Off;
  if (mode_ == OstraOversampleMode::Off) {
    factor_ = 1;
    filterDelay_ = 0;
    process_ = &OstraOversampling::ProcessDirect;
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
    process_ = &OstraOversampling::ProcessFir;
  } else {
    iirUp_.Setup(HalfbandCascadeDesign(quality, *factor, true));
    iirDown_.Setup(HalfbandCascadeDesign(quality, *factor, false));
    iirDryDown_.Setup(HalfbandCascadeDesign(quality, *factor, false));
    filterDelay_ = kIirDelay[static_cast<int>(quality)];
    process_ = &OstraOversampling::ProcessIir;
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
}

StereoSample OstraOversampling::Mix(StereoSample dry, StereoSample wet) const {
  const double m = gains.mix;
  return {(1.0 - m) * dry.l + m * wet.l, (1.0 - m) * dry.r + m * wet.r};
}

StereoSample OstraOversampling::ProcessDirect(Quill_PlugModule& module, StereoSample& in) {
  const StereoSample dry = in;
  in = {in.l * gains.in, in.r * gains.in};
  const StereoSample out = RunModule(module, in);
  return Mix(dry, {out.l * gains.out, out.r * gains.out});
}

StereoSample OstraOversampling::ProcessFir(Quill_PlugModule& module, StereoSample& in) {
  in = {in.l * gains.in, in.r * gains.in};
  firUp_[0].Process(in.l);
  firUp_[1].Process(in.r);
  for (int i = 0; i < factor_; ++i) {
    const StereoSample up{firUp_[0].NextOutput(), firUp_[1].NextOutput()};
    const StereoSample out = RunModule(module, up);
    firDown_[0].Push(out.l);
    firDown_[1].Push(out.r);
    firDryDown_[0].Push(up.l);
    firDryDown_[1].Push(up.r);
  }
  const StereoSample dry{firDryDown_[0].Output(), firDryDown_[1].Output()};
  return Mix(dry, {firDown_[0].Output() * gains.out, firDown_[1].Output() * gains.out});
}

StereoSample OstraOversampling::ProcessIir(Quill_PlugModule& module, StereoSample& in) {
  in = {in.l * gains.in, in.r * gains.in};
  double upL[Oversampler::kMaxFactor], upR[Oversampler::kMaxFactor];
  double outL[Oversampler::kMaxFactor], outR[Oversampler::kMaxFactor];
  iirUp_.Upsample(in.l, in.r, upL, upR);
  for (int i = 0; i < factor_; ++i) {
    const StereoSample out = RunModule(module, {upL[i], upR[i]});
    outL[i] = out.l;
    outR[i] = out.r;
  }
  StereoSample dry, wet;
  iirDryDown_.Downsample(upL, upR, dry.l, dry.r);
  iirDown_.Downsample(outL, outR, wet.l, wet.r);
  return Mix(dry, {wet.l * gains.out, wet.r * gains.out});
}
