/*
 * Implements a peak clipper whose threshold glides between "Initial Clip" and "End Clip". While
 * the signal exceeds the threshold, the clip envelope moves toward End Clip at the attack
 * coefficient; otherwise it returns toward Initial Clip at the release coefficient. Lock pins the
 * threshold at Initial Clip. Each sample gets input gain, a constant offset set by Harmonic, a
 * clip that removes the Shape share of the excess, an optional DC blocker and the dry/wet mix, and
 * then feeds the meters, two histories and the fire display. The parameter handler and the sample
 * path share threshold_ and the lock flag; lockChanged_ tells the editor side to redo
 * UpdateLockState.
 */
#include "modules/saturation/PeakformModule.h"

#include "controls/HLineControl.h"
#include "controls/IMeter.h"
#include "controls/IVUFireDisplay.h"
#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_Switch.h"
#include "controls/rHx2.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/ByteBuffer.h"
#include "modules/core/ChainState.h"
#include "modules/core/ModulePanels.h"
#include "modules/saturation/SaturationPanel.h"
#include "modules/saturation/SaturationTypes.h"

#include <algorithm>
#include <cmath>

namespace {

using P = Quill_PlugModule_Peakform;
using saturation::PanelImage;

// In the order Init declares them.
constexpr ModuleParamRow kPeakformParams[] = {
    {P::kInitialClip, {.name = "Initial Clip", .min = -36.0, .max = 0.0, .step = 0.1, .label = "dB"}},
    {P::kEndClip, {.name = "End Clip", .min = -36.0, .max = 0.0, .step = 0.1, .label = "dB"}},
    {P::kAttack, {.name = "Attack", .defaultValue = 100.0, .min = 0.1, .max = 1000.0, .step = 0.1, .label = "ms", .curve = 2.5}},
    {P::kRelease, {.name = "Release", .defaultValue = 250.0, .min = 10.0, .max = 2000.0, .step = 1.0, .label = "ms", .curve = 2.5}},
    {P::kLock, {.name = "Lock", .type = kTypeBool}},
    {P::kShape, {.name = "Shape", .defaultValue = 100.0, .min = 0.0, .max = 100.0, .step = 1.0, .label = "%"}},
    {P::kHarmonic, {.name = "Harmonic", .defaultValue = 100.0, .min = 0.0, .max = 100.0, .step = 1.0, .label = "%"}},
    {P::kInputGain, {.name = "Input Gain", .min = -36.0, .max = 36.0, .step = 1.0, .label = "dB"}},
    {P::kOutputGain, {.name = "Output Gain", .min = -36.0, .max = 36.0, .step = 1.0, .label = "dB"}},
};

constexpr PanelImage kBackground{770, "resources/img/Shape/Peakform/00-Peakform_BG.png", 1};
constexpr PanelImage kOverlayImage{780, "resources/img/Shape/Peakform/10_hide_at_rel_alt.png", 2};
constexpr PanelImage kLockImage{779, "resources/img/Shape/Peakform/09_link.png", 2};

// The knobs: offset, image, place in Init, value text position, horizontal drag.
struct KnobPlace {
  int32_t offset;
  PanelImage image;
  PixelRect rect;
  // Passed to the knob as its value-text position.
  int32_t textPosition;
  // A horizontal knob gets direction 1.
  bool horizontal;
};
// The position in this table is the index in knobs_ and the layout slot kSlotKnob0 + i, so reorder
// both together.
constexpr KnobPlace kKnobs[] = {
    {P::kInitialClip, {777, "resources/img/Shape/Peakform/07_init.png", 60}, {154, 12, 503, 36}, 0, true},
    {P::kEndClip, {778, "resources/img/Shape/Peakform/08_end.png", 60}, {154, 69, 503, 93}, 3, true},
    {P::kAttack, {773, "resources/img/Shape/Peakform/03_attack.png", 60}, {261, 117, 315, 168}, 1, false},
    {P::kRelease, {774, "resources/img/Shape/Peakform/04_release.png", 60}, {330, 117, 385, 168}, 1, false},
    {P::kShape, {772, "resources/img/Shape/Peakform/02_shape.png", 60}, {207, 101, 256, 147}, 1, false},
    {P::kHarmonic, {775, "resources/img/Shape/Peakform/05_harmonic.png", 60}, {389, 101, 441, 147}, 1, false},
    {P::kInputGain, {771, "resources/img/Shape/Peakform/01_input.png", 60}, {155, 125, 204, 171}, 1, false},
    {P::kOutputGain, {776, "resources/img/Shape/Peakform/06_out.png", 60}, {441, 125, 494, 171}, 1, false},
};
constexpr PixelRect kMeterPlaces[] = {{158, 22, 498, 24}, {158, 79, 499, 81}};
constexpr PixelRect kFirePlace{158, 32, 498, 70};
constexpr PixelRect kOverlayPlace{257, 113, 393, 189};

constexpr ArgbColour kMeterColour{255, 255, 130, 0};
constexpr ArgbColour kThresholdColour{125, 255, 25, 25};
constexpr ArgbColour kExcessColour{140, 250, 88, 0};
constexpr ArgbColour kInitialLineColour{200, 255, 25, 25};
constexpr ArgbColour kEndLineColour{220, 255, 130, 0};
constexpr ArgbColour kFireStart{100, 0, 0, 255};
constexpr ArgbColour kFireEnd{255, 255, 130, 0};
constexpr ArgbColour kFireLine{125, 255, 25, 25};
constexpr int kFireSteps = 99;
constexpr double kFireRadius = 0.4;  // of the display's height
// The reference level given to the histories and the threshold lines.
constexpr double kReferenceDb = -60.0;
constexpr double kMeterFloorDb = -36.0;
constexpr int kHistoryParam = 3;  // the plug's "History"

// Slots of the layout rows.
enum Slot : int {
  // Each entry is an index into the slots array in LayoutPanel. kSlotLock = kSlotKnob0 + 8 makes
  // the lock switch knobs_[8], and kSlotCount (17) sizes the array.
  kSlotBackground, kSlotOverlay, kSlotMeter0, kSlotMeter1, kSlotKnob0,
  kSlotLock = kSlotKnob0 + 8, kSlotThresholdHistory, kSlotExcessHistory, kSlotLines, kSlotFire, kSlotCount,
};
// Display rows carry no rect.
constexpr PanelRow kPeakformPanel[] = {
    {PanelPlace::Background, kSlotBackground},
    {PanelPlace::Bounds, kSlotOverlay, kOverlayPlace},
    {PanelPlace::Bounds, kSlotMeter0, kMeterPlaces[0]},
    {PanelPlace::Bounds, kSlotMeter1, kMeterPlaces[1]},
    {PanelPlace::Bounds, kSlotKnob0 + 0, {154, 11, 503, 35}},  // one pixel above its place in Init
    {PanelPlace::Bounds, kSlotKnob0 + 1, kKnobs[1].rect},
    {PanelPlace::Bounds, kSlotKnob0 + 2, kKnobs[2].rect},
    {PanelPlace::Bounds, kSlotKnob0 + 3, kKnobs[3].rect},
    {PanelPlace::Bounds, kSlotKnob0 + 4, kKnobs[4].rect},
    {PanelPlace::Bounds, kSlotKnob0 + 5, kKnobs[5].rect},
    {PanelPlace::Bounds, kSlotKnob0 + 6, kKnobs[6].rect},
    {PanelPlace::Bounds, kSlotKnob0 + 7, kKnobs[7].rect},
    {PanelPlace::Move, kSlotLock, {122, 42}},
    {PanelPlace::Display, kSlotThresholdHistory},
    {PanelPlace::Display, kSlotExcessHistory},
    {PanelPlace::Display, kSlotLines},
    {PanelPlace::Bounds, kSlotFire, kFirePlace},
};

// The clip curve: the share `shape` of the excess over t is removed.
inline double Clip(double x, double t, double shape, double& excess) {
  // For example, x = -0.8, t = 0.5 and shape 0.6 give m = 0.8, excess 0.18 and a result of -0.62.
  // Shape 1 is a hard clip at t, and shape 0 passes x unchanged. The negated test also sends a NaN
  // magnitude down the unclipped path.
  const double m = std::fabs(x);
  if (!(m > t)) {
    excess = 0.0;
    return x;
  }
  excess = (m - t) * shape;
  return x < 0.0 ? -(m - excess) : m - excess;
}

} // namespace

