/*
 * Implements a stereo compressor. Init declares the parameters from kParams, builds the panel when
 * graphics exist and sets up both detectors; HandleOwnParam turns each parameter change into
 * detector, filter or gain state. Audio arrives either in runs through ProcessRun, which packs
 * left and right into lanes, builds each side chain with SideChain and lets detectorLanes_
 * compress the whole run, or one sample at a time through ProcessBody, which uses the detectors'
 * own pair path. detectorLanes_ and the high-pass stages hold copies of the detector and filter
 * settings, so every change to detectors or scHighPass must be followed by the matching Take. Both
 * paths scale by the make-up and auto gain and feed the envelopes that FeedDisplays turns into
 * meter values.
 */
#include "modules/dynamics/Vexa.h"

#include <algorithm>
#include <cmath>

#include "controls/HLineControl.h"
#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_Switch.h"
#include "controls/rHx2.h"
#include "modules/core/ModulePanels.h"
#include "modules/dynamics/DynamicsPanel.h"
#include "modules/dynamics/DynamicsSetup.h"

using namespace dynamics;

namespace {

using V = Quill_PlugModule_Vexa;

// Rows for offsets kThreshold through kAutoGain. HandleOwnParam reads "HPF" as an index into
// kHighPassHz and turns "Channel Link" 0..100 into linkWeight.
constexpr ModuleParamRow kParams[] = {
    {V::kThreshold,
     {.name = "Threshold", .defaultValue = -1.0, .min = -48.0, .max = 0.0, .step = 1.0, .label = "dB", .curve = 0.75}},
    {V::kRatio, {.name = "Ratio", .defaultValue = 1.0, .min = 1.0, .max = 30.0, .step = 0.1}},
    {V::kAttack, {.name = "Attack", .defaultValue = 10.0, .min = 0.1, .max = 300.0, .step = 0.1, .label = "ms"}},
    {V::kRelease, {.name = "Release", .defaultValue = 75.0, .min = 10.0, .max = 2000.0, .step = 1.0, .label = "ms"}},
    {V::kOutGain, {.name = "Out Gain", .defaultValue = 0.0, .min = -24.0, .max = 24.0, .step = 0.1, .label = "dB"}},
    {V::kHighPass, {.name = "HPF", .type = kTypeInt, .defaultValue = 0.0, .min = 0.0, .max = 5.0}},
    {V::kKnee, {.name = "Knee Width", .defaultValue = 0.0, .min = 0.0, .max = 24.0, .step = 1.0}},
    {V::kLink, {.name = "Channel Link", .defaultValue = 50.0, .min = 0.0, .max = 100.0, .step = 1.0}},
    {V::kAutoGain, {.name = "Auto Gain Control", .type = kTypeBool}},
};
// The values at mid travel of the controls that have one.
constexpr struct {
  int offset;
  double value;
} kMidValues[] = {{V::kRatio, 8.0}, {V::kAttack, 75.0}, {V::kRelease, 500.0}};

// Index 0 is only the fallback design for settings outside 1..5; at setting 0, SideChain skips the
// filter entirely.
constexpr double kHighPassHz[] = {10.0, 40.0, 80.0, 120.0, 180.0, 240.0};
// Tolerance under which UpdateAutoGain treats the threshold gain or the ratio as exactly 1, which
// means the curve does nothing.
constexpr double kNeutral = 2.22045e-13;
// Used alone for a neutral curve, and multiplied by the curve's compensation otherwise.
constexpr double kNeutralAutoGain = 0.707;

#define VEXA_IMG(name) "resources/img/CompGates/Vexa/Vexa_" name ".png"
// Entry i becomes panelControls[i] and kRows slot i + 1, so this order must match the layout.
constexpr ShadowPlace kSwitches[] = {
    {V::kAutoGain, {659, VEXA_IMG("11-Auto")}, {365, 132, 383, 150}, {660, VEXA_IMG("11-Auto_ol")}, {342, 116, 406, 167}},
    {V::kHighPass, {653, VEXA_IMG("08-HPF")}, {427, 24, 466, 56}, {654, VEXA_IMG("08-HPF_shadows")}, {428, 26, 504, 93}},
};
// Frames per switch strip, by index: two states for auto gain and six for the HPF positions 0..5.
constexpr int kSwitchFrames[] = {2, 6};
// Entry i becomes panelControls[2 + i] and kRows slot 3 + i.
constexpr ShadowPlace kKnobs[] = {
    {V::kThreshold, {643, VEXA_IMG("03-Threshold")}, {99, 54, 144, 99}, {644, VEXA_IMG("03-Threshold_shadows")},
     {69, 54, 180, 151}},
    {V::kRatio, {645, VEXA_IMG("04-Ratio")}, {158, 94, 203, 141}, {646, VEXA_IMG("04-Ratio_shadows")},
     {138, 94, 247, 188}},
    {V::kAttack, {647, VEXA_IMG("05-Attack")}, {225, 104, 271, 151}, {648, VEXA_IMG("05-Attack_shadows")},
     {213, 105, 323, 188}},
    {V::kRelease, {649, VEXA_IMG("06-Release")}, {292, 94, 340, 141}, {650, VEXA_IMG("06-Release_shadows")},
     {289, 94, 401, 188}},
    {V::kOutGain, {651, VEXA_IMG("07-Output")}, {352, 54, 402, 99}, {652, VEXA_IMG("07-Output_shadows")},
     {352, 51, 470, 153}},
    {V::kKnee, {655, VEXA_IMG("09-knee")}, {456, 77, 497, 111}, {656, VEXA_IMG("09-knee_shadows")},
     {457, 77, 504, 138}},
    {V::kLink, {657, VEXA_IMG("10-Channel")}, {420, 118, 459, 153}, {658, VEXA_IMG("10-Channel_shadows")},
     {422, 116, 504, 189}},
};
constexpr ImageRef kBackground{640, VEXA_IMG("00-BG")};
#undef VEXA_IMG
// Shared by the meters' creation in Init and their Move rows in kRows.
constexpr PixelPoint kInputMeterAt{157, 30};
constexpr PixelPoint kReductionMeterAt{157, 50};
constexpr ArgbColour kHistoryColour{140, 250, 88, 0};

// Slots: background, two switches, seven knobs, two LED meters, history, line.
constexpr PanelRow kRows[] = {
    {PanelPlace::Background, 0},
    {PanelPlace::Bounds, 1, kSwitches[0].rect},
    {PanelPlace::Bounds, 2, kSwitches[1].rect},
    {PanelPlace::Bounds, 3, kKnobs[0].rect},
    {PanelPlace::Bounds, 4, kKnobs[1].rect},
    {PanelPlace::Bounds, 5, kKnobs[2].rect},
    {PanelPlace::Bounds, 6, kKnobs[3].rect},
    {PanelPlace::Bounds, 7, kKnobs[4].rect},
    {PanelPlace::Bounds, 8, kKnobs[5].rect},
    {PanelPlace::Bounds, 9, kKnobs[6].rect},
    {PanelPlace::Move, 10, {kInputMeterAt.x, kInputMeterAt.y}},
    {PanelPlace::Move, 11, {kReductionMeterAt.x, kReductionMeterAt.y}},
    {PanelPlace::Display, 12},
};

} // namespace

