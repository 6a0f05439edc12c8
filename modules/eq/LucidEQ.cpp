#include "modules/eq/LucidEQ.h"

#include "modules/eq/EqPanel.h"
#include "framework/plug/IPlugBase.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

using M = Quill_PlugModule_LucidEQ;

constexpr ParamRow Gain(const char* name) { return GainRow(name, 20.0); }
constexpr ParamRow Q(const char* name) {
  return {.name = name, .defaultValue = 0.71, .min = 0.1, .max = 15.0, .step = 0.1};
}

constexpr EqParamRow kParams[] = {
    {{M::kLowFreq, FreqRow("Low Freq", 50, 15, 500)}, 50},
    {{M::kLowSteep, {.name = "Low Steep", .type = kTypeBool}}},
    {{M::kLowGain, Gain("Low Gain")}},
    {{M::kLowMidFreq, FreqRow("LM Freq", 500, 150, 1500)}, 500},
    {{M::kLowMidQ, Q("LM Q")}, 0.707},
    {{M::kLowMidGain, Gain("LM Gain")}},
    {{M::kHighMidFreq, FreqRow("HM Freq", 2500, 750, 7500)}, 2500},
    {{M::kHighMidQ, Q("HM Q")}, 0.707},
    {{M::kHighMidGain, Gain("HM Gain")}},
    {{M::kHighFreq, FreqRow("High Freq", 7000, 2500, 20000)}, 7000},
    {{M::kHighSteep, {.name = "High Steep", .type = kTypeBool}}},
    {{M::kHighGain, Gain("High Gain")}},
};

// One band: its filter type, first parameter (frequency; then Q or steepness, then gain) and,
// for a shelf, the Q of its two steepness positions.
struct BandRow {
  FilterType type;
  int firstParam;
  bool shelf;
  double gentleQ, steepQ;
};
constexpr BandRow kBands[] = {
    {FilterType::LowShelf, M::kLowFreq, true, 0.6, 1.2},
    {FilterType::Bell, M::kLowMidFreq, false, 0, 0},
    {FilterType::Bell, M::kHighMidFreq, false, 0, 0},
    {FilterType::HighShelf, M::kHighFreq, true, 0.5, 0.85},
};

#define LUCID_IMG(id, name) EqImage{id, "resources/img/EQ/LucidEQ/LucidEQ_" name ".png"}
// Slots: background, then the own parameters in offset order (slot = offset - 9).
constexpr EqControlRow kPanel[] = {
    {{PanelPlace::Background, 0}, EqControlKind::Background, 0, LUCID_IMG(400, "00-LucidEQ-BG")},
    {{PanelPlace::Move, 2, {162, 142}}, EqControlKind::Switch, M::kLowSteep, LUCID_IMG(403, "03-LFsteep")},
    {{PanelPlace::Move, 11, {440, 142}}, EqControlKind::Switch, M::kHighSteep, LUCID_IMG(412, "12-HFsteep")},
    {{PanelPlace::Bounds, 1, {153, 12, 201, 56}}, EqControlKind::Knob, M::kLowFreq, LUCID_IMG(401, "01-LF")},
    {{PanelPlace::Bounds, 3, {146, 71, 207, 128}}, EqControlKind::Knob, M::kLowGain, LUCID_IMG(402, "02-LFgain")},
    {{PanelPlace::Bounds, 4, {247, 12, 295, 56}}, EqControlKind::Knob, M::kLowMidFreq, LUCID_IMG(404, "04-LMF")},
    {{PanelPlace::Bounds, 6, {240, 71, 301, 128}}, EqControlKind::Knob, M::kLowMidGain, LUCID_IMG(405, "05-LMFgain")},
    {{PanelPlace::Bounds, 5, {251, 144, 292, 182}}, EqControlKind::Knob, M::kLowMidQ, LUCID_IMG(406, "06-LMFq")},
    {{PanelPlace::Bounds, 7, {340, 12, 390, 56}}, EqControlKind::Knob, M::kHighMidFreq, LUCID_IMG(407, "07-HMF")},
    {{PanelPlace::Bounds, 9, {333, 71, 395, 128}}, EqControlKind::Knob, M::kHighMidGain, LUCID_IMG(408, "08-HMFgain")},
    {{PanelPlace::Bounds, 8, {344, 144, 387, 182}}, EqControlKind::Knob, M::kHighMidQ, LUCID_IMG(409, "09-HMFq")},
    {{PanelPlace::Bounds, 10, {434, 12, 486, 56}}, EqControlKind::Knob, M::kHighFreq, LUCID_IMG(410, "10-HF")},
    {{PanelPlace::Bounds, 12, {427, 71, 489, 128}}, EqControlKind::Knob, M::kHighGain, LUCID_IMG(411, "11-HFgain")},
};
#undef LUCID_IMG

