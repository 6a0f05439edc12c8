/*
 * A two-band saturator whose amount and drive glide between a "static" and a "dynamic" setting as
 * a gate opens. The input, optionally high- and low-passed, feeds a fast level envelope, and the
 * gate envelope moves toward 1 on samples where that level reaches the threshold and toward 0 on
 * the others. HandleOwnParam turns parameters into state and redesigns what depends on them;
 * UpdateSidechainFilters chooses which of eight Process instances ProcessSample runs, by pass
 * count and by which filters are on. SetSampleRate re-times everything with processing off. The
 * rangesChanged_ flag, raised by the filter handlers, lets the editor thread keep the two
 * side-chain faders from crossing.
 */
#include "modules/saturation/SurgeGritModule.h"

#include "controls/HLineControl.h"
#include "controls/Quill_BitmapMeter.h"
#include "controls/ModuleOptionGroup.h"
#include "controls/Quill_CheckBox.h"
#include "controls/Quill_Fader_NOBitmap.h"
#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_Switch.h"
#include "controls/rHx2.h"
#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"
#include "modules/core/ModulePanels.h"
#include "modules/saturation/SaturationPanel.h"

#include <algorithm>
#include <cmath>

namespace {

using S = Quill_PlugModule_SurgeGrit;
using saturation::PanelImage;

// In the order Init declares them.
constexpr ModuleParamRow kSurgeGritParams[] = {
    {S::kStatic, {.name = "Static Saturation", .min = 0.0, .max = 200.0, .step = 0.01, .label = "%", .curve = 2.5}},
    {S::kDynamic, {.name = "DynamicSaturation", .min = 0.0, .max = 200.0, .step = 0.01, .label = "%", .curve = 2.5}},
    {S::kType, {.name = "Type", .type = kTypeInt, .min = 0.0, .max = 6.0}},
    {S::kThreshold, {.name = "Threshold", .min = -60.0, .max = 0.0, .step = 0.1, .label = "dB"}},
    {S::kAttack, {.name = "Attack", .defaultValue = 10.0, .min = 0.0, .max = 150.0, .step = 0.1, .label = "ms"}},
    {S::kRelease, {.name = "Release", .defaultValue = 75.0, .min = 1.0, .max = 1000.0, .step = 1.0, .label = "ms"}},
    {S::kHighPass, {.name = "SC High Pass Freq", .defaultValue = 10.0, .min = 10.0, .max = 3500.0, .label = "Hz", .curve = 3.0}},
    {S::kLowPass, {.name = "SC Low Pass Freq", .defaultValue = 21000.0, .min = 100.0, .max = 21000.0, .label = "Hz", .curve = 3.0}},
    {S::kSolo, {.name = "SC Solo", .type = kTypeBool}},
};

constexpr PanelImage kBackground{790, "resources/img/Shape/SurgeGrit/SurgeGrit_00_BG.png", 1};
constexpr PanelImage kLedImage{797, "resources/img/Shape/SurgeGrit/SurgeGrit_07_LED.png", 60};

// The shadowed knobs and the Type switch: offset, image, shadow image, place, shadow place.
struct ShadowPlace {
  int32_t offset;
  PanelImage image;
  PanelImage shadow;
  PixelRect rect;
  PixelRect shadowRect;
};
// knobs_ is filled in this order, and the layout slots kSlotKnob0 + i follow it.
constexpr ShadowPlace kKnobs[] = {
    {S::kStatic, {791, "resources/img/Shape/SurgeGrit/SurgeGrit_01_Static.png", 60},
     {798, "resources/img/Shape/SurgeGrit/SurgeGrit_08_static_shadow.png", 60}, {152, 25, 212, 102}, {120, 30, 295, 169}},
    {S::kDynamic, {793, "resources/img/Shape/SurgeGrit/SurgeGrit_03_dynamic.png", 60},
     {800, "resources/img/Shape/SurgeGrit/SurgeGrit_10_dynamic_shadow.png", 60}, {399, 25, 489, 102}, {402, 30, 505, 154}},
    {S::kAttack, {794, "resources/img/Shape/SurgeGrit/SurgeGrit_04_attack.png", 60},
     {801, "resources/img/Shape/SurgeGrit/SurgeGrit_11_attack_shadow.png", 60}, {142, 134, 192, 182}, {130, 128, 212, 189}},
    {S::kThreshold, {795, "resources/img/Shape/SurgeGrit/SurgeGrit_05_threshold.png", 60},
     {802, "resources/img/Shape/SurgeGrit/SurgeGrit_12_threshold_shadow.png", 60}, {222, 134, 272, 182}, {220, 128, 296, 189}},
    {S::kRelease, {796, "resources/img/Shape/SurgeGrit/SurgeGrit_06_release.png", 60},
     {803, "resources/img/Shape/SurgeGrit/SurgeGrit_13_release_shadow.png", 60}, {301, 134, 354, 182}, {300, 128, 384, 189}},
};
constexpr ShadowPlace kTypePlace{S::kType, {792, "resources/img/Shape/SurgeGrit/SurgeGrit_02_mode.png", 7},
                                 {799, "resources/img/Shape/SurgeGrit/SurgeGrit_09_mode_shadow.png", 7},
                                 {283, 33, 352, 93}, {247, 30, 422, 154}};

constexpr ArgbColour kLineColour{200, 255, 25, 25};
constexpr ArgbColour kHistoryColour{25, 255, 130, 0};
constexpr ArgbColour kOptionBack{255, 75, 25, 0};
constexpr ArgbColour kOptionOrange{255, 255, 130, 0};
constexpr ArgbColour kTickColour{125, 255, 25, 25};
constexpr PixelRect kFirstFader{350, 20, 475, 36};
constexpr int kFaderSpacing = 40;
constexpr double kReferenceDb = -60.0;
// Used as the parameter index given to the history display.
constexpr int kHistoryParam = 3;  // the plug's "History"
constexpr double kGateScale = VU_Envelope::kMeterScale;

// Slot order must match both kSurgeGritPanel and the slots array built in LayoutPanel.
enum Slot : int { kSlotBackground, kSlotKnob0, kSlotType = kSlotKnob0 + 5, kSlotLed, kSlotLine, kSlotHistory, kSlotCount };
constexpr PanelRow kSurgeGritPanel[] = {
    {PanelPlace::Background, kSlotBackground},
    {PanelPlace::Bounds, kSlotKnob0 + 0, kKnobs[0].rect},
    {PanelPlace::Bounds, kSlotKnob0 + 1, kKnobs[1].rect},
    {PanelPlace::Bounds, kSlotKnob0 + 2, kKnobs[2].rect},
    {PanelPlace::Bounds, kSlotKnob0 + 3, kKnobs[3].rect},
    {PanelPlace::Bounds, kSlotKnob0 + 4, kKnobs[4].rect},
    {PanelPlace::Bounds, kSlotType, kTypePlace.rect},
    {PanelPlace::Move, kSlotLed, {432, 112}},
    {PanelPlace::Display, kSlotLine},
    {PanelPlace::Display, kSlotHistory},
};

// Limits v to 0..1; a NaN fails v > 0.0 and gives 0.
double Unit(double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }

// A captioned option fader drawn in the option colours, with Proggy 10 text.
Quill_Fader_NOBitmap* MakeFader(Quill_PlugModule& m, PixelRect rect, int param) {
  auto* fader = new Quill_Fader_NOBitmap(m.plug, rect, 6, 3, m.firstParam + param, kOptionBack, kOptionOrange,
                                         kOptionOrange, true);
  fader->valueTextPlacement = 2;
  fader->text = TextProggy10;
  return fader;
}

} // namespace

