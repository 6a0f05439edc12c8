/*
 * Declares Grit's two parameters, builds its three-control panel and turns parameter changes into
 * the state the per-sample body reads. Saturation sets the amount and drive and then the band
 * amounts. Type selects a row of kSaturationTypes, loads it into bands_ and picks the Body
 * instantiation with that row's index, so each sample costs one call through body_. A type change
 * and SetSampleRate both reload the row and redesign the band split.
 */
#include "modules/saturation/GritModule.h"

#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_Switch.h"
#include "modules/core/ModulePanels.h"
#include "modules/saturation/SaturationPanel.h"

#include <cmath>
#include <iterator>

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
// Shared by the knob in Init and the layout row, so the two place the knob identically.
constexpr PixelRect kKnobPlace{128, 29, 266, 163};
// No Grit row uses selector 3; Load still takes a curve for it.
constexpr CurveKind kSelector3Curve = CurveKind::RationalB;

// Background, Saturation knob, Type switch.
constexpr PanelRow kGritPanel[] = {
    {PanelPlace::Background, 0},
    {PanelPlace::Bounds, 1, kKnobPlace},
    {PanelPlace::Bounds, 2, {336, 55, 424, 137}},
};

} // namespace

// Init applies only Saturation through the handler. type_ is set to 0 directly, and body_ keeps
// its initial Body<0>.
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
      // For example, a value of 50 gives amount 0.5 and drive 1.45. A missing parameter gives
      // amount 0 and drive 0.9.
      amount_ = (p ? p->Value() : 0.0) * 0.01;
      drive_ = amount_ * 1.1 + 0.9;
      UpdateAmounts();
      return true;
    case kParamType: {
      // A missing parameter keeps the current type, so nothing is reloaded.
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
  // Processing is paused so that no sample runs while the row and the split are half loaded.
  SetProcessingEnabled(false);
  ApplyType();
  bands_.DesignSplit(sampleRate);
  SetProcessingEnabled(true);
}

void Quill_PlugModule_Grit::ApplyType() {
  const SaturationType& row = SaturationTypeOf(type_);
  // The two times grow with the row's timeBase. For example, a timeBase of 10 gives pow(0.1, 1.8)
  // ≈ 0.0158 and pow(0.2, 1.8) ≈ 0.055.
  bands_.Load(row, kSelector3Curve, sampleRate, std::pow(row.timeBase * 0.01, 1.8),
              std::pow(row.timeBase * 0.02, 1.8));
  static constexpr BodyFunction kBodies[] = {&Body<0>, &Body<1>, &Body<2>, &Body<3>, &Body<4>, &Body<5>, &Body<6>};
  static_assert(std::size(kBodies) == kSaturationTypeCount);
  // The row's index in kSaturationTypes picks Body<index>; the static_assert keeps the function
  // table as long as the type table.
  body_ = kBodies[static_cast<size_t>(&row - kSaturationTypes)];
  UpdateAmounts();
}

void Quill_PlugModule_Grit::UpdateAmounts() {
  // Each band's amount is the overall amount times the row's intensity for that band, the same in
  // both lanes. For example, amount 0.5 and lowIntensity 0.8 give 0.4. E is recomputed with them.
  lowAmounts_ = StereoLanes::Both(amount_ * bands_.row.lowIntensity);
  highAmounts_ = StereoLanes::Both(amount_ * bands_.row.highIntensity);
  e_ = OutputFactor();
}

template <size_t kRow>
Lanes Quill_PlugModule_Grit::Body(Quill_PlugModule_Grit& m, Lanes in) {
  constexpr SaturationType kType = kSaturationTypes[kRow];
  constexpr SelectorShape kShape = ShapeOfSelector(kType.selector, kSelector3Curve);
  // A row whose selector has no known shape, or whose clip order is zero, fails to compile.
  static_assert(kShape.known && kType.clipOrder > 0);
  const Lanes y = m.bands_.ProcessWith<kShape.curve>(in, m.drive_, m.lowAmounts_, m.highAmounts_, m.e_);
  // After the clipper, the output is scaled by 0.99 in both lanes.
  return StereoLanes::Both(0.99) * m.bands_.clipper.ClipLanesAt<kType.clipOrder>(y);
}

void Quill_PlugModule_Grit::LayoutPanel() {
  // The order follows the indices 0, 1 and 2 used in kGritPanel.
  IControl* const slots[] = {background_, knob_, typeSwitch_};
  LayoutPanelRows(*this, slots, kGritPanel);
}
