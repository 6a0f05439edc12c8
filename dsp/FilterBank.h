#pragma once
#include "dsp/FilterStage.h"
#include "framework/plug/ScopedLock.h"

#include <vector>

// A cascade of FilterStage sections designed from one set of settings: (order + 1) / 2
// stages, identical second-order sections and, for an odd order, a first-order section last.
// Set and Process run on threads the owner serialises (the plug lock); MagnitudeAt may run
// on the editor thread at any time. Settings changes pick the per-sample function, so
// Process never branches on a setting. A bank with stages of its own kind derives from this
// one, keeps stages_ empty, installs its own process function and overrides the virtual setters,
// so owners may hold it as a plain FilterBank.
class FilterBank {
public:
  using ProcessFunction = double (*)(FilterBank* bank, const double* x);

  // An empty bank: no stages, order -1, factor 1, enabled; Process passes the input through.
  FilterBank();
  virtual ~FilterBank() = default;
  FilterBank(const FilterBank&) = delete;
  FilterBank& operator=(const FilterBank&) = delete;

  // Designs the bank (types in FilterStage.h; frequency in Hz, gain in dB, Q in octaves
  // when bandwidth is set). Order is limited to 1..32. A change of order re-sizes the stages
  // under the lock and clears their state; the same order keeps each stage's state.
  virtual void Set(int order, int type, double freq, double rate, double Q, double gainDb, bool bandwidth);
  // Stores the oversampling factor (below 1 taken as 1) and designs at rate x factor. Each
  // stage then runs factor times per sample on the held input and keeps the last output, or
  // the mean of the outputs for types 18 and above (20 and above within a cascade).
  virtual void SetOversampled(int order, int type, double freq, double rate, double Q, double gainDb, bool bandwidth,
                              int factor);
  // Clears the state of every stage; the design stays.
  virtual void Reset();
  // A disabled bank passes its input through (and reports a flat curve).
  virtual void SetEnabled(bool enabled);

  // One sample through the bank.
  double Process(double x) { return process_(this, &x); }
  // The per-sample function currently chosen.
  ProcessFunction ProcessPointer() const { return process_; }
  // Design gain: in dB, or as a linear factor through DbToGain (0 at or below -300 dB).
  double GetGain(bool inDb) const;
  // Magnitude of the whole cascade at freq (Hz) as the audio runs it, oversampling included;
  // 1 for a bank without stages or a disabled one. Safe while another thread sets the bank.
  virtual double MagnitudeAt(double freq) const;

  int Order() const { return order_; }
  int Type() const { return type_; }
  int Factor() const { return factor_; }
  double Rate() const { return rate_; }
  double Frequency() const { return freq_; }
  double Q() const { return q_; }
  bool Odd() const { return odd_; }
  bool Bandwidth() const { return bandwidth_; }
  bool Enabled() const { return enabled_; }
  int StageCount() const { return static_cast<int>(stages_.size()); }
  const FilterStage& Stage(int i) const { return stages_[i]; }

  static constexpr int kMaxOrder = 32;

protected:
  // Re-sizes the stage vector under the lock; nothing when the count is right.
  void ResizeStages(int count);
  // Picks the per-sample function and each stage's passes from order, type, factor, enabled.
  void ChooseProcess();

  // Per-sample functions: pass-through; the first stage once; the first stage with its
  // passes; every stage once; every stage with its passes.
  static double ProcessBypass(FilterBank* bank, const double* x);
  static double ProcessSingle(FilterBank* bank, const double* x);
  static double ProcessSingleOversampled(FilterBank* bank, const double* x);
  static double ProcessCascade(FilterBank* bank, const double* x);
  static double ProcessCascadeOversampled(FilterBank* bank, const double* x);

  std::vector<FilterStage> stages_;
  double rate_ = 44100.0; // host rate x factor
  double freq_ = 1000.0;
  double q_ = 0.707;
  double gainDb_ = 0.0;
  int type_ = 0;
  int order_ = -1;
  int factor_ = 1;
  bool odd_ = false;
  bool bandwidth_ = false;
  bool enabled_ = true;
  mutable CriticalSection lock_;
  ProcessFunction process_ = &ProcessBypass;
};
