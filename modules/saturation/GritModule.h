#pragma once
#include "modules/core/Quill_PlugModule.h"
#include "modules/saturation/SaturationBands.h"

#include <utility>

// The two-band saturator: a first-order split into low and high band, a shaper per band and
// channel whose amount breathes with the band's level, per-band gains and a polynomial soft
// clipper, all set at once by one of the seven saturation types. It is not transparent at 0 %
// (drive 0.9 and the clipper stay), and Reset clears nothing: shaper envelopes and filter
// states run on.
class Quill_PlugModule_Grit final : public ModuleBody<Quill_PlugModule_Grit, MixOrder::GainThenMix> {
public:
  static constexpr ModuleClass kClass = ModuleClass::Grit;
  static constexpr int kParamSaturation = 10;
  static constexpr int kParamType = 11;

  // Offset 0, "Saturation" and "Type", the panel, the common block; amount and drive from the
  // parameters (drive 0.9 at 0 %), type 0, rate 44100, processing on.
  void Init(const ModuleSetup& setup) override;
  // "Saturation": amount a = v / 100, drive 1.1 a + 0.9. "Type": only a value other than the
  // current type re-times the shapers and redesigns the split.
  bool HandleOwnParam(int offset);
  // Stores the rate and re-times and redesigns for it, processing off meanwhile.
  void SetSampleRate(double rate) override;
  void LayoutPanel() override;

  // One stereo sample on the scaled inputs (a non-finite input is taken as 0, also as dry).
  void ProcessBody(double& inL, double& inR, double& outL, double& outR) {
    inL = FiniteOrZero(inL);
    inR = FiniteOrZero(inR);
    const Lanes out = body_(*this, StereoLanes::Pair(inL, inR));
    outL = StereoLanes::Left(out);
    outR = StereoLanes::Right(out);
  }

  double Amount() const { return amount_; }
  double Drive() const { return drive_; }
  int Type() const { return type_; }
  // E: the output factor at the current amount.
  double OutputFactor() const { return bands_.OutputFactor(amount_); }
  // Shapers: 0 left low, 1 right low, 2 left high, 3 right high.
  const Waveshaper& Shaper(int i) const { return bands_.shapers[static_cast<size_t>(i)]; }
  const FilterBank& Split() const { return bands_.split; }

private:
  using BodyFunction = Lanes (*)(Quill_PlugModule_Grit& m, Lanes in);
  // The bands and the clipper of type row kRow, inlined into one function.
  template <size_t kRow>
  static Lanes Body(Quill_PlugModule_Grit& m, Lanes in);

  // Loads the current type's row: times, gains, clipper order, curve and pulls; picks its body.
  void ApplyType();
  // The band amounts and E from the amount and the type's row.
  void UpdateAmounts();

  Lanes lowAmounts_ = StereoLanes::Both(0.0), highAmounts_ = lowAmounts_;
  double e_ = 1.0;
  BodyFunction body_ = &Body<0>;
  double amount_ = 0.0;
  double drive_ = 1.0;
  int type_ = 0;
  SaturationBands bands_;
  IControl* background_ = nullptr;
  IControl* knob_ = nullptr;
  IControl* typeSwitch_ = nullptr;
};
