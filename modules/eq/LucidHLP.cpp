/*
 * Runs a high-pass and a low-pass filter in series on both channels. Each filter is redesigned
 * from its frequency and Q whenever one of them, or "Analog Shape", changes. Each is switched off
 * at the outer end of its frequency range, and its knob then reads "off". The oversampling factor
 * of each depends on "Analog Shape" and the sample rate. A rate change redesigns both while
 * processing is held off.
 */
#include "modules/eq/LucidHLP.h"

#include "controls/Quill_IKnobControlText.h"
#include "modules/eq/EqPanel.h"
#include "framework/plug/IPlugBase.h"

namespace {

using M = Quill_PlugModule_LucidHLP;

constexpr EqParamRow kParams[] = {
    {{M::kLowFreq, {.name = "Low Freq", .defaultValue = 15, .min = 15, .max = 1500, .step = 1, .label = "Hz"}}, 100},
    {{M::kLowQ, {.name = "Low Q", .defaultValue = 0.7, .min = 0.2, .max = 2, .step = 0.1}}, 0.71},
    {{M::kHighFreq, {.name = "High Freq", .defaultValue = 22050, .min = 2500, .max = 22050, .step = 1, .label = "Hz"}},
     7500},
    {{M::kHighQ, {.name = "High Q", .defaultValue = 0.7, .min = 0.2, .max = 2, .step = 0.1}}, 0.71},
    {{M::kAnalogShape, {.name = "Analog Shape", .type = kTypeBool, .defaultValue = 1}}},
};

#define HLP_IMG(id, name) EqImage{id, "resources/img/EQ/LucidHLP/LucidHLP_" name ".png"}
constexpr EqControlRow kPanel[] = {
    {{PanelPlace::Background, 0}, EqControlKind::Background, 0, HLP_IMG(750, "00-BG")},
    {{PanelPlace::Bounds, 1, {166, 26, 254, 114}}, EqControlKind::Knob, M::kLowFreq, HLP_IMG(751, "01-HPF")},
    {{PanelPlace::Bounds, 2, {251, 130, 292, 167}}, EqControlKind::Knob, M::kLowQ, HLP_IMG(752, "02-HP_Q")},
    {{PanelPlace::Bounds, 4, {345, 130, 388, 167}}, EqControlKind::Knob, M::kHighQ, HLP_IMG(754, "04-LPF_Q")},
    {{PanelPlace::Bounds, 3, {383, 26, 472, 110}}, EqControlKind::Knob, M::kHighFreq, HLP_IMG(753, "03-LPF")},
};
#undef HLP_IMG

// A parameter that was not declared reads as 0, so "Analog Shape" then counts as off.
double Value(const Quill_PlugModule& m, int offset) {
  const PlugParam* p = m.Param(offset);
  return p ? p->Value() : 0.0;
}

} // namespace

void Quill_PlugModule_LucidHLP::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareEqParams(*this, kParams);
  AddEqControls(*this, kPanel, slots_);
  AddAnalogShapeBox(*this, kAnalogShape);
  InitCommonBlock();
  EndInit();
}

// The value counts as on only above 0.9, so the boolean's stored 1 is on and 0 is off.
bool Quill_PlugModule_LucidHLP::AnalogShape() const { return Value(*this, kAnalogShape) > 0.9; }

bool Quill_PlugModule_LucidHLP::HandleOwnParam(int offset) {
  switch (offset) {
    case kLowFreq:
    case kLowQ: UpdateHighPass(); return true;
    case kHighFreq:
    case kHighQ: UpdateLowPass(); return true;
    case kAnalogShape:
      UpdateHighPass();
      UpdateLowPass();
      return true;
    default: return false;
  }
}

void Quill_PlugModule_LucidHLP::UpdateHighPass() {
  const double f = Value(*this, kLowFreq);
  const int factor = AnalogShape() && sampleRate < 80000.0 ? 2 : 1;
  // Designed even while off, so switching on needs nothing more.
  highPass_.Set({.order = 2, .type = FilterType::StateVariableHighPass, .freq = f, .rate = sampleRate,
                 .q = Value(*this, kLowQ), .factor = factor});
  // The range bottom, 15 Hz (also the default), is the off position: the filter stays designed but
  // is disabled, and its knob shows "off" instead of a frequency.
  const bool on = f >= 16.0;
  highPass_.SetEnabled(on);
  ShowCutoffText(static_cast<Quill_IKnobControlText*>(slots_[1]), on, f, "");
}

void Quill_PlugModule_LucidHLP::UpdateLowPass() {
  const double f = Value(*this, kHighFreq);
  int factor = 1;
  // For example, 44100 or 48000 Hz runs the low-pass at 3 times the rate, 88200 at 2, and 96000
  // and above at 1.
  if (AnalogShape()) factor = sampleRate <= 48010.0 ? 3 : sampleRate < 96000.0 ? 2 : 1;
  lowPass_.Set({.order = 2, .type = FilterType::StateVariableLowPass, .freq = f, .rate = sampleRate,
                .q = Value(*this, kHighQ), .factor = factor});
  // The range top, 22050 (also the default), lies above 22000 and so switches the low-pass off.
  const bool on = f <= 22000.0;
  lowPass_.SetEnabled(on);
  ShowCutoffText(static_cast<Quill_IKnobControlText*>(slots_[3]), on, f, "");
}

void Quill_PlugModule_LucidHLP::SetSampleRate(double rate) {
  sampleRate = rate;
  SetProcessingEnabled(false);
  UpdateHighPass();
  UpdateLowPass();
  SetProcessingEnabled(true);
}

void Quill_PlugModule_LucidHLP::Reset() {
  SetSampleRate(sampleRate);
  highPass_.Reset();
  lowPass_.Reset();
}

void Quill_PlugModule_LucidHLP::LayoutPanel() { LayoutEqControls(*this, kPanel, slots_); }

void Quill_PlugModule_LucidHLP::ProcessBody(double inL, double inR, double& outL, double& outR) {
  // Non-finite inputs enter as 0, so neither filter's state takes them in. A switched-off filter
  // is a disabled bank and is called like the other one.
  double l = FiniteOrZero(inL), r = FiniteOrZero(inR);
  highPass_.ProcessStereo(l, r);
  lowPass_.ProcessStereo(l, r);
  outL = l;
  outR = r;
}
