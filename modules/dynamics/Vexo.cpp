/*
 * Implements a stereo expander with a range limit and seven side-chain modes. Init declares the
 * parameters, builds the mode selector and five shadow knobs when graphics exist, and sets both
 * ExpanderDetectors to the current threshold, ratio and range, fully open. ApplyMode loads a row
 * of kModeRows into the side-chain filters and into each detector's open offset, tracking, hold
 * and knee. Its hold times are factors of attack and release and its coefficients depend on the
 * rate, so it runs after UpdateDetector whenever those change. ProcessBody gives both detectors
 * one averaged side chain, so the channels are always linked; FeedDisplays turns the envelopes and
 * the left detector's tracked threshold into meter and history values.
 */
#include "modules/dynamics/Vexo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/HLineControl.h"
#include "controls/Quill_ContactMultiIndicator.h"
#include "controls/Quill_IKnobNoText.h"
#include "controls/rHx2.h"
#include "framework/graphics/IGraphics.h"
#include "modules/core/ModulePanels.h"
#include "modules/dynamics/DynamicsPanel.h"

using namespace dynamics;

namespace {

using X = Quill_PlugModule_Vexo;

// Mode is an index into kModeRows; ApplyMode falls back to row 0 outside 1..kModes-1.
constexpr ModuleParamRow kParams[] = {
    {X::kThreshold, {.name = "Threshold", .defaultValue = -24.0, .min = -60.0, .max = 0.0, .step = 1.0, .label = "dB"}},
    {X::kRange, {.name = "Range", .defaultValue = -24.0, .min = -60.0, .max = 0.0, .step = 1.0, .label = "dB"}},
    {X::kAttack, {.name = "Attack", .defaultValue = 10.0, .min = 0.1, .max = 100.0, .step = 0.1, .label = "ms"}},
    {X::kRelease, {.name = "Release", .defaultValue = 100.0, .min = 1.0, .max = 1000.0, .step = 1.0, .label = "ms"}},
    {X::kRatio, {.name = "Ratio", .defaultValue = 10.0, .min = 1.0, .max = 40.0, .step = 0.1}},
    {X::kMode, {.name = "Mode", .type = kTypeInt, .defaultValue = 0.0, .min = 0.0, .max = 6.0}},
};
// Init applies entry i to the parameter at kThreshold + i as its value at mid travel.
constexpr double kMidValues[] = {-24.0, -24.0, 25.0, 250.0, 8.0};  // offsets 10 .. 14

// One mode: side-chain band, hysteresis, tracking times, knee and hold (times as factors of the
// release R and attack A).
struct ModeRow {
  // openOffsetDb is added to the threshold to give openThresholdDb, the track times become rise
  // and fall coefficients, and kneeDb also sets kneeGain.
  double highPassHz, lowPassHz, openOffsetDb, trackRiseMs, trackFallMs, kneeDb;
  // When false, programDependent is 0 and the three hold factors are unused, so the slow
  // coefficients keep their previous values.
  bool held;
  double holdRiseR, holdRiseA, holdFallR;
};
// The row index is the mode. Mode 0's band is designed, but ProcessBody skips the filters in mode
// 0. With a 100 ms release, mode 1 gives a 50 ms slow rise and a 95 ms slow fall.
constexpr ModeRow kModeRows[X::kModes] = {
    {10, 20000, -3, 1, 10, 0, true, 0.1, 0, 1.0},
    {600, 10000, -6, 0.1, 50.1, 3, true, 0.5, 0, 0.95},
    {20, 300, 5, 0.001, 10, 0, false, 0, 0, 0},
    {100, 1400, 3, 0.001, 10, 0, true, 0, 2.0, 0.75},
    {39, 900, -6, 0.01, 5, 5, true, 0.25, 0, 0.75},
    {200, 2500, -9, 15, 50, 8, true, 0.25, 0, 0.75},
    {300, 3800, -12, 35, 100, 9, true, 0.25, 0, 0.5},
};

constexpr double kKneeGuard = 2.22045e-15;
// The range gain is held within [0.001, 0.9999]: -60 dB lands on the floor, and 0 dB (gain 1) is
// pulled just below 1.
constexpr double kRangeLow = 0.001, kRangeHigh = 0.9999;
// ShowRatioText prints any ratio at or above this as "inf:1".
constexpr double kInfiniteRatio = 98.0;

#define VEXO_IMG(name) "resources/img/CompGates/Vexo/Vexo_" name ".png"
constexpr ImageRef kBackground{670, VEXO_IMG("00-BG")};
constexpr ImageRef kModeButton{683, VEXO_IMG("08-Mode")};
// One LED frame per mode.
constexpr ImageRef kModeLeds{684, VEXO_IMG("08-Mode_LED")};
constexpr ImageRef kModeShadow{685, VEXO_IMG("08-Mode_shadows")};
// Knob order differs from parameter order. knobs[i] comes from entry i and sits in kRows slot 2 +
// i; entry 4 is the ratio knob that Init casts.
constexpr ShadowPlace kKnobs[] = {
    {X::kRange, {673, VEXO_IMG("03-Range")}, {153, 28, 188, 64}, {674, VEXO_IMG("03-Range_shadows")},
     {135, 29, 223, 103}},
    {X::kThreshold, {675, VEXO_IMG("04-Threshold")}, {102, 94, 156, 150}, {676, VEXO_IMG("04-Threshold_shadows")},
     {77, 96, 193, 188}},
    {X::kAttack, {679, VEXO_IMG("06-Attack")}, {263, 94, 319, 150}, {680, VEXO_IMG("06-Attack_shadows")},
     {257, 96, 376, 188}},
    {X::kRelease, {681, VEXO_IMG("07-Release")}, {343, 94, 402, 150}, {682, VEXO_IMG("07-Release_shadows")},
     {343, 96, 467, 188}},
    {X::kRatio, {677, VEXO_IMG("05-Ratio")}, {182, 94, 238, 150}, {678, VEXO_IMG("05-Ratio_shadows")},
     {168, 96, 284, 188}},
};
#undef VEXO_IMG
constexpr PixelRect kModeButtonPlace{424, 132, 453, 160};
constexpr PixelRect kModeLedPlace{473, 33, 484, 109};
constexpr PixelRect kModeShadowPlace{424, 133, 459, 164};
// Shared by the meters' creation in Init and their Move rows in kRows.
constexpr PixelPoint kInputMeterAt{209, 30};
constexpr PixelPoint kReductionMeterAt{209, 50};
constexpr ArgbColour kHistoryColour{64, 255, 130, 0};

// Slots: background, mode selector, five knobs, two LED meters, line.
constexpr PanelRow kRows[] = {
    {PanelPlace::Background, 0},
    {PanelPlace::Bounds, 1, kModeButtonPlace},
    {PanelPlace::Bounds, 2, kKnobs[0].rect},
    {PanelPlace::Bounds, 3, kKnobs[1].rect},
    {PanelPlace::Bounds, 4, kKnobs[2].rect},
    {PanelPlace::Bounds, 5, kKnobs[3].rect},
    {PanelPlace::Bounds, 6, kKnobs[4].rect},
    {PanelPlace::Move, 7, {kInputMeterAt.x, kInputMeterAt.y}},
    {PanelPlace::Move, 8, {kReductionMeterAt.x, kReductionMeterAt.y}},
    {PanelPlace::Display, 9},
};

// The expander restarts fully open.
void Open(ExpanderDetector& d) { d.slowBase = d.followerLevel = d.slowMemory = d.stage1Db = d.smoothedGainDb = 0.0; }

} // namespace

