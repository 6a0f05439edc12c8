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
        bands_.DesignSplit(sampleRate);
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
  bands_.DesignSplit(sampleRate);
  SetProcessingEnabled(true);
}

void Quill_PlugModule_Grit::ApplyType() {
  const SaturationType& row = SaturationTypeOf(type_);
  bands_.Load(row, CurveKind::RationalB, sampleRate, std::pow(row.timeBase * 0.01, 1.8),
              std::pow(row.timeBase * 0.02, 1.8));
}

void Quill_PlugModule_Grit::LayoutPanel() {
  IControl* const slots[] = {background_, knob_, typeSwitch_};
  LayoutPanelRows(*this, slots, kGritPanel);
}

void Quill_PlugModule_Grit::ProcessBody(double& inL, double& inR, double& outL, double& outR) {
  using namespace StereoLanes;
  inL = FiniteOrZero(inL);
  inR = FiniteOrZero(inR);
  const SaturationType& row = bands_.row;
  const Lanes y = bands_.Process(Pair(inL, inR), drive_, Both(amount_ * row.lowIntensity),
                                 Both(amount_ * row.highIntensity), OutputFactor());
  const Lanes out = Both(0.99) * bands_.clipper.ClipLanes(y);
  outL = Left(out);
  outR = Right(out);
}