// Declares the parameters, builds the panel when there is graphics, then sets rate 44100 and the
// noise table.
void Quill_PlugModule_SurgeGrit::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareParams(kSurgeGritParams);
  // The curve puts 50 ms at half the knob's travel; Release below puts 250 ms there.
  if (PlugParam* p = Param(kAttack)) p->SetCurveFromMidpoint(50.0, 0.5);
  if (PlugParam* p = Param(kRelease)) p->SetCurveFromMidpoint(250.0, 0.5);
  // Type is skipped, so type_ is set to 0 further down and the row is loaded by SetSampleRate; a
  // later Type change reaches ApplyType only when it differs from type_.
  for (int offset = kStatic; offset <= kSolo; ++offset)
    if (offset != kType) HandleOwnParam(offset);
  if (graphics) {
    using saturation::AtPanel;
    background_ = saturation::AddBackground(*this, kBackground);
    for (size_t i = 0; i < std::size(kKnobs); ++i) {
      const ShadowPlace& k = kKnobs[i];
      knobs_[i] = new Quill_IKnobNoTextShadow(plug, AtPanel(*this, k.rect), AtPanel(*this, k.shadowRect),
                                              firstParam + k.offset, *saturation::Strip(*this, k.image),
                                              saturation::Strip(*this, k.shadow), saturation::KnobStyle(*this), 1, Hub());
      AddControl(knobs_[i]);
    }
    // The switch is placed by its top-left corner only, while its shadow gets a full rectangle.
    typeSwitch_ = new Quill_SwitchShadow(plug, {panelX + kTypePlace.rect.left, panelY + kTypePlace.rect.top},
                                         AtPanel(*this, kTypePlace.shadowRect), firstParam + kType,
                                         saturation::Strip(*this, kTypePlace.image),
                                         saturation::Strip(*this, kTypePlace.shadow), false, false);
    AddControl(typeSwitch_);
    // Its place matches the Move row of kSurgeGritPanel, so a re-layout keeps it there.
    led_ = new Quill_BitmapMeter(plug, panelX + 432, panelY + 112, saturation::Strip(*this, kLedImage));
    AddControl(led_);
    // The threshold line is shown in dB against a -60 dB reference.
    line_ = new HLineControl(plug, displayArea, kLineColour, firstParam + kThreshold, 0.0, 1.0, undoHistory, 1.0, 1.0,
                             true, kReferenceDb, Hub());
    line_->dbValues = true;
    line_->forwardMouse = true;
    AddControl(line_);
    // The range 0..sqrt(2) matches the fed value: the square root of an amount of 0..2, since 200%
    // gives 2.
    history_ = new rHx2(plug, displayArea, kHistoryColour, historySeconds, kHistoryParam, 0.0, std::sqrt(2.0), true,
                        false, false, kReferenceDb, Hub());
    history_->outlineColour = kOptionOrange;
    history_->passThroughMouse = true;
    AddControl(history_);
  }
  // The common block sits between the main controls and the option group, which is added after it.
  InitCommonBlock();
  if (graphics) {
    using saturation::AtPanel;
    optionGroup = new ModuleOptionGroup(plug, panelX, panelY, TextProggy10);
    AddControl(optionGroup);
    auto* highPass = MakeFader(*this, AtPanel(*this, kFirstFader), kHighPass);
    AddControl(highPass);
    optionGroup->AddCaptionedControl(highPass, "SC HP Freq");
    // Placed from the first fader as the group left it.
    const PixelRect first = highPass->drawRect;
    auto* lowPass = MakeFader(*this, {first.left, first.top + kFaderSpacing, first.right, first.bottom + kFaderSpacing},
                              kLowPass);
    AddControl(lowPass);
    optionGroup->AddCaptionedControl(lowPass, "SC LP Freq");
    const int b = lowPass->drawRect.bottom;
    // The solo box is placed 35 px below the low-pass fader's final bottom edge.
    auto* solo = new Quill_CheckBox(plug, {panelX + 400, b + 35, panelX + 420, b + 55}, firstParam + kSolo, kOptionBack,
                                    kOptionOrange, kTickColour);
    AddControl(solo);
    optionGroup->AddCaptionedControl(solo, "SC Solo");
  }
  type_ = 0;
  {
    // The rate and noise table are set under the plug's lock when there is a plug; without one, no
    // lock is taken.
    ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
    SetSampleRate(44100.0);
    noise_ = std::make_unique<GaussianNoiseTable>(1024, 1.0, 0.005);
  }
  // Raised so the editor's first refresh clamps the side-chain faders.
  rangesChanged_.store(true, std::memory_order_relaxed);
  SetProcessingEnabled(true);
}

