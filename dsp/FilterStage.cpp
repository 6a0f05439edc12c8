/*
 * Designs and runs one filter section. Design, DesignStateVariable and DesignFirstOrder fill a
 * FilterStageDesign with coefficients and pick the per-sample tick, while SetPasses separately
 * picks how Run repeats that tick per host sample. The tick, stereo and run functions are free
 * functions that take the design and one channel's state, and the design reaches them through
 * pointers. Each design also writes the rb/ra response coefficients, which ResponseAt evaluates
 * instead of the tick's own coefficients, so biquad, state-variable and first-order stages all
 * answer as one biquad. The matched low-pass is solved on its own and falls back to the plain
 * low-pass when it fails.
 */
#include "dsp/FilterStage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfLn2 = 0.34657359027997264;
constexpr double kInvSqrt2 = 0.7071067811865476;
constexpr double kMinQ = 1e-6; // keeps 1/Q and sin/(2Q) finite
constexpr double kMaxSinhArgument = 300.0;

// A factor of 0 or below counts as 1, so 44100 Hz at factor 4 designs at 176400 Hz.
double DesignRate(const FilterDesign& d) { return d.rate * std::max(d.factor, 1); }

using StageDesign = FilterStageDesign;
using State = FilterStageState;

// Transposed direct form II: s1 and s2 carry the two delayed partial sums, and a1 and a2 are
// already divided by a0, so the feedback terms use y directly.
double BiquadTick(const StageDesign& d, State& s, double x) {
  const double y = d.b0 * x + s.s1;
  s.s1 = d.b1 * x + s.s2 - d.a1 * y;
  s.s2 = d.b2 * x - d.a2 * y;
  return y;
}

// One-pole low-pass s1 = (1 - p) x + p s1, with b0 holding p and a1 holding 1 - p, as
// DesignFirstOrder stores them.
double FirstOrderLowTick(const StageDesign& d, State& s, double x) {
  s.s1 = d.a1 * x + d.b0 * s.s1;
  return s.s1;
}

// The high-pass output is the input minus the same low-pass state, which gives the response p (1 -
// z^-1) / (1 - p z^-1) stored in rb/ra.
double FirstOrderHighTick(const StageDesign& d, State& s, double x) {
  s.s1 = d.a1 * x + d.b0 * s.s1;
  return x - s.s1;
}

// The m values alone choose the type; every state-variable type shares the node update and differs
// only in this mix.
double StateVariableTick(const StageDesign& d, State& s, double x) {
  double band, low;
  d.StateVariableNodes(s, x, band, low);
  return d.m0 * x + d.m1 * band + d.m2 * low;
}

// The two channels of a pair through the same tick, inlined, each on its own state.
template <StageDesign::TickFunction kTick>
void StereoTick(const StageDesign& d, State* s, double& left, double& right) {
  left = kTick(d, s[0], left);
  right = kTick(d, s[1], right);
}

// Every pass feeds the same held input x; the state advances each time and only the last output is
// kept.
double RunLast(const StageDesign& d, State& s, double x) {
  double y = d.tick(d, s, x);
  for (int i = 1; i < d.passes; ++i) y = d.tick(d, s, x);
  return y;
}

// The mean of the pass outputs; SetPasses keeps passes at 1 or more, so the division never has a
// zero divisor.
double RunMean(const StageDesign& d, State& s, double x) {
  double sum = d.tick(d, s, x);
  for (int i = 1; i < d.passes; ++i) sum += d.tick(d, s, x);
  return sum / d.passes;
}

// tickStereo writes its outputs into left and right, so the held inputs are saved first and
// restored before each further pass; otherwise later passes would filter the previous output.
void RunLastStereo(const StageDesign& d, State* s, double& left, double& right) {
  const double x = left, y = right;
  d.tickStereo(d, s, left, right);
  for (int i = 1; i < d.passes; ++i) {
    left = x, right = y;
    d.tickStereo(d, s, left, right);
  }
}