// Gives how far the threshold has moved from Initial toward End, as a fraction between 0 and 1.
// For example, initial 1.0, end 0.5 and threshold 0.75 give 0.5. Equal initial and end give 0/0,
// which returns 0, or infinity, which is capped at 1.
double ThresholdTravel(double initialClip, double endClip, double threshold) {
  const double r = std::fabs((initialClip - threshold) / (initialClip - endClip));
  if (std::isnan(r)) return 0.0;
  return std::min(r, 1.0);
}

void Quill_PlugModule_Peakform::StyleFireDisplay(IVUFireDisplay& fire) {
  fire.SetGradient(kFireEnd, kFireStart, kFireSteps);
  fire.circleBlend = {BlendSpec::kDodge, 0.35f};
  // The radius is 0.4 of the display height; for the 38-pixel kFirePlace that is 15.2.
  fire.radius = kFireRadius * (fire.bottom - fire.top);
  fire.lineColour = kFireLine;
}

void Quill_PlugModule_Peakform::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  fireCounter_ = 0;
  // The three envelopes are reset and joined to the hub before any parameter is read.
  for (VU_Envelope* e : {&clipEnvelope_, &excessEnvelope_, &inputEnvelope_}) {
    e->Reset();
    e->JoinHub(setup.hub);
  }
  DeclareParams(kPeakformParams);
  if (graphics) {
    using saturation::AtPanel;
    background_ = saturation::AddBackground(*this, kBackground);
    overlay_ = new IBitmapControl(plug, panelX + kOverlayPlace.left, panelY + kOverlayPlace.top,
                                  saturation::Strip(*this, kOverlayImage));
    AddControl(overlay_);
    for (size_t i = 0; i < meters_.size(); ++i) {
      meters_[i] = new IMeterWIDE(plug, AtPanel(*this, kMeterPlaces[i]), kMeterColour, DbToGain(kMeterFloorDb), 1.0,
                                  false, true, kMeterFloorDb, Hub());
      AddControl(meters_[i]);
    }
    for (size_t i = 0; i < std::size(kKnobs); ++i) {
      const KnobPlace& k = kKnobs[i];
      auto* knob = new Quill_IKnobNoText(plug, AtPanel(*this, k.rect), firstParam + k.offset,
                                         *saturation::Strip(*this, k.image), saturation::KnobStyle(*this),
                                         k.textPosition, Hub());
      if (k.horizontal) knob->direction = 1;
      knobs_[i] = knob;
      AddControl(knob);
    }
    // The lock switch goes after the eight knobs, into knobs_[8].
    knobs_[8] = new Quill_Switch(plug, panelX + 122, panelY + 42, firstParam + kLock, saturation::Strip(*this, kLockImage),
                                 false, false);
    AddControl(knobs_[8]);
    const ArgbColour historyColours[] = {kThresholdColour, kExcessColour};
    for (size_t i = 0; i < histories_.size(); ++i) {
      // Threshold as a line from the bottom, the clipped amount filled from the top.
      histories_[i] = new rHx2(plug, displayArea, historyColours[i], historySeconds, kHistoryParam, 0.0, 1.0, i == 0,
                               i == 1, true, kReferenceDb, Hub());
      histories_[i]->passThroughMouse = true;
      AddControl(histories_[i]);
    }
    // The first line tracks Initial Clip and the added line, index 1, tracks End Clip.
    // UpdateLockState hides and locks that second line.
    lines_ = new HLineControl(plug, displayArea, kInitialLineColour, firstParam + kInitialClip, 0.0, 1.0, undoHistory,
                              1.0, 1.0, true, kReferenceDb, Hub());
    lines_->AddLine(kEndLineColour, firstParam + kEndClip, 1.0);
    lines_->dbValues = true;
    lines_->forwardMouse = true;
    AddControl(lines_);
    fire_ = new IVUFireDisplay(plug, AtPanel(*this, kFirePlace));
    StyleFireDisplay(*fire_);
    AddControl(fire_);
  }
  // Runs the handler over the offsets from kInitialClip through kLock, which also times the clip
  // envelope when unlocked.
  for (int offset = kInitialClip; offset <= kLock; ++offset) HandleOwnParam(offset);
  InitCommonBlock();
  // Times the envelopes with the attack and release the handlers just read, and enables
  // processing.
  SetSampleRate(44100.0);
  // A fresh module starts at "Initial Clip", not at silence.
  threshold_ = initialClip_;
  clipEnvelope_.SetLevel(initialClip_);
  UpdateLockState();
  SetProcessingEnabled(true);
}