// Returns false for offsets outside 10..18 so the caller can handle them; a missing parameter
// still counts as handled.
bool Quill_PlugModule_SurgeGrit::HandleOwnParam(int offset) {
  if (offset < kStatic || offset > kSolo) return false;
  const PlugParam* p = Param(offset);
  if (!p) return true;
  const double v = p->Value();
  switch (offset) {
    case kStatic:
      // Percent to factor, 0..2; the drive uses only 0..1 of it: 50% gives 0.5 and drive 1.45,
      // while 150% gives drive 2.0.
      static_ = v * 0.01;
      staticDrive_ = Unit(static_) * 1.1 + 0.9;
      break;
    case kDynamic:
      dynamic_ = v * 0.01;
      dynamicDrive_ = Unit(dynamic_) * 1.1 + 0.9;
      break;
    // Only a real change reloads the row and redesigns the split at the new row's frequency, in
    // that order, because DesignSplit reads the row Load stored.
    case kType:
      if (static_cast<int>(v) != type_) {
        type_ = static_cast<int>(v);
        ApplyType();
        bands_.DesignSplit(sampleRate);
      }
      break;
    // The gate uses the times in ms, while the band shapers use the knobs' normalized positions,
    // so both are redone.
    case kAttack:
    case kRelease:
      TimeGate();
      ApplyType();  // the shaper times follow both knobs
      break;
    // A linear gain, compared with the level envelope in Process.
    case kThreshold: threshold_ = p->ValueAsGain(); break;
    // Redesigning the filters also reselects the process, since a filter can switch on or off
    // here.
    case kHighPass:
      highPassHz_ = v;
      rangesChanged_.store(true, std::memory_order_relaxed);
      UpdateSidechainFilters();
      break;
    case kLowPass:
      lowPassHz_ = v;
      rangesChanged_.store(true, std::memory_order_relaxed);
      UpdateSidechainFilters();
      break;
    case kSolo: solo_ = v != 0.0; break;
  }
  return true;
}

