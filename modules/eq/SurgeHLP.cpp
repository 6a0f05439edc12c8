/*
 * A dynamic high/low-pass pair. Each side runs either a state-variable cut (high-pass on the low
 * side, low-pass on the high side) or a shelf at the same frequency and Q, picked by its amount. A
 * two-lane envelope follows the louder channel against the threshold, and its capped levels fade
 * dynamic sides between dry and filtered. Handlers redesign the active bank, copy its stage for
 * the inline path and mark the curves stale. The editor refills both plots from the designs under
 * the plug lock, while the audio thread only posts each side's weight.
 */
#include "modules/eq/SurgeHLP.h"

#include "controls/HLineControl.h"
#include "controls/Quill_IKnobControlText.h"
#include "controls/Quill_MasterGraphicGroup.h"
#include "controls/SimpleGEQ.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using M = Quill_PlugModule_SurgeHLP;

constexpr ParamRow Knob(const char* name, double def, double min, double max, double step, const char* unit) {
  return {.name = name, .defaultValue = def, .min = min, .max = max, .step = step, .label = unit};
}

constexpr EqParamRow kParams[] = {
    {{M::kLowFreq, Knob("Low Freq", 15, 15, 1500, 1, "Hz")}, 100},
    {{M::kLowQ, Knob("Low Q", 0.7, 0.2, 10, 0.1, "")}, 1},
    {{M::kHighFreq, Knob("High Freq", 22050, 2000, 22050, 1, "Hz")}, 7500},
    {{M::kHighQ, Knob("High Q", 0.7, 0.2, 10, 0.1, "")}, 1},
    {{M::kThreshold, Knob("Threshold", 0, -60, 0, 0.1, "dB")}},
    {{M::kAttack, Knob("Attack", 10, 0, 150, 0.1, "ms")}, 50},
    {{M::kRelease, Knob("Release", 75, 10, 1000, 1, "ms")}, 250},
    {{M::kLowAmount, Knob("Low Amount", 0, -100, 100, 1, "%")}},
    {{M::kHighAmount, Knob("High Amount", 0, -100, 100, 1, "%")}},
    {{M::kAnalogShape, {.name = "Analog Shape", .type = kTypeBool, .defaultValue = 1}}},
};

