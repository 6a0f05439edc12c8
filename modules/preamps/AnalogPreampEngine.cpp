#include "modules/preamps/AnalogPreampEngine.h"
#include "dsp/CpuFeatures.h"
#include "dsp/LaneCurves.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace StereoLanes;

namespace {

constexpr double kTiny = 2.22045e-15;
constexpr double kOutputTrim = 1.015;
// Above this the shapers' rational curves would overflow.
constexpr double kInputLimit = 65536.0;
// 1 - 1.1 in double precision: the pole of the bias curve h(x) = x - 1.1/(c0 - x).
constexpr double kBiasPole = 1.0 - 1.1;

// A finite sample limited to +-kInputLimit, anything else 0.
Lanes LimitInput(Lanes x) {
  const Lanes finite = _mm_cmple_pd(Abs(x), Both(DBL_MAX));
  return _mm_and_pd(finite, CopySign(_mm_min_pd(Abs(x), Both(kInputLimit)), x));
}

// t^n by squaring; n >= 1.
double IntPower(double t, int n) {
  double result = 1.0;
  while (n > 0) {
    if (n & 1) result *= t;
    t *= t;
    n >>= 1;
  }
  return result;
}

}  // namespace

ClipDesign ClipDesign::Of(double ceiling, int order) {
  return {.ceiling = ceiling, .inverseCeiling = 1.0 / ceiling, .inverseOrder = 1.0 / order,
          .limit = (order - 1.0) / order, .order = order};
}

bool AnalogPreampEngine::WideVectorsAvailable() { return CpuHasAvx2(); }

AnalogPreampEngine::AnalogPreampEngine(double jitterDeviation, bool wideVectors)
    : jitter_(kJitterLength, 1.0, jitterDeviation), wide_(wideVectors && WideVectorsAvailable()) {
  SetModel(25, 44100.0);
  SetDrive(1.0, true);
}

void AnalogPreampEngine::ChooseProcess() {
  // The tone pair ticks twice per sample up to 80000 Hz, once above.
  tonePasses_ = design_.toneActive ? std::clamp(channels_[0].tone.Bell().Factor(), 1, 2) : 0;
}

void AnalogPreampEngine::Pack() {
  PackedDesign& p = packed_;
  const AnalogEngineChannel& l = channels_[0];
  const AnalogEngineChannel& r = channels_[1];
  p.toneBell.Take(l.tone.Bell(), r.tone.Bell());
  p.toneShelf.Take(l.tone.HighShelf(), r.tone.HighShelf());
  p.split.Take(l.split, r.split);
  p.tiltA.Take(l.tiltA, r.tiltA);
  p.tiltB.Take(l.tiltB, r.tiltB);
  p.side.Take(l.side, r.side);
  p.bell1.Take(l.bell1, r.bell1);
  p.bell2.Take(l.bell2, r.bell2);
  p.highPass.Take(l.highPass, r.highPass);
  const AnalogEngineDesign& d = design_;
  const double offset = model_.channelOffset;
  p.drive = Both(d.drive);
  p.shaperDrive[0] = Both(model_.lowDrive * d.lowShaperDrive);
  p.shaperDrive[1] = Both(model_.highDrive * d.highShaperDrive);
  p.driveOffset[0] = Pair(1.0 + 0.0003 * offset, 1.0);
  p.driveOffset[1] = Pair(1.0 - 0.0003 * offset, 1.0);
  const double shares[2] = {d.lowNegativeShare, d.highNegativeShare};
  const double gains[2] = {d.lowBandGain, d.highBandGain};
  const double cross[2] = {d.lowCrossGain, d.highCrossGain};
  for (int band = 0; band < 2; ++band) {
    const Waveshaper& a = shapers_[2 * band];
    const Waveshaper& b = shapers_[2 * band + 1];
    p.rise[band] = Pair(a.riseCoefficient, b.riseCoefficient);
    p.fall[band] = Pair(a.fallCoefficient, b.fallCoefficient);
    p.floor[band] = Pair(a.floor, b.floor);
    p.share[band] = Both(shares[band]);
    p.dryShare[band] = Both(1.0 - shares[band]);
    p.bandGain[band] = Both(gains[band]);
    p.crossGain[band] = Both(cross[band]);
  }
  p.shaperAmount = Both(model_.shaperAmount);
  p.clipInverseCeiling = Both(d.clip.inverseCeiling);
  p.clipInverseOrder = Both(d.clip.inverseOrder);
  p.clipLimit = Both(d.clip.limit);
  p.clipCeiling = Both(d.clip.ceiling);
  p.tiltAWeight = Both(d.tiltAWeight);
  p.tiltBWeight = Both(d.tiltBWeight);
  p.sideGain = Both(d.sideGain);
  p.hissDrive = Both(d.hissDrive);
  p.feedback = Both(d.feedback);
  p.feedbackRest = Both(1.0 - d.feedback);
  for (int i = 0; i < 3; ++i) {
    p.feedbackVariance[i] = Pair(d.feedbackVariance[0][i], d.feedbackVariance[1][i]);
    p.feedbackPlain[i] = Pair(d.feedbackPlain[0][i], d.feedbackPlain[1][i]);
  }
  p.biasRise = Both(d.biasRise);
  p.biasFall = Both(d.biasFall);
  p.biasDriveTerm = Both(d.biasDriveTerm);
  p.biasWeight = Both(d.biasWeight);
  p.biasRest = Both(1.0 - d.biasWeight);
  p.makeUpGain = Both(d.makeUpGain);
  p.dcCoefficient = Both(d.dcCoefficient);
}