// Reads both times even when only one changed; hold 1 ms at the module's rate.
void Quill_PlugModule_SurgeGrit::TimeGate() {
  if (const PlugParam* a = Param(kAttack)) attackMs_ = a->Value();
  if (const PlugParam* r = Param(kRelease)) releaseMs_ = r->Value();
  dynamicEnvelope_.SetTimes(plug, {.attackMs = attackMs_, .releaseMs = releaseMs_, .holdMs = 1.0, .rate = sampleRate,
                                   .scale = kGateScale});
}

// Type 6 is run with selector 3, so its shapers use RationalSimple with pulls of 1.0. Times follow
// (T/100)^1.8 and (T/50)^1.8 scaled by 0.25..3.5 with the knob. For type 0 (T 1500): rise about
// 130.9 x 0.25 = 32.7 at attack 0, up to 458 at full; fall about 455.9 x 0.25 = 114, up to 1596. A
// missing knob counts as 0.
void Quill_PlugModule_SurgeGrit::ApplyType() {
  SaturationType row = SaturationTypeOf(type_);
  if (type_ == 6) row.selector = 3;
  const PlugParam* a = Param(kAttack);
  const PlugParam* r = Param(kRelease);
  const double nA = a ? a->NormalizedValue() : 0.0, nR = r ? r->NormalizedValue() : 0.0;
  const double rise = std::clamp(std::pow(row.timeBase * 0.01, 1.8) * (3.25 * nA + 0.25), 1e-08, 1500.0);
  const double fall = std::clamp(std::pow(row.timeBase * 0.02, 1.8) * (3.25 * nR + 0.25), 1e-08, 5000.0);
  bands_.Load(row, CurveKind::RationalSimple, sampleRate, rise, fall);
}

// Below kSingleRateFrom the state-variable filters run two passes, at or above it one.
void Quill_PlugModule_SurgeGrit::UpdateSidechainFilters() {
  const int factor = sampleRate >= kSingleRateFrom ? 1 : 2;
  lowPass_.Set({.order = 2, .type = FilterType::StateVariableLowPass, .freq = lowPassHz_, .rate = sampleRate, .q = 1.0,
                .factor = factor});
  highPass_.Set({.order = 2, .type = FilterType::StateVariableHighPass, .freq = highPassHz_, .rate = sampleRate,
                 .q = 1.0, .factor = factor});
  // The high-pass counts as on only above its off frequency; the low-pass counts as on unless it
  // sits at its off frequency, within a tiny tolerance.
  highPassOn_ = highPassHz_ > kHighPassOff;
  lowPassOn_ = std::fabs(lowPassHz_ - kLowPassOff) > 2.22045e-12;
  // The same design goes to both lanes.
  highPassLanes_.Take(highPass_, highPass_);
  lowPassLanes_.Take(lowPass_, lowPass_);
  // [factor 1][high-pass on][low-pass on]
  static constexpr ProcessFunction kProcesses[2][2][2] = {
      {{&Process<false, false, 2>, &Process<false, true, 2>}, {&Process<true, false, 2>, &Process<true, true, 2>}},
      {{&Process<false, false, 1>, &Process<false, true, 1>}, {&Process<true, false, 1>, &Process<true, true, 1>}},
  };
  // For example, one pass with only the high-pass on selects Process<true, false, 1>.
  process_ = kProcesses[factor == 1][highPassOn_][lowPassOn_];
}