#define SURGE_IMG(id, name) EqImage{id, "resources/img/EQ/SurgeHLP/SurgeHLP_" name ".png"}
// Slots: background, then the knobs by offset - 9.
constexpr EqControlRow kPanel[] = {
    {{PanelPlace::Background, 0}, EqControlKind::Background, 0, SURGE_IMG(720, "00-BG")},
    {{PanelPlace::Bounds, 1, {141, 30, 208, 94}}, EqControlKind::ShadowKnob, M::kLowFreq, SURGE_IMG(721, "01-LF"),
     SURGE_IMG(730, "10-LF_shadow"), {120, 26, 271, 141}},
    {{PanelPlace::Bounds, 2, {152, 113, 196, 154}}, EqControlKind::ShadowKnob, M::kLowQ, SURGE_IMG(722, "02-LF_Q"),
     SURGE_IMG(731, "11-LF_Q_shadow"), {143, 117, 215, 186}},
    {{PanelPlace::Bounds, 4, {433, 113, 482, 154}}, EqControlKind::ShadowKnob, M::kHighQ, SURGE_IMG(725, "05-HF_Q"),
     SURGE_IMG(734, "14-HF_Q_shadow"), {438, 117, 504, 186}},
    {{PanelPlace::Bounds, 3, {422, 30, 497, 94}}, EqControlKind::ShadowKnob, M::kHighFreq, SURGE_IMG(724, "04-HF"),
     SURGE_IMG(733, "13-HF_shadow"), {423, 26, 503, 131}},
    {{PanelPlace::Bounds, 8, {240, 38, 292, 86}}, EqControlKind::ShadowKnob, M::kLowAmount,
     SURGE_IMG(723, "03-LF_amount"), SURGE_IMG(732, "12-LF_amount_shadow"), {230, 38, 330, 120}},
    {{PanelPlace::Bounds, 9, {338, 38, 393, 86}}, EqControlKind::ShadowKnob, M::kHighAmount,
     SURGE_IMG(726, "06-HF_amount"), SURGE_IMG(735, "15-HF_amount_shadow"), {335, 38, 435, 120}},
    {{PanelPlace::Bounds, 5, {281, 114, 351, 180}}, EqControlKind::ShadowKnob, M::kThreshold,
     SURGE_IMG(728, "08-threshold"), SURGE_IMG(737, "17-threshold_shadow"), {280, 117, 405, 190}},
    {{PanelPlace::Bounds, 6, {206, 114, 274, 180}}, EqControlKind::ShadowKnob, M::kAttack, SURGE_IMG(727, "07-attack"),
     SURGE_IMG(736, "16-attack_shadow"), {195, 117, 320, 190}},
    {{PanelPlace::Bounds, 7, {356, 114, 429, 180}}, EqControlKind::ShadowKnob, M::kRelease,
     SURGE_IMG(729, "09-release"), SURGE_IMG(738, "18-release_shadow"), {350, 117, 475, 190}},
};
#undef SURGE_IMG
// These are the slots of the two cut-off knobs whose text ShowCutoffText rewrites.
constexpr int kLowFreqSlot = 1, kHighFreqSlot = 3;
// The display controls: line, low plot, high plot, low point, high point, group.
constexpr PanelRow kDisplayRows[] = {{PanelPlace::Display, 0}, {PanelPlace::Display, 1}, {PanelPlace::Display, 2},
                                     {PanelPlace::Display, 3}, {PanelPlace::Display, 4}, {PanelPlace::Display, 5}};

constexpr ArgbColour kLowColour{191, 255, 130, 0};
constexpr ArgbColour kHighColour{210, 255, 215, 0};

// One side on (l, r): its bank's output, faded in by the weight w when the side is dynamic; a
// static side runs fully and reports the weight 1.
void RunSide(FilterBank& bank, bool dynamic, double& w, double& l, double& r) {
  double fl = l, fr = r;
  bank.ProcessStereo(fl, fr);
  if (dynamic) {
    // A worked fade: w 0.25, dry 1.0 and filtered 0.6 give 0.75 * 1.0 + 0.25 * 0.6 = 0.9.
    fl = (1.0 - w) * l + w * fl;
    fr = (1.0 - w) * r + w * fr;
  } else {
    // A static side's weight is reported as 1, and that is what its plot is then fed.
    w = 1.0;
  }
  l = fl;
  r = fr;
}

// The same with the bank's single stage ticked inline on both channels at once.
[[gnu::always_inline]] inline Lanes RunStage(const StereoLanes::Stage& stage, FilterBank& bank, bool dynamic,
                                             double& w, Lanes x) {
  // The bank's own state for its first stage is read per channel and written back. This way the
  // inline path and RunSide continue the same filter memory when inlineStages_ flips.
  FilterStageState& sl = bank.StageState(0, 0);
  FilterStageState& sr = bank.StageState(0, 1);
  FilterMemory m{{sl.ic1, sr.ic1}, {sl.ic2, sr.ic2}};
  Lanes y = stage.StateVariable<1>(m, x);
  sl.ic1 = m.s1.left;
  sr.ic1 = m.s1.right;
  sl.ic2 = m.s2.left;
  sr.ic2 = m.s2.right;
  if (dynamic) {
    const Lanes wet = StereoLanes::Both(w);
    y = (StereoLanes::Both(1.0) - wet) * x + wet * y;
  } else {
    w = 1.0;
  }
  return y;
}

