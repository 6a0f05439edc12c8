/*
 * Runs a four-band equalizer module: each band's frequency, Q and gain parameters redesign one
 * AnalogFilterBank, and "Vibe" sets every band's noise and saturation along with the output
 * clipper's scale. ProcessRun passes the run in place through the bands from high to low and then
 * soft-clips both channels together. Parameter changes mark the curve plot stale through an atomic
 * flag, and RefreshStaleCurves redraws it under the plug lock. Init must run SetSampleRate, which
 * designs every band and applies Vibe, before processing is enabled.
 */
#include "modules/eq/CobaltEQ.h"

#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"
#include "dsp/StereoLanes.h"

#include <algorithm>
#include <cmath>

namespace {

using M = Quill_PlugModule_Co_EQ;

constexpr ParamRow Gain(const char* name) { return GainRow(name, 15.0); }
// Every Q row steps by 0.1; the low and high Q rows pass a curve of 2, the two mid rows keep 1.
constexpr ParamRow Q(const char* name, double def, double min, double max, double curve = 1.0) {
  return {.name = name, .defaultValue = def, .min = min, .max = max, .step = 0.1, .curve = curve};
}

constexpr EqParamRow kParams[] = {
    {{M::kLowFreq, FreqRow("Low Freq", 50, 15, 500)}, 50},
    {{M::kLowQ, Q("Low Q", 0.71, 0.35, 2, 2)}},
    {{M::kLowGain, Gain("Low Gain")}},
    {{M::kLowMidFreq, FreqRow("LM Freq", 500, 150, 1500)}, 500},
    {{M::kLowMidQ, Q("LM Q", 0.71, 0.1, 5)}, 0.707},
    {{M::kLowMidGain, Gain("LM Gain")}},
    {{M::kHighMidFreq, FreqRow("HM Freq", 2500, 750, 7500)}, 2500},
    {{M::kHighMidQ, Q("HM Q", 0.71, 0.1, 5)}, 0.707},
    {{M::kHighMidGain, Gain("HM Gain")}},
    {{M::kHighFreq, FreqRow("High Freq", 7000, 2500, 20000)}, 7000},
    {{M::kHighQ, Q("High Q", 0.5, 0.35, 2, 2)}},
    {{M::kHighGain, Gain("High Gain")}},
    {{M::kVibe, {.name = "Vibe", .defaultValue = 50, .min = 0, .max = 100, .step = 1, .label = "%"}}},
};

// One band: filter type, whether it runs twofold below 80 kHz, and its share of "Vibe": noise
// level and colour, saturation.
struct BandRow {
  FilterType type;
  bool oversampled;
  double noiseScale, noiseColour, saturationScale;
};
// Rows run low, low-mid, high-mid, high, which is the order of bands_. Only the upper two bands
// are designed at twice the rate.
constexpr BandRow kBands[] = {
    {FilterType::StateVariableLowShelf, false, 1.5, 0.65, 0.75},
    {FilterType::StateVariableBell, false, 1.2, 0.95, 0.85},
    {FilterType::StateVariableBell, true, 1.0, 1.25, 0.95},
    {FilterType::StateVariableHighShelf, true, 1.0, 1.75, 1.0},
};

// Joins the shared folder and prefix with the name to form each image path.
#define CO_IMG(id, name) EqImage{id, "resources/img/EQ/CobaltEQ/CobaltEQ_" name ".png"}
// Slots: background, then the knobs by offset - 9.
constexpr EqControlRow kPanel[] = {
    {{PanelPlace::Background, 0}, EqControlKind::Background, 0, CO_IMG(430, "00-CobaltEQ-BG")},
    {{PanelPlace::Bounds, 2, {154, 146, 191, 187}}, EqControlKind::QKnob, M::kLowQ, CO_IMG(449, "10-LFq"),
     CO_IMG(450, "10-LFq_shadows"), {144, 139, 209, 189}, CO_IMG(457, "14-LFq_ol"), {124, 155, 146, 174}},
    {{PanelPlace::Bounds, 5, {257, 147, 296, 187}}, EqControlKind::QKnob, M::kLowMidQ, CO_IMG(451, "11-LMFq"),
     CO_IMG(452, "11-LMFq_shadows"), {254, 139, 319, 189}, CO_IMG(458, "15-LMFq_ol"), {222, 155, 252, 174}},
    {{PanelPlace::Bounds, 8, {359, 147, 401, 186}}, EqControlKind::QKnob, M::kHighMidQ, CO_IMG(453, "12-HMFq"),
     CO_IMG(454, "12-HMFq_shadows"), {360, 139, 429, 189}, CO_IMG(459, "16-HMFq_ol"), {329, 155, 359, 174}},
    {{PanelPlace::Bounds, 11, {461, 146, 504, 187}}, EqControlKind::QKnob, M::kHighQ, CO_IMG(455, "13-HFq"),
     CO_IMG(456, "13-HFq_shadows"), {459, 138, 502, 179}, CO_IMG(460, "17-HFq_ol"), {430, 155, 452, 174}},
    {{PanelPlace::Bounds, 13, {25, 114, 73, 162}}, EqControlKind::ShadowKnob, M::kVibe, CO_IMG(431, "01-Vibe"),
     CO_IMG(432, "01-Vibe_shadows"), {0, 116, 90, 189}},
    {{PanelPlace::Bounds, 1, {129, 14, 171, 56}}, EqControlKind::ShadowKnob, M::kLowFreq, CO_IMG(433, "02-LF"),
     CO_IMG(434, "02-LF_shadows"), {111, 14, 200, 80}},
    {{PanelPlace::Bounds, 4, {232, 13, 275, 56}}, EqControlKind::ShadowKnob, M::kLowMidFreq, CO_IMG(435, "03-LMF"),
     CO_IMG(436, "03-LMF_shadows"), {222, 15, 308, 81}},
    {{PanelPlace::Bounds, 7, {334, 14, 381, 56}}, EqControlKind::ShadowKnob, M::kHighMidFreq, CO_IMG(437, "04-HMF"),
     CO_IMG(438, "04-HMF_shadows"), {332, 15, 418, 81}},
    {{PanelPlace::Bounds, 10, {436, 14, 483, 56}}, EqControlKind::ShadowKnob, M::kHighFreq, CO_IMG(439, "05-HF"),
     CO_IMG(440, "05-HF_shadows"), {437, 15, 503, 81}},
    {{PanelPlace::Bounds, 3, {112, 78, 172, 139}}, EqControlKind::ShadowKnob, M::kLowGain, CO_IMG(441, "06-LFgain"),
     CO_IMG(442, "06-LFgain_shadows"), {90, 78, 205, 188}},
    {{PanelPlace::Bounds, 6, {214, 78, 274, 143}}, EqControlKind::ShadowKnob, M::kLowMidGain, CO_IMG(443, "07-LMFgain"),
     CO_IMG(444, "07-LMFgain_shadows"), {203, 78, 318, 188}},
    {{PanelPlace::Bounds, 9, {316, 78, 384, 139}}, EqControlKind::ShadowKnob, M::kHighMidGain, CO_IMG(445, "08-HMFgain"),
     CO_IMG(446, "08-HMFgain_shadows"), {317, 78, 432, 178}},
    {{PanelPlace::Bounds, 12, {417, 78, 490, 139}}, EqControlKind::ShadowKnob, M::kHighGain, CO_IMG(447, "09-HFgain"),
     CO_IMG(448, "09-HFgain_shadows"), {423, 78, 504, 188}},
};
#undef CO_IMG
// The plot takes slot 14, after the background (0) and the knobs (1 .. 13).
constexpr int kPlotSlot = 14;
constexpr PanelRow kPlotRow{PanelPlace::Display, kPlotSlot};

// The band curves' colours, 1 to 4.
constexpr ArgbColour kCurveColours[] = {{240, 66, 119, 194}, {245, 194, 141, 66}, {240, 164, 66, 193}, {245, 52, 194, 64}};

} // namespace