// Each pass's pair output is added to the sums before the next pass overwrites left and right with
// the restored inputs.
void RunMeanStereo(const StageDesign& d, State* s, double& left, double& right) {
  const double x = left, y = right;
  d.tickStereo(d, s, left, right);
  double sumLeft = left, sumRight = right;
  for (int i = 1; i < d.passes; ++i) {
    left = x, right = y;
    d.tickStereo(d, s, left, right);
    sumLeft += left;
    sumRight += right;
  }
  left = sumLeft / d.passes;
  right = sumRight / d.passes;
}

struct Biquad {
  double b0, b1, b2, a0, a1, a2;
};

// Second-order low-pass whose magnitude matches 1/(1 + s/(Q w0) + s^2/w0^2) at DC, at the
// Nyquist frequency and at one more point. Near an analog gain of 1 at the Nyquist frequency
// (and beyond) the match has no stable solution; the caller then falls back to the plain
// low-pass. Every denominator is tested before it is used.
bool MatchedLowPass(double w0, double Q, Biquad& out) {
  const double q2 = Q * Q;
  if (!(w0 * w0 > 0.0)) return false;
  // t1 and t2 are the real and imaginary parts of the analog denominator at the Nyquist frequency
  // (pi in these radian units), so r is the analog magnitude there.
  const double t1 = 1.0 - kPi * kPi / (w0 * w0);
  const double t2 = kPi / (w0 * Q);
  const double r = 1.0 / std::sqrt(t1 * t1 + t2 * t2);
  // An analog gain of 0.999 or more at the Nyquist frequency, or a NaN, leaves no stable match.
  if (!(r > 0.0 && r < 0.999)) return false;

  double K;
  // g is the analog peak gain when Q is above 1/sqrt(2); at Q = 1 it is 2/sqrt(3), about 1.155.
  const double g = 2.0 * q2 / std::sqrt(4.0 * q2 - 1.0);
  if (Q > kInvSqrt2 && g * g - 1.0 > 1e-9) {
    const double ratio = (g * g - r * r) / (g * g - 1.0);
    if (!(ratio > 0.0)) return false;
    // The tan argument is half the analog peak frequency w0 sqrt(1 - 1/(2Q^2)); the fourth root of
    // ratio then moves K.
    K = std::tan(0.5 * w0 * std::sqrt(1.0 - 1.0 / (2.0 * q2))) * std::sqrt(std::sqrt(ratio));
  } else {
    // Also the limit of the branch above as Q approaches 1/sqrt(2) from above.
    const double inner = 1.0 - 1.0 / (2.0 * q2) + 0.5 * std::sqrt((1.0 - 4.0 * q2) / (q2 * q2) + 4.0 / r);
    if (!(inner >= 0.0)) return false;
    K = std::min(std::tan(0.5 * w0 * std::sqrt(inner)), 0.5 * w0 * std::sqrt(std::sqrt(1.0 - r * r)));
  }
  // A tan near its pole, or a NaN from either branch, fails here and goes to the fallback.
  if (!(K > 0.0) || !std::isfinite(K)) return false;

  const auto squaredGain = [&](double phi) {
    const double u = 1.0 - (phi / w0) * (phi / w0);
    const double v = phi / (w0 * Q);
    return 1.0 / (u * u + v * v);
  };
  // The squared analog gains at the digital frequencies 2 atan K and 2 atan(K / sqrt r), the two
  // points from which s1 and s2 are solved.
  const double h1 = squaredGain(2.0 * std::atan(K));
  const double h2 = squaredGain(2.0 * std::atan(K / std::sqrt(r)));
  if (!(h2 > 0.0)) return false;
  const double rm1 = (r - 1.0) * (r - 1.0);
  const double s1 = std::sqrt((h1 - h2) * r / ((h2 + r) * rm1));
  const double s2 = std::sqrt((h1 - h2) * r * r / ((h1 + r) * h2 * rm1));
  // The square root of a negative ratio is NaN, which these tests catch along with zero and
  // infinite values.
  if (!(s1 > 0.0) || !(s2 > 0.0) || !std::isfinite(s1) || !std::isfinite(s2)) return false;

  const double K2 = K * K;
  const double sr = std::sqrt(r);
  // Raw coefficients; Design divides them all by a0 afterwards, as it does for every other type.
  out = {r + K2 + K * sr / s2, 2.0 * (K2 - r), r + K2 - K * sr / s2,
         1.0 + K2 + K / s1,   2.0 * (K2 - 1.0), 1.0 + K2 - K / s1};
  // The stability test needs the a0-normalised pair: a2 = 0.5 with a1 = 1.2 passes, with a1 = 1.6
  // it fails.
  const double pa1 = out.a1 / out.a0, pa2 = out.a2 / out.a0;
  return std::fabs(pa2) < 1.0 && std::fabs(pa1) < 1.0 + pa2; // both poles inside the unit circle
}

} // namespace

