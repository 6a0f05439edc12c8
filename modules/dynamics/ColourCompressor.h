#pragma once
#include "controls/rHx2.h"
#include "dsp/CompDetector.h"
#include "dsp/CompDetectorLanes.h"
#include "dsp/VU_Envelope.h"
#include "modules/core/Quill_PlugModule.h"
#include "modules/dynamics/DynamicsPanel.h"
#include "modules/preamps/AnalogPreampEngine.h"

#include <algorithm>
#include <cmath>

// What the optical and FET compressors share: two detectors, the analog engine, a needle meter
// with three sources, a gain-reduction history on the chain display and the display links that
// go with it, and the frame around their sample bodies.
namespace colourcomp {

// The needle's sources: input level, gain reduction, output level.
enum VuMode : int32_t { kVuInput = 0, kVuReduction = 1, kVuOutput = 2 };

inline constexpr ArgbColour kHistoryColour{140, 250, 88, 0};
inline constexpr int kNeedleFrames = 60;
inline constexpr ArgbColour kOptionBox{255, 75, 25, 0};
inline constexpr ArgbColour kOptionFrame{255, 255, 130, 0};
inline constexpr ArgbColour kOptionTick{125, 255, 25, 25};

// u - u^19 / 19 inside |u| <= 1 (u^19 by squaring), +-18/19 beyond: the shared soft clip.
inline double Clip19(double u) {
  if (u > 1.0) return 0.9473684210526315;
  if (u < -1.0) return -0.9473684210526315;
  const double u2 = u * u, u4 = u2 * u2, u8 = u4 * u4, u16 = u8 * u8;
  return std::clamp(u - u16 * u2 * u * (1.0 / 19.0), -1.0, 1.0);
}

// A sample the filters and detectors may keep: non-finite values become 0.
inline double Finite(double x) { return std::isfinite(x) ? x : 0.0; }
// An analog design frequency kept below half its design rate (rate x factor).
inline double BelowNyquist(double freq, double rate, int factor) { return std::min(freq, 0.45 * rate * factor); }

// Mid/side encode and decode: M = (L + R) / 2, S = R - L; L = M - S / 2, R = M + S / 2.
inline void EncodeMidSide(double& a, double& b) {
  const double m = (a + b) * 0.5, s = b - a;
  a = m;
  b = s;
}
inline void DecodeMidSide(double& a, double& b) {
  const double l = a - 0.5 * b, r = a + 0.5 * b;
  a = l;
  b = r;
}

// The 60-frame needle at (x + dx, y + dy), fed from the audio thread.
IControl* AddNeedle(Quill_PlugModule& m, int resourceId, const char* path, int dx, int dy);
// The gain-reduction history over the display area: filled, from the top, logarithmic.
rHx2* AddReductionHistory(Quill_PlugModule& m);
// A captioned check box in the module's option group (made on first use).
IControl* AddOptionCheckBox(Quill_PlugModule& m, int offset, PixelRect rect, const char* caption);
// A captioned horizontal fader in the option group.
IControl* AddOptionFader(Quill_PlugModule& m, int offset, PixelRect rect, const char* caption);

// Audio thread: the needle (when given) takes the needle envelope's clamped level, the history
// the reduction.
void FeedPanel(IControl* needle, rHx2* history, VU_Envelope& vu, double reduction);
// Every column of the history (when there is one) back to 0.
void ClearHistory(rHx2* history);

// The detector settings each class makes once at Init; both use the program-dependent release,
// a hard knee until the first update, and neither the detector's own side-chain filters nor its
// pre-smoothing.
struct DetectorSetup {
  DetectorTopology topology;
  double ratio;
  double rangeDb;
  double scDrive, scDriveSlope;
  double outDrive, outDriveSlope;
  CurveKind shape;  // of both shapers
};
void SetUpDetector(CompDetector& d, const DetectorSetup& setup);

// The frame and the shared state. A run of values goes through in three passes, so that the
// detectors' sample-to-sample recurrence runs on its own, without the work around it that does
// not wait for it; each value's arithmetic is the same as one value at a time. Derived provides:
//   Preparation()  a callable made once per run: (int k, double l, double r, Lanes& sample, Lanes& sideChain)
//       value k of the run (gained inputs): what the detectors take (first channel low)
//   PrepareRun(const Lanes* dry, int n)  optional: the run's gained inputs before the first of them
//       is prepared
//   Weights()  a callable made once per run: (int k, Lanes gain, Lanes& soften, Lanes& saturation)
//       after the detectors ran on value k with that gain, their curve weights for the next
//   void Finish(int k, Lanes detected, Lanes gain, double& outL, double& outR)
//       the wet value from the detectors' scaled outputs and gains, before out gain
//   double NeedleInput(double l, double r)  // the needle's input-level source
//   void UpdateForRate()  // its coefficients and filters at the new rate
//   static constexpr int kEngineModel
template <class Derived>
class ColourCompressor : public ModuleClassBase<Derived> {
public:
  // A run of one.
  void ProcessSample(double* inL, double* inR, double* outL, double* outR, double*, double*) final {
    ColourCompressor::ProcessValues(inL, inR, outL, outR, nullptr, nullptr, 1);
  }
  // Processing flag, mute and solo, in gain in place, the body, out gain and mix (outputs
  // written once, from locals, so one buffer may be input and output), then the meters.
  // A non-finite input sample goes in as 0.
  void ProcessValues(double* inL, double* inR, double* outL, double* outR, double*, double*, int count) final {
    if (!this->ProcessingEnabled()) return;
    const ModuleState s = this->State();
    if (s == ModuleState::Muted || s == ModuleState::SoloMuted) {
      for (int k = 0; k < count; ++k) {
        outL[k] = inL[k];
        outR[k] = inR[k];
        if (this->graphics) vuEnvelope.Process(0.0);
        if (this->FeedsDisplays()) FeedPanel(nullptr, history, vuEnvelope, 0.0);
      }
      return;
    }
    for (int at = 0; at < count; at += kRunLength)
      Run(inL + at, inR + at, outL + at, outR + at, std::min(kRunLength, count - at));
  }

