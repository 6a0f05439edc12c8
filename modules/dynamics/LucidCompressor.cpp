/*
 * Runs a linked stereo compressor: both detectors see the mean of |L| and |R|, and the deeper of
 * their two reductions drives the meter envelope shown on the bar. Init declares the parameters,
 * builds the bar panel when graphics exist and sets both detectors up clean. Each parameter change
 * updates the module's fields and copies both detectors into the lane processor. Audio runs sample
 * by sample through ProcessBody or in blocks through ProcessRun, and both feed the same detectors
 * and envelope.
 */
#include "modules/dynamics/LucidCompressor.h"

#include <algorithm>
#include <cmath>

#include "controls/HLineControl.h"
#include "controls/IMeter.h"
#include "controls/Quill_IKnobNoText.h"
#include "modules/dynamics/DynamicsPanel.h"
#include "modules/dynamics/DynamicsSetup.h"

using namespace dynamics;

namespace {

using C = Quill_PlugModule_LucidCompressor;

constexpr ModuleParamRow kParams[] = {
    {C::kThreshold,
     {.name = "Threshold", .defaultValue = -1.0, .min = -48.0, .max = 0.0, .step = 1.0, .label = "dB", .curve = 0.75}},
    {C::kRatio, {.name = "Ratio", .defaultValue = 1.0, .min = 1.0, .max = 30.0, .step = 0.1}},
    {C::kTiming, {.name = "Attack/Release", .defaultValue = 50.0, .min = 1.0, .max = 100.0, .step = 1.0}},
    {C::kOutGain, {.name = "Out Gain", .defaultValue = 0.0, .min = -24.0, .max = 24.0, .step = 0.1, .label = "dB"}},
};
// A ratio of 10 sits at the middle of the ratio knob's travel, through SetCurveFromMidpoint in
// Init.
constexpr double kRatioMid = 10.0;
constexpr double kBarFloorDb = -20.0;

#define COMP_IMG(name) "resources/img/CompGates/LucidComp/LucidComp_" name ".png"
constexpr BarPanel kPanel{
    {490, COMP_IMG("00-BG-rev1")},
    {{C::kThreshold, {491, COMP_IMG("01-Threshold")}, {154, 41, 229, 116}},
     {C::kRatio, {492, COMP_IMG("02-Ratio")}, {246, 111, 298, 163}},
     {C::kTiming, {493, COMP_IMG("03-Timing")}, {330, 111, 383, 163}},
     {C::kOutGain, {494, COMP_IMG("04-Gain")}, {405, 41, 482, 116}}},
    {257, 41, 372, 48},
    kBarFloorDb,
    C::kThreshold,
    kWhiteLine,
};
#undef COMP_IMG

} // namespace

void Quill_PlugModule_LucidCompressor::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareParams(kParams);
  if (PlugParam* p = Param(kRatio)) p->SetCurveFromMidpoint(kRatioMid, 0.5);
  if (graphics) AddBarPanel(*this, kPanel, panel);
  InitCommonBlock();
  // Runs after InitCommonBlock; every detector starts from the clean set-up with the -1 dB default
  // threshold.
  for (CompressorDetector& d : detectors) SetUpCleanDetector(d, thresholdGain);
  EndInit();
}

bool Quill_PlugModule_LucidCompressor::HandleOwnParam(int offset) {
  const PlugParam* p = Param(offset);
  // The enum's offsets 10 .. 13 cover all four parameters. Any other offset, or a missing
  // parameter, returns false and is left to the caller.
  if (offset < kThreshold || offset > kRatio || !p) return false;
  const double v = p->Value();
  switch (offset) {
    case kThreshold:
      thresholdGain = DbToGain(v);
      for (CompressorDetector& d : detectors) SetThreshold(d, thresholdGain);
      break;
    case kTiming: UpdateDetector(); break;
    case kOutGain: makeupGain = DbToGain(v); break;
    default:
      ratio = v;
      for (CompressorDetector& d : detectors) d.ratio = v;
      break;
  }
  // Copied after every change, so the block path uses the same settings as the per-sample
  // detectors.
  detectorLanes_.Take(detectors[0], detectors[1]);
  return true;
}