void Quill_PlugModule_Vexa::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareParams(kParams);
  // Each listed control's curve is bent so that half travel gives the listed value; the ratio knob
  // at mid travel reads 8. A null Param is skipped.
  for (const auto& m : kMidValues)
    if (PlugParam* p = Param(m.offset)) p->SetCurveFromMidpoint(m.value, 0.5);
  // Without graphics every control pointer stays null, and the display methods check each one
  // before use.
  if (graphics) {
    background = AddBackground(*this, kBackground);
    for (int i = 0; i < 2; ++i) {
      const ShadowPlace& s = kSwitches[i];
      panelControls[i] = AddShadowSwitch(*this, s.offset, s.image, kSwitchFrames[i], s.rect, s.shadow, s.shadowRect);
    }
    for (int i = 0; i < 7; ++i) {
      const ShadowPlace& k = kKnobs[i];
      panelControls[2 + i] = AddShadowKnob(*this, k.offset, k.image, k.rect, k.shadow, k.shadowRect);
    }
    inputMeter = AddLedMeter(*this, kLedInput, kInputMeterAt.x, kInputMeterAt.y);
    grMeter = AddLedMeter(*this, kLedReduction, kReductionMeterAt.x, kReductionMeterAt.y);
    history = AddHistory(*this, kHistoryColour, false, true, false);
    thresholdLine = AddThresholdLine(*this, kThreshold, kRedLine);
  }
  InitCommonBlock();
  // Both detectors are set up against thresholdGain, which still holds its -1 dB default at this
  // point.
  for (CompressorDetector& d : detectors) SetUpCleanDetector(d, thresholdGain);
  EndInit();
}