bool Quill_PlugModule_Peakform::HandleOwnParam(int offset) {
  // Offsets outside this range are reported as not handled.
  if (offset < kInitialClip || offset > kLock) return false;
  const PlugParam* p = Param(offset);
  // A missing parameter counts as handled but changes nothing.
  if (!p) return true;
  const double v = p->Value();
  switch (offset) {
    case kInitialClip:
      // For example, -6 dB gives about 0.501.
      initialClip_ = DbToGain(v);
      if (Locked()) threshold_ = initialClip_;
      break;
    case kEndClip: endClip_ = p->ValueAsGain(); break;
    case kAttack:
    case kRelease:
      // Under lock, re-timing waits until unlock.
      if (!Locked()) TimeClipEnvelope();
      break;
    case kShape: shape_ = v * 0.01; break;
    // Harmonic 100 gives offset 0, 50 gives 0.025 and 0 gives 0.05.
    case kHarmonic: offset_ = 0.05 - v * 0.0005; break;
    case kInputGain: inputGain_ = p->ValueAsGain(); break;
    case kOutputGain: outputGain_ = p->ValueAsGain(); break;
    case kLock: {
      const bool on = v != 0.0;
      if (on) threshold_ = initialClip_;
      else if (Locked()) TimeClipEnvelope();  // what moved meanwhile applies now
      // The flag is stored only after the branches above, so Locked() there still reports the
      // previous state. Unlocking therefore re-times only if the module was locked.
      locked_.store(on, std::memory_order_relaxed);
      lockChanged_.store(true, std::memory_order_relaxed);
      break;
    }
  }
  return true;
}

