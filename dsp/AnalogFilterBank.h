#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "dsp/AnalogFilterStage.h"
#include "dsp/FilterBank.h"

// A FilterBank whose sections are analog state-variable stages (types 14-23, even orders),
// all of one design, each with a left and a right channel. Its own FilterBank stage list
// stays empty; processing runs the analog stages.
class AnalogFilterBank : public FilterBank {
public:
  AnalogFilterBank();

  // Stores the design, resizes the analog stages under the lock when the order changes, and
  // designs order / 2 stages at rate x factor (the frequency is not clamped; an odd order's
  // last stage stays out of the signal path). Factor below 1 is taken as 1.
  void Set(const FilterDesign& design) override;
  // A disabled bank passes its input through.
  void SetEnabled(bool enabled) override;
  // Every stage takes the noise level (dB) and colour and is retuned.
  void SetNoise(double levelDb, double colour);
  // Every stage's drive per dB of stage gain (0.005 by default).
  void SetSaturation(double amount);
  // Clears every stage's filter state and noise smoothing (the design and noise stay).
  void Reset() override;
  // Product of the stages' state-variable responses at freq (Hz), as run factor times per
  // sample; 1 without stages or when disabled. Safe while another thread sets the bank.
  double MagnitudeAt(double freq) const override;
  // n host samples of both channels in place, as n ProcessStereo calls give them: each stage
  // over the whole run before the next, its state held in registers meanwhile.
  void ProcessStereoRun(double* left, double* right, int n);
  // The banks in series (first to last) over n host samples of both channels in place, as
  // their ProcessStereoRun calls one after another give them; neighbouring one-stage banks
  // step together where RunStereoTwoInSeries allows it.
  static void ProcessSeriesRun(std::span<AnalogFilterBank* const> banks, double* left, double* right, int n);
  // Reseeds every stage's generators (the test seed hook): stage i of channel c takes
  // seed + 101 i + c, so the right channel repeats a left channel seeded with seed + 1.
  void Seed(uint32_t seed);

  int AnalogStageCount() const { return static_cast<int>(analogStages.size()); }
  const AnalogFilterStage& AnalogStage(int i, int channel = 0) const { return analogStages[i][channel]; }

private:
  static double ProcessCascade(FilterBank* bank, const double* x);
  static void StereoCascade(FilterBank* bank, double& left, double& right);
  void ChooseAnalogProcess();
  bool RunsOneStage() const { return stereo_ == &StereoCascade && designed == 1; }

  AnalogStageDesign design_;
  std::vector<std::array<AnalogFilterStage, 2>> analogStages;
  int designed = 0;
};