[[gnu::always_inline]] inline Lanes AnalogPreampEngine::ShapeBand(int band, CurveKind kind, Lanes u, Lanes drive) {
  const PackedDesign& p = packed_;
  const Waveshaper& shaper = shapers_[2 * band];
  const Lanes m = Abs(u);
  Lanes last = Load(state_.lastLevel[band]);
  Lanes w = Both(1.0);
  if (model_.shaperAmount > kTiny) {
    const Lanes rising = _mm_and_pd(_mm_cmpge_pd(m, last), _mm_cmpge_pd(m, p.floor[band]));
    const Lanes c = Select(rising, p.rise[band], p.fall[band]);
    const Lanes envelope = Both(1.0) + c * (Load(state_.envelope[band]) - Both(1.0));
    Store(envelope, state_.envelope[band]);
    last = m;
    w = p.shaperAmount * envelope + Both(0.1);
  }
  // Vanishing (below 2^-54), infinite and not-a-number samples leave the shaper silent.
  const Lanes sounding = _mm_and_pd(_mm_cmpge_pd(m, Both(0x1p-54)), _mm_cmple_pd(m, Both(DBL_MAX)));
  Store(_mm_and_pd(sounding, last), state_.lastLevel[band]);
  Lanes s = Curve(kind, u, shaper.parameter, shaper.curve);
  // A negative (or not-a-number) shaped value is pulled toward the dry one by the band's share.
  if (band == 0 ? design_.lowNegativeShare < 1.0 : design_.highNegativeShare < 1.0)
    s = Select(_mm_cmpnge_pd(s, _mm_setzero_pd()), p.dryShare[band] * u + p.share[band] * s, s);
  const Lanes mix = w * drive;
  return _mm_and_pd(sounding, (Both(1.0) - mix) * u + mix * s);
}

// The clipper of two bands summed, with its reciprocals formed at set-up: the process divides
// nowhere here, and both powers are formed in one pass by squaring.
[[gnu::always_inline]] inline Lanes AnalogPreampEngine::ClipSum(Lanes a, Lanes b) const {
  const PackedDesign& d = packed_;
  const Lanes ta = a * d.clipInverseCeiling;
  const Lanes tb = b * d.clipInverseCeiling;
  Lanes pa = Both(1.0), pb = Both(1.0), sa = ta, sb = tb;
  for (int n = design_.clip.order; n > 0; n >>= 1) {
    if (n & 1) {
      pa = pa * sa;
      pb = pb * sb;
    }
    sa = sa * sa;
    sb = sb * sb;
  }
  // An even order bends both halves the same way, so the curve is not odd.
  const auto finish = [&d](Lanes t, Lanes power) {
    const Lanes inside = StereoLanes::Clamp(t - power * d.clipInverseOrder, -1.0, 1.0);
    return d.clipCeiling * Select(_mm_cmpgt_pd(Abs(t), Both(1.0)), CopySign(d.clipLimit, t), inside);
  };
  return finish(ta, pa) + finish(tb, pb);
}