void Quill_PlugModule_Peakform::TimeClipEnvelope() {
  const PlugParam* a = Param(kAttack);
  const PlugParam* r = Param(kRelease);
  if (a) attackMs_ = a->Value();
  if (r) releaseMs_ = r->Value();
  clipEnvelope_.SetTimes(plug, {.attackMs = attackMs_, .releaseMs = releaseMs_, .holdMs = 1.0, .rate = sampleRate,
                                .scale = VU_Envelope::kDetectorScale});
}

void Quill_PlugModule_Peakform::SetSampleRate(double rate) {
  sampleRate = rate;
  SetProcessingEnabled(false);
  using T = VU_Envelope::Times;
  constexpr double scale = VU_Envelope::kDetectorScale;
  clipEnvelope_.SetTimes(plug, T{attackMs_, releaseMs_, 1.0, rate, scale});
  // The excess envelope follows almost instantly both ways; the input envelope attacks instantly
  // and releases over 300 ms.
  excessEnvelope_.SetTimes(plug, T{1e-07, 1e-07, 1.0, rate, scale});
  inputEnvelope_.SetTimes(plug, T{1e-07, 300.0, 1.0, rate, scale});
  for (rHx2* h : histories_)
    if (h) h->SetSampleRate(rate);
  // The DC blocker's pole: at 44100 Hz it is 1 - 49/44100 ≈ 0.99889.
  dcCoefficient_ = 1.0 - 49.0 / rate;
  // The fire display is fed once every firePeriod_ samples.
  firePeriod_ = static_cast<int32_t>(rate * kFirePeriod);
  SetProcessingEnabled(true);
}