void Quill_PlugModule_LucidCompressor::UpdateDetector() {
  const PlugParam* timing = Param(kTiming);
  // Example: the default 50 gives p = 0.5, a release of 435 x 0.3 x 0.5 / 0.8 + 15 ≈ 96.6 ms and
  // an attack of 31.6 ms. p = 1 gives 450 ms and 125 ms. A missing parameter counts as 50.
  const double p = (timing ? timing->Value() : 50.0) * 0.01;
  releaseMs = 435.0 * 0.3 * p / (0.3 - p + 1.0) + 15.0;
  attackMs = 124.5 * 0.5 * p / (0.5 - p + 1.0) + 0.5;
  for (CompressorDetector& d : detectors) SetTimes(d, attackMs, releaseMs, sampleRate);
  detectorLanes_.Take(detectors[0], detectors[1]);
  RetimeReductionEnvelope(grEnvelope, plug, sampleRate);
}

void Quill_PlugModule_LucidCompressor::Reset() {
  for (CompressorDetector& d : detectors) d.Reset();
  sideChainLevel = 0.0;
}

void Quill_PlugModule_LucidCompressor::SetSampleRate(double rate) {
  sampleRate = rate;
  // Processing is switched off while the coefficients and detector states change, and switched
  // back on afterwards.
  SetProcessingEnabled(false);
  UpdateDetector();
  for (CompressorDetector& d : detectors) d.Reset();
  SetProcessingEnabled(true);
}

void Quill_PlugModule_LucidCompressor::ProcessBody(double l, double r, double& outL, double& outR) {
  // Example: l = 0.5 and r = -0.3 give a side chain of 0.4 for both detectors, which links their
  // gain.
  sideChainLevel = (std::fabs(l) + std::fabs(r)) / 2.0;
  // One value alone: the records' own two chains side by side cost less than the lanes here.
  CompDetector::ProcessPair(detectors[0], detectors[1], l, sideChainLevel, r, sideChainLevel);
  outL = detectors[0].output * makeupGain;
  outR = detectors[1].output * makeupGain;
  // The meter follows the deeper of the two reductions: gains 0.8 and 0.6 give 0.4.
  grEnvelope.Process(std::max(1.0 - detectors[0].gain, 1.0 - detectors[1].gain));
}

void Quill_PlugModule_LucidCompressor::ProcessRun(const double* l, const double* r, double* outL, double* outR,
                                                  int n) {
  using namespace StereoLanes;
  static_assert(kRunLength <= CompDetectorLanes::kMaxRun);
  auto& [sample, sideChain, output, gain] = run_;
  // Seeded with the stored level, so a run of n = 0 leaves sideChainLevel unchanged. Otherwise the
  // last sample's level is kept for ProcessBody.
  double level = sideChainLevel;
  for (int k = 0; k < n; ++k) {
    level = (std::fabs(l[k]) + std::fabs(r[k])) / 2.0;
    sample[k] = Pair(l[k], r[k]);
    sideChain[k] = Both(level);
  }
  sideChainLevel = level;
  detectorLanes_.ProcessRun(detectors[0], detectors[1], run_, n);
  for (int k = 0; k < n; ++k) {
    outL[k] = Left(output[k]) * makeupGain;
    outR[k] = Right(output[k]) * makeupGain;
    grEnvelope.Process(std::max(1.0 - Left(gain[k]), 1.0 - Right(gain[k])));
  }
}

void Quill_PlugModule_LucidCompressor::FeedDisplays() {
  if (panel.bar) panel.bar->ApplyPlugValue(*grEnvelope.ClampedLevel());
}

void Quill_PlugModule_LucidCompressor::ClearDisplays() {
  if (panel.bar) panel.bar->ApplyPlugValue(0.0);
}

void Quill_PlugModule_LucidCompressor::SetDbScale(double dB) {
  Quill_PlugModule::SetDbScale(dB);
  SetReferences(dB, {panel.line});
  // The reduction bar keeps its own -20 dB scale.
  if (panel.bar) {
    // After the base call, this pins the bar back to -20 dB and sets its lower end rangeLo to the
    // bar's refGain.
    panel.bar->SetReference(kBarFloorDb);
    panel.bar->rangeLo = panel.bar->refGain;
  }
}

void Quill_PlugModule_LucidCompressor::SetMeterView(bool flag) {
  Quill_PlugModule::SetMeterView(flag);
  SetDisplaysHidden(DisplaysHidden(flag), {panel.line});
}

void Quill_PlugModule_LucidCompressor::LayoutPanel() {
  LayoutBarPanel(*this, kPanel, panel);
}