void Quill_PlugModule_Co_EQ::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareEqParams(*this, kParams);
  // This holds only until SetSampleRate below reaches ApplyVibe, which replaces it.
  clipScale = 2.5;
  AddEqControls(*this, kPanel, slots_);
  if (graphics) {
    // The plot exists only with graphics, and every later use of plot_ checks for it or depends on
    // meterView.
    plot_ = new EqCurvePlot(plug, displayArea, {200, 255, 25, 25}, Hub(), this);
    SetPlotRange(*plot_, plug->GetSampleRate());
    plot_->rangeDb = 20.0;
    for (size_t k = 0; k < std::size(kCurveColours); ++k) {
      plot_->curvePalette[k] = kCurveColours[k];
      plot_->AssignCurveColours();
    }
    AddControl(plot_);
    slots_[kPlotSlot] = plot_;
  }
  InitCommonBlock();
  // SetSampleRate redesigns all four bands and applies Vibe, so the bands and clipScale are set
  // before processing is enabled.
  SetSampleRate(plug ? plug->GetSampleRate() : 44100.0);
  SetProcessingEnabled(true);
}

bool Quill_PlugModule_Co_EQ::HandleOwnParam(int offset) {
  if (offset == kVibe) {
    ApplyVibe();
    return true;
  }
  // Band offsets are contiguous from kLowFreq to kHighGain in groups of frequency, Q and gain.
  if (offset < kLowFreq || offset > kHighGain) return false;
  // For example, the high-mid Q sits seven offsets past kLowFreq, and 7 / 3 gives band 2, the
  // high-mid.
  DesignBand(static_cast<Band>((offset - kLowFreq) / 3));
  // Only marks the plot; RefreshStaleCurves redraws it later under the lock.
  curvesStale_.store(true, std::memory_order_relaxed);
  return true;
}