double AnalogPreampEngine::PolynomialClip(double p, double ceiling, int order) {
  const ClipDesign d = ClipDesign::Of(ceiling, order);
  const double t = p * d.inverseCeiling;
  if (std::fabs(t) > 1.0) return d.ceiling * std::copysign(d.limit, t);
  return d.ceiling * std::clamp(t - IntPower(t, d.order) * d.inverseOrder, -1.0, 1.0);
}

// The process in sections, each with recursions of its own only: the feedback loop closes on
// its own output inside Back, and the bias follows that loop without feeding it. Run takes the
// sections one after the other per sample, RunSpan each over a whole span of samples, so the
// sections' recursions overlap across samples; per sample the operations are the same.

template <int kTonePasses>
[[gnu::always_inline]] inline Lanes AnalogPreampEngine::Front(Lanes in, Lanes& high) {
  const PackedDesign& p = packed_;
  AnalogEngineState& st = state_;
  Lanes x = LimitInput(in);
  if constexpr (kTonePasses > 0)
    x = p.toneShelf.StateVariable<kTonePasses>(st.toneShelf, p.toneBell.StateVariable<kTonePasses>(st.toneBell, x));
  const Lanes low = p.drive * p.split.LowPass1(st.split, x);
  high = p.drive * x - low;
  return low;
}

// The jitter is drawn low left, low right, high left, high right, then the hiss's left and
// right; one per band and one for the hiss without variance. All of a sample's draws come
// in one read of the ring.
template <bool kVariance>
[[gnu::always_inline]] inline void AnalogPreampEngine::Draw(bool hiss, double* j) {
  if constexpr (kVariance) {
    if (hiss)
      jitter_.Next<6>(j);
    else
      jitter_.Next<4>(j);
  } else {
    if (hiss)
      jitter_.Next<3>(j);
    else
      jitter_.Next<2>(j);
  }
}

template <bool kVariance>
[[gnu::always_inline]] inline Lanes AnalogPreampEngine::Shape(Lanes low, Lanes high, const double* j) {
  const PackedDesign& p = packed_;
  Lanes lowDrive, highDrive;
  if constexpr (kVariance) {
    lowDrive = _mm_load_pd(j) * p.shaperDrive[0] * p.driveOffset[0];
    highDrive = _mm_load_pd(j + 2) * p.shaperDrive[1] * p.driveOffset[1];
  } else {
    lowDrive = Both(j[0]) * p.shaperDrive[0];
    highDrive = Both(j[1]) * p.shaperDrive[1];
  }
  const Lanes sLow = ShapeBand(0, model_.lowShape, low, lowDrive) * p.bandGain[0];
  const Lanes sHigh = ShapeBand(1, model_.highShape, high, highDrive) * p.bandGain[1];
  if constexpr (kVariance)
    return ClipSum(sLow, sHigh);
  else  // each channel takes a little of the other's band
    return ClipSum(sLow + p.crossGain[0] * Swap(sLow), sHigh + p.crossGain[1] * Swap(sHigh));
}

[[gnu::always_inline]] inline Lanes AnalogPreampEngine::Colour(Lanes v) {
  const PackedDesign& p = packed_;
  AnalogEngineState& st = state_;
  v = v + p.tiltAWeight * p.tiltA.LowPass1(st.tiltA, v);
  v = v + p.tiltBWeight * (v - p.tiltB.LowPass1(st.tiltB, v));
  const Lanes side = model_.sideEnabled ? p.sideGain * (v - p.side.LowPass1(st.side, v)) : Both(0.0);
  return p.highPass.Biquad(st.highPass, p.bell2.Biquad(st.bell2, p.bell1.Biquad(st.bell1, v))) + side;
}