bool Quill_PlugModule_Vexa::HandleOwnParam(int offset) {
  const PlugParam* p = Param(offset);
  // Offsets outside kThreshold..kAutoGain, or with no parameter, are left to the caller by
  // returning false.
  if (offset < kThreshold || offset > kAutoGain || !p) return false;
  const double v = p->Value();
  switch (offset) {
    case kThreshold:
      thresholdGain = DbToGain(v);
      for (CompressorDetector& d : detectors) SetThreshold(d, thresholdGain);
      break;
    case kRatio:
      for (CompressorDetector& d : detectors) d.ratio = v;
      break;
    // Times and make-up gain don't change the static curve. UpdateDetector does its own copy into
    // the lanes, so these cases return before the auto gain step.
    case kAttack: attackMs = v; UpdateDetector(); return true;
    case kRelease: releaseMs = v; UpdateDetector(); return true;
    case kOutGain: makeupGain = DbToGain(v); return true;
    case kHighPass:
      // The cast truncates; values outside 1..5 fall back to the 10 Hz design in
      // UpdateSidechainHighPass.
      highPassSetting = static_cast<int32_t>(v);
      UpdateSidechainHighPass();
      return true;
    case kKnee:
      for (CompressorDetector& d : detectors) d.SetKneeWidth(v, true);
      break;
    // A channel keeps 1 - link/200 of its own side chain: 0 gives 1.0 (independent channels), 50
    // gives 0.75 and 100 gives 0.5 (an equal mix).
    case kLink: linkWeight = 1.0 - v * 0.01 * 0.5; return true;
    // The range check leaves kAutoGain as the only offset that reaches here.
    default: autoGainOn = v != 0.0; break;
  }
  // The curve or the switch changed.
  if (autoGainOn) UpdateAutoGain();
  // Threshold, ratio and knee live in detectors[] and are copied to the lane pair here. Without
  // this copy, ProcessRun would keep the old curve while ProcessBody used the new one.
  detectorLanes_.Take(detectors[0], detectors[1]);
  return true;
}

void Quill_PlugModule_Vexa::UpdateAutoGain() {
  CompressorDetector& d = detectors[0];
  // Only the left detector is read; HandleOwnParam always gives both the same threshold and ratio.
  // The curve is evaluated only when both values differ from 1.
  if (std::fabs(d.thresholdGain - 1.0) > kNeutral && std::fabs(d.ratio - 1.0) > kNeutral) {
    const DetectorTopology kept = d.topology;
    // The curve is read with a feed-forward topology for this one call, and the detector's own
    // topology is then put back so processing is unchanged.
    d.topology = DetectorTopology::FeedForward;
    const double e = d.ComputeGain(GainToDb(1.0), 1.0);
    d.topology = kept;
    // e is the curve's output for a 0 dB input, and negating it in dB undoes it. For example, e =
    // -6 gives 0.707 × 1.995 ≈ 1.41.
    autoGain = kNeutralAutoGain * DbToGain(-e);
  } else {
    autoGain = kNeutralAutoGain;
  }
}

