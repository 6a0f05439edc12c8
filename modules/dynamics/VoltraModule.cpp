/*
 * Runs the FET-style compressor module on the ColourCompressor frame. Init declares the parameters
 * and builds the panel, and HandleOwnParam turns each parameter change into gains, the ratio or
 * the detector settings made by UpdateDetector. Audio takes three passes over each run. PrepareRun
 * sends the whole run through the analog engine and fills engineRun_, and Prepare then reads it
 * sample by sample, so PrepareRun must come first. Prepare filters, links and peak-estimates the
 * side chain, and in program-dependent mode it stores levels that Weigh later turns into the
 * curves' saturated weights. FinishRun decodes mid/side and blends in the shelves.
 */
#include "modules/dynamics/VoltraModule.h"

#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_Switch.h"
#include "controls/rHx2.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ISwitchFramesControl.h"
#include "framework/plug/IPlugBase.h"
#include "modules/core/ModulePanels.h"

using namespace colourcomp;

namespace {

using V = Quill_PlugModule_Voltra;

// In the order the host lists them.
constexpr ModuleParamRow kParams[] = {
    {V::kInGain, {.name = "In Gain", .defaultValue = -12.0, .min = -18.0, .max = 36.0, .step = 0.1, .label = "dB"}},
    {V::kOutGain, {.name = "Out Gain", .defaultValue = 6.0, .min = -18.0, .max = 36.0, .step = 0.1, .label = "dB"}},
    {V::kRatio, {.name = "Ratio", .type = kTypeInt, .max = 3.0}},
    {V::kAttack, {.name = "Attack", .defaultValue = -3.0, .min = -20.0, .max = -1.0, .step = 0.1, .label = "x"}},
    {V::kRelease, {.name = "Release", .defaultValue = -3.0, .min = -20.0, .max = -1.0, .step = 0.1, .label = "x"}},
    {V::kChannelMode, {.name = "Channel Mode", .type = kTypeInt, .defaultValue = 1.0, .max = 3.0}},
    {V::kVuMode, {.name = "VU Mode", .type = kTypeInt, .defaultValue = 1.0, .max = 2.0}},
    {V::kEngageAnalog, {.name = "Engage Analog", .type = kTypeBool, .defaultValue = 1.0}},
    {V::kProgramDependent, {.name = "Program-Dependent Ratio", .type = kTypeBool, .defaultValue = 1.0}},
};

// Each row holds the knob's offset, its image id and path, and its rectangle; the same rectangles
// feed kLayout, so Init and LayoutPanel place each knob at the same bounds.
constexpr dynamics::KnobPlace kKnobs[] = {
    {V::kInGain, {761, "resources/img/CompGates/Voltra/Voltra_01-input.png"}, {112, 8, 201, 93}},
    {V::kOutGain, {762, "resources/img/CompGates/Voltra/Voltra_02-output.png"}, {399, 8, 492, 93}},
    {V::kAttack, {763, "resources/img/CompGates/Voltra/Voltra_03-attack.png"}, {152, 111, 212, 168}},
    {V::kRelease, {765, "resources/img/CompGates/Voltra/Voltra_05-release.png"}, {381, 111, 444, 168}},
};
// The ratio buttons and the needle are placed by their top-left corner only, the two switches by
// full rectangles; Init and kLayout share these constants.
constexpr PixelPoint kRatioAt{227, 9};
constexpr PixelRect kModeRect{270, 126, 331, 184};
constexpr PixelRect kVuRect{302, 88, 334, 109};
constexpr PixelPoint kNeedleAt{247, 10};

// By slot: background, four knobs, ratio buttons, mode switch, VU switch, needle.
constexpr PanelRow kLayout[] = {
    {PanelPlace::Background, 0},
    {PanelPlace::Bounds, 1, kKnobs[0].rect},
    {PanelPlace::Bounds, 2, kKnobs[1].rect},
    {PanelPlace::Bounds, 3, kKnobs[2].rect},
    {PanelPlace::Bounds, 4, kKnobs[3].rect},
    {PanelPlace::Move, 5, {kRatioAt.x, kRatioAt.y}},
    {PanelPlace::Bounds, 6, kModeRect},
    {PanelPlace::Bounds, 7, kVuRect},
    {PanelPlace::Move, 8, {kNeedleAt.x, kNeedleAt.y}},
};

// Only the rectangle's top-left corner is used here, offset by the panel origin; its full extent
// matters to the Bounds rows in kLayout.
IControl* AddSwitch(Quill_PlugModule& m, int offset, int id, const char* path, int frames, PixelRect rect,
                    bool horizontalDrag) {
  BitmapStrip* strip = m.graphics->LoadImageStrip(id, path, frames, false);
  auto* sw = new Quill_Switch(m.plug, m.panelX + rect.left, m.panelY + rect.top, m.firstParam + offset, strip, false,
                              horizontalDrag);
  m.AddControl(sw);
  return sw;
}

// The ratio a "Ratio" value selects.
double RatioOf(double v) {
  // The value is truncated, so 2.9 selects 12; 3 and any other value outside 0 .. 2 select 20.
  switch (static_cast<int>(v)) {
    case 0: return 4.0;
    case 1: return 8.0;
    case 2: return 12.0;
    default: return 20.0;
  }
}

} // namespace

