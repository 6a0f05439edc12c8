#pragma once
#include "dsp/FilterBank.h"
#include "dsp/StereoLanes.h"
#include "modules/dynamics/ColourCompressor.h"

// The optical-style compressor: program-dependent release, a -39 dB floor, a slightly saturated
// side chain with a treble pre-emphasis, a static curve that softens and saturates as the
// reduction fades, and the analog engine (model 39) with a soft clipper behind it.
class Quill_PlugModule_Lumina final : public colourcomp::ColourCompressor<Quill_PlugModule_Lumina> {
public:
  static constexpr ModuleClass kClass = ModuleClass::Lumina;
  enum : int32_t {
    kReduction = 10,
    kPreEmphasis = 11,
    kGain = 12,
    kRatio = 13,
    kChannelMode = 14,
    kVuMode = 15,
    kAge = 16,
    kEngageAnalog = 17,
  };
  static constexpr int kEngineModel = 39;

  // Offset 0 and the own parameters, the panel, the common block, the detectors' fixed
  // settings, rate 44100, processing on.
  void Init(const ModuleSetup& setup) override;
  bool HandleOwnParam(int offset);
  // Detectors, history columns and all four envelopes back to rest.
  void Reset() override;
  // Detector times and the pre-emphasis for the rate (the frame does the rest).
  void UpdateForRate();
  void LayoutPanel() override;

  // Times, threshold, ratio, knee and the curve envelopes' ballistics from "Reduction",
  // "Ratio" and "Opto Module Age".
  void UpdateDetector();
  // 0 to 17 dB of treble lift at 7 kHz in the side chain.
  void UpdatePreEmphasis();

  // The frame's three passes: mid/side coding, pre-emphasis and link for the detectors; the
  // curves' weights from the reduction; decoding, output factor, engine and clipper.
  [[gnu::always_inline]] inline void Prepare(int k, double l, double r, Lanes& sample, Lanes& sideChain);
  auto Preparation() {
    return [this](int k, double l, double r, Lanes& sample, Lanes& sideChain) { Prepare(k, l, r, sample, sideChain); };
  }
  // The less the detectors compress, the more their curves soften near 0 dBFS and saturate: the
  // two curve envelopes follow the reductions side by side through a run and are put back after.
  class CurveWeights {
  public:
    explicit CurveWeights(Quill_PlugModule_Lumina& m) : envelopes_(m.grEnvelopeFirst, m.grEnvelopeSecond) {}
    CurveWeights(const CurveWeights&) = delete;
    CurveWeights& operator=(const CurveWeights&) = delete;
    ~CurveWeights() { envelopes_.Store(); }
    void operator()(int, Lanes gain, Lanes& soften, Lanes& saturation) {
      using StereoLanes::Both;
      envelopes_.Process(Both(1.0) - gain);
      // The levels limited to [0, 1], as each follower's ClampedLevel gives them.
      const Lanes w = _mm_max_pd(_mm_setzero_pd(), _mm_min_pd(envelopes_.LevelLanes(), Both(1.0)));
      soften = Both(0.5) - Both(0.5) * w;
      saturation = Both(0.14) - Both(0.14) * w;
    }

  private:
    VU_EnvelopePair envelopes_;
  };
  CurveWeights Weights() { return CurveWeights(*this); }
  void FinishRun(Lanes* detected, const Lanes* gain, int n);
  [[gnu::always_inline]] inline void Finish(int k, Lanes detected, Lanes gain, double& outL, double& outR);
  double NeedleInput(double l, double r) const { return std::max(std::abs(l), std::abs(r)); }

  // The clipper after the engine: u = x / 1.1; 1.1 (u - u^19 / 19) inside |u| <= 1, else
  // +-1.0421052631578949.
  static double SoftClip(double x) {
    const double u = x * 0.9090909090909091;
    if (u > 1.0) return 1.0421052631578949;
    if (u < -1.0) return -1.0421052631578949;
    return 1.1 * colourcomp::Clip19(u);
  }

  FilterBank preEmphasis;  // the design of both side-chain channels' shelf
  VU_Envelope grEnvelopeFirst, grEnvelopeSecond;  // modulate the static curves
  double thresholdDb = -1.0;
  double ratioSetting = 0.0;
  double outputFactor = 1.0;

private:
  // The shelf run on both channels at once (its oversampled passes averaged, as the bank does).
  StereoLanes::Stage emphasisLanes_;
  FilterMemory emphasisMemory_;
  // Panel control slots, in the layout's order.
  enum Slot { kBackground, kGainKnob, kReductionKnob, kRatioKnob, kEmphasisKnob, kChannelSwitch, kVuSwitch,
              kNeedle, kSlotCount };
  IControl* slots_[kSlotCount] = {};
};

// The first and last passes' bodies, inline in the frame's loops.
inline void Quill_PlugModule_Lumina::Prepare(int, double l, double r, Lanes& sample, Lanes& sideChain) {
  double a = l, b = r;
  if (MidSide()) colourcomp::EncodeMidSide(a, b);
  const Lanes emphasised = emphasisLanes_.StateVariable<2>(emphasisMemory_, StereoLanes::Pair(a, b));
  double e = StereoLanes::Left(emphasised), f = StereoLanes::Right(emphasised);
  if (Linked()) e = f = std::max(std::abs(e), std::abs(f));
  sample = StereoLanes::Pair(a, b);
  sideChain = StereoLanes::Pair(e, f);
}

// Decoded and scaled; with the engine engaged the whole run then goes through it at once and
// Finish only clips.
inline void Quill_PlugModule_Lumina::FinishRun(Lanes* detected, const Lanes*, int n) {
  static_assert(kRunLength <= AnalogPreampEngine::kMaxSpan);
  for (int k = 0; k < n; ++k) {
    double x = StereoLanes::Left(detected[k]), y = StereoLanes::Right(detected[k]);
    if (MidSide()) colourcomp::DecodeMidSide(x, y);
    detected[k] = StereoLanes::Pair(x * outputFactor, y * outputFactor);
  }
  if (!analogEngaged) return;
  engine.ProcessSpan(detected, n);
}

inline void Quill_PlugModule_Lumina::Finish(int, Lanes detected, Lanes, double& outL, double& outR) {
  double x = StereoLanes::Left(detected), y = StereoLanes::Right(detected);
  if (analogEngaged) {
    x = SoftClip(x);
    y = SoftClip(y);
  }
  outL = x;
  outR = y;
}
