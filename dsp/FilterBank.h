#pragma once
#include "dsp/FilterStage.h"
#include "platform/os/ScopedLock.h"

#include <array>
#include <vector>

// A cascade of filter stages designed from one FilterDesign: (order + 1) / 2 stages, identical
// second-order sections and, for an odd order, a first-order section last. The bank keeps the
// design of its stages apart from their running state, and that state for two channels, so
// one bank serves a stereo pair: Process runs the left channel, ProcessStereo both.
// Set and processing run on threads the owner serialises (the plug lock); MagnitudeAt may run
// on the editor thread at any time. Settings changes pick the per-sample functions, so
// processing never branches on a setting. A bank with stages of its own kind derives from
// this one, keeps the plain stage list empty, installs its own process functions and
// overrides the virtual setters, so owners may hold it as a plain FilterBank.
class FilterBank {
public:
  using ProcessFunction = double (*)(FilterBank* bank, const double* x);
  using StereoFunction = void (*)(FilterBank* bank, double& left, double& right);

  // An empty bank: no stages, order -1, factor 1, enabled; processing passes the input through.
  FilterBank();
  virtual ~FilterBank() = default;
  FilterBank(const FilterBank&) = delete;
  FilterBank& operator=(const FilterBank&) = delete;

  // Designs the bank (frequency in Hz, gain in dB, Q in octaves when bandwidth is set) at
  // rate x factor (factor below 1 taken as 1). Order is limited to 1..32. A change of order
  // re-sizes the stages under the lock and clears their state; the same order keeps each
  // stage's state. With a factor above 1 each stage runs factor times per sample on the held
  // input and keeps the last output, or the mean of the outputs for types 18 and above (20
  // and above within a cascade).
  virtual void Set(const FilterDesign& design);
  // Clears the state of every stage on both channels; the design stays.
  virtual void Reset();
  // A disabled bank passes its input through (and reports a flat curve).
  virtual void SetEnabled(bool enabled);

  // One sample of the left channel through the bank.
  double Process(double x) { return process_(this, &x); }
  // One sample of each channel through the bank, in place: the same as Process on two banks
  // of the same design, bit for bit.
  void ProcessStereo(double& left, double& right) { stereo_(this, left, right); }
  // The per-sample function currently chosen (left channel).
  ProcessFunction ProcessPointer() const { return process_; }
  // Design gain: in dB, or as a linear factor through DbToGain (0 at or below -300 dB).
  double GetGain(bool inDb) const;
  // Magnitude of the whole cascade at freq (Hz) as the audio runs it, oversampling included;
  // 1 for a bank without stages or a disabled one. Safe while another thread sets the bank.
  virtual double MagnitudeAt(double freq) const;

  int Order() const { return order_; }
  FilterType Type() const { return type_; }
  int Factor() const { return factor_; }
  double Rate() const { return rate_; }
  double Frequency() const { return freq_; }
  double Q() const { return q_; }
  bool Odd() const { return odd_; }
  bool Bandwidth() const { return bandwidth_; }
  bool Enabled() const { return enabled_; }
  int StageCount() const { return static_cast<int>(states_.size()); }
  // The design of stage i (every stage but an odd order's last shares the section design).
  const FilterStageDesign& StageDesign(int i) const { return i < sections_ ? section_ : firstOrder_; }
  // The running state of stage i of one channel (0 left, 1 right), for owners that tick a
  // one-stage bank inline on its design; i and channel must be in range.
  FilterStageState& StageState(int i, int channel) { return states_[i][channel]; }

  static constexpr int kMaxOrder = 32;

protected:
  using StagePair = std::array<FilterStageState, 2>; // left, right

  // Stores the settings shared by every bank kind: clamped order, factor, rate x factor, the
  // rest as given.
  void StoreSettings(const FilterDesign& design);
  // Re-sizes the stage states under the lock and clears them; nothing when the count is right.
  void ResizeStages(int count);
  // Picks the per-sample functions and the designs' passes from order, type, factor, enabled.
  void ChooseProcess();

  // Per-sample functions: pass-through; the stages once each (or with their passes when
  // oversampled), with the first-order section last when odd.
  static double ProcessBypass(FilterBank* bank, const double* x);
  static void StereoBypass(FilterBank* bank, double& left, double& right);
  template <bool kOversampled, bool kOdd>
  static double ProcessCascade(FilterBank* bank, const double* x);
  template <bool kOversampled, bool kOdd>
  static void StereoCascade(FilterBank* bank, double& left, double& right);

  FilterStageDesign section_;    // every second-order section
  FilterStageDesign firstOrder_; // an odd order's last stage
  int sections_ = 0;             // second-order sections in use
  std::vector<StagePair> states_;
  double rate_ = 44100.0; // host rate x factor
  double freq_ = 1000.0;
  double q_ = 0.707;
  double gainDb_ = 0.0;
  FilterType type_ = FilterType::LowPass;
  int order_ = -1;
  int factor_ = 1;
  bool odd_ = false;
  bool bandwidth_ = false;
  bool enabled_ = true;
  mutable CriticalSection lock_;
  ProcessFunction process_ = &ProcessBypass;
  StereoFunction stereo_ = &StereoBypass;
};