void Quill_PlugModule_Voltra::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareParams(kParams);
  // Both time knobs hold negative values (-20 .. -1, default -3); UpdateDetector multiplies them
  // by negative factors to get positive milliseconds.
  for (int offset : {kAttack, kRelease})
    if (PlugParam* p = Param(offset)) {
      p->SetNegateDisplay(true);
      p->SetCurveFromMidpoint(-7.0, 0.5);
    }
  // Without graphics no controls are built, but the parameters and the detectors below are still
  // set up.
  if (graphics) {
    slots_[kBackground] = dynamics::AddBackground(*this, {760, "resources/img/CompGates/Voltra/Voltra_00-BG.png"});
    // The kKnobs rows run in, out, attack, release, which is the order of the slots from kInKnob
    // to kReleaseKnob.
    for (int i = 0; i < 4; ++i) slots_[kInKnob + i] = dynamics::AddKnob(*this, kKnobs[i].offset, kKnobs[i].image, kKnobs[i].rect);
    BitmapStrip* buttons =
        graphics->LoadImageStrip(767, "resources/img/CompGates/Voltra/Voltra_07-buttons.png", 4, false);
    // The strip's four frames match the four ratio values that RatioOf maps.
    slots_[kRatioButtons] = new ISwitchFramesControl(plug, panelX + kRatioAt.x, panelY + kRatioAt.y,
                                                     firstParam + kRatio, buttons, false, true);
    AddControl(slots_[kRatioButtons]);
    slots_[kModeSwitch] = AddSwitch(*this, kChannelMode, 764, "resources/img/CompGates/Voltra/Voltra_04-mode.png", 4,
                                    kModeRect, false);
    slots_[kVuSwitch] =
        AddSwitch(*this, kVuMode, 766, "resources/img/CompGates/Voltra/Voltra_06-switch.png", 3, kVuRect, true);
    // The history and the two option boxes take no slot; LayoutPanel places the history through
    // PlaceHistory.
    history = AddReductionHistory(*this);
    slots_[kNeedle] = needle =
        AddNeedle(*this, 768, "resources/img/CompGates/Voltra/Voltra_08-VU.png", kNeedleAt.x, kNeedleAt.y);
    AddOptionCheckBox(*this, kEngageAnalog, {400, 40, 420, 60}, "Analog Modeling");
    AddOptionCheckBox(*this, kProgramDependent, {400, 80, 420, 100}, "Program-Dependent Ratio");
  }
  InitCommonBlock();
  // The same values SetInGain(-12) gives, except that the engine drive is left to UpdateForRate.
  inGainV = DbToGain(-12.0);
  outGainV = DbToGain(6.0);
  // At -12 dB the gain is about 0.251, so the clip height is 1.1; at +12 dB (about 3.98) it is
  // about 4.38.
  clipHeight = 1.1 * std::max(inGainV, 1.0);
  inverseClipHeight = 1.0 / clipHeight;
  // Feedback detection, a -30 dB floor, saturated side chain and output.
  for (CompDetector& d : detectors)
    SetUpDetector(d, {.topology = DetectorTopology::Feedback, .ratio = 4.0, .rangeDb = -30.0, .scDrive = 0.375,
                      .scDriveSlope = 1.5, .outDrive = 0.02, .outDriveSlope = 10.0, .shape = CurveKind::Logistic});
  EndInit();
}

