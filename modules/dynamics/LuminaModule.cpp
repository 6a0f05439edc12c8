/*
 * Sets up a compressor module with an opto-age control: the parameter table, shadowed knobs and
 * switches, needle, reduction history and option controls on the panel, and fixed feed-forward
 * detectors. HandleOwnParam sends each parameter to its own update. Reduction, ratio and age
 * rebuild every detector and both reduction envelopes from one set of formulas, pre-emphasis
 * redesigns a high shelf, and the rest set plain fields. UpdateForRate redoes both rate-dependent
 * designs.
 */
#include "modules/dynamics/LuminaModule.h"

#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_Switch.h"
#include "controls/rHx2.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"
#include "modules/core/ModulePanels.h"

#include <cmath>

using namespace colourcomp;

namespace {

using L = Quill_PlugModule_Lumina;

// In the order the host lists them.
constexpr ModuleParamRow kParams[] = {
    {L::kReduction, {.name = "Reduction", .max = 100.0}},
    {L::kRatio, {.name = "Ratio", .max = 100.0}},
    {L::kPreEmphasis, {.name = "PreEmphasis", .max = 100.0}},
    {L::kGain, {.name = "Gain", .max = 100.0}},
    {L::kChannelMode, {.name = "Channel Mode", .type = kTypeInt, .defaultValue = 1.0, .max = 3.0}},
    {L::kVuMode, {.name = "VU Mode", .type = kTypeInt, .defaultValue = 1.0, .max = 2.0}},
    {L::kAge, {.name = "Opto Module Age", .max = 100.0}},
    {L::kEngageAnalog, {.name = "Engage Analog", .type = kTypeBool, .defaultValue = 1.0}},
};

// A shadowed knob or switch: parameter, strip, rectangle, shadow strip and rectangle.
constexpr dynamics::ShadowPlace kKnobs[] = {
    {L::kGain, {702, "resources/img/CompGates/Lumina/Lumina_01-Gain.png"}, {126, 23, 199, 93},
     {703, "resources/img/CompGates/Lumina/Lumina_08-Gain_shadow.png"}, {117, 27, 221, 119}},
    {L::kReduction, {704, "resources/img/CompGates/Lumina/Lumina_02-Reduction.png"}, {400, 21, 478, 91},
     {705, "resources/img/CompGates/Lumina/Lumina_09-Reduction_shadow.png"}, {400, 25, 504, 122}},
    {L::kRatio, {706, "resources/img/CompGates/Lumina/Lumina_03-Ratio.png"}, {151, 108, 213, 167},
     {707, "resources/img/CompGates/Lumina/Lumina_10-Ratio_shadow.png"}, {147, 112, 230, 187}},
    {L::kPreEmphasis, {710, "resources/img/CompGates/Lumina/Lumina_05-Emphasize.png"}, {379, 110, 444, 169},
     {711, "resources/img/CompGates/Lumina/Lumina_12-Emphasize_shadow.png"}, {386, 114, 476, 189}},
};
constexpr dynamics::ShadowPlace kChannelSwitch{
    L::kChannelMode, {708, "resources/img/CompGates/Lumina/Lumina_04-Channel.png"}, {268, 125, 331, 184},
    {709, "resources/img/CompGates/Lumina/Lumina_11-Channel_shadow.png"}, {273, 133, 355, 189}};
constexpr dynamics::ShadowPlace kVuSwitch{
    L::kVuMode, {712, "resources/img/CompGates/Lumina/Lumina_07-Switch.png"}, {287, 93, 316, 112},
    {713, "resources/img/CompGates/Lumina/Lumina_13-switch_shadow.png"}, {285, 95, 328, 125}};
constexpr PixelPoint kNeedleAt{230, 12};

// By slot: background, Gain, Reduction, Ratio, PreEmphasis, Channel Mode, VU Mode, needle.
constexpr PanelRow kLayout[] = {
    {PanelPlace::Background, 0},
    {PanelPlace::Bounds, 1, kKnobs[0].rect},
    {PanelPlace::Bounds, 2, kKnobs[1].rect},
    {PanelPlace::Bounds, 3, kKnobs[2].rect},
    {PanelPlace::Bounds, 4, kKnobs[3].rect},
    {PanelPlace::Bounds, 5, kChannelSwitch.rect},
    {PanelPlace::Bounds, 6, kVuSwitch.rect},
    {PanelPlace::Move, 7, {kNeedleAt.x, kNeedleAt.y}},
};

// Adds the shadowed switch from its table entry and sets whether it responds to horizontal drags.
IControl* AddShadowSwitch(Quill_PlugModule& m, const dynamics::ShadowPlace& s, int frames, bool horizontalDrag) {
  Quill_SwitchShadow* c = dynamics::AddShadowSwitch(m, s.offset, s.image, frames, s.rect, s.shadow, s.shadowRect);
  c->horizontalDrag = horizontalDrag;
  return c;
}

} // namespace