double FilterStageDesign::PassThroughTick(const StageDesign&, State&, double x) { return x; }

// Leaves left and right as they are.
void FilterStageDesign::PassThroughStereo(const StageDesign&, State*, double&, double&) {}

double FilterStageDesign::RunOnce(const StageDesign& d, State& s, double x) { return d.tick(d, s, x); }

void FilterStageDesign::RunOnceStereo(const StageDesign& d, State* s, double& left, double& right) {
  d.tickStereo(d, s, left, right);
}

// Passes below 1 become 1, and the run functions are chosen here so Run never tests passes or
// averaged per sample; with one pass, averaged is stored but the single tick runs.
void FilterStageDesign::SetPasses(int n, bool mean) {
  passes = n < 1 ? 1 : n;
  averaged = mean;
  run = passes == 1 ? &RunOnce : mean ? &RunMean : &RunLast;
  runStereo = passes == 1 ? &RunOnceStereo : mean ? &RunMeanStereo : &RunLastStereo;
}

// rb0 = 1 with the other response terms 0 makes ResponseAt answer 1 at every frequency, and m0 = 1
// with m1 = m2 = 0 mixes in only the input.
void FilterStageDesign::MakePassThrough(FilterType t, double fs) {
  rate = fs;
  type = t;
  tick = &PassThroughTick;
  tickStereo = &PassThroughStereo;
  b0 = b1 = b2 = a1 = a2 = 1.0;
  m0 = 1.0;
  m1 = m2 = 0.0;
  rb0 = 1.0;
  rb1 = rb2 = ra1 = ra2 = 0.0;
}

