#pragma once
#include "dsp/StereoLanes.h"

// A signed one-pole follower with a rise and a fall coefficient, run in four linearly
// interpolated sub-steps per sample. The preamp engine and a saturator soften their input
// with it.
struct SlewSmoother {
  // Both coefficients FastExp(-0.493575890870647); rate 44100; state 0.
  SlewSmoother();

  // Stores rate; t = time / 4 (0 for a time not above 0); rise = FastExp(-43533.393574791065 /
  // (t * rate)) (0 for t = 0); fall = FastExp(-0.4353339357479107 / ((releaseScale * 2.5e-08 +
  // 1e-05) * t * rate)) when |releaseScale| > 2.22045e-15 and rise > 0, else fall = rise.
  void SetTimes(double rate, double time, double releaseScale);
  // Four sub-steps toward x from the previous input; returns the smoothed value. A sub-step
  // uses the rise coefficient while its magnitude does not fall. A non-finite input or
  // state never sticks: the state and the remembered input become 0.
  double Step(double x);
  // Step, then (1 - mix) x + mix * smoothed; a mix not above 0.005 returns x itself.
  double Process(double x, double mix) {
    const double smoothed = Step(x);
    output = mix > 0.005 ? (1.0 - mix) * x + mix * smoothed : x;
    return output;
  }
  // Clears the state (last magnitude, smoothed value, output, previous input).
  void Reset() { lastMagnitude = smoothed = spare = output = previousInput = 0.0; }

  double riseCoefficient;
  double fallCoefficient;
  double rate = 44100.0;
  double lastMagnitude = 0.0; // |previous interpolated input|
  double smoothed = 0.0;
  double spare = 0.0;
  double output = 0.0;
  double previousInput = 0.0;
};

// Two smoothers of the same times, left and right side by side in two lanes: each lane is
// SlewSmoother::Step bit for bit.
struct SlewSmootherPair {
  // As SlewSmoother::SetTimes, for both.
  void SetTimes(double rate, double time, double releaseScale);
  Lanes Step(Lanes x);
  void Reset() { lastMagnitude = smoothed = previousInput = {}; }

  double riseCoefficient = 0.0;
  double fallCoefficient = 0.0;
  ChannelPair lastMagnitude, smoothed, previousInput;
};