void Quill_PlugModule_Peakform::ProcessSample(double* inL, double* inR, double* outL, double* outR, double*, double*) {
  // While processing is disabled, the outputs are left untouched.
  if (!ProcessingEnabled()) return;
  const ModuleState s = State();
  // A muted module copies its input to its output unchanged.
  if (s == ModuleState::Muted || s == ModuleState::SoloMuted) {
    *outL = *inL;
    *outR = *inR;
    if (FeedsDisplays()) FeedSilence();
    return;
  }
  const double gain = inGain * inputGain_;
  double xL = FiniteOrZero(*inL) * gain, xR = FiniteOrZero(*inR) * gain;
  // One peak from both channels after gain drives all detection, so the channels clip with a
  // linked threshold.
  const double p = std::max(std::fabs(xL), std::fabs(xR));
  // The threshold takes a new value only between peaks; a locked one stays at "Initial Clip".
  const bool locked = Locked();
  if (locked) {
    threshold_ = initialClip_;
  } else {
    const double v = *clipEnvelope_.ClampedLevel();
    // The threshold takes a new value only when the peak falls below 70 % of the envelope level.
    // For example, v = 0.6 needs p < 0.42.
    if (p < 0.7 * v) threshold_ = v;
  }
  // The constant offset is added before the symmetric clip, so positive and negative halves reach
  // the threshold at different levels.
  xL += offset_;
  xR += offset_;
  *inL = xL;  // the dry part carries the input gain and the offset
  *inR = xR;
  double eL, eR;
  double oL = Clip(xL, threshold_, shape_, eL) * outputGain_;
  double oR = Clip(xR, threshold_, shape_, eR) * outputGain_;
  // The blocker runs only when the offset is above 0.0001, computing y = x - x1 + c·y1. Otherwise
  // its state is not touched.
  if (offset_ > 0.0001) {
    const double c = dcCoefficient_;
    DcBlocker& bl = blockers_[0];
    DcBlocker& br = blockers_[1];
    const double yL = oL - bl.x1 + c * bl.y1, yR = oR - br.x1 + c * br.y1;
    bl = {oL, yL};
    br = {oR, yR};
    oL = yL;
    oR = yR;
  }
  const double wet = mix, dry = 1.0 - wet;
  // The dry part is the offset signal before clipping; only the wet part carries outGain.
  oL = dry * xL + wet * (oL * outGain);
  oR = dry * xR + wet * (oR * outGain);
  excessEnvelope_.Process(std::max(eL, eR));
  inputEnvelope_.Process(p);
  *outL = std::clamp(oL, -kOutputLimit, kOutputLimit);
  *outR = std::clamp(oR, -kOutputLimit, kOutputLimit);
  // The envelope moves after the output is made, so it acts on the next sample. For example, level
  // 1.0, End Clip 0.5 and an attack coefficient of 0.99 give 0.995.
  const double level = clipEnvelope_.Level();
  if (locked) {
    clipEnvelope_.SetLevel(initialClip_);
  } else if (eL > 1e-07 || eR > 1e-07) {
    clipEnvelope_.SetLevel((level - endClip_) * clipEnvelope_.AttackCoefficient() + endClip_);
  } else {
    clipEnvelope_.SetLevel((level - initialClip_) * clipEnvelope_.ReleaseCoefficient() + initialClip_);
  }
  if (FeedsDisplays()) FeedDisplays(p);
}

void Quill_PlugModule_Peakform::FeedDisplays(double p) {
  // Both meters show the input envelope, clamped.
  const double level = *inputEnvelope_.ClampedLevel();
  for (IMeterWIDE* m : meters_)
    if (m) m->ApplyPlugValue(level);
  if (histories_[0]) histories_[0]->ApplyPlugValue(threshold_);
  if (histories_[1]) histories_[1]->ApplyPlugValue(excessEnvelope_.Level());
  // A rate drop can leave the counter past the new period: reaching or passing it feeds.
  if (++fireCounter_ >= firePeriod_) {
    fireCounter_ = 0;
    // Pushes the threshold travel together with the current peak.
    if (fire_) fire_->PushLevel(ThresholdTravel(initialClip_, endClip_, threshold_), p);
  }
}

void Quill_PlugModule_Peakform::FeedSilence() {
  for (IMeterWIDE* m : meters_)
    if (m) m->ApplyPlugValue(0.0);
  for (rHx2* h : histories_)
    if (h) h->ApplyPlugValue(0.0);
  // Silence reaches the fire display on every call, not once per period.
  if (fire_) fire_->PushLevel(0.0, 0.0);
}

