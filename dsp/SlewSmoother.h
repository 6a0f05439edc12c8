#pragma once
#include "dsp/FastMath.h"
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

// Defined here so the per-sample callers inline it.
inline Lanes SlewSmootherPair::Step(Lanes x) {
  using namespace StereoLanes;
  const Lanes largest = Both(1.7976931348623157e308);
  const Lanes rise = Both(riseCoefficient), fall = Both(fallCoefficient);
  const Lanes riseRest = Both(1.0 - riseCoefficient), fallRest = Both(1.0 - fallCoefficient);
  const Lanes previous = Load(previousInput);
  Lanes last = Load(lastMagnitude), y = Load(smoothed);
  for (int k = 1; k <= 4; ++k) {
    const double w = k * 0.25;
    const Lanes b = Both(1.0 - w) * previous + Both(w) * x;
    const Lanes m = Abs(b);
    const Lanes up = _mm_cmple_pd(last, m);
    y = Select(up, riseRest, fallRest) * b + Select(up, rise, fall) * y;
    last = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(m, Both(fastmath::kTiny)), _mm_cmple_pd(m, largest)), m);
  }
  Store(last, lastMagnitude);
  Store(_mm_and_pd(_mm_cmple_pd(Abs(x), largest), x), previousInput);
  y = _mm_and_pd(_mm_cmple_pd(Abs(y), largest), y);
  Store(y, smoothed);
  return y;
}