void FilterStageDesign::Design(const FilterDesign& d) {
  const FilterType t = d.type;
  const double fs = DesignRate(d), g = d.gainDb;
  double f = d.freq, q = d.q;
  // A rate that is 0, negative or NaN gives a pass-through before anything divides by fs.
  if (!(fs > 0.0)) {
    MakePassThrough(t, fs);
    return;
  }
  // The negated test also catches NaN. 30000 Hz at 44100 Hz, factor 1, becomes 22050 Hz; at factor
  // 2 (88200 Hz) it stays 30000 Hz.
  if (!(f >= 0.1))
    f = 0.1;
  else
    f = std::min(f, 0.5 * fs);
  if (!(q > kMinQ)) q = kMinQ;
  // State-variable types get the clamped frequency and Q through a copy, since DesignStateVariable
  // does no frequency clamping of its own.
  if (t >= FilterType::StateVariableLowPass) {
    FilterDesign clamped = d;
    clamped.freq = f;
    clamped.q = q;
    DesignStateVariable(clamped);
    return;
  }
  rate = fs;
  freq = f;
  Q = q;
  gainDb = g;
  type = t;

  if (t < FilterType::LowPass || t == FilterType::PassThrough || t == FilterType::PassThroughHigh) {
    MakePassThrough(t, fs);
    return;
  }
  tick = &BiquadTick;
  tickStereo = &StereoTick<&BiquadTick>;
  const double w0 = kTwoPi * f / fs;
  const double sn = std::sin(w0);
  const double cs = std::cos(w0);
  // A = 10^(gain/40), the square root of the linear gain: 6 dB gives A of about 1.413.
  const double A = std::pow(10.0, g * 0.025);
  // Near the Nyquist frequency w0 / sn grows without bound; past sinh(300) alpha swamps every
  // other term already, and a larger argument would overflow to infinity and NaN coefficients.
  const double alpha =
      d.bandwidth ? sn * std::sinh(std::min(kHalfLn2 * q * w0 / sn, kMaxSinhArgument)) : sn / (2.0 * q);

  // Each case fills the raw numerator and denominator; the shared division by a0 below normalises
  // them.
  Biquad c{};
  switch (t) {
  case FilterType::LowPass: c = {(1 - cs) / 2, 1 - cs, (1 - cs) / 2, 1 + alpha, -2 * cs, 1 - alpha}; break;
  case FilterType::HighPass: c = {(1 + cs) / 2, -(1 + cs), (1 + cs) / 2, 1 + alpha, -2 * cs, 1 - alpha}; break;
  case FilterType::BandPassPeakQ: c = {sn / 2, 0, -sn / 2, 1 + alpha, -2 * cs, 1 - alpha}; break;
  case FilterType::BandPass: c = {alpha, 0, -alpha, 1 + alpha, -2 * cs, 1 - alpha}; break;
  case FilterType::Notch: c = {1, -2 * cs, 1, 1 + alpha, -2 * cs, 1 - alpha}; break;
  case FilterType::AllPass: c = {1 - alpha, -2 * cs, 1 + alpha, 1 + alpha, -2 * cs, 1 - alpha}; break;
  case FilterType::CriticalLowPass:
  case FilterType::CriticalHighPass: {
    // The analog prototype W^2 / (s + W)^2 has a double real pole, and P makes the bilinear
    // transform map W onto f. The low-pass numerator sums to 4W^2 and so does the denominator, so
    // its gain at DC is exactly 1.
    const double W = kPi * f;
    const double P = W / std::tan(kPi * f / fs);
    const double a0 = (P + W) * (P + W), a1c = 2 * (W * W - P * P), a2c = (P - W) * (P - W);
    c = t == FilterType::CriticalLowPass ? Biquad{W * W, 2 * W * W, W * W, a0, a1c, a2c}
                                         : Biquad{P * P, -2 * P * P, P * P, a0, a1c, a2c};
    break;
  }
  case FilterType::Bell: c = {1 + alpha * A, -2 * cs, 1 - alpha * A, 1 + alpha / A, -2 * cs, 1 - alpha / A}; break;
  case FilterType::LowShelf:
  case FilterType::HighShelf: {
    const double C = (A + 1) - (A - 1) * cs;
    const double D = (A + 1) + (A - 1) * cs;
    const double B = std::sqrt(A) * sn / q;
    if (t == FilterType::LowShelf)
      c = {A * (C + B), 2 * A * ((A - 1) - (A + 1) * cs), A * (C - B), D + B, -2 * ((A - 1) + (A + 1) * cs), D - B};
    else
      c = {A * (D + B), -2 * A * ((A - 1) + (A + 1) * cs), A * (D - B), C + B, 2 * ((A - 1) - (A + 1) * cs), C - B};
    break;
  }
  case FilterType::MatchedLowPass:
    if (!MatchedLowPass(w0, q, c)) {
      // The plain low-pass, kept off the Nyquist frequency where its poles would reach the
      // unit circle.
      const double wf = std::min(w0, kTwoPi * 0.499);
      const double sf = std::sin(wf), cf = std::cos(wf), plain = sf / (2.0 * q);
      c = {(1 - cf) / 2, 1 - cf, (1 - cf) / 2, 1 + plain, -2 * cf, 1 - plain};
    }
    break;
  default: break;
  }
  // Dividing by a0 lets the ticks leave it out; for these types the response copies are the tick's
  // own coefficients.
  b0 = c.b0 / c.a0;
  b1 = c.b1 / c.a0;
  b2 = c.b2 / c.a0;
  a1 = c.a1 / c.a0;
  a2 = c.a2 / c.a0;
  rb0 = b0;
  rb1 = b1;
  rb2 = b2;
  ra1 = a1;
  ra2 = a2;
}