// Processing is switched off while the designs change, so ProcessSample returns early and leaves
// the outputs untouched.
void Quill_PlugModule_SurgeGrit::SetSampleRate(double rate) {
  sampleRate = rate;
  SetProcessingEnabled(false);
  // ApplyType comes before DesignSplit, because the split reads the row that Load stores.
  ApplyType();
  bands_.DesignSplit(sampleRate);
  UpdateSidechainFilters();
  if (history_) history_->SetSampleRate(rate);
  TimeGate();
  // Near-instant attack and a 0.5 ms release, so the level follows the side chain's peaks almost
  // sample by sample.
  levelEnvelope_.SetTimes(plug, {.attackMs = 1e-07, .releaseMs = 0.5, .holdMs = 1.0, .rate = rate, .scale = kGateScale});
  smoothers_.SetTimes(rate, 0.1156, 0.0134);
  SetProcessingEnabled(true);
}

void Quill_PlugModule_SurgeGrit::Reset() {
  dynamicEnvelope_.Reset();
  levelEnvelope_.Reset();
  smoothers_.Reset();
  bands_.ResetShapers();
}

// Applies the selector's heavy curve to each channel, limited to plus or minus the louder input's
// magnitude: for l 0.3 and r -0.8 both results stay within -0.8..0.8.
Lanes Quill_PlugModule_SurgeGrit::Heavy(Lanes x, double amount) const {
  using namespace StereoLanes;
  const double l = Left(x), r = Right(x);
  const double m = std::max(std::fabs(l), std::fabs(r));
  return Pair(std::clamp(bands_.heavy(l, amount), -m, m), std::clamp(bands_.heavy(r, amount), -m, m));
}

void Quill_PlugModule_SurgeGrit::ProcessSample(double* inL, double* inR, double* outL, double* outR, double*,
                                               double*) {
  if (!ProcessingEnabled()) return;
  const ModuleState state = State();
  // Muted passes the input through, closes the gate, and shows zero on the history and the LED.
  if (state == ModuleState::Muted || state == ModuleState::SoloMuted) {
    *outL = *inL;
    *outR = *inR;
    dynamicEnvelope_.SetLevel(0.0);
    if (FeedsDisplays()) {
      history_->ApplyPlugValue(0.0);
      led_->ApplyPlugValue(0.0);
    }
    return;
  }
  process_(*this, inL, inR, outL, outR);
}