  // With processing off: the class's coefficients and filters, the detectors reset, history,
  // history envelope (instant) and needle re-timed, and the engine's model reloaded.
  void SetSampleRate(double rate) override {
    this->sampleRate = rate;
    this->SetProcessingEnabled(false);
    static_cast<Derived*>(this)->UpdateForRate();
    detectors[0].Reset();
    detectors[1].Reset();
    if (history) history->SetSampleRate(rate);
    grEnvelope.SetTimes(this->plug, {.attackMs = 1e-7, .releaseMs = 1e-7, .holdMs = 1.0, .rate = rate});
    RetimeNeedle();
    SetUpEngine(Derived::kEngineModel);
    this->SetProcessingEnabled(true);
  }

  // Display links: the history takes the reference, the parameter and the meter view.
  void SetDbScale(double dB) override {
    this->dbScale = dB;
    dynamics::SetReferences(dB, {history});
  }
  void SetHistory(double seconds, int paramIndex) override {
    Quill_PlugModule::SetHistory(seconds, paramIndex);
    if (history) history->historyParamIdx = paramIndex;
  }
  void SetMeterView(bool flag) override {
    this->meterView = flag;
    dynamics::SetDisplaysHidden(this->DisplaysHidden(flag), {history});
  }

  // The larger reduction of the two detectors, 1 - gain.
  double Reduction() const { return std::max(1.0 - detectors[0].gain, 1.0 - detectors[1].gain); }

  CompDetector detectors[2];
  AnalogPreampEngine engine;
  VU_Envelope vuEnvelope;  // behind the needle
  VU_Envelope grEnvelope;  // behind the history
  int32_t channelMode = 1;
  int32_t vuMode = kVuReduction;
  bool analogEngaged = true;
  rHx2* history = nullptr;  // owned by the graphics
  IControl* needle = nullptr;

protected:
  static constexpr int kRunLength = 64;  // values per pass

  // "Channel Mode": 2 and 3 code mid/side, 1 and 2 link the detectors.
  bool MidSide() const { return channelMode == 2 || channelMode == 3; }
  bool Linked() const { return channelMode != 0 && channelMode != 3; }