void Quill_PlugModule_Vexo::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareParams(kParams);
  for (int i = 0; i < 5; ++i)
    if (PlugParam* p = Param(kThreshold + i)) p->SetCurveFromMidpoint(kMidValues[i], 0.5);
  if (graphics) {
    background = AddBackground(*this, kBackground);
    // The button and shadow strips have two frames each; the LED strip has one frame per mode.
    BitmapStrip* button = graphics->LoadImageStrip(kModeButton.id, kModeButton.path, 2, false);
    BitmapStrip* leds = graphics->LoadImageStrip(kModeLeds.id, kModeLeds.path, kModes, false);
    BitmapStrip* shadow = graphics->LoadImageStrip(kModeShadow.id, kModeShadow.path, 2, false);
    // The selector is bound to firstParam + kMode, the mode parameter's absolute index.
    modeSelector = new Quill_ContactMultiIndicator(plug, OnPanel(*this, kModeButtonPlace), OnPanel(*this, kModeLedPlace),
                                                   firstParam + kMode, button, leds, false);
    modeSelector->SetSecondIndicator(OnPanel(*this, kModeShadowPlace), shadow);
    AddControl(modeSelector);
    for (int i = 0; i < 5; ++i) {
      const ShadowPlace& k = kKnobs[i];
      knobs[i] = AddShadowKnob(*this, k.offset, k.image, k.rect, k.shadow, k.shadowRect);
    }
    // kKnobs entry 4 is Ratio; the cast lets ShowRatioText override its value text.
    ratioKnob = static_cast<Quill_IKnobNoTextShadow*>(knobs[4]);
    inputMeter = AddLedMeter(*this, kLedInput, kInputMeterAt.x, kInputMeterAt.y);
    grMeter = AddLedMeter(*this, kLedReduction, kReductionMeterAt.x, kReductionMeterAt.y);
    thresholdLine = AddThresholdLine(*this, kThreshold, kRedLine);
    history = AddHistory(*this, kHistoryColour, false, false, true);
  }
  InitCommonBlock();
  const double thresholdDb = GainToDb(thresholdGain);
  for (ExpanderDetector& d : detectors) {
    d.thresholdGain = thresholdGain;
    d.thresholdDb = thresholdDb;
    // Uses whatever openOffsetDb the detector holds now; ApplyMode recomputes it from a mode row.
    d.openThresholdDb = thresholdDb + d.openOffsetDb;
    d.ratio = ratio;
    // There is no hold and no knee until ApplyMode loads a mode row.
    d.programDependent = 0;
    d.kneeDb = 0.0;
    d.kneeGain = DbToGain(kKneeGuard);
    d.topology = DetectorTopology::FeedForward;
    d.rangeDb = GainToDb(rangeGain);
    Open(d);
  }
  // Without graphics ratioKnob is null, and this call returns at once.
  ShowRatioText();
  EndInit();
}