// One stage run once per sample: the bank can be ticked inline.
bool SingleTick(const FilterBank& bank) {
  // Inline ticking needs exactly one stage at factor 1. A disabled or oversampled active bank
  // sends both sides through RunSide instead.
  return bank.Enabled() && bank.StageCount() == 1 && bank.Factor() == 1;
}

double Value(const Quill_PlugModule& m, int offset) {
  const PlugParam* p = m.Param(offset);
  return p ? p->Value() : 0.0;
}

} // namespace

void Quill_PlugModule_SurgeHLP::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareEqParams(*this, kParams);
  // The start values match the parameter defaults: 0 % amounts, the 0 dB threshold as gain 1, 10
  // ms attack and 75 ms release. TakeTimes copies whatever coefficients timing_ holds until
  // RetimeEnvelopes sets them.
  lowDepth_ = highDepth_ = 0.0;
  thresholdGain_ = 1.0;
  attackMs_ = 10.0;
  releaseMs_ = 75.0;
  TakeTimes();
  AddEqControls(*this, kPanel, slots_);
  if (graphics) {
    thresholdLine_ = new HLineControl(plug, displayArea, {200, 255, 25, 25}, firstParam + kThreshold, 0.0, 1.0,
                                      undoHistory, 1.0, 1.0, true, -60.0, Hub());
    thresholdLine_->dbValues = true;
    thresholdLine_->forwardMouse = true;
    AddControl(thresholdLine_);
    const double rate = plug->GetSampleRate();
    // Both plots get their curves from this module as CurveSource. Each has a 20 dB range and a
    // frequency range set from the plug's current rate.
    for (auto [plot, main, first] : {std::tuple{&lowPlot_, ArgbColour{255, 255, 130, 0}, kLowColour},
                                     std::tuple{&highPlot_, ArgbColour{255, 255, 215, 0}, kHighColour}}) {
      *plot = new EqCurvePlot(plug, displayArea, main, Hub(), this);
      (*plot)->curvePalette[0] = first;
      (*plot)->AssignCurveColours();
      (*plot)->rangeDb = 20.0;
      SetPlotRange(**plot, rate);
      AddControl(*plot);
    }
    const TextStyle style = textStyle ? *textStyle : TextStyle{};
    // Each point is tied to its side's frequency and Q parameters and to that side's cut bank.
    lowPoint_ = new SimpleGEQ(plug, displayArea, 8.0, kLowColour, firstParam + kLowFreq, -1, firstParam + kLowQ, style,
                              &highPass_, nullptr, Hub());
    highPoint_ = new SimpleGEQ(plug, displayArea, 8.0, kHighColour, firstParam + kHighFreq, -1, firstParam + kHighQ,
                               style, &lowPass_, nullptr, Hub());
    for (SimpleGEQ* point : {lowPoint_, highPoint_}) {
      point->gainRange = 20.0;
      AddControl(point);
    }
    group_ = new Quill_MasterGraphicGroup(plug, displayArea);
    AddControl(group_);
    group_->AddChild(lowPoint_);
    group_->AddChild(highPoint_);
  }
  AddAnalogShapeBox(*this, kAnalogShape);
  InitCommonBlock();
  lowActive_ = &highPass_;
  highActive_ = &lowPass_;
  EndInit();
}

bool Quill_PlugModule_SurgeHLP::HandleOwnParam(int offset) {
  switch (offset) {
    case kLowFreq:
    case kLowQ: HandleSideFrequency(kLowSide); return true;
    case kHighFreq:
    case kHighQ: HandleSideFrequency(kHighSide); return true;
    case kThreshold:
      if (const PlugParam* p = Param(offset)) thresholdGain_ = p->ValueAsGain();
      return true;
    case kAttack:
    case kRelease:
      // Attack and release are both read again, so a change to either retimes both envelope lanes
      // together.
      attackMs_ = Value(*this, kAttack);
      releaseMs_ = Value(*this, kRelease);
      RetimeEnvelopes();
      return true;
    case kLowAmount: UpdateHighPass(); return true;
    case kHighAmount: UpdateLowPass(); return true;
    case kAnalogShape:
      UpdateHighPass();
      UpdateLowPass();
      return true;
    default: return false;
  }
}