template <bool kHighPass, bool kLowPass, int kPasses>
void Quill_PlugModule_SurgeGrit::Process(Quill_PlugModule_SurgeGrit& m, double* inL, double* inR, double* outL,
                                         double* outR) {
  using namespace StereoLanes;
  // Non-finite input becomes 0 before the input gain; the gained values are written back to the
  // inputs and also serve as the dry signal.
  const double iL = FiniteOrZero(*inL) * m.inGain, iR = FiniteOrZero(*inR) * m.inGain;
  *inL = iL;
  *inR = iR;
  const Lanes in = Pair(iL, iR);
  // Side chain, level and gate.
  Lanes sideChain = in;
  if constexpr (kHighPass)
    sideChain = m.highPassLanes_.StateVariable<kPasses, PassOutput::Last>(m.highPassState_, sideChain);
  if constexpr (kLowPass)
    sideChain = m.lowPassLanes_.StateVariable<kPasses, PassOutput::Last>(m.lowPassState_, sideChain);
  const double cL = Left(sideChain), cR = Right(sideChain);
  // The louder channel drives one shared level, so both channels share one gate.
  m.levelEnvelope_.Process(std::max(std::fabs(cL), std::fabs(cR)));
  const double level = *m.levelEnvelope_.ClampedLevel();
  m.dynamicEnvelope_.Process(level >= m.threshold_ ? 1.0 : 0.0);
  const double f = *m.dynamicEnvelope_.ClampedLevel();
  const double s = Unit(m.static_), d = Unit(m.dynamic_);
  // Static and dynamic settings blend by the gate: s 0.2, d 0.8, f 0.5 gives amount 0.5. Both are
  // limited to 0..1, so amount is too.
  const double amount = (d - s) * f + s;
  const double drive = (m.dynamicDrive_ - m.staticDrive_) * f + m.staticDrive_;
  // Solo lets you hear the filtered side chain, scaled by the output gain.
  if (m.solo_) {
    *outL = cL * m.outGain;
    *outR = cR * m.outGain;
  } else {
    Lanes x = in;
    // From 100% static up, the heavy curve is mixed in while the gate is closed and fades out as
    // it opens.
    if (m.static_ >= 1.0) x = Both(1.0 - f) * m.Heavy(x, m.static_) + Both(f) * in;
    // The smoother's share is 8 x amount, reaching full from amount 0.125 up; amount 0.05 gives
    // 0.4.
    const Lanes k = Both(Unit(8.0 * amount));
    const Lanes smooth = k * m.smoothers_.Step(x) + (Both(1.0) - k) * x;
    SaturationBands& bands = m.bands_;
    // Fresh noise per band and sample, drawn left low, right low, left high, right high.
    alignas(16) double noise[4];
    m.noise_->Next(noise);
    // Noise scaled by amount and the row's band intensities becomes each lane's shaping amount, so
    // the shaping varies from sample to sample.
    const Lanes lows = _mm_load_pd(noise) * Both(amount * bands.row.lowIntensity);
    const Lanes highs = _mm_load_pd(noise + 2) * Both(amount * bands.row.highIntensity);
    // E runs from 1 at amount 0 to the row's full gain at amount 1; for type 0, -5 dB gives about
    // 0.562.
    Lanes y = bands.Process(smooth, drive, lows, highs, bands.OutputFactor(amount));
    // The mirror of the static case: from 100% dynamic, the heavy curve grows in as the gate
    // opens.
    if (m.dynamic_ >= 1.0) y = Both(1.0 - f) * y + Both(f) * m.Heavy(y, m.dynamic_);
    // The clipper's output stays within -1..1, so after 0.999 it stays just inside, before the
    // output gain.
    y = Both(0.999) * bands.clipper.ClipLanes(y) * Both(m.outGain);
    const double wet = m.mix, dry = 1.0 - wet;
    *outL = dry * iL + wet * Left(y);
    *outR = dry * iR + wet * Right(y);
  }
  if (m.FeedsDisplays()) {
    m.led_->ApplyPlugValue(f);
    // The unlimited blend, 0..2, passed through the square root to fit the history's 0..sqrt(2)
    // range.
    m.history_->ApplyPlugValue(std::sqrt((m.dynamic_ - m.static_) * f + m.static_));
  }
}

void Quill_PlugModule_SurgeGrit::SetDbScale(double dB) {
  dbScale = dB;
  if (line_) line_->SetReference(dB);
}

void Quill_PlugModule_SurgeGrit::SetMeterView(bool flag) {
  meterView = flag;
  // Hidden by the flag, or when there is no display area.
  const bool hide = DisplaysHidden(flag);
  if (line_) line_->SetHidden(hide);
  if (history_) history_->SetHidden(hide);
}

void Quill_PlugModule_SurgeGrit::LayoutPanel() {
  // In Slot enum order, matching the rows of kSurgeGritPanel.
  IControl* const slots[kSlotCount] = {background_, knobs_[0], knobs_[1], knobs_[2], knobs_[3], knobs_[4],
                                       typeSwitch_, led_, line_, history_};
  LayoutPanelRows(*this, slots, kSurgeGritPanel);
}

void Quill_PlugModule_SurgeGrit::RefreshPanelTexts() {
  // The exchange clears the flag, so each burst of changes is applied once.
  if (!rangesChanged_.exchange(false, std::memory_order_relaxed) || !graphics) return;
  // Read from the parameters, which the audio thread's handlers may change meanwhile.
  const PlugParam* high = Param(kHighPass);
  const PlugParam* low = Param(kLowPass);
  if (!high || !low) return;
  // The low-pass control may not go below the high-pass value, and the high-pass control may not
  // go above the low-pass value, so the two faders cannot cross.
  graphics->ClampParamControls(firstParam + kLowPass, high->Value(), low->Max(), false);
  graphics->ClampParamControls(firstParam + kHighPass, high->Min(), low->Value(), false);
}
