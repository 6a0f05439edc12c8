/*
 * Runs a stereo gate. A 1 ms follower of the louder channel's peak opens the gate when it reaches
 * the threshold, and after a hold the gain falls to the range gain. Any parameter change
 * recomputes every coefficient through UpdateDetector, which also refills the hold counter. The
 * reduction 1 - gain feeds the meter envelope shown on the bar.
 */
#include "modules/dynamics/LucidGate.h"

#include <algorithm>
#include <cmath>

#include "controls/HLineControl.h"
#include "controls/IMeter.h"
#include "controls/Quill_IKnobNoText.h"
#include "modules/dynamics/DynamicsPanel.h"

using namespace dynamics;

namespace {

using G = Quill_PlugModule_LucidGate;

constexpr ModuleParamRow kParams[] = {
    {G::kThreshold, {.name = "Threshold", .defaultValue = -60.0, .min = -80.0, .max = 0.0, .step = 1.0, .label = "dB"}},
    {G::kAttack, {.name = "Attack", .defaultValue = 2.5, .min = 0.1, .max = 100.0, .step = 0.1, .label = "ms"}},
    {G::kRelease, {.name = "Release", .defaultValue = 80.0, .min = 1.0, .max = 1000.0, .step = 1.0, .label = "ms"}},
    {G::kRange, {.name = "Range", .defaultValue = -24.0, .min = -60.0, .max = 0.0, .step = 1.0, .label = "dB"}},
};
// The value each control shows at the middle of its travel.
constexpr double kMidValues[] = {-24.0, 25.0, 250.0, -24.0};

#define GATE_IMG(name) "resources/img/CompGates/LucidGate/LucidGate_" name ".png"
constexpr BarPanel kPanel{
    {480, GATE_IMG("00-BG-rev1")},
    {{G::kThreshold, {481, GATE_IMG("01-Threshold")}, {166, 44, 241, 119}},
     {G::kAttack, {483, GATE_IMG("03-Attack")}, {320, 54, 373, 107}},
     {G::kRelease, {484, GATE_IMG("04-Release")}, {411, 54, 466, 107}},
     {G::kRange, {482, GATE_IMG("02-Range")}, {253, 121, 296, 164}}},
    {334, 137, 449, 145},
    kDisplayFloorDb,
    G::kThreshold,
    kRedLine,
};
#undef GATE_IMG

} // namespace

void Quill_PlugModule_LucidGate::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareParams(kParams);
  // Offsets 10 .. 13 follow the order of kMidValues, so at mid-travel the threshold shows -24 dB,
  // attack 25 ms, release 250 ms and range -24 dB.
  for (int i = 0; i < 4; ++i)
    if (PlugParam* p = Param(kThreshold + i)) p->SetCurveFromMidpoint(kMidValues[i], 0.5);
  if (graphics) AddBarPanel(*this, kPanel, panel);
  InitCommonBlock();
  EndInit();
}

bool Quill_PlugModule_LucidGate::HandleOwnParam(int offset) {
  const PlugParam* p = Param(offset);
  if (offset < kThreshold || offset > kRange || !p) return false;
  const double v = p->Value();
  switch (offset) {
    case kThreshold: thresholdGain = DbToGain(v); break;
    case kAttack: attackMs = v; break;
    case kRelease: releaseMs = v; break;
    default: rangeGain = DbToGain(v); break;
  }
  // Every change, whatever the parameter, recomputes all coefficients and refills the hold.
  UpdateDetector();
  return true;
}

void Quill_PlugModule_LucidGate::UpdateDetector() {
  attackCoef = TimeCoef(attackMs, sampleRate);
  releaseCoef = TimeCoef(releaseMs, sampleRate);
  // The follower is a 1 ms one-pole: e^(-2000/rate), about 0.9592 at 48 kHz.
  followerCoef = std::exp(-2000.0 / sampleRate);
  const PlugParam* release = Param(kRelease);
  const double n = release ? release->NormalizedValue() : 0.0;
  // Example: the release knob at the start of its travel gives 0.005 s, which is 240 samples at 48
  // kHz; at the end it gives 0.5 s, or 24000 samples.
  holdLength = holdCounter = static_cast<int32_t>((n * 0.495 + 0.005) * sampleRate);
  RetimeReductionEnvelope(grEnvelope, plug, sampleRate);
}

void Quill_PlugModule_LucidGate::Reset() {
  gateGain = rangeGain;
  followerLevel = rangeGain;
  holdCounter = 0;
}

void Quill_PlugModule_LucidGate::SetSampleRate(double rate) {
  sampleRate = rate;
  SetProcessingEnabled(false);
  UpdateDetector();
  SetProcessingEnabled(true);
}

void Quill_PlugModule_LucidGate::ProcessBody(double l, double r, double& outL, double& outR) {
  const double peak = std::max(std::fabs(l), std::fabs(r));
  followerLevel = peak * (1.0 - followerCoef) + followerCoef * followerLevel;
  // While the follower stays at or above the threshold, the hold grows by 4 per sample up to
  // holdLength and the gain rises toward 1 by the attack coefficient.
  if (followerLevel >= thresholdGain) {
    holdCounter = std::min(holdCounter + 4, holdLength);
    gateGain = attackCoef * gateGain + (1.0 - attackCoef);
  } else if (--holdCounter <= 0) {
    holdCounter = 0;
    gateGain = (1.0 - releaseCoef) * rangeGain + releaseCoef * gateGain;
  }
  outL = l * gateGain;
  outR = r * gateGain;
  grEnvelope.Process(1.0 - gateGain);
}

void Quill_PlugModule_LucidGate::FeedDisplays() {
  if (panel.bar) panel.bar->ApplyPlugValue(*grEnvelope.ClampedLevel());
}

void Quill_PlugModule_LucidGate::SetDbScale(double dB) {
  Quill_PlugModule::SetDbScale(dB);
  SetReferences(dB, {panel.line});
}

void Quill_PlugModule_LucidGate::SetMeterView(bool flag) {
  Quill_PlugModule::SetMeterView(flag);
  SetDisplaysHidden(DisplaysHidden(flag), {panel.line});
}

void Quill_PlugModule_LucidGate::LayoutPanel() {
  LayoutBarPanel(*this, kPanel, panel);
}