void Quill_PlugModule_Vexa::UpdateDetector() {
  // sampleRate must already be current, since the time coefficients derive from it.
  for (CompressorDetector& d : detectors) SetTimes(d, attackMs, releaseMs, sampleRate);
  // The lanes hold their own copy of the times, so they must be refreshed here.
  detectorLanes_.Take(detectors[0], detectors[1]);
  RetimeReductionEnvelope(grEnvelope, plug, sampleRate);
}

void Quill_PlugModule_Vexa::UpdateSidechainHighPass() {
  const bool listed = highPassSetting >= 1 && highPassSetting <= 5;
  // Setting 3 designs at 120 Hz; settings 0 and 7 both design at 10 Hz.
  const double hz = kHighPassHz[listed ? highPassSetting : 0];
  scHighPass.Set({.order = 3, .type = FilterType::HighPass, .freq = hz, .rate = sampleRate, .q = 0.71, .gainDb = 0.0});
  // The same design goes into both lanes, so the left and right side chains are filtered
  // identically.
  highPassSection_.Take(scHighPass, scHighPass);
  // Only c[0] and c[3] of the one-pole stage are written. SideChain subtracts that stage's
  // low-pass output from its input to form the first-order part.
  const FilterStageDesign& last = scHighPass.StageDesign(1);
  highPassFirstOrder_.c[0] = StereoLanes::Both(last.b0);  // the pole, as the one-pole low-pass reads it
  highPassFirstOrder_.c[3] = StereoLanes::Both(last.a1);
}

void Quill_PlugModule_Vexa::Reset() {
  for (CompressorDetector& d : detectors) d.Reset();
  // Rebuilds the design at the current rate and copies it back into the lanes.
  UpdateSidechainHighPass();
  if (history) history->SetSampleRate(sampleRate);  // clears its columns
}

void Quill_PlugModule_Vexa::SetSampleRate(double rate) {
  sampleRate = rate;
  // Processing stays off while the input envelope, detectors, filter and history are rebuilt for
  // the new rate, and turns back on only at the end.
  SetProcessingEnabled(false);
  // Gives the input meter's follower a near-instant attack, a 1 ms hold and a 300 ms release.
  inputEnvelope.SetTimes(plug, {.attackMs = 1e-7, .releaseMs = 300.0, .holdMs = 1.0, .rate = rate});
  if (history) history->SetSampleRate(rate);
  UpdateDetector();
  UpdateSidechainHighPass();
  // The detectors are reset after their times change, so no state from the old rate carries over.
  for (CompressorDetector& d : detectors) d.Reset();
  SetProcessingEnabled(true);
}

inline Lanes Quill_PlugModule_Vexa::SideChain(Lanes in) {
  using namespace StereoLanes;
  Lanes s = in;
  if (highPassSetting > 0) {
    s = highPassSection_.Biquad(highPassSectionMemory_, s);
    // Subtracting the one-pole low-pass output from its input leaves a first-order high-pass,
    // which completes the third order after the biquad.
    s = s - highPassFirstOrder_.LowPass1(highPassFirstOrderMemory_, s);
  }
  const double c = linkWeight;
  // Per lane, left = c·L + (1 − c)·R, and right is the same with the channels swapped. At c = 0.75
  // with L = 1 and R = 0, left is 0.75 and right is 0.25.
  return Both(c) * s + Both(1.0 - c) * Swap(s);
}

