#pragma once
#include "dsp/FilterDesign.h"

#include <complex>

// One section of a FilterBank: a biquad, a first-order section or a state-variable filter,
// kept as two records. The design (coefficients, tick choice, exact response) is what the
// editor reads to draw a curve; the state is what the audio thread runs per sample, one per
// channel. The design picks the per-sample tick function, so running a stage never branches
// on its type. Every design also keeps its exact transfer function as a normalised biquad
// (the response coefficients), so curve displays show what the audio really does.

// The running state of one channel of a stage.
struct FilterStageState {
  double s1 = 0.0, s2 = 0.0;   // biquad (s1 is the first-order section's state)
  double ic1 = 0.0, ic2 = 0.0; // state-variable integrators

  // Clears every state value.
  void Reset() { *this = {}; }
};

struct FilterStageDesign {
  using TickFunction = double (*)(const FilterStageDesign& design, FilterStageState& state, double x);
  // Both channels of a stereo pair, each through its own state.
  using StereoFunction = void (*)(const FilterStageDesign& design, FilterStageState* states, double& left,
                                  double& right);

  // Designs the stage to tick at rate x factor (factor below 1 taken as 1; the order is the
  // bank's): frequency below 0.1 Hz (or NaN) becomes 0.1, above half the design rate becomes
  // half of it; Q not above 1e-6 (or NaN) becomes 1e-6. State-variable types go to
  // DesignStateVariable; bandwidth (Q in octaves) applies to types 0..8 only. The matched
  // low-pass falls back to the plain low-pass where no stable match exists (analog gain near
  // or above 1 at the Nyquist frequency). A design rate not above 0 designs a pass-through.
  void Design(const FilterDesign& d);
  // State-variable design of types 14..23 at rate x factor with the frequency as given (no
  // clamping); the owner keeps it below half the design rate. Other types pass through.
  void DesignStateVariable(const FilterDesign& d);
  // One-pole section: low-pass for lowPass, else high-pass (x minus the low-pass). The
  // frequency is clamped to [1, rate/2] (NaN gives 1) for both the pole and the response.
  void DesignFirstOrder(double freq, double rate, bool lowPass);
  // Makes the stage pass its input through (types 12, 13 and numbers outside the types).
  void MakePassThrough(FilterType type, double rate);
  // Sets how Run treats a host sample (chosen once here, not per sample).
  void SetPasses(int passes, bool averaged);

  // One tick.
  double Tick(FilterStageState& s, double x) const { return tick(*this, s, x); }
  // One host sample: passes ticks on x, returning the last output, or their mean when
  // averaged is set. Passes below 1 are taken as 1.
  double Run(FilterStageState& s, double x) const { return run(*this, s, x); }
  // One state-variable step of any type: updates ic1/ic2 and returns the band and low nodes.
  void StateVariableNodes(FilterStageState& s, double x, double& band, double& low) const {
    const double u = x - s.ic2;
    band = sv1 * s.ic1 + sv2 * u;
    low = s.ic2 + sv2 * s.ic1 + sv3 * u;
    s.ic1 = 2.0 * band - s.ic1;
    s.ic2 = 2.0 * low - s.ic2;
  }

  // Complex response at freq (Hz) of the stage run per host sample as Run does: passes ticks
  // on a held input (the stage's rate being passes x the host rate), keeping the last output,
  // or the mean of them when averaged is set. One pass is the plain response of a tick. A
  // stage designed without a rate (a pass-through) answers 1.
  std::complex<double> ResponseAt(double freq, int passes, bool averaged) const;
  std::complex<double> ResponseAt(double freq) const { return ResponseAt(freq, passes, averaged); }
  // Magnitude of ResponseAt.
  double MagnitudeAt(double freq, int passes, bool averaged) const;
  double MagnitudeAt(double freq) const { return MagnitudeAt(freq, passes, averaged); }

  // Biquad coefficients normalised by a0 (first-order: b0 holds the pole p and a1 holds 1 - p).
  double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
  // Per-sample functions: one tick and one host sample (Run), for one channel and for a pair.
  TickFunction tick = &PassThroughTick; // until the first design
  StereoFunction tickStereo = &PassThroughStereo;
  TickFunction run = &RunOnce;
  StereoFunction runStereo = &RunOnceStereo;
  int passes = 1;
  bool averaged = false;
  double rate = 44100.0; // Hz, already multiplied by the oversampling factor
  double freq = 1000.0;  // Hz, as clamped by the design
  double Q = 0.707;      // or bandwidth in octaves
  double gainDb = 0.0;
  FilterType type = FilterType::PassThrough;
  bool lowPass = false; // first-order sections only
  // State-variable coefficients and output mix.
  double sv1 = 0.0, sv2 = 0.0, sv3 = 0.0;
  double m0 = 0.0, m1 = 0.0, m2 = 0.0;
  // Exact transfer function b(z)/a(z) with ra0 = 1.
  double rb0 = 1.0, rb1 = 0.0, rb2 = 0.0, ra1 = 0.0, ra2 = 0.0;

  // The ticks of the pass-through types: return the input.
  static double PassThroughTick(const FilterStageDesign& design, FilterStageState& state, double x);
  static void PassThroughStereo(const FilterStageDesign& design, FilterStageState* states, double& left,
                                double& right);
  // Run with one pass: one tick.
  static double RunOnce(const FilterStageDesign& design, FilterStageState& state, double x);
  static void RunOnceStereo(const FilterStageDesign& design, FilterStageState* states, double& left, double& right);
};

// A lone stage: one design with one channel's state (reference filters, tests).
struct FilterStage {
  FilterStageDesign design;
  FilterStageState state;

  double Tick(double x) { return design.Tick(state, x); }
  double Run(double x) { return design.Run(state, x); }
};