bool Quill_PlugModule_Vexo::HandleOwnParam(int offset) {
  const PlugParam* p = Param(offset);
  // Out-of-range offsets or missing parameters return false so the caller can handle them.
  if (offset < kThreshold || offset > kMode || !p) return false;
  const double v = p->Value();
  switch (offset) {
    case kThreshold: {
      thresholdGain = DbToGain(v);
      const double dB = GainToDb(thresholdGain);
      for (ExpanderDetector& d : detectors) {
        d.thresholdGain = thresholdGain;
        d.thresholdDb = dB;
        // The open threshold follows the mode's offset: a -24 dB threshold in mode 1 opens at -30
        // dB.
        d.openThresholdDb = dB + d.openOffsetDb;
      }
      break;
    }
    case kRange: {
      const double g = DbToGain(v);  // 0 at or below -300 dB
      // -60 dB gives 0.001, which is the floor; 0 dB gives 1, which is clamped to 0.9999.
      rangeGain = g < kRangeLow ? kRangeLow : std::min(g, kRangeHigh);
      for (ExpanderDetector& d : detectors) {
        d.rangeDb = GainToDb(rangeGain);
        // A range change restarts both detectors fully open.
        Open(d);
      }
      break;
    }
    case kAttack:
    case kRelease:
      (offset == kAttack ? attackMs : releaseMs) = v;
      UpdateDetector();
      // ApplyMode must follow, because the mode's hold coefficients are built from attackMs and
      // releaseMs.
      ApplyMode(mode);
      break;
    case kRatio:
      ratio = RatioFor(v);
      for (ExpanderDetector& d : detectors) d.ratio = ratio;
      ShowRatioText();
      break;
    default: {
      // Mode is the only offset left, and the cast truncates it.
      const int32_t m = static_cast<int32_t>(v);
      const bool changed = m != mode;
      mode = m;
      ApplyMode(mode);
      // The detectors are cleared only on an actual mode change, so resending the same mode keeps
      // their state.
      if (changed)
        for (ExpanderDetector& d : detectors) d.Reset();
      break;
    }
  }
  return true;
}

void Quill_PlugModule_Vexo::ShowRatioText() {
  if (!ratioKnob) return;
  char text[16];
  // Other ratios are truncated for display, so 10.7 shows "10:1".
  if (ratio >= kInfiniteRatio) std::snprintf(text, sizeof text, "inf:1");
  else std::snprintf(text, sizeof text, "%d:1", static_cast<int>(ratio));
  ratioKnob->SetValueTextOverride(text, true);
}

void Quill_PlugModule_Vexo::UpdateDetector() {
  const double attack = TimeCoef(attackMs, sampleRate), release = TimeCoef(releaseMs, sampleRate);
  const double follower = std::exp(-133.33333333333334 / sampleRate);  // a 7.5 ms fall
  for (ExpanderDetector& d : detectors) {
    // Both detectors are forced back to feed-forward on every update.
    d.topology = DetectorTopology::FeedForward;
    d.attackCoef = attack;
    d.releaseCoef = release;
    d.followerCoef = follower;
  }
  RetimeReductionEnvelope(grEnvelope, plug, sampleRate);
}