void Quill_PlugModule_Vexa::ProcessRun(const double* l, const double* r, double* outL, double* outR, int n) {
  using namespace StereoLanes;
  // n must not exceed kRunLength, which has to fit CompDetectorLanes::kMaxRun.
  static_assert(kRunLength <= CompDetectorLanes::kMaxRun);
  // detectorLanes_.ProcessRun reads the input pairs and side chains from run_ and writes output
  // and gain back into it.
  auto& [sample, sideChain, output, gain] = run_;
  for (int k = 0; k < n; ++k) {
    sample[k] = Pair(l[k], r[k]);
    sideChain[k] = SideChain(sample[k]);
  }
  // Both detectors compress the whole run in the two lanes of one register, using the settings
  // last copied by Take.
  detectorLanes_.ProcessRun(detectors[0], detectors[1], run_, n);
  // autoGain is ignored while the switch is off.
  const double d = autoGainOn ? makeupGain * autoGain : makeupGain;
  for (int k = 0; k < n; ++k) {
    outL[k] = Left(output[k]) * d;
    outR[k] = Right(output[k]) * d;
    // The reduction envelope follows the larger of the two reductions, 1 - gain: gains of 0.8 and
    // 0.5 feed 0.5.
    grEnvelope.Process(std::max(1.0 - Left(gain[k]), 1.0 - Right(gain[k])));
    // The input meter takes the raw input peak, before any gain is applied.
    inputEnvelope.Process(std::max(std::fabs(l[k]), std::fabs(r[k])));
  }
}

void Quill_PlugModule_Vexa::ProcessBody(double l, double r, double& outL, double& outR) {
  // One value alone: the records' own two chains side by side cost less than the lanes here.
  const Lanes s = SideChain(StereoLanes::Pair(l, r));
  // Each detector gets its own audio sample and its own lane of the linked side chain.
  CompDetector::ProcessPair(detectors[0], detectors[1], l, StereoLanes::Left(s), r, StereoLanes::Right(s));
  const double d = autoGainOn ? makeupGain * autoGain : makeupGain;
  outL = detectors[0].output * d;
  outR = detectors[1].output * d;
  grEnvelope.Process(std::max(1.0 - detectors[0].gain, 1.0 - detectors[1].gain));
  inputEnvelope.Process(std::max(std::fabs(l), std::fabs(r)));
}

void Quill_PlugModule_Vexa::FeedDisplays() {
  const double reduction = grEnvelope.Level();
  if (history) history->ApplyPlugValue(reduction);
  // The input level in dB is clamped to [-20, 0] and scaled to [0, 1], so -10 dB shows 0.5.
  if (inputMeter) inputMeter->ApplyPlugValue((std::clamp(GainToDb(inputEnvelope.Level()), -20.0, 0.0) + 20.0) * 0.05);
  // exp of the reduction level, clamped to [1, 2.69], is mapped linearly onto [0, 1], since 1.69 ×
  // 0.5917 ≈ 1. A level of 0 therefore shows 0.
  if (grMeter) grMeter->ApplyPlugValue(1.0 + (std::clamp(std::exp(reduction), 1.0, 2.69) - 2.69) * 0.591715976331361);
}

void Quill_PlugModule_Vexa::ClearDisplays() {
  if (history) history->ApplyPlugValue(0.0);
  if (inputMeter) inputMeter->ApplyPlugValue(0.0);
  if (grMeter) grMeter->ApplyPlugValue(0.0);
}

void Quill_PlugModule_Vexa::SetDbScale(double dB) {
  Quill_PlugModule::SetDbScale(dB);
  // The threshold line and the history follow the new dB scale.
  SetReferences(dB, {thresholdLine, history});
}

void Quill_PlugModule_Vexa::SetHistory(double seconds, int paramIndex) {
  Quill_PlugModule::SetHistory(seconds, paramIndex);
  if (history) history->historyParamIdx = paramIndex;
}

void Quill_PlugModule_Vexa::SetMeterView(bool flag) {
  Quill_PlugModule::SetMeterView(flag);
  // Meter view hides or shows the history and the threshold line together.
  SetDisplaysHidden(DisplaysHidden(flag), {history, thresholdLine});
}

void Quill_PlugModule_Vexa::LayoutPanel() {
  // The order must match the kRows slot numbers: slot 12 is thresholdLine.
  IControl* const slots[] = {background,  panelControls[0], panelControls[1], panelControls[2], panelControls[3],
                             panelControls[4], panelControls[5], panelControls[6], panelControls[7], panelControls[8],
                             inputMeter,   grMeter,      thresholdLine};
  LayoutPanelRows(*this, slots, kRows);
  // The history has no row in kRows and is placed separately.
  PlaceHistory(*this, history);
}