void Quill_PlugModule_Voltra::SetInGain(double dB) {
  inGainV = DbToGain(dB);
  clipHeight = 1.1 * std::max(inGainV, 1.0);
  inverseClipHeight = 1.0 / clipHeight;
  // Drive is 0.25 x the linear in gain, held to 1 .. 4.5: it stays at 1 up to about +12 dB, and at
  // +36 dB (about 63.1) it reaches the 4.5 ceiling.
  engine.SetDrive(std::clamp(0.25 * inGainV, 1.0, 4.5), true);
}

bool Quill_PlugModule_Voltra::HandleOwnParam(int offset) {
  const double v = Value(offset);
  switch (offset) {
    case kInGain: SetInGain(v); return true;
    case kOutGain: outGainV = DbToGain(v); return true;
    case kRatio:
      // The ratio must be stored before UpdateDetector, which derives the threshold, the knee and
      // the effective ratio from it.
      ratio = RatioOf(v);
      UpdateDetector();
      return true;
    case kAttack:
    case kRelease: UpdateDetector(); return true;
    case kChannelMode: channelMode = static_cast<int32_t>(v); return true;
    case kVuMode:
      vuMode = static_cast<int32_t>(v);
      RetimeNeedle();
      return true;
    case kEngageAnalog: analogEngaged = v != 0.0; return true;
    case kProgramDependent:
      programDependent = v != 0.0;
      // Both envelopes restart from a cleared level, so the saturated weight starts at its full
      // 0.75 after the mode changes.
      programFirst.Reset();
      programSecond.Reset();
      UpdateDetector();
      return true;
    default: return false;
  }
}

void Quill_PlugModule_Voltra::UpdateDetector() {
  // c shifts the threshold up and the knee down as the ratio grows: ratio 4 gives -18 dB and a 10
  // dB knee, 8 gives -16 and 8, 12 gives -14 and 6, 20 gives -10 and 2.
  const double rate = sampleRate, c = (ratio - 4.0) * 0.5;
  thresholdDb = c - 18.0;
  thresholdGain = DbToGain(thresholdDb);
  sideChainGain = 1.0;
  // Softening is 0 up to ratio 10 and rises linearly above it: ratio 12 gives 0.03, ratio 20 gives
  // 0.15.
  const double soften = (std::clamp(ratio, 10.0, 20.0) - 10.0) * 0.015;
  double effective = ratio;
  if (ratio > 10.0) {
    if (programDependent) sideChainGain = (ratio - 10.0) * 0.25 + 1.0;
    // Above 10 the ratio is stretched: 12 becomes 48 and 20 becomes 200. In program-dependent mode
    // the side chain is also raised, to 1.5 at ratio 12 and 3.5 at 20.
    effective = (ratio - 10.0) * 19.0 + 10.0;
  }
  // The knobs are negated into milliseconds: the default -3 gives a 0.3 ms attack and a release of
  // about 345 ms.
  const double a = -0.1 * Value(kAttack), t = -114.99999999999999 * Value(kRelease);
  for (CompDetector& d : detectors) {
    d.softenAmount = soften;
    d.ratio = effective;
    d.softenFloor = 1.0;
    d.attackMs = a;
    // Each coefficient is exp(-2000 / (rate x ms)); at 48 kHz the 0.3 ms attack gives exp(-0.139),
    // about 0.87. The slow pair uses 10x and 4x the release.
    d.attackCoef = FastExp(-2000.0 / (rate * a));
    d.releaseMs = t;
    d.releaseCoef = FastExp(-2000.0 / (rate * t));
    d.slowRiseCoef = FastExp(-2000.0 / (10.0 * t * rate));
    d.slowFallCoef = FastExp(-2000.0 / (4.0 * t * rate));
  }
  // The program envelopes are given 10x the attack and twice the release of the detectors.
  if (programDependent) {
    const VU_Envelope::Times times{.attackMs = 10.0 * a, .releaseMs = 2.0 * t, .holdMs = 1.0, .rate = rate};
    programFirst.SetTimes(plug, times);
    programSecond.SetTimes(plug, times);
  } else {
    for (CompDetector& d : detectors) d.saturationMix = 0.0;
  }
  for (CompDetector& d : detectors) {
    d.thresholdDb = thresholdDb;
    d.thresholdGain = thresholdGain;
    // The knee gain carries a tiny offset on top of the knee in dB before conversion.
    d.kneeDb = 10.0 - c;
    d.kneeGain = DbToGain(10.0 - c + 2.22045e-15);
  }
  TakeDetectorSettings();
}