void Quill_PlugModule_SurgeHLP::HandleSideFrequency(Side side) {
  const bool low = side == kLowSide;
  const double f = Value(*this, low ? kLowFreq : kHighFreq);
  // The range ends are the off positions: 15 Hz on the low side (on from 16) and 22050 on the high
  // side (on up to 22000).
  const bool on = low ? f >= 16.0 : !(f > 22000.0);
  (low ? lowSideOn_ : highSideOn_) = on;
  ShowCutoffText(static_cast<Quill_IKnobControlText*>(slots_[low ? kLowFreqSlot : kHighFreqSlot]), on, f, " Hz");
  UpdateSide(side);
  if (SimpleGEQ* point = low ? lowPoint_ : highPoint_) point->UpdatePosition();
}

void Quill_PlugModule_SurgeHLP::RetimeEnvelopes() {
  const VU_Envelope::Times times{.attackMs = attackMs_, .releaseMs = releaseMs_, .holdMs = 1.0, .rate = sampleRate,
                                 .scale = VU_Envelope::kMeterScale};
  timing_.SetTimes(plug, times);
  TakeTimes();
}

void Quill_PlugModule_SurgeHLP::TakeTimes() {
  attack_ = {timing_.AttackCoefficient(), timing_.AttackCoefficient()};
  release_ = {timing_.ReleaseCoefficient(), timing_.ReleaseCoefficient()};
}

void Quill_PlugModule_SurgeHLP::UpdateHighPass() { UpdateSide(kLowSide); }
void Quill_PlugModule_SurgeHLP::UpdateLowPass() { UpdateSide(kHighSide); }

void Quill_PlugModule_SurgeHLP::UpdateSide(Side side) {
  const bool low = side == kLowSide;
  // The amount is mapped from -100..100 % to -1..1. Above kDynamicLimit the shelf is used and d
  // itself is the depth. Otherwise the cut is used with depth sqrt(|d|); for example, -25 % gives
  // 0.5.
  const double d = Value(*this, low ? kLowAmount : kHighAmount) * 0.01;
  const bool shelf = d > kDynamicLimit;
  (low ? lowDepth_ : highDepth_) = shelf ? d : std::sqrt(std::fabs(d));
  // Lane 0 of depths_ is the low side and lane 1 the high side, which is how Body reads them.
  depths_ = {lowDepth_, highDepth_};
  // With "Analog Shape", rates below 80000 Hz are doubled: 44100 and 48000 run at factor 2, while
  // 88200 and 96000 run at 1.
  const int factor = Value(*this, kAnalogShape) > 0.9 && sampleRate < 80000.0 ? 2 : 1;
  const double f = Value(*this, low ? kLowFreq : kHighFreq), q = Value(*this, low ? kLowQ : kHighQ);
  FilterBank& cut = low ? highPass_ : lowPass_;
  FilterBank& shelfBank = low ? lowShelf_ : highShelf_;
  // The shelf gets 12 dB only when it is the active bank; otherwise it is designed flat.
  cut.Set({.order = 2, .type = low ? FilterType::StateVariableHighPass : FilterType::StateVariableLowPass, .freq = f,
           .rate = sampleRate, .q = q, .factor = factor});
  // The low shelf is never oversampled.
  shelfBank.Set({.order = 2, .type = low ? FilterType::StateVariableLowShelf : FilterType::StateVariableHighShelf,
                 .freq = f, .rate = sampleRate, .q = q, .gainDb = shelf ? 12.0 : 0.0, .factor = low ? 1 : factor});
  FilterBank*& active = low ? lowActive_ : highActive_;
  active = shelf ? &shelfBank : &cut;
  (low ? lowStage_ : highStage_).Take(*active, *active);
  // If either active bank is oversampled or has more than one stage, both sides go through
  // RunSide.
  inlineStages_ = SingleTick(*lowActive_) && SingleTick(*highActive_);
  // Staleness is only flagged here. The magnitudes are computed when the plot draws, never inside
  // a block.
  curvesStale_.store(true, std::memory_order_relaxed);
}