void Quill_PlugModule_Vexo::ApplyMode(int m) {
  // Any mode outside 1..kModes-1, negative values included, uses row 0.
  const ModeRow& row = kModeRows[m >= 1 && m < kModes ? m : 0];
  // Second-order side-chain band filters at q 0.7, rebuilt at the current rate.
  scHighPass.Set({.order = 2, .type = FilterType::HighPass, .freq = row.highPassHz, .rate = sampleRate, .q = 0.7});
  scLowPass.Set({.order = 2, .type = FilterType::LowPass, .freq = row.lowPassHz, .rate = sampleRate, .q = 0.7});
  const double rise = TimeCoef(row.trackRiseMs, sampleRate), fall = TimeCoef(row.trackFallMs, sampleRate);
  for (ExpanderDetector& d : detectors) {
    d.openOffsetDb = row.openOffsetDb;
    // Recomputed from each detector's current threshold, so the open threshold follows mode
    // changes.
    d.openThresholdDb = row.openOffsetDb + d.thresholdDb;
    d.trackRiseCoef = rise;
    d.trackFallCoef = fall;
    d.programDependent = row.held ? 1 : 0;
    // Slow coefficients are rewritten only for held rows.
    if (row.held) {
      // In mode 3, a 10 ms attack gives a 20 ms slow rise, and a 100 ms release gives a 75 ms slow
      // fall.
      d.slowRiseCoef = TimeCoef(row.holdRiseR * releaseMs + row.holdRiseA * attackMs, sampleRate);
      d.slowFallCoef = TimeCoef(row.holdFallR * releaseMs, sampleRate);
    }
    d.kneeDb = row.kneeDb;
    d.kneeGain = DbToGain(row.kneeDb + kKneeGuard);
  }
}

void Quill_PlugModule_Vexo::Reset() {
  for (ExpanderDetector& d : detectors) d.Reset();
}

void Quill_PlugModule_Vexo::SetSampleRate(double rate) {
  sampleRate = rate;
  // Processing stays off while the detectors, mode filters, times and history are rebuilt for the
  // new rate.
  SetProcessingEnabled(false);
  for (ExpanderDetector& d : detectors) d.Reset();
  // ApplyMode and UpdateDetector read sampleRate, so it has to be stored first.
  ApplyMode(mode);
  UpdateDetector();
  if (history) history->SetSampleRate(rate);
  SetProcessingEnabled(true);
}

void Quill_PlugModule_Vexo::ProcessBody(double l, double r, double& outL, double& outR) {
  double sl = l, sr = r;
  // Mode 0 feeds the unfiltered input to the detectors.
  if (mode > 0) {
    // Only the side-chain copy is filtered; each detector still processes unfiltered audio.
    scLowPass.ProcessStereo(sl, sr);
    scHighPass.ProcessStereo(sl, sr);
  }
  // One key serves both channels: the mean of the rectified side chains. For example, 0.5 and -0.1
  // give 0.3.
  const double s = (std::fabs(sl) + std::fabs(sr)) / 2.0;
  detectors[0].ProcessSample(l, s);
  detectors[1].ProcessSample(r, s);
  outL = detectors[0].output;
  outR = detectors[1].output;
  // The reduction meter follows the larger of the two reductions.
  grEnvelope.Process(std::max(1.0 - detectors[0].gain, 1.0 - detectors[1].gain));
  inputEnvelope.Process(std::max(std::fabs(l), std::fabs(r)));
}

void Quill_PlugModule_Vexo::FeedDisplays() {
  // The input level is clamped to [-60, 0] dB and scaled to [0, 1], so -30 dB shows 0.5.
  if (inputMeter) inputMeter->ApplyPlugValue((std::clamp(GainToDb(inputEnvelope.Level()), -60.0, 0.0) + 60.0) / 60.0);
  if (grMeter)
    grMeter->ApplyPlugValue(1.0 + (std::clamp(std::exp(grEnvelope.Level()), 1.0, 2.715566) - 2.715566) *
                                      0.5828980056727634);
  // The history shows the left detector's tracked threshold as a gain, not the reduction.
  if (history) history->ApplyPlugValue(DbToGain(detectors[0].trackedThresholdDb));
}

void Quill_PlugModule_Vexo::ClearDisplays() {
  if (history) history->ApplyPlugValue(0.0);
  if (inputMeter) inputMeter->ApplyPlugValue(0.0);
  if (grMeter) grMeter->ApplyPlugValue(0.0);
}

void Quill_PlugModule_Vexo::SetDbScale(double dB) {
  Quill_PlugModule::SetDbScale(dB);
  SetReferences(dB, {thresholdLine, history});
}

void Quill_PlugModule_Vexo::SetMeterView(bool flag) {
  Quill_PlugModule::SetMeterView(flag);
  // Meter view hides or shows the threshold line and the history together.
  SetDisplaysHidden(DisplaysHidden(flag), {thresholdLine, history});
}

void Quill_PlugModule_Vexo::LayoutPanel() {
  // The order must match the kRows slot numbers: slot 9 is thresholdLine.
  IControl* const slots[] = {background, modeSelector, knobs[0], knobs[1], knobs[2],     knobs[3],
                             knobs[4],   inputMeter,   grMeter,  thresholdLine};
  LayoutPanelRows(*this, slots, kRows);
  // The history has no row in kRows and is placed separately.
  PlaceHistory(*this, history);
}