void Quill_PlugModule_Peakform::Reset() {
  // Reset clears only the excess history's columns and requests a lock refresh; the envelopes, the
  // blockers and the threshold run on.
  if (rHx2* h = histories_[1]) {
    for (int i = 0; i < rHx2::kMaxColumns; ++i) {
      h->peaks[static_cast<size_t>(i)] = 0.0;
      h->columnColours[static_cast<size_t>(i)] = h->colour.Packed();
    }
  }
  lockChanged_.store(true, std::memory_order_relaxed);
}

void Quill_PlugModule_Peakform::SetDbScale(double dB) {
  dbScale = dB;
  if (lines_) lines_->SetReference(dB);
  for (rHx2* h : histories_)
    if (h) h->SetReference(dB);
}

void Quill_PlugModule_Peakform::SetHistory(double seconds, int paramIndex) {
  // Every history is pointed at the same parameter index as the module.
  Quill_PlugModule::SetHistory(seconds, paramIndex);
  for (rHx2* h : histories_)
    if (h) h->historyParamIdx = paramIndex;
}

void Quill_PlugModule_Peakform::SetMeterView(bool flag) {
  meterView = flag;
  const bool hide = DisplaysHidden(flag);
  if (lines_) lines_->SetHidden(hide);
  for (rHx2* h : histories_)
    if (h) h->SetHidden(hide);
  // Fire display visibility follows the lock, not the meter view.
  if (fire_) fire_->SetHidden(Locked());
}

void Quill_PlugModule_Peakform::LayoutPanel() {
  // The order must follow the Slot enum.
  IControl* const slots[kSlotCount] = {background_, overlay_, meters_[0], meters_[1], knobs_[0], knobs_[1],
                                       knobs_[2], knobs_[3], knobs_[4], knobs_[5], knobs_[6], knobs_[7],
                                       knobs_[8], histories_[0], histories_[1], lines_, fire_};
  LayoutPanelRows(*this, slots, kPeakformPanel);
  // Reapplies the lock's greying, overlay and hidden parts after layout.
  UpdateLockState();
}

void Quill_PlugModule_Peakform::RefreshPanelTexts() {
  // exchange consumes the flag, so each change updates the panel once.
  if (lockChanged_.exchange(false, std::memory_order_relaxed)) UpdateLockState();
}

void Quill_PlugModule_Peakform::UpdateLockState() {
  // The threshold itself is the handler's and the sample process's: this runs on the editor.
  const bool locked = Locked();
  if (!graphics) return;
  // Under lock, the controls for End Clip, Attack and Release are greyed.
  for (int offset : {kEndClip, kAttack, kRelease}) graphics->SetParamControlsGrayed(firstParam + offset, locked);
  if (overlay_) overlay_->ApplyPlugValue(locked ? 1.0 : 0.0);
  // A hidden panel keeps its fire display hidden.
  if (fire_) fire_->SetHidden(locked || !PanelShown());
  if (lines_) {
    // Index 1 is the End Clip line added in Init.
    lines_->lineHidden[1] = locked;
    lines_->lineLocked[1] = locked;
    lines_->MarkDirty(false);
  }
}

void Quill_PlugModule_Peakform::WriteOwnState(ByteBuffer& chunk) {
  chunk.PutValue(kOwnStateMarker);
  if (fire_) {
    fire_->SerializeSettings(chunk);
    return;
  }
  // Without an editor, a default-styled display is written instead, so the chunk has the same
  // layout with or without graphics.
  IVUFireDisplay defaults(nullptr, kFirePlace);
  StyleFireDisplay(defaults);
  defaults.SerializeSettings(chunk);
}

int Quill_PlugModule_Peakform::ReadOwnState(const ByteBuffer& chunk, int position) {
  // Returns the position after the fire settings. Without an editor, a temporary display reads the
  // same bytes, so the position advances the same way.
  if (fire_) return fire_->UnserializeSettings(chunk, position);
  IVUFireDisplay probe(nullptr, kFirePlace);
  return probe.UnserializeSettings(chunk, position);
}
