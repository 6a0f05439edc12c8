#pragma once
#include "dsp/FilterBank.h"
#include "dsp/StereoLanes.h"
#include "modules/core/Quill_PlugModule.h"

#include <array>

// The plain four-band equaliser: low shelf, two peaking bands, high shelf, each a second-order
// biquad bank running both channels (the same design left and right). Knobs and two steepness
// switches; no display. Mixes before the out gain.
class Quill_PlugModule_LucidEQ final : public ModuleBody<Quill_PlugModule_LucidEQ, MixOrder::MixThenGain> {
public:
  static constexpr bool kFeedsOncePerRun = true;  // no displays
  static constexpr ModuleClass kClass = ModuleClass::LucidEQ;
  enum Offset : int {
    kLowFreq = 10, kLowSteep, kLowGain,
    kLowMidFreq, kLowMidQ, kLowMidGain,
    kHighMidFreq, kHighMidQ, kHighMidGain,
    kHighFreq, kHighSteep, kHighGain,
  };
  enum Band : int { kLow, kLowMid, kHighMid, kHigh };

  // Offset 0 (empty label), the own rows, the panel, the common block, then the plug's rate.
  void Init(const ModuleSetup& setup) override;
  // Offsets 10..21 redesign the band they belong to (all three of its parameters read).
  bool HandleOwnParam(int offset);
  // Redesigns every band at the rate; the filter states stay.
  void SetSampleRate(double rate) override;
  // Redesigns, then clears every band's state.
  void Reset() override;
  void LayoutPanel() override;

  // High band, high-mid, low-mid, low band over n gained, finite values; the outputs hold the
  // inputs on entry. A band whose design passes its input unchanged (gain 0 dB) and whose
  // memories are all +0 gives back exactly its input and keeps its memories for any input but
  // -0, a denormal (read as 0 in a block) or a value large enough to overflow its products:
  // leading such bands are skipped while the run has none of those.
  void ProcessRun(const double* l, const double* r, double* outL, double* outR, int n);
  void ProcessBody(double inL, double inR, double& outL, double& outR) {
    outL = inL;
    outR = inR;
    ProcessRun(&inL, &inR, &outL, &outR, 1);
  }

  // Magnitude of the four bands together at freq (Hz).
  double MagnitudeAt(double freq) const;
  const FilterBank& BandBank(Band band) const { return bands_[band]; }

private:
  void DesignBand(Band band);
  // The cascade from position `first` on (0 the high band, 4 none) over a run, the memories held
  // in registers.
  template <int kFirst>
  void RunCascade(const double* l, const double* r, double* outL, double* outR, int n);

  std::array<FilterBank, 4> bands_;  // low, low-mid, high-mid, high: the designs
  // Each band's biquad run on both channels at once, with the bank's arithmetic.
  std::array<StereoLanes::Stage, 4> stages_;
  std::array<FilterMemory, 4> memories_{};
  // Per band: its design gives back its input (b0 1, b1 a1, b2 a2).
  std::array<bool, 4> passes_{};
  std::array<IControl*, 13> slots_{};
};
