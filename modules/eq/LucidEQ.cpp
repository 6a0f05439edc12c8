#include "modules/eq/LucidEQ.h"

#include "modules/eq/EqPanel.h"
#include "framework/plug/IPlugBase.h"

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
