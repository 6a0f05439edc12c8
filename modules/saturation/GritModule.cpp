#include "modules/saturation/GritModule.h"

#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_Switch.h"
#include "modules/core/ModulePanels.h"
#include "modules/saturation/SaturationPanel.h"

#include <cmath>

namespace {

using saturation::PanelImage;

constexpr ModuleParamRow kGritParams[] = {
    {Quill_PlugModule_Grit::kParamSaturation,
     {.name = "Saturation", .min = 0.0, .max = 100.0, .step = 0.01, .label = "%", .curve = 3.0}},
    {Quill_PlugModule_Grit::kParamType, {.name = "Type", .type = kTypeInt, .min = 0.0, .max = 6.0}},
};

constexpr PanelImage kBackground{740, "resources/img/Shape/Grit/Grit_00-BG.png", 1};
constexpr PanelImage kKnobImage{741, "resources/img/Shape/Grit/Grit_01-Saturation.png", 60};
constexpr PanelImage kTypeImage{742, "resources/img/Shape/Grit/Grit_02-Mode.png", 7};
constexpr PixelRect kKnobPlace{128, 29, 266, 163};

// Background, Saturation knob, Type switch.
constexpr PanelRow kGritPanel[] = {
    {PanelPlace::Background, 0},
    {PanelPlace::Bounds, 1, kKnobPlace},
    {PanelPlace::Bounds, 2, {336, 55, 424, 137}},
};

} // namespace

void Quill_PlugModule_Grit::Init(const ModuleSetup& setup) {
  BeginInit(setup);
  DeclareParams(kGritParams);
  if (graphics) {
    background_ = saturation::AddBackground(*this, kBackground);
    knob_ = new Quill_IKnobNoText(plug, saturation::AtPanel(*this, kKnobPlace), firstParam + kParamSaturation,
                                  *saturation::Strip(*this, kKnobImage), saturation::KnobStyle(*this), 1, Hub());
    AddControl(knob_);
    typeSwitch_ = new Quill_Switch(plug, panelX + 336, panelY + 55, firstParam + kParamType,
                                   saturation::Strip(*this, kTypeImage), false, false);
    AddControl(typeSwitch_);
  }
  InitCommonBlock();
  type_ = 0;
  HandleOwnParam(kParamSaturation);
  EndInit();
}

bool Quill_PlugModule_Grit::HandleOwnParam(int offset) {
  const PlugParam* p = Param(offset);
  switch (offset) {
    case kParamSaturation:
      amount_ = (p ? p->Value() : 0.0) * 0.01;
      drive_ = amount_ * 1.1 + 0.9;
      return true;
    case kParamType: {
      const int type = p ? static_cast<int>(p->Value()) : type_;
      if (type != type_) {
        type_ = type;
        ApplyType();
        UpdateLowPass();
      }
      return true;
    }
    default: return false;
  }
}

void Quill_PlugModule_Grit::SetSampleRate(double rate) {
  sampleRate = rate;
  SetProcessingEnabled(false);
  ApplyType();
  UpdateLowPass();
  SetProcessingEnabled(true);
}

void Quill_PlugModule_Grit::ApplyType() {
  row_ = SaturationTypeOf(type_);
  clipper_.SetOrder(row_.clipOrder);
  lowGain_ = TypeGain(row_.lowGainDb);
  highGain_ = TypeGain(row_.highGainDb);
  fullGain_ = TypeGain(row_.fullGainDb);
  const double rise = std::pow(row_.timeBase * 0.01, 1.8), fall = std::pow(row_.timeBase * 0.02, 1.8);
  const SelectorShape shape = ShapeOfSelector(row_.selector, CurveKind::RationalB);
  if (shape.known) {
    pullLow_ = shape.pullLow;
    pullHigh_ = shape.pullHigh;
  }
  for (Waveshaper& s : shapers_) {
    TimeShaper(s, sampleRate, rise, fall);
    s.SetShape(shape.known ? shape.curve : CurveKind::RationalA);
  }
}

void Quill_PlugModule_Grit::UpdateLowPass() {
  split_.Set({.order = 1, .type = FilterType::PassThrough, .freq = row_.splitHz, .rate = sampleRate, .q = 0.7});
}

void Quill_PlugModule_Grit::LayoutPanel() {
  IControl* const slots[] = {background_, knob_, typeSwitch_};
  LayoutPanelRows(*this, slots, kGritPanel);
}

void Quill_PlugModule_Grit::ProcessBody(double& inL, double& inR, double& outL, double& outR) {
  inL = FiniteOrZero(inL);
  inR = FiniteOrZero(inR);
  double lowL = inL, lowR = inR;
  split_.ProcessStereo(lowL, lowR);
  lowL *= drive_;
  lowR *= drive_;
  // The high band is formed from the drive-scaled low band.
  const double highL = (inL - lowL) * drive_, highR = (inR - lowR) * drive_;
  const double a = amount_;
  const double sLowL = ShapeBand(shapers_[0], lowL, a * row_.lowIntensity, kLowWeight, pullLow_);
  const double sLowR = ShapeBand(shapers_[1], lowR, a * row_.lowIntensity, kLowWeight, pullLow_);
  const double sHighL = ShapeBand(shapers_[2], highL, a * row_.highIntensity, kHighWeight, pullHigh_);
  const double sHighR = ShapeBand(shapers_[3], highR, a * row_.highIntensity, kHighWeight, pullHigh_);
  const double e = OutputFactor();
  double yL = (sHighL * highGain_ + sLowL * lowGain_) * e, yR = (sHighR * highGain_ + sLowR * lowGain_) * e;
  clipper_.ClipPair(yL, yR);
  outL = 0.99 * yL;
  outR = 0.99 * yR;
}