void FilterStageDesign::DesignStateVariable(const FilterDesign& design) {
  const FilterType t = design.type;
  const double f = design.freq, fs = DesignRate(design), g = design.gainDb;
  double q = design.q;
  if (!(q > kMinQ)) q = kMinQ;
  rate = fs;
  freq = f;
  Q = q;
  gainDb = g;
  type = t;
  // Other types and a missing rate pass through, after rate, freq, Q, gain and type have been
  // recorded.
  if (t > FilterType::StateVariableHighShelfVariant || t < FilterType::StateVariableLowPass || !(fs > 0.0)) {
    MakePassThrough(t, fs);
    return;
  }
  tick = &StateVariableTick;
  tickStereo = &StereoTick<&StateVariableTick>;
  const double k = 1.0 / q;
  const double A = std::pow(10.0, g * 0.025);
  // gw = tan(pi f / fs) is the prewarped integrator gain; the shelves divide or multiply it by
  // sqrt(A), and the bells replace k with 1/(A Q).
  const double gw = std::tan(kPi * f / fs);
  double gp = gw, kp = k;
  switch (t) {
  case FilterType::StateVariableLowPass: m0 = 0; m1 = 0; m2 = 1; break;
  case FilterType::StateVariableHighPass: m0 = 1; m1 = -k; m2 = -1; break;
  case FilterType::StateVariableBandPass: m0 = 0; m1 = 1; m2 = 0; break;
  case FilterType::StateVariableNotch: m0 = 1; m1 = -k; m2 = 0; break;
  case FilterType::StateVariableBell2AMinus1:
    kp = 1.0 / (A * q);
    m0 = 1, m1 = 2 * (A - 1) * kp, m2 = 0;
    break;
  case FilterType::StateVariableBell:
    kp = 1.0 / (A * q);
    m0 = 1, m1 = (A * A - 1) * kp, m2 = 0;
    break;
  case FilterType::StateVariableLowShelf:
    gp = gw / std::sqrt(A);
    m0 = 1, m1 = (A - 1) * k, m2 = A * A - 1;
    break;
  case FilterType::StateVariableHighShelf:
    gp = gw * std::sqrt(A);
    m0 = A * A, m1 = (1 - A) * k * A, m2 = 1 - A * A;
    break;
  case FilterType::StateVariableLowShelfQuarterMid:
    gp = gw / std::sqrt(A);
    m0 = 1, m1 = (A - 1) * k / 4, m2 = A * A - 1;
    break;
  case FilterType::StateVariableHighShelfVariant:
    gp = gw * std::sqrt(A);
    if (g >= 0) kp = k / std::sqrt(A);
    m0 = A * A;
    m1 = g >= 0 ? (A - 1) * kp * A : (1 - A) * k * A / 4;
    m2 = 1 - A * A;
    break;
  default: break;
  }
  // Only gp and kp, not gw and k, go into the node constants that StateVariableNodes uses.
  sv1 = 1.0 / (1.0 + gp * (gp + kp));
  sv2 = gp * sv1;
  sv3 = gp * sv2;

  // The tick is the bilinear transform of m0 + m1*g*s/D + m2*g^2/D, D = s^2 + g*k*s + g^2.
  const double gg = gp * gp;
  // For the low-pass (m = 0, 0, 1) the numerator is gg (1, 2, 1) / d0; numerator and denominator
  // both sum to 4 gg / d0, giving 1 at DC.
  const double d0 = 1.0 + gp * kp + gg, d1 = 2.0 * (gg - 1.0), d2 = 1.0 - gp * kp + gg;
  rb0 = (m0 * d0 + m1 * gp + m2 * gg) / d0;
  rb1 = (m0 * d1 + 2.0 * m2 * gg) / d0;
  rb2 = (m0 * d2 - m1 * gp + m2 * gg) / d0;
  ra1 = d1 / d0;
  ra2 = d2 / d0;
}

