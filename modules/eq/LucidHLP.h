#pragma once
#include "dsp/FilterBank.h"
#include "modules/core/Quill_PlugModule.h"

#include <array>

class Quill_IKnobControlText;

// The plain high/low-pass pair: a second-order state-variable high-pass and low-pass, each
// switched off at the end of its range (its knob then reads "off"), "Analog Shape" running them
// oversampled. A filter that is off is a disabled bank, so the sample path never branches on it.
// Mixes before the out gain.
class Quill_PlugModule_LucidHLP final : public ModuleBody<Quill_PlugModule_LucidHLP, MixOrder::MixThenGain> {
public:
  static constexpr ModuleClass kClass = ModuleClass::LucidHLP;
  enum Offset : int { kLowFreq = 10, kLowQ, kHighFreq, kHighQ, kAnalogShape };

  // Offset 0, the own rows, the panel with the "Analog Shape" box, the common block, rate 44100.
  void Init(const ModuleSetup& setup) override;
  // "Low Freq"/"Low Q": the high-pass; "High Freq"/"High Q": the low-pass; "Analog Shape": both.
  bool HandleOwnParam(int offset);
  // Redesigns both filters at the rate; the filter states stay.
  void SetSampleRate(double rate) override;
  // Redesigns, then clears both filters' state.
  void Reset() override;
  void LayoutPanel() override;

  void ProcessBody(double inL, double inR, double& outL, double& outR);

  // The high-pass: factor 2 below 80000 Hz with "Analog Shape", else 1. On from 16 Hz.
  void UpdateHighPass();
  // The low-pass: with "Analog Shape" factor 3 up to 48010 Hz, 2 below 96000 Hz, else 1. On up
  // to 22000 Hz.
  void UpdateLowPass();

  const FilterBank& HighPass() const { return highPass_; }
  const FilterBank& LowPass() const { return lowPass_; }
  bool HighPassOn() const { return highPass_.Enabled(); }
  bool LowPassOn() const { return lowPass_.Enabled(); }

private:
  bool AnalogShape() const;

  FilterBank highPass_;  // both channels
  FilterBank lowPass_;
  std::array<IControl*, 5> slots_{};  // background, "Low Freq", "Low Q", "High Freq", "High Q"
};