void Quill_PlugModule_SurgeHLP::SetSampleRate(double rate) {
  sampleRate = rate;
  SetProcessingEnabled(false);
  // A frequency offset redesigns its whole side, covering amount, Q and "Analog Shape" at the new
  // rate. kRelease retimes both envelopes, because RetimeEnvelopes reads both times and the rate.
  for (int offset : {kLowFreq, kHighFreq, kRelease}) HandleOwnParam(offset);
  for (SimpleGEQ* point : {lowPoint_, highPoint_})
    if (point) {
      point->SetFrequencyRange(rate, 15.0, 21000.0);
      point->UpdatePosition();
    }
  SetProcessingEnabled(true);
}

void Quill_PlugModule_SurgeHLP::Reset() {
  SetSampleRate(sampleRate);
  // All four banks are cleared, including the inactive ones, so a later switch between cut and
  // shelf starts from empty state.
  for (FilterBank* b : {&highPass_, &lowShelf_, &lowPass_, &highShelf_}) b->Reset();
  envelope_ = {};
  lowWeight_ = highWeight_ = 0.0;
}

void Quill_PlugModule_SurgeHLP::SetDbScale(double dB) {
  dbScale = dB;
  if (thresholdLine_) thresholdLine_->SetReference(dB);
}

void Quill_PlugModule_SurgeHLP::SetMeterView(bool flag) {
  meterView = flag;
  if (!thresholdLine_) return;
  const bool noArea = displayArea.right == displayArea.left;
  const bool plots = flag && !noArea;
  if (plots) {
    lowPlot_->SetBounds(displayArea);
    highPlot_->SetBounds(displayArea);
    UpdateCurvePlot();
  }
  lowPlot_->SetHidden(!plots);
  highPlot_->SetHidden(!plots);
  // The threshold line and the plots take turns. The line shows when the display flag is off and
  // the area is not empty; the plots and points show when the flag is on.
  thresholdLine_->SetHidden(flag || noArea);
  group_->SetHidden(!plots);
}

void Quill_PlugModule_SurgeHLP::LayoutPanel() {
  LayoutEqControls(*this, kPanel, slots_);
  IControl* const displays[] = {thresholdLine_, lowPlot_, highPlot_, lowPoint_, highPoint_, group_};
  LayoutPanelRows(*this, displays, kDisplayRows);
  curvesStale_.store(true, std::memory_order_relaxed);  // a plot given a rectangle starts flat
}

void Quill_PlugModule_SurgeHLP::RefreshStaleCurves() {
  // Blocks redesign the sides under the plug lock; the curves read the designs under it too.
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  if (curvesStale_.load(std::memory_order_relaxed)) UpdateCurvePlot();
}

void Quill_PlugModule_SurgeHLP::UpdateCurvePlot() {
  // The flag is cleared before the designs are read, so a redesign during the refill marks the
  // curves stale again and is not lost. The flag is cleared even when nothing is drawn, which is
  // why SetMeterView refills directly when the plots appear.
  curvesStale_.store(false, std::memory_order_relaxed);
  if (!meterView || !highPlot_) return;
  const int n = PlotColumns(lowPlot_);
  for (int i = 0; i < n; ++i) {
    const double f = PlotColumnFrequency(*lowPlot_, i, n);
    // A side that is off draws flat at magnitude 1. Otherwise the column gets the active bank's
    // magnitude at that column's frequency.
    lowPlot_->SetCurvePoint(i, lowSideOn_ ? lowActive_->MagnitudeAt(f) : 1.0, 1, true);
    highPlot_->SetCurvePoint(i, highSideOn_ ? highActive_->MagnitudeAt(f) : 1.0, 1, true);
  }
}