void Quill_PlugModule_Co_EQ::DesignBand(Band band) {
  const int first = kLowFreq + 3 * band;
  const PlugParam* f = Param(first);
  const PlugParam* q = Param(first + 1);
  const PlugParam* g = Param(first + 2);
  // If any of the three parameters is missing, the band keeps its previous design.
  if (!f || !q || !g) return;
  // At 48 kHz the two upper bands are designed at 96 kHz with factor 2, and their frequency is
  // limited against that doubled rate; from 80 kHz up every band runs at 1x.
  const int factor = kBands[band].oversampled && sampleRate < 80000.0 ? 2 : 1;
  bands_[band].Set({.order = 2, .type = kBands[band].type, .freq = BelowHalfDesignRate(f->Value(), sampleRate * factor),
                    .rate = sampleRate, .q = q->Value(), .gainDb = g->Value(), .factor = factor});
}

void Quill_PlugModule_Co_EQ::ApplyVibe() {
  const PlugParam* p = Param(kVibe);
  const double v = p ? p->Value() : 50.0;
  // Vibe 50 gives about -123.3 dB of noise and 0.0875 saturation; Vibe 100 gives -75 dB and 0.35;
  // Vibe 0 gives -240 dB and 0. The low band's 1.5 scale on a negative dB value makes its noise
  // quieter, about -185 dB at Vibe 50.
  noiseBaseDb = std::sqrt(v) * 16.5 - 240.0;
  saturationBase = v * v * 0.000035;
  for (size_t b = 0; b < bands_.size(); ++b) {
    bands_[b].SetNoise(kBands[b].noiseScale * noiseBaseDb, kBands[b].noiseColour);
    bands_[b].SetSaturation(kBands[b].saturationScale * saturationBase);
  }
  // More Vibe lowers the clip scale and so clips harder: 3 at Vibe 0, 2.15 at 50 and 1.3 at 100.
  clipScale = 3.0 - v * 0.017;
}

void Quill_PlugModule_Co_EQ::SetSampleRate(double rate) {
  sampleRate = rate;
  SetProcessingEnabled(false);
  // Each frequency offset redesigns its whole band at the new rate, and Vibe reapplies noise and
  // saturation, all while processing is disabled.
  for (int offset : {kLowFreq, kLowMidFreq, kHighMidFreq, kHighFreq, kVibe}) HandleOwnParam(offset);
  SetProcessingEnabled(true);
}

void Quill_PlugModule_Co_EQ::Reset() {
  for (AnalogFilterBank& b : bands_) b.Reset();
}

