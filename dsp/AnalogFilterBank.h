#pragma once
#include <cstdint>
#include <vector>

#include "dsp/AnalogFilterStage.h"
#include "dsp/FilterBank.h"

// A FilterBank whose sections are analog state-variable stages (types 14-23, even orders).
// Its own FilterBank stage list stays empty; Process runs the analog stages.
class AnalogFilterBank : public FilterBank {
public:
  AnalogFilterBank();

  // Stores the design, resizes the analog stages under the lock when the order changes, and
  // designs order / 2 stages at rate x factor (the frequency is not clamped; an odd order's
  // last stage stays out of the signal path). Factor below 1 is taken as 1.
  void Set(int order, int type, double freq, double rate, double Q, double gainDb, bool bandwidth, int factor);
  // The same with the bank's current factor.
  void Set(int order, int type, double freq, double rate, double Q, double gainDb, bool bandwidth) override {
    Set(order, type, freq, rate, Q, gainDb, bandwidth, factor_);
  }
  // The same as Set: the analog stages always take the factor.
  void SetOversampled(int order, int type, double freq, double rate, double Q, double gainDb, bool bandwidth,
                      int factor) override {
    Set(order, type, freq, rate, Q, gainDb, bandwidth, factor);
  }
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
  // Reseeds every stage's generators (the test seed hook).
  void Seed(uint32_t seed);

  int AnalogStageCount() const { return static_cast<int>(analogStages.size()); }
  const AnalogFilterStage& AnalogStage(int i) const { return analogStages[i]; }

private:
  static double ProcessSingle(FilterBank* bank, const double* x);
  static double ProcessCascade(FilterBank* bank, const double* x);
  void ChooseAnalogProcess();

  std::vector<AnalogFilterStage> analogStages;
  int designed = 0;
};
