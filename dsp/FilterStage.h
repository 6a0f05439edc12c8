#pragma once
#include <complex>

// One section of a FilterBank: a biquad, a first-order section or a state-variable filter.
// A plain record: the design picks the per-sample tick function, so running a stage never
// branches on its type. Every stage also keeps its exact transfer function as a normalised
// biquad (the response coefficients), so curve displays show what the audio really does.
//
// Filter types (int): 0 low-pass, 1 high-pass, 2 band-pass (peak gain Q), 3 band-pass (0 dB
// peak), 4 notch, 5 all-pass, 6 critically damped low-pass, 7 critically damped high-pass,
// 8 bell, 9 low shelf, 10 high shelf, 11 low-pass matched to the analog response,
// 12 and 13 pass-through; state-variable: 14 low-pass, 15 high-pass, 16 band-pass, 17 notch,
// 18 bell with 2A-1 at the centre, 19 bell, 20 low shelf, 21 high shelf, 22 low shelf with a
// quarter middle term, 23 high-shelf variant. Other numbers design a pass-through.
struct FilterStage {
  using TickFunction = double (*)(FilterStage& stage, double x);
  using RunFunction = double (*)(FilterStage& stage, double x);

  // Designs the stage: frequency below 0.1 Hz (or NaN) becomes 0.1, above rate/2 becomes
  // rate/2; Q not above 1e-6 (or NaN) becomes 1e-6. Types 14 and above go to
  // DesignStateVariable; bandwidth (Q in octaves) applies to types 0..8 only. Type 11 falls
  // back to type 0 where no stable match exists (analog gain near or above 1 at the Nyquist
  // frequency). A rate not above 0 designs a pass-through. Keeps the state.
  void Design(int type, double freq, double rate, double Q, double gainDb, bool bandwidth);
  // State-variable design of types 14..23 with the frequency as given (no clamping); the
  // owner keeps it below rate/2. Keeps the state.
  void DesignStateVariable(int type, double freq, double rate, double Q, double gainDb);
  // One-pole section: low-pass for lowPass, else high-pass (x minus the low-pass). The
  // frequency is clamped to [1, rate/2] (NaN gives 1) for both the pole and the response.
  // Keeps the state, so a redesign does not click.
  void DesignFirstOrder(double freq, double rate, bool lowPass);
  // Makes the stage pass its input through (types 12, 13 and unknown types).
  void MakePassThrough(int type, double rate);
  // Copies the design (coefficients, tick, response, settings), keeping this stage's state.
  void CopyDesign(const FilterStage& other);
  // Clears every state value.
  void Reset();

  // The tick of the pass-through types: returns x.
  static double PassThroughTick(FilterStage& stage, double x);
  // Run functions: one tick; the last of passes ticks; the mean of passes ticks.
  static double RunOnce(FilterStage& stage, double x);
  static double RunLast(FilterStage& stage, double x);
  static double RunMean(FilterStage& stage, double x);

  // One tick of the stage.
  double Tick(double x) { return tick(*this, x); }
  // One host sample: passes ticks on x, returning the last output, or their mean when
  // averaged is set. Passes below 1 are taken as 1.
  double Run(double x) { return run(*this, x); }
  // Sets how Run treats a host sample (chosen once here, not per sample).
  void SetPasses(int passes, bool averaged);
  // One state-variable step: updates ic1/ic2 and returns the band and low nodes (any type).
  void StateVariableNodes(double x, double& band, double& low);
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
  TickFunction tick = &PassThroughTick; // until the first design
  RunFunction run = &RunOnce;
  int passes = 1;
  bool averaged = false;
  // Biquad state (s1 is the first-order section's state).
  double s1 = 0.0, s2 = 0.0;
  double rate = 44100.0; // Hz, already multiplied by the oversampling factor
  double freq = 1000.0;  // Hz, as clamped by the design
  double Q = 0.707;      // or bandwidth in octaves
  double gainDb = 0.0;
  int type = 12;
  bool lowPass = false; // first-order sections only
  // State-variable state, coefficients and output mix.
  double ic1 = 0.0, ic2 = 0.0;
  double sv1 = 0.0, sv2 = 0.0, sv3 = 0.0;
  double m0 = 0.0, m1 = 0.0, m2 = 0.0;
  // Exact transfer function b(z)/a(z) with ra0 = 1.
  double rb0 = 1.0, rb1 = 0.0, rb2 = 0.0, ra1 = 0.0, ra2 = 0.0;
};