// With stereo variance both sources draw in the pair, else the left one alone.
template <bool kVariance>
[[gnu::always_inline]] inline void AnalogPreampEngine::HoldHiss() {
  if constexpr (kVariance) {
    if (!hissPaired_) [[unlikely]] {
      hissPair_.Load(channels_[0].hiss, channels_[1].hiss);
      hissPaired_ = true;
    }
  } else {
    if (hissPaired_) [[unlikely]] UnpairHiss();
  }
}

template <bool kVariance>
[[gnu::always_inline]] inline Lanes AnalogPreampEngine::Hiss(Lanes z, const double* j) {
  const AnalogEngineDesign& d = design_;
  const PackedDesign& p = packed_;
  AnalogEngineState& st = state_;
  const Lanes power = z * z;
  const double level = std::max(Left(power), Right(power));
  double e = std::max(d.hissRelease * st.hissEnvelope + (1.0 - d.hissRelease) * level, level);
  if (std::isnan(e)) e = 0.0;
  if (e > 1.0) e = 1.0;
  st.hissEnvelope = e;
  if constexpr (kVariance) {
    return z + hissPair_.Next() * _mm_load_pd(j + 4) * p.hissDrive * Both(e);
  } else {
    const double n0 = channels_[0].hiss.Next();
    return z + Both(n0 * j[2] * d.hissDrive * e);
  }
}

template <bool kVariance>
[[gnu::always_inline]] inline Lanes AnalogPreampEngine::Back(Lanes z) {
  const AnalogEngineDesign& d = design_;
  const PackedDesign& p = packed_;
  AnalogEngineState& st = state_;
  const Lanes* w = kVariance ? p.feedbackVariance : p.feedbackPlain;
  const Lanes y1 = Load(st.y1), y2 = Load(st.y2), y3 = Load(st.y3);
  Lanes f = z + p.feedback * (w[0] * y1 + w[1] * y2 + w[2] * y3);
  Store(y2, st.y3);
  Store(y1, st.y2);
  Store(f, st.y1);

  // The bias envelope compares against the previous loop output, before its gain.
  const Lanes m = Abs(f);
  const Lanes c = Select(_mm_cmpge_pd(m, Abs(y1)), p.biasRise, p.biasFall);
  const Lanes bias = (Both(1.0) - c) * m + c * Load(st.bias);
  Store(bias, st.bias);
  // h(drive) / h(bias) with h(x) = x - 1.1/(c0 - x), over one common denominator. Its
  // denominator stays at or below -1.1, so the ratio is finite, and at weight 0 (drive 1 and
  // below) the gain ratio x 0 + 1 is exactly 1: no division needed there.
  if (d.biasWeight != 0.0) {
    const Lanes pole = Both(kBiasPole) - bias;
    const Lanes ratio = p.biasDriveTerm * pole / (bias * pole - Both(1.1));
    f = f * (ratio * p.biasWeight + p.biasRest);
  }

  const Lanes o = p.feedbackRest * f * p.makeUpGain * Both(kOutputTrim);
  const Lanes out = o - Load(st.dcInput) + p.dcCoefficient * Load(st.dcOutput);
  Store(o, st.dcInput);
  Store(out, st.dcOutput);
  return out;
}

template <bool kVariance, int kTonePasses>
[[gnu::always_inline]] inline Lanes AnalogPreampEngine::Run(Lanes in) {
  Lanes high;
  const Lanes low = Front<kTonePasses>(in, high);
  const bool hiss = hissEnabled && design_.hissActive;
  alignas(16) double j[6];
  Draw<kVariance>(hiss, j);
  Lanes z = Colour(Shape<kVariance>(low, high, j));
  if (hiss) {
    HoldHiss<kVariance>();
    z = Hiss<kVariance>(z, j);
  }
  return Back<kVariance>(z);
}