void Quill_PlugModule_Voltra::SetupFixedFilters() {
  const double rate = sampleRate;
  const FilterDesign hp{.order = 2, .type = FilterType::StateVariableHighPass, .freq = BelowNyquist(4.3, rate, 1),
                        .rate = rate, .q = 0.12};
  const FilterDesign lp{.order = 2, .type = FilterType::StateVariableLowPass, .freq = BelowNyquist(21000.0, rate, 2),
                        .rate = rate, .q = 0.3, .factor = 2};
  const FilterDesign high{.order = 2, .type = FilterType::StateVariableHighShelf,
                          .freq = BelowNyquist(6500.0, rate, 1), .rate = rate, .q = 0.4, .gainDb = 3.0};
  const FilterDesign low{.order = 2, .type = FilterType::StateVariableLowShelf, .freq = BelowNyquist(75.0, rate, 1),
                         .rate = rate, .q = 0.68, .gainDb = 5.0};
  highPass.Set(hp);
  lowPass.Set(lp);
  // Both lanes take the same design, so the left and right side chains are filtered alike.
  highPassLanes_.Take(highPass, highPass);
  lowPassLanes_.Take(lowPass, lowPass);
  highShelf.Set(high);
  highShelf.SetNoise(-65.0, 1.75);
  highShelf.SetSaturation(0.025);
  lowShelf.Set(low);
  lowShelf.SetNoise(-125.0, 0.5);
  lowShelf.SetSaturation(0.025);
  truePeak.SetFixed4x(rate);
}

void Quill_PlugModule_Voltra::Reset() {
  ResetDetectorsAndMeters();
  programFirst.Reset();
  programSecond.Reset();
}

void Quill_PlugModule_Voltra::UpdateForRate() {
  // UpdateDetector runs first so the new sample rate reaches the detector coefficients before the
  // filters are rebuilt.
  UpdateDetector();
  SetupFixedFilters();
  engine.SetDrive(std::clamp(0.25 * inGainV, 1.0, 4.5), true);  // kept by the model's reload
}

void Quill_PlugModule_Voltra::LayoutPanel() {
  LayoutPanelRows(*this, slots_, kLayout);
  dynamics::PlaceHistory(*this, history);
}

void Quill_PlugModule_Voltra::PrepareRun(const Lanes* dry, int n) {
  static_assert(kRunLength <= AnalogPreampEngine::kMaxSpan);
  // With the analog stage off, Prepare applies the gain and mid/side coding itself, and engineRun_
  // is neither written nor read.
  if (!analogEngaged) return;
  for (int k = 0; k < n; ++k) {
    double a = inGainV * StereoLanes::Left(dry[k]), b = inGainV * StereoLanes::Right(dry[k]);
    if (MidSide()) EncodeMidSide(a, b);
    engineRun_[k] = StereoLanes::Pair(a, b);
  }
  // The engine sees the whole run at once; the static_assert above guarantees that a full run fits
  // its span.
  engine.ProcessSpan(engineRun_, n);
}

