#include "modules/dynamics/LucidGate.h"

#include <algorithm>
#include <cmath>

#include "controls/HLineControl.h"
#include "controls/IMeter.h"
#include "controls/Quill_IKnobNoText.h"
#include "modules/core/ModulePanels.h"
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

constexpr KnobPlace kKnobs[] = {
    {G::kThreshold, {481, "resources/img/CompGates/LucidGate/LucidGate_01-Threshold.png"}, {166, 44, 241, 119}},
    {G::kAttack, {483, "resources/img/CompGates/LucidGate/LucidGate_03-Attack.png"}, {320, 54, 373, 107}},
    {G::kRelease, {484, "resources/img/CompGates/LucidGate/LucidGate_04-Release.png"}, {411, 54, 466, 107}},
    {G::kRange, {482, "resources/img/CompGates/LucidGate/LucidGate_02-Range.png"}, {253, 121, 296, 164}},
};
constexpr PixelRect kBarPlace{334, 137, 449, 145};

// Slots: background, four knobs, bar, line.
constexpr PanelRow kRows[] = {
    {PanelPlace::Background, 0},
    {PanelPlace::Bounds, 1, kKnobs[0].rect},
    {PanelPlace::Bounds, 2, kKnobs[1].rect},
    {PanelPlace::Bounds, 3, kKnobs[2].rect},
    {PanelPlace::Bounds, 4, kKnobs[3].rect},
    {PanelPlace::Bounds, 5, kBarPlace},
    {PanelPlace::Display, 6},
};

} // namespace

void Quill_PlugModule_LucidGate::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareParams(kParams);
  for (int i = 0; i < 4; ++i)
    if (PlugParam* p = Param(kThreshold + i)) p->SetCurveFromMidpoint(kMidValues[i], 0.5);
  if (graphics) {
    background = AddBackground(*this, {480, "resources/img/CompGates/LucidGate/LucidGate_00-BG-rev1.png"});
    for (int i = 0; i < 4; ++i) knobs[i] = AddKnob(*this, kKnobs[i].offset, kKnobs[i].image, kKnobs[i].rect);
    grMeter = AddReductionBar(*this, kBarPlace, kDisplayFloorDb);
    thresholdLine = AddThresholdLine(*this, kThreshold, kRedLine);
  }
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
  UpdateDetector();
  return true;
}

void Quill_PlugModule_LucidGate::UpdateDetector() {
  attackCoef = TimeCoef(attackMs, sampleRate);
  releaseCoef = TimeCoef(releaseMs, sampleRate);
  followerCoef = std::exp(-2000.0 / sampleRate);
  const PlugParam* release = Param(kRelease);
  const double n = release ? release->NormalizedValue() : 0.0;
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
  if (grMeter) grMeter->ApplyPlugValue(*grEnvelope.ClampedLevel());
}

void Quill_PlugModule_LucidGate::SetDbScale(double dB) {
  Quill_PlugModule::SetDbScale(dB);
  SetReferences(dB, {thresholdLine});
}

void Quill_PlugModule_LucidGate::SetMeterView(bool flag) {
  Quill_PlugModule::SetMeterView(flag);
  SetDisplaysHidden(DisplaysHidden(flag), {thresholdLine});
}

void Quill_PlugModule_LucidGate::LayoutPanel() {
  IControl* const slots[] = {background, knobs[0], knobs[1], knobs[2], knobs[3], grMeter, thresholdLine};
  LayoutPanelRows(*this, slots, kRows);
}