// A passing band's products of an input up to this size stay finite (its feedback
// coefficients are at most 2 in size).
constexpr double kPassLimit = 1e300;

// The design gives back its input on both channels: y = x + s1, and the memories take
// b1 x - a1 y and b2 x - a2 y, which are +0 for y = x.
bool PassesInput(const StereoLanes::Stage& s) {
  using StereoLanes::Left, StereoLanes::Right;
  const auto same = [](Lanes a, Lanes b) { return Left(a) == Left(b) && Right(a) == Right(b); };
  const auto small = [](Lanes a) { return std::fabs(Left(a)) <= 2.0 && std::fabs(Right(a)) <= 2.0; };
  return same(s.c[0], StereoLanes::Both(1.0)) && same(s.c[1], s.c[3]) && same(s.c[2], s.c[4]) && small(s.c[3]) &&
         small(s.c[4]);
}

bool AllPositiveZero(const FilterMemory& m) {
  return (std::bit_cast<uint64_t>(m.s1.left) | std::bit_cast<uint64_t>(m.s1.right) |
          std::bit_cast<uint64_t>(m.s2.left) | std::bit_cast<uint64_t>(m.s2.right)) == 0;
}

// Every value a passing band with +0 memories gives back exactly, leaving them +0: +0, or a
// normal value up to kPassLimit in size (-0 would come out +0, a denormal read as 0 likewise).
// The values are finite.
bool PassableValues(const double* x, int n) {
  using namespace StereoLanes;
  // Four pairs of bounds at a time, so no step waits on the one before.
  Lanes low[4], high[4];
  for (int k = 0; k < 4; ++k) low[k] = Both(kPassLimit), high[k] = _mm_setzero_pd();
  int i = 0;
  for (; i + 8 <= n; i += 8)
    for (int k = 0; k < 4; ++k) {
      const Lanes a = Abs(_mm_loadu_pd(x + i + 2 * k));
      low[k] = _mm_min_pd(low[k], a);
      high[k] = _mm_max_pd(high[k], a);
    }
  for (; i < n; ++i) {
    low[0] = _mm_min_pd(low[0], Both(std::fabs(x[i])));
    high[0] = _mm_max_pd(high[0], Both(std::fabs(x[i])));
  }
  low[0] = _mm_min_pd(_mm_min_pd(low[0], low[1]), _mm_min_pd(low[2], low[3]));
  high[0] = _mm_max_pd(_mm_max_pd(high[0], high[1]), _mm_max_pd(high[2], high[3]));
  if (std::max(Left(high[0]), Right(high[0])) > kPassLimit) return false;
  if (std::min(Left(low[0]), Right(low[0])) >= DBL_MIN) return true;
  // Zeros or denormals: only +0 among the small values.
  for (i = 0; i < n; ++i)
    if (std::fabs(x[i]) < DBL_MIN && std::bit_cast<uint64_t>(x[i]) != 0) return false;
  return true;
}

} // namespace

void Quill_PlugModule_LucidEQ::Init(const ModuleSetup& setup) {
  BeginInit(setup, "");
  DeclareEqParams(*this, kParams);
  AddEqControls(*this, kPanel, slots_);
  SetSampleRate(44100.0);
  InitCommonBlock();
  SetSampleRate(plug ? plug->GetSampleRate() : 44100.0);
  SetProcessingEnabled(true);
}