  // After a change to the detectors' settings (other than their per-sample curve weights).
  void TakeDetectorSettings() { detectorLanes_.Take(detectors[0], detectors[1]); }
  // The value of the parameter at the offset (0 without a plug).
  double Value(int offset) const {
    const PlugParam* p = this->Param(offset);
    return p ? p->Value() : 0.0;
  }
  // The needle's ballistics for the mode: instant in mode 1, a 300 ms release otherwise; cleared.
  void RetimeNeedle() {
    const double release = vuMode == kVuReduction ? 1e-7 : 300.0;
    vuEnvelope.SetTimes(this->plug, {.attackMs = 1e-7, .releaseMs = release, .holdMs = 1.0, .rate = this->sampleRate});
    vuEnvelope.Reset();
  }
  // Model, variance and hiss on, at the module's rate (every rate change reloads the model).
  void SetUpEngine(int model) {
    engine.SetModel(model, this->sampleRate);
    engine.stereoVariance = true;
    engine.SetSampleRate(engine.Design().sampleRate);
    engine.ApplyFilters();
    engine.hissEnabled = true;
  }
  // What both classes clear on Reset: the detectors, the history's columns and the needle.
  void ResetDetectorsAndMeters() {
    detectors[0].Reset();
    detectors[1].Reset();
    ClearHistory(history);
    vuEnvelope.Reset();
  }

private:
  // The three passes over n <= kRunLength values.
  void Run(double* inL, double* inR, double* outL, double* outR, int n) {
    using namespace StereoLanes;
    Derived& d = *static_cast<Derived*>(this);
    for (int k = 0; k < n; ++k) {
      inL[k] *= this->inGain;
      inR[k] *= this->inGain;
      dry_[k] = Pair(Finite(inL[k]), Finite(inR[k]));
    }
    // A class may take the whole run's gained inputs first (its engine over the run).
    if constexpr (requires { d.PrepareRun(dry_, n); }) d.PrepareRun(dry_, n);
    {
      auto prepare = d.Preparation();
      for (int k = 0; k < n; ++k) prepare(k, Left(dry_[k]), Right(dry_[k]), sample_[k], sideChain_[k]);
    }
    {
      auto weigh = d.Weights();
      detectorLanes_.ProcessValues<ChainArithmetic::Regrouped>(detectors[0], detectors[1], sample_, sideChain_,
                                                               detected_, gain_, n, weigh);
    }
    const Lanes scale = Pair(detectors[0].outputScale, detectors[1].outputScale);
    for (int k = 0; k < n; ++k) detected_[k] = detected_[k] * scale;
    // A class may finish the whole run's wet pairs in place first (filters over the run).
    if constexpr (requires { d.FinishRun(detected_, gain_, n); }) d.FinishRun(detected_, gain_, n);
    const double wet = this->mix, dry = 1.0 - wet, g = this->outGain;
    for (int k = 0; k < n; ++k) {
      double wl = 0.0, wr = 0.0;
      d.Finish(k, detected_[k], gain_[k], wl, wr);
      const double l = Left(dry_[k]), r = Right(dry_[k]);
      const double oL = dry * l + wet * (wl * g);
      const double oR = dry * r + wet * (wr * g);
      outL[k] = oL;
      outR[k] = oR;
      const Lanes reduction = Both(1.0) - gain_[k];
      Meter(l, r, oL, oR, std::max(Left(reduction), Right(reduction)));
    }
  }

  // The history envelope follows the reduction g (signed: an expansion reads 0); the needle its
  // source; the panel, when shown, takes both.
  void Meter(double l, double r, double oL, double oR, double g) {
    grEnvelope.ProcessSigned(g);
    if (vuMode == kVuReduction) {
      const double n = std::clamp(0.975 - g, 0.0, 1.0);
      vuEnvelope.ProcessSigned((n - 0.1) * 0.8);
    } else if (vuMode == kVuOutput) {
      vuEnvelope.Process(0.72 * std::max(std::abs(oL), std::abs(oR)));
    } else {
      vuEnvelope.Process(0.72 * static_cast<Derived*>(this)->NeedleInput(l, r));
    }
    if (this->FeedsDisplays()) FeedPanel(needle, history, vuEnvelope, grEnvelope.Level());
  }

  CompDetectorLanes detectorLanes_;
  // One run's values between the passes: gained inputs, the detectors' inputs and results.
  Lanes dry_[kRunLength], sample_[kRunLength], sideChain_[kRunLength], detected_[kRunLength], gain_[kRunLength];
};

} // namespace colourcomp