void Quill_PlugModule_Co_EQ::Seed(uint32_t seed) {
  // Each band gets its own seed, 1000 apart: seed 7 gives 7, 1007, 2007 and 3007.
  for (size_t b = 0; b < bands_.size(); ++b) bands_[b].Seed(seed + 1000u * uint32_t(b));
  ApplyVibe();  // refills the noise lines from the new seeds
}

void Quill_PlugModule_Co_EQ::SetMeterView(bool flag) {
  meterView = flag;
  if (!plot_) return;
  // The plot is shown only when the meter view is on and the display area has a nonzero width.
  const bool show = flag && displayArea.right != displayArea.left;
  if (show) UpdateCurvePlot();
  plot_->SetHidden(!show);
}

void Quill_PlugModule_Co_EQ::LayoutPanel() {
  LayoutEqControls(*this, kPanel, slots_);
  LayoutPanelRows(*this, slots_, std::span(&kPlotRow, 1));
  curvesStale_.store(true, std::memory_order_relaxed);  // a plot given a rectangle starts flat
}

void Quill_PlugModule_Co_EQ::RefreshStaleCurves() {
  // Blocks redesign the bands under the plug lock; the curve reads the designs under it too.
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  if (curvesStale_.load(std::memory_order_relaxed)) UpdateCurvePlot();
}

void Quill_PlugModule_Co_EQ::UpdateCurvePlot() {
  // The flag is cleared even when the meter view is off; SetMeterView redraws the curves when it
  // shows the plot.
  curvesStale_.store(false, std::memory_order_relaxed);
  if (!meterView) return;
  const int n = PlotColumns(plot_);
  for (int i = 0; i < n; ++i) {
    const double f = PlotColumnFrequency(*plot_, i, n);
    // Each band is drawn on its own curve, numbered band + 1, which matches the four colours given
    // in Init.
    for (int band = kLow; band <= kHigh; ++band) plot_->SetCurvePoint(i, bands_[band].MagnitudeAt(f), band + 1, true);
  }
}

namespace {
using namespace StereoLanes;

// Clip on both channels, operation for operation: x / scale, its sign's step beyond 1, else
// the polynomial held within +-1 (a not-a-number passes as the clamp lets it), times scale.
Lanes ClipLanes(Lanes x, Lanes scale) {
  // The term a8 x a4 x a2 is a to the 14th; at a = 0.5 it subtracts only about 4.4e-6, so the
  // curve is nearly linear well inside the limits.
  const Lanes a = x / scale;
  const Lanes a2 = a * a, a4 = a2 * a2, a8 = a4 * a4;
  const Lanes s = a - a8 * a4 * a2 * Both(0.07142857142857142);
  const Lanes held = Select(_mm_cmplt_pd(s, Both(-1.0)), Both(-1.0), Select(_mm_cmplt_pd(Both(1.0), s), Both(1.0), s));
  const Lanes step = Select(_mm_cmpgt_pd(a, _mm_setzero_pd()), Both(0.9285714285714285), Both(-0.9285714285714285));
  // Past |a| > 1 the fixed step replaces the polynomial: with x = 5 and scale 2.15, a is about
  // 2.33 and the output is about 1.996.
  return scale * Select(_mm_cmpgt_pd(Abs(a), Both(1.0)), step, held);
}
} // namespace

// The value is run through the two-lane clip and the low lane is kept, so the single-sample path
// matches ProcessRun operation for operation.
double Quill_PlugModule_Co_EQ::Clip(double x) const { return Left(ClipLanes(Both(x), Both(clipScale))); }

void Quill_PlugModule_Co_EQ::ProcessRun(const double*, const double*, double* outL, double* outR, int n) {
  // Bands run in series from high to low, in place on outL and outR.
  AnalogFilterBank* const series[] = {&bands_[kHigh], &bands_[kHighMid], &bands_[kLowMid], &bands_[kLow]};
  AnalogFilterBank::ProcessSeriesRun(series, outL, outR, n);
  const Lanes scale = Both(clipScale);
  for (int i = 0; i < n; ++i) {
    const Lanes y = ClipLanes(Pair(outL[i], outR[i]), scale);
    // The low lane goes back to the left buffer and the high lane to the right.
    _mm_storel_pd(outL + i, y);
    _mm_storeh_pd(outR + i, y);
  }
}