// The sections write only buffers of their own between reading and writing x (which may be
// any memory), so the compiler may keep a section's state in registers over its loop.
template <bool kVariance, int kTonePasses>
[[gnu::always_inline]] inline void AnalogPreampEngine::RunSpan(Lanes* x, int n) {
  Lanes y[kMaxSpan], high[kMaxSpan];
  alignas(16) double j[kMaxSpan][6];
  for (int i = 0; i < n; ++i) y[i] = Front<kTonePasses>(x[i], high[i]);
  const bool hiss = hissEnabled && design_.hissActive;
  for (int i = 0; i < n; ++i) Draw<kVariance>(hiss, j[i]);
  for (int i = 0; i < n; ++i) y[i] = Shape<kVariance>(y[i], high[i], j[i]);
  for (int i = 0; i < n; ++i) y[i] = Colour(y[i]);
  if (hiss) {
    HoldHiss<kVariance>();
    for (int i = 0; i < n; ++i) y[i] = Hiss<kVariance>(y[i], j[i]);
  }
  for (int i = 0; i < n; ++i) y[i] = Back<kVariance>(y[i]);
  for (int i = 0; i < n; ++i) x[i] = y[i];
}

void AnalogPreampEngine::ProcessRun(double* l, double* r, int n) {
  Lanes x[kMaxSpan];
  for (int at = 0; at < n; at += kMaxSpan) {
    const int count = std::min(kMaxSpan, n - at);
    for (int i = 0; i < count; ++i) x[i] = Pair(l[at + i], r[at + i]);
    ProcessSpan(x, count);
    for (int i = 0; i < count; ++i) {
      l[at + i] = Left(x[i]);
      r[at + i] = Right(x[i]);
    }
  }
}

template <bool kVariance, int kTonePasses>
Lanes AnalogPreampEngine::PlainProcess(AnalogPreampEngine& engine, Lanes in) {
  return engine.Run<kVariance, kTonePasses>(in);
}

// The VEX encoding's three operands spare the register copies the two-operand one needs.
// No FMA here: the operations and their rounding stay those of the plain build.
template <bool kVariance, int kTonePasses>
#if defined(__x86_64__)
[[gnu::target("avx2")]]
#endif
Lanes AnalogPreampEngine::WideProcess(AnalogPreampEngine& engine, Lanes in) {
  return engine.Run<kVariance, kTonePasses>(in);
}

template <bool kVariance, int kTonePasses>
void AnalogPreampEngine::PlainSpan(AnalogPreampEngine& engine, Lanes* x, int n) {
  engine.RunSpan<kVariance, kTonePasses>(x, n);
}

template <bool kVariance, int kTonePasses>
#if defined(__x86_64__)
[[gnu::target("avx2")]]
#endif
void AnalogPreampEngine::WideSpan(AnalogPreampEngine& engine, Lanes* x, int n) {
  engine.RunSpan<kVariance, kTonePasses>(x, n);
}

const AnalogPreampEngine::SpanProcess AnalogPreampEngine::kSpanProcesses[2][2][3] = {
    {{&PlainSpan<false, 0>, &PlainSpan<false, 1>, &PlainSpan<false, 2>},
     {&PlainSpan<true, 0>, &PlainSpan<true, 1>, &PlainSpan<true, 2>}},
    {{&WideSpan<false, 0>, &WideSpan<false, 1>, &WideSpan<false, 2>},
     {&WideSpan<true, 0>, &WideSpan<true, 1>, &WideSpan<true, 2>}}};

const AnalogPreampEngine::Process AnalogPreampEngine::kProcesses[2][2][3] = {
    {{&PlainProcess<false, 0>, &PlainProcess<false, 1>, &PlainProcess<false, 2>},
     {&PlainProcess<true, 0>, &PlainProcess<true, 1>, &PlainProcess<true, 2>}},
    {{&WideProcess<false, 0>, &WideProcess<false, 1>, &WideProcess<false, 2>},
     {&WideProcess<true, 0>, &WideProcess<true, 1>, &WideProcess<true, 2>}}};