void Quill_PlugModule_Lumina::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareParams(kParams);
  if (graphics) {
    slots_[kBackground] = dynamics::AddBackground(*this, {700, "resources/img/CompGates/Lumina/Lumina_00-BG.png"});
    for (int i = 0; i < 4; ++i) {
      const dynamics::ShadowPlace& k = kKnobs[i];
      slots_[kGainKnob + i] = dynamics::AddShadowKnob(*this, k.offset, k.image, k.rect, k.shadow, k.shadowRect);
    }
    // Channel Mode uses a 4-frame strip for its values 0 .. 3, and VU Mode uses a 3-frame strip
    // for 0 .. 2 that is dragged horizontally.
    slots_[kChannelSwitch] = AddShadowSwitch(*this, ::kChannelSwitch, 4, false);
    slots_[kVuSwitch] = AddShadowSwitch(*this, ::kVuSwitch, 3, true);
    // The history and the needle are also kept in their own fields. The history has no slot and is
    // placed by PlaceHistory in LayoutPanel.
    history = AddReductionHistory(*this);
    slots_[kNeedle] = needle =
        AddNeedle(*this, 701, "resources/img/CompGates/Lumina/Lumina_06-VU.png", kNeedleAt.x, kNeedleAt.y);
    AddOptionFader(*this, kAge, {350, 30, 475, 50}, "Opto Mod Age");
    AddOptionCheckBox(*this, kEngageAnalog, {400, 90, 420, 110}, "Analog Modeling");
  }
  InitCommonBlock();
  // Feed-forward, a -39 dB floor, a slightly saturated side chain.
  for (CompDetector& d : detectors)
    SetUpDetector(d, {.topology = DetectorTopology::FeedForward, .ratio = 7.0, .rangeDb = -39.0, .scDrive = 0.008,
                      .scDriveSlope = 3.0, .outDrive = 0.0, .outDriveSlope = 1.0, .shape = CurveKind::RationalC});
  EndInit();
}

bool Quill_PlugModule_Lumina::HandleOwnParam(int offset) {
  const double v = Value(offset);
  switch (offset) {
    case kReduction:
    case kRatio:
    // Reduction, ratio and age all feed one set of formulas, so a change to any of them rebuilds
    // the whole detector.
    case kAge: UpdateDetector(); return true;
    case kPreEmphasis: UpdatePreEmphasis(); return true;
    case kGain:
      // Example: Gain 100 gives an output factor of 0.0019 x 10000 + 1 = 20 and an engine drive of
      // 5; Gain 0 gives 1 for both.
      outputFactor = 0.0019 * v * v + 1.0;
      engine.SetDrive(0.04 * v + 1.0, true);
      return true;
    case kChannelMode: channelMode = static_cast<int32_t>(v); return true;
    case kVuMode:
      vuMode = static_cast<int32_t>(v);
      RetimeNeedle();
      return true;
    case kEngageAnalog: analogEngaged = v != 0.0; return true;
    default: return false;
  }
}