void FilterStageDesign::DesignFirstOrder(double f, double fs, bool low) {
  lowPass = low;
  // A missing rate designs a pass-through, but lowPass still records which kind of section it is.
  if (!(fs > 0.0)) {
    MakePassThrough(low ? FilterType::LowPass : FilterType::HighPass, fs);
    return;
  }
  if (!(f >= 1.0))
    f = 1.0;
  else
    f = std::min(f, 0.5 * fs);
  // 1000 Hz at 48000 Hz gives p of about 0.877, so the low-pass takes about 0.123 of each new
  // input.
  const double p = std::exp(-kTwoPi * f / fs);
  rate = fs;
  freq = f;
  Q = 0.707;
  gainDb = 0.0;
  type = low ? FilterType::LowPass : FilterType::HighPass;
  tick = low ? &FirstOrderLowTick : &FirstOrderHighTick;
  tickStereo = low ? &StereoTick<&FirstOrderLowTick> : &StereoTick<&FirstOrderHighTick>;
  b0 = p;
  a1 = 1.0 - p;
  b1 = b2 = a2 = 0.0;
  // The response coefficients are the tick's exact transfer: (1 - p) / (1 - p z^-1) for the
  // low-pass, p (1 - z^-1) / (1 - p z^-1) for x minus it.
  if (low) {
    rb0 = 1.0 - p;
    rb1 = 0.0;
  } else {
    rb0 = p;
    rb1 = -p;
  }
  rb2 = 0.0;
  ra1 = -p;
  ra2 = 0.0;
}

std::complex<double> FilterStageDesign::ResponseAt(double f, int passes, bool averaged) const {
  using C = std::complex<double>;
  // Evaluates rb(z)/ra(z) at z = e^(i theta), so every stage kind is drawn from the same kind of
  // coefficients.
  const auto transfer = [this](double theta) {
    const C z1 = std::polar(1.0, -theta);
    const C z2 = z1 * z1;
    return (rb0 + rb1 * z1 + rb2 * z2) / (1.0 + ra1 * z1 + ra2 * z2);
  };
  // Without a rate the stage passes its input through: its flat response at any angle.
  const double theta0 = rate > 0.0 ? kTwoPi * f / rate : 0.0;
  if (passes <= 1) return transfer(theta0);

  // The held input is a sum of n tones at the stage's rate; each passes the stage, and the
  // kept sample (last, or mean of the pass outputs) folds them back to the host rate.
  const double n = passes;
  C sum = 0.0;
  // Each alias theta0 + 2 pi k / n goes through the hold (the mean of e^(-i theta i) over the n
  // repeated ticks), through the stage, and through the keep step (the last tick's phase, or the
  // mean over the ticks), and the n paths are summed. With 2 passes the aliases are theta0 and
  // theta0 + pi.
  for (int k = 0; k < passes; ++k) {
    const double theta = theta0 + kTwoPi * k / n;
    C hold = 0.0, keep = 0.0;
    for (int i = 0; i < passes; ++i) {
      hold += std::polar(1.0, -theta * i);
      if (averaged) keep += std::polar(1.0, theta * i);
    }
    hold /= n;
    keep = averaged ? keep / n : std::polar(1.0, theta * (n - 1.0));
    sum += hold * transfer(theta) * keep;
  }
  return sum;
}

double FilterStageDesign::MagnitudeAt(double f, int passes, bool averaged) const {
  return std::abs(ResponseAt(f, passes, averaged));
}