void Quill_PlugModule_SurgeHLP::ProcessSample(double* inL, double* inR, double* outL, double* outR, double*,
                                              double*) {
  // While processing is held off, the outputs are left as they are.
  if (!ProcessingEnabled()) return;
  const ModuleState s = State();
  if (s == ModuleState::Muted || s == ModuleState::SoloMuted) {
    *outL = *inL;
    *outR = *inR;
    lowWeight_ = highWeight_ = 0.0;
    FeedPlots(0.0, 0.0);
    return;
  }
  // A non-finite sample goes in as 0, the dry part too.
  *inL = FiniteOrZero(*inL * inGain);
  *inR = FiniteOrZero(*inR * inGain);
  // The inputs are overwritten with the gained, finite values, so the dry part of the mix is the
  // gained input.
  double l = *inL, r = *inR;
  Body(*inL, *inR, l, r);
  // For example, mix 0.25 gives 0.75 dry plus 0.25 processed, and the sum is then multiplied by
  // outGain.
  const double wet = mix, dry = 1.0 - wet;
  *outL = (dry * *inL + wet * l) * outGain;
  *outR = (dry * *inR + wet * r) * outGain;
  FeedPlots(lowWeight_, highWeight_);
}

void Quill_PlugModule_SurgeHLP::FeedPlots(double low, double high) {
  if (!meterView || !graphics || !lowPlot_) return;
  // A plot redraws when this amount differs from the one it last drew.
  lowPlot_->amount = low;
  highPlot_->amount = high;
}

void Quill_PlugModule_SurgeHLP::Body(double inL, double inR, double& outL, double& outR) {
  using namespace StereoLanes;
  const double xl = FiniteOrZero(inL), xr = FiniteOrZero(inR);
  // Both sides key on the louder channel; a depth is never negative, so it is its own peak.
  const double peak = std::max(std::fabs(xl), std::fabs(xr));
  // A lane opens when the peak reaches the threshold gain. Below it the target falls to 0 and the
  // release takes the level down.
  const Lanes open = _mm_cmpngt_pd(Both(thresholdGain_), Both(peak));
  const Lanes target = _mm_and_pd(open, Load(depths_));
  Lanes level = Load(envelope_);
  // The attack coefficient is used while the target is above the level, and the release otherwise.
  // With level 0, target 0.5 and coefficient 0.9, one sample moves the level to 0.05.
  const Lanes c = Select(_mm_cmpgt_pd(target, level), Load(attack_), Load(release_));
  level = (level - target) * c + target;
  level = _mm_and_pd(_mm_cmpge_pd(level, Both(timing_.Floor())), level);  // below the floor: 0
  Store(level, envelope_);
  const Lanes weights = _mm_min_pd(level, Both(1.0));  // 0 or above the floor, so 1 caps it
  double b = Left(weights), a = Right(weights);
  if (inlineStages_) {
    Lanes h = Pair(xl, xr);
    // The low side runs before the high side in series, and each is faded by its own weight.
    if (lowSideOn_) h = RunStage(lowStage_, *lowActive_, lowDepth_ > kDynamicLimit, b, h);
    if (highSideOn_) h = RunStage(highStage_, *highActive_, highDepth_ > kDynamicLimit, a, h);
    outL = Left(h);
    outR = Right(h);
  } else {
    double hl = xl, hr = xr;
    if (lowSideOn_) RunSide(*lowActive_, lowDepth_ > kDynamicLimit, b, hl, hr);
    if (highSideOn_) RunSide(*highActive_, highDepth_ > kDynamicLimit, a, hl, hr);
    outL = hl;
    outR = hr;
  }
  lowWeight_ = b;
  highWeight_ = a;
}