void Quill_PlugModule_Lumina::UpdateDetector() {
  const double a = Value(kAge), k = Value(kRatio), r = Value(kReduction), rate = sampleRate;
  ratioSetting = k;
  // Example: Reduction 50 gives a threshold of -1 - 21.5 = -22.5 dB; the full range 0 .. 100 spans
  // -1 .. -44 dB.
  thresholdDb = -1.0 - 0.43 * r;
  // Ratio 50 gives 0.43 x 50 + 7 = 28.5. Above 90 the ratio jumps tenfold, so 100 gives 500.
  const double ratio = (0.43 * k + 7.0) * (k > 90.0 ? 10.0 : 1.0);
  // The knee scales with the threshold: ratio 50 and a threshold of -22.5 dB give (0.3 - 0.95) x
  // -22.5 ≈ 14.6 dB.
  const double knee = (0.006 * k - 0.95) * thresholdDb;
  for (CompDetector& d : detectors) {
    // Age 0 gives an attack of 7 ms and a release of 75 ms; age 100 gives 25 ms and 200 ms. Over
    // the same range the slow rise goes from 1800 to 900 ms and the slow fall from 5000 to 6000
    // ms.
    d.attackMs = 0.18 * a + 7.0;
    d.attackCoef = dynamics::TimeCoef(d.attackMs, rate);
    d.releaseMs = 1.25 * a + 75.0;
    d.releaseCoef = dynamics::TimeCoef(d.releaseMs, rate);
    d.slowRiseCoef = dynamics::TimeCoef(1800.0 - 9.0 * a, rate);
    d.slowFallCoef = dynamics::TimeCoef(10.0 * a + 5000.0, rate);
    d.ratio = ratio;
    d.thresholdDb = thresholdDb;
    d.thresholdGain = DbToGain(thresholdDb);
    d.kneeDb = knee;
    d.kneeGain = DbToGain(knee + 2.22045e-15);
  }
  // The curve's recovery: slow at low ratios, fast at high ones, slower as the cell ages.
  const double q0 = std::pow(10.0, 0.05 * a - 5.0), o = 0.25 * a + 5.0;
  // Age 0 gives q0 = 1e-5 ms and o = 5 ms, and age 100 gives 1 ms and 30 ms. The attack is o at
  // ratio 0 and q0 at ratio 100, and the release runs 1 .. 50 ms with the ratio.
  const VU_Envelope::Times times{.attackMs = q0 + (o - q0) * (100.0 - k) / 100.0, .releaseMs = 1.0 + 0.49 * k,
                                 .holdMs = 1.0, .rate = rate};
  grEnvelopeFirst.SetTimes(plug, times);
  grEnvelopeSecond.SetTimes(plug, times);
  TakeDetectorSettings();
}

void Quill_PlugModule_Lumina::UpdatePreEmphasis() {
  // The shelf gain follows the PreEmphasis value, so 0 .. 100 gives 0 .. 17 dB. The 7 kHz
  // frequency passes through BelowNyquist for the current rate.
  const FilterDesign design{.order = 2, .type = FilterType::StateVariableHighShelf,
                            .freq = BelowNyquist(7000.0, sampleRate, 2), .rate = sampleRate, .q = 0.6,
                            .gainDb = Value(kPreEmphasis) * 0.17, .factor = 2};
  preEmphasis.Set(design);
  emphasisLanes_.Take(preEmphasis, preEmphasis);
}

// Besides the detectors and meters, all three reduction envelopes start over.
void Quill_PlugModule_Lumina::Reset() {
  ResetDetectorsAndMeters();
  grEnvelopeFirst.Reset();
  grEnvelopeSecond.Reset();
  grEnvelope.Reset();
}

// Both designs depend on sampleRate, so a rate change has to redo both.
void Quill_PlugModule_Lumina::UpdateForRate() {
  UpdateDetector();
  UpdatePreEmphasis();
}

// The history has no slot in kLayout, so it is placed separately over the display area.
void Quill_PlugModule_Lumina::LayoutPanel() {
  LayoutPanelRows(*this, slots_, kLayout);
  dynamics::PlaceHistory(*this, history);
}