bool Quill_PlugModule_LucidEQ::HandleOwnParam(int offset) {
  if (offset < kLowFreq || offset > kHighGain) return false;
  DesignBand(static_cast<Band>((offset - kLowFreq) / 3));
  return true;
}

void Quill_PlugModule_LucidEQ::DesignBand(Band band) {
  const BandRow& b = kBands[band];
  const PlugParam* f = Param(b.firstParam);
  const PlugParam* second = Param(b.firstParam + 1);
  const PlugParam* g = Param(b.firstParam + 2);
  if (!f || !second || !g) return;
  const double q = b.shelf ? (second->Value() != 0.0 ? b.steepQ : b.gentleQ) : second->Value();
  FilterBank& bank = bands_[band];
  bank.Set({.order = 2, .type = b.type, .freq = f->Value(), .rate = sampleRate, .q = q, .gainDb = g->Value()});
  stages_[band].Take(bank, bank);
  if (!(bank.StageDesign(0).rate > 0.0)) stages_[band] = {{StereoLanes::Both(1.0)}};  // the bank passes through
  passes_[band] = PassesInput(stages_[band]);
}

void Quill_PlugModule_LucidEQ::ProcessRun(const double* l, const double* r, double* outL, double* outR, int n) {
  // Cascade position i holds band 3 - i.
  int first = 0;
  while (first < 4 && passes_[3 - first] && AllPositiveZero(memories_[3 - first])) ++first;
  if (first > 0 && !(PassableValues(l, n) && PassableValues(r, n))) first = 0;
  switch (first) {
    case 0: return RunCascade<0>(l, r, outL, outR, n);
    case 1: return RunCascade<1>(l, r, outL, outR, n);
    case 2: return RunCascade<2>(l, r, outL, outR, n);
    case 3: return RunCascade<3>(l, r, outL, outR, n);
    default: return RunCascade<4>(l, r, outL, outR, n);
  }
}

template <int kFirst>
void Quill_PlugModule_LucidEQ::RunCascade(const double* l, const double* r, double* outL, double* outR, int n) {
  using namespace StereoLanes;
  constexpr int kCount = 4 - kFirst;
  if constexpr (kCount == 0) {
    return;  // the outputs hold the inputs already
  } else {
    Stage stage[kCount];
    Lanes s1[kCount], s2[kCount];
    for (int k = 0; k < kCount; ++k) {
      const int band = 3 - kFirst - k;
      stage[k] = stages_[band];
      s1[k] = Load(memories_[band].s1);
      s2[k] = Load(memories_[band].s2);
    }
    for (int i = 0; i < n; ++i) {
      Lanes x = Pair(l[i], r[i]);
      for (int k = 0; k < kCount; ++k) x = stage[k].Biquad(s1[k], s2[k], x);
      outL[i] = Left(x);
      outR[i] = Right(x);
    }
    for (int k = 0; k < kCount; ++k) {
      const int band = 3 - kFirst - k;
      Store(s1[k], memories_[band].s1);
      Store(s2[k], memories_[band].s2);
    }
  }
}

void Quill_PlugModule_LucidEQ::SetSampleRate(double rate) {
  sampleRate = rate;
  SetProcessingEnabled(false);
  for (int offset : {kLowFreq, kLowMidFreq, kHighMidFreq, kHighFreq}) HandleOwnParam(offset);
  SetProcessingEnabled(true);
}

void Quill_PlugModule_LucidEQ::Reset() {
  SetSampleRate(sampleRate);
  for (FilterBank& b : bands_) b.Reset();
  memories_ = {};
}

void Quill_PlugModule_LucidEQ::LayoutPanel() { LayoutEqControls(*this, kPanel, slots_); }

double Quill_PlugModule_LucidEQ::MagnitudeAt(double freq) const {
  double m = 1.0;
  for (const FilterBank& b : bands_) m *= b.MagnitudeAt(freq);
  return m;
}