void Quill_PlugModule_Voltra::Prepare(int k, double l, double r, Lanes& sample, Lanes& sideChain,
                                      VU_EnvelopePair& program) {
  double a, b;
  if (analogEngaged) {
    a = StereoLanes::Left(engineRun_[k]);
    b = StereoLanes::Right(engineRun_[k]);
  } else {
    a = inGainV * l;
    b = inGainV * r;
    if (MidSide()) EncodeMidSide(a, b);
  }
  // The high-pass output feeds the low-pass. The low-pass is stepped twice on the same input, its
  // memory advancing each time, and only the second result is kept.
  const Lanes highPassed = highPassLanes_.StateVariable<1>(highPassMemory_, StereoLanes::Pair(a, b));
  lowPassLanes_.StateVariable<1>(lowPassMemory_, highPassed);
  const Lanes filtered = lowPassLanes_.StateVariable<1>(lowPassMemory_, highPassed);
  double e = StereoLanes::Left(filtered), f = StereoLanes::Right(filtered);
  // When linked, both detection channels carry the mean, so the two detectors reduce alike.
  if (Linked()) e = f = (e + f) * 0.5;
  // Below 50 kHz each detection value is replaced by VoltraTruePeak's estimate, which keeps the
  // sign of the sample and takes the largest magnitude of it and the four interpolated points.
  if (sampleRate < kTruePeakLimit) {
    const Lanes peaks = truePeak.Process(StereoLanes::Pair(e, f));
    e = StereoLanes::Left(peaks);
    f = StereoLanes::Right(peaks);
  }
  // This pair is kept before the side-chain gain is applied.
  detection[0] = e;
  detection[1] = f;
  if (programDependent) {
    // The clipper acts only in program-dependent mode and only on the main path, after the
    // detection values have been taken.
    a = SoftClip(a);
    b = SoftClip(b);
    // Sustained signal above the threshold lowers the curve's saturated weight towards 0.
    const Lanes detected = StereoLanes::Abs(StereoLanes::Pair(e, f));
    // The compare mask ANDed with the bits of 1.0 gives exactly 1.0 where the detection reaches
    // the threshold and 0.0 elsewhere, so the envelopes track how much of the time the signal
    // stays above the threshold.
    program.Process(_mm_and_pd(_mm_cmpge_pd(detected, StereoLanes::Both(thresholdGain)), StereoLanes::Both(1.0)));
    programLevels_[k] = program.LevelLanes();
  }
  sample = StereoLanes::Pair(a, b);
  sideChain = StereoLanes::Pair(e * sideChainGain, f * sideChainGain);
}

void Quill_PlugModule_Voltra::Weigh(int k, Lanes& saturation) {
  if (!programDependent) return;
  // A level of 0 gives a weight of 0.75, a level of 0.5 gives 0.375 and a level of 1 gives 0. With
  // the mode off, the weight passed in is left as it is.
  saturation = StereoLanes::Both(0.75) - StereoLanes::Both(0.75) * programLevels_[k];
}

void Quill_PlugModule_Voltra::FinishRun(Lanes* detected, const Lanes* gain, int n) {
  using namespace StereoLanes;
  // Decoding comes first, so the shelves and the blend below act on left and right rather than on
  // mid and side.
  if (MidSide())
    for (int k = 0; k < n; ++k) {
      double x = Left(detected[k]), y = Right(detected[k]);
      DecodeMidSide(x, y);
      detected[k] = Pair(x, y);
    }
  if (!analogEngaged) return;
  // The shelves filter copies, which keeps the unshelved values for the blend; n must not exceed
  // kRunLength.
  double shelvedL[kRunLength], shelvedR[kRunLength];
  for (int k = 0; k < n; ++k) {
    shelvedL[k] = Left(detected[k]);
    shelvedR[k] = Right(detected[k]);
  }
  AnalogFilterBank* const shelves[] = {&lowShelf, &highShelf};
  AnalogFilterBank::ProcessSeriesRun(shelves, shelvedL, shelvedR, n);
  // The shelves sound only in proportion to the reduction.
  for (int k = 0; k < n; ++k) {
    // The share of the shelved signal is 1 minus the gain, held to 0 .. 1: a gain of 1 (no
    // reduction) keeps the sample dry, and a gain of 0.5 mixes the two halves equally.
    const double t1 = std::clamp(1.0 - Left(gain[k]), 0.0, 1.0);
    const double t2 = std::clamp(1.0 - Right(gain[k]), 0.0, 1.0);
    detected[k] = Pair((1.0 - t1) * Left(detected[k]) + t1 * shelvedL[k], (1.0 - t2) * Right(detected[k]) + t2 * shelvedR[k]);
  }
}
