#include "dsp/AnalogFilterStage.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

#include "dsp/CpuFeatures.h"
#include "dsp/FastMath.h"
#include "dsp/LaneCurves.h"
#include "dsp/StereoLanes.h"
#include "platform/os/RandomSeed.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
constexpr double kDriveFloor = 2.22045e-15;

uint32_t ClockSeed() {
  uint32_t s = MakeRandomSeed();
  return s != 0 ? s : 0x9e3779b9u;
}

// Which node the drive bends: the low node after the last sub-step (the low-pass), the low
// node of every sub-step (the shelves), or the band node of every sub-step (the rest).
enum class Node { FinalLow, Low, Band };

// The stage's curve: the third rational soft clip, known here so it is inlined.
inline double StageCurve(double x, double p) {
  const RationalClipCoefficients& k = kRationalC;
  const double a = x * p;
  const double c = a < 0.0 ? -a : a;
  return ((k.n1 * c + k.n2) * (a * a) + k.n3 * c + k.n4) * a / (std::fabs(k.d1 * a * c + a) * (a * a + k.d2) + k.d3);
}

// The drive envelope and the shaped node; vanishing or non-finite nodes are cleaned to zero.
// Without drive the curve would be mixed in at 0, and (1 - 0) node + 0 x curve is the node
// itself wherever the curve is finite (|node| below about 1e100), so it is skipped.
template <bool kDriven>
inline double Bend(Waveshaper& w, double node, double drive) {
  double g = 1.0;
  if (kDriven && drive > kDriveFloor) {
    const double a = std::fabs(node);
    if (a >= w.lastLevel && a >= w.floor)
      w.envelope = 1.0 + (w.envelope - 1.0) * w.riseCoefficient;
    else
      w.envelope = 1.0 + (w.envelope - 1.0) * w.fallCoefficient;
    w.lastLevel = a;
    g = drive * w.envelope + 0.1;
  }
  if (!(std::fabs(node) >= fastmath::kTiny) || !std::isfinite(node)) {
    w.lastLevel = 0.0;
    return 0.0;
  }
  if constexpr (!kDriven) return node;
  return AsymmetricShapeMix(StageCurve(node, w.parameter), node, {.mix = g * drive});
}

// Lcg::Uniform less 3, kept inline: the rectangular dither of one step below the grid.
inline double DitherNoise(Lcg& g) {
  g.state = g.state * 196314165u + 907633515u;
  return std::bit_cast<float>((g.state >> 9) | 0x40000000u) - 3.0f;
}

// The hiss sample under the read cursor; at the end of the line the cursor jumps to a random
// place in its first half and one fresh noise sample is written.
[[gnu::always_inline]] inline double NextHiss(AnalogFilterStage& st) {
  const double hiss = st.delayLine[st.readCursor];
  if (++st.readCursor >= static_cast<int>(st.delayLine.size())) [[unlikely]]
    st.WrapHiss();
  return hiss;
}

template <Node kNode, bool kDriven>
[[gnu::always_inline]] inline double Step(const AnalogStageDesign& d, AnalogFilterStage& st, double x) {
  const FilterStageDesign& f = d.filter;
  const int n = d.factor;
  const double hiss = NextHiss(st);

  double band = 0.0, low = 0.0, sum = 0.0;
  for (int i = 0; i < n; ++i) {
    f.StateVariableNodes(st.filter, x, band, low);
    if constexpr (kNode == Node::Low)
      sum += f.m0 * x + f.m1 * band + f.m2 * Bend<kDriven>(st.shaper, low, d.drive);
    else if constexpr (kNode == Node::Band)
      sum += f.m0 * x + f.m1 * Bend<kDriven>(st.shaper, band, d.drive) + f.m2 * low;
  }

  st.noiseState = (1.0 - d.noiseCoef) * hiss + d.noiseCoef * st.noiseState;
  st.filter.ic1 += (st.noiseState + hiss) * 0.5;
  st.filter.ic2 -= st.noiseState;
  st.filter.ic1 = AnalogFilterStage::RoundTo24Bits(st.filter.ic1 + DitherNoise(st.ditherNoise) * 0x1p-24);

  if constexpr (kNode == Node::FinalLow)
    return f.m1 * band + f.m0 * x + f.m2 * Bend<kDriven>(st.shaper, low, d.drive) + 0.01 * st.noiseState;
  // sum / 1 is sum, bit for bit: a single sub-step skips the division; a power of two is an
  // exact multiplication by its reciprocal.
  return (n == 1 ? sum : d.powerOfTwo ? sum * d.inverseFactor : sum / n) + 0.01 * st.noiseState;
}

template <Node kNode, bool kDriven>
double Process(const AnalogStageDesign& d, AnalogFilterStage& st, double x) {
  return Step<kNode, kDriven>(d, st, x);
}

// ---- both channels in one register: the arithmetic of Step, operation for operation, on
// the two channels' lanes, so each lane gives the one-channel result bit for bit.

using namespace StereoLanes;

// The running state of a pair's two stages, side by side.
struct PairState {
  Lanes ic1, ic2, noise, envelope, lastLevel;

  explicit PairState(const AnalogFilterStage* p)
      : ic1(Pair(p[0].filter.ic1, p[1].filter.ic1)), ic2(Pair(p[0].filter.ic2, p[1].filter.ic2)),
        noise(Pair(p[0].noiseState, p[1].noiseState)), envelope(Pair(p[0].shaper.envelope, p[1].shaper.envelope)),
        lastLevel(Pair(p[0].shaper.lastLevel, p[1].shaper.lastLevel)) {}
  void StoreTo(AnalogFilterStage* p) const {
    p[0].filter.ic1 = Left(ic1), p[1].filter.ic1 = Right(ic1);
    p[0].filter.ic2 = Left(ic2), p[1].filter.ic2 = Right(ic2);
    p[0].noiseState = Left(noise), p[1].noiseState = Right(noise);
    p[0].shaper.envelope = Left(envelope), p[1].shaper.envelope = Right(envelope);
    p[0].shaper.lastLevel = Left(lastLevel), p[1].shaper.lastLevel = Right(lastLevel);
  }
};

// The envelope's coefficients and floor of both channels, and the drive.
struct PairShaper {
  Lanes rise, fall, floor, drive;

  PairShaper(const AnalogStageDesign& d, const AnalogFilterStage* p)
      : rise(Pair(p[0].shaper.riseCoefficient, p[1].shaper.riseCoefficient)),
        fall(Pair(p[0].shaper.fallCoefficient, p[1].shaper.fallCoefficient)),
        floor(Pair(p[0].shaper.floor, p[1].shaper.floor)), drive(Both(d.drive)) {}
};

// What the lanes' drive does, known at compile time: nothing, the curve at a fixed mix (a
// drive at or below the floor: a cut), or the curve with the envelope.
enum class Drive { Off, Curve, Envelope };

template <Drive kDrive>
[[gnu::always_inline]] inline Lanes BendLanes(PairState& s, const PairShaper& w, double parameter, Lanes node) {
  const Lanes a = Abs(node);
  Lanes g = Both(1.0);
  if constexpr (kDrive == Drive::Envelope) {
    const Lanes rising = _mm_and_pd(_mm_cmpge_pd(a, s.lastLevel), _mm_cmpge_pd(a, w.floor));
    s.envelope = Both(1.0) + (s.envelope - Both(1.0)) * Select(rising, w.rise, w.fall);
    s.lastLevel = a;
    g = w.drive * s.envelope + Both(0.1);
  }
  // |node| at least 2^-54 and finite: a not-a-number compares false.
  const Lanes sounding = _mm_and_pd(_mm_cmpge_pd(a, Both(fastmath::kTiny)), _mm_cmple_pd(a, Both(DBL_MAX)));
  s.lastLevel = _mm_and_pd(sounding, s.lastLevel);
  if constexpr (kDrive == Drive::Off) return _mm_and_pd(sounding, node);
  const Lanes shaped = curves::Rational(node * Both(parameter), kRationalC);
  const Lanes mix = g * w.drive;
  return _mm_and_pd(sounding, (Both(1.0) - mix) * node + mix * shaped);
}

// The hiss and dither a pair's step takes, side by side.
struct PairNoise {
  Lanes hiss, dither;
};

// The design's numbers on both lanes, taken once per call: a run's stores to its samples may
// not reach them, so the compiler keeps them in registers.
struct PairDesign {
  Lanes sv1, sv2, sv3, m0, m1, m2, noiseCoef, scale;
  int factor;
  bool powerOfTwo;

  explicit PairDesign(const AnalogStageDesign& d)
      : sv1(Both(d.filter.sv1)), sv2(Both(d.filter.sv2)), sv3(Both(d.filter.sv3)), m0(Both(d.filter.m0)),
        m1(Both(d.filter.m1)), m2(Both(d.filter.m2)), noiseCoef(Both(d.noiseCoef)), scale(Both(d.inverseFactor)),
        factor(d.factor), powerOfTwo(d.powerOfTwo) {}
};

// kFactor: the sub-steps when known here (1 or 2, the owners' factors), 0 for the design's.
// The state stays in s, so a run keeps it in registers from one sample to the next.
template <Node kNode, Drive kDrive, int kFactor>
[[gnu::always_inline]] inline Lanes StepLanes(const PairDesign& f, const PairShaper& w, double parameter,
                                              PairState& s, Lanes x, PairNoise noise) {
  const Lanes sv1 = f.sv1, sv2 = f.sv2, sv3 = f.sv3;
  const Lanes m0 = f.m0, m1 = f.m1, m2 = f.m2;
  const int n = kFactor > 0 ? kFactor : f.factor;

  Lanes band = _mm_setzero_pd(), low = _mm_setzero_pd(), sum = _mm_setzero_pd();
  for (int i = 0; i < n; ++i) {
    const Lanes u = x - s.ic2;
    band = sv1 * s.ic1 + sv2 * u;
    low = s.ic2 + sv2 * s.ic1 + sv3 * u;
    s.ic1 = Both(2.0) * band - s.ic1;
    s.ic2 = Both(2.0) * low - s.ic2;
    if constexpr (kNode == Node::Low)
      sum = sum + (m0 * x + m1 * band + m2 * BendLanes<kDrive>(s, w, parameter, low));
    else if constexpr (kNode == Node::Band)
      sum = sum + (m0 * x + m1 * BendLanes<kDrive>(s, w, parameter, band) + m2 * low);
  }

  const Lanes c = f.noiseCoef;
  s.noise = (Both(1.0) - c) * noise.hiss + c * s.noise;
  s.ic1 = s.ic1 + (s.noise + noise.hiss) * Both(0.5);
  s.ic2 = s.ic2 - s.noise;
  constexpr double kShift = 3.0 * 0x1p28;
  s.ic1 = ((s.ic1 + noise.dither + Both(1.0)) + Both(kShift)) - Both(kShift + 1.0);

  Lanes y;
  if constexpr (kNode == Node::FinalLow)
    y = m1 * band + m0 * x + m2 * BendLanes<kDrive>(s, w, parameter, low);
  else
    y = n == 1 ? sum : n == 2 ? sum * Both(0.5) : f.powerOfTwo ? sum * f.scale : sum / Both(n);
  return y + Both(0.01) * s.noise;
}

// Both channels in one call, in one register.
template <Node kNode, Drive kDrive, int kFactor>
void ProcessStereo(const AnalogStageDesign& d, AnalogFilterStage* pair, double& left, double& right) {
  const PairShaper w(d, pair);
  PairState s(pair);
  const PairNoise noise{Pair(NextHiss(pair[0]), NextHiss(pair[1])),
                        Pair(DitherNoise(pair[0].ditherNoise), DitherNoise(pair[1].ditherNoise)) * Both(0x1p-24)};
  const Lanes y =
      StepLanes<kNode, kDrive, kFactor>(PairDesign(d), w, pair[0].shaper.parameter, s, Pair(left, right), noise);
  s.StoreTo(pair);
  left = Left(y);
  right = Right(y);
}

// The two channels' dither generators side by side (lanes 0 and 2 of one integer register),
// stepped together: each lane runs its channel's sequence, so a run draws what the
// sample-by-sample step draws.
struct PairDither {
  __m128i state;

  explicit PairDither(const AnalogFilterStage* p)
      : state(_mm_set_epi32(0, static_cast<int32_t>(p[1].ditherNoise.state), 0,
                            static_cast<int32_t>(p[0].ditherNoise.state))) {}
  void StoreTo(AnalogFilterStage* p) const {
    p[0].ditherNoise.state = static_cast<uint32_t>(_mm_cvtsi128_si32(state));
    p[1].ditherNoise.state = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(state, 2)));
  }
  // DitherNoise of both channels, one step below the grid (x 2^-24 is exact).
  [[gnu::always_inline]] Lanes Next() {
    state = _mm_add_epi32(_mm_mul_epu32(state, _mm_set1_epi32(196314165)), _mm_set1_epi32(907633515));
    const __m128i bits = _mm_or_si128(_mm_srli_epi32(state, 9), _mm_set1_epi32(0x40000000));
    const __m128 u = _mm_sub_ps(_mm_castsi128_ps(_mm_shuffle_epi32(bits, _MM_SHUFFLE(3, 1, 2, 0))), _mm_set1_ps(3.0f));
    return _mm_cvtps_pd(u) * Both(0x1p-24);
  }
};

// n host samples of both channels, in place; the pair's state and generators stay in registers
// over the run. The hiss is read from the lines between their ends, each wrap taken between spans.
template <Node kNode, Drive kDrive, int kFactor>
[[gnu::always_inline]] inline void RunStereoBody(const AnalogStageDesign& d, AnalogFilterStage* pair, double* left,
                                                 double* right, int n) {
  const PairDesign f(d);
  const PairShaper w(d, pair);
  const double parameter = pair[0].shaper.parameter;
  PairState s(pair);
  PairDither dither(pair);
  for (int i = 0; i < n;) {
    AnalogFilterStage& a = pair[0];
    AnalogFilterStage& b = pair[1];
    const int lengthA = static_cast<int>(a.delayLine.size()), lengthB = static_cast<int>(b.delayLine.size());
    const int span = std::min({n - i, lengthA - a.readCursor, lengthB - b.readCursor});
    const double* hissA = a.delayLine.data() + a.readCursor;
    const double* hissB = b.delayLine.data() + b.readCursor;
    double* l = left + i;
    double* r = right + i;
    for (int k = 0; k < span; ++k) {
      const PairNoise noise{Pair(hissA[k], hissB[k]), dither.Next()};
      const Lanes y = StepLanes<kNode, kDrive, kFactor>(f, w, parameter, s, Pair(l[k], r[k]), noise);
      _mm_storel_pd(l + k, y);
      _mm_storeh_pd(r + k, y);
    }
    i += span;
    if ((a.readCursor += span) >= lengthA) a.WrapHiss();
    if ((b.readCursor += span) >= lengthB) b.WrapHiss();
  }
  dither.StoreTo(pair);
  s.StoreTo(pair);
}

template <Node kNode, Drive kDrive, int kFactor>
void RunStereo(const AnalogStageDesign& d, AnalogFilterStage* pair, double* left, double* right, int n) {
  RunStereoBody<kNode, kDrive, kFactor>(d, pair, left, right, n);
}

#if defined(__x86_64__)
// The same operations in the three-operand encoding, which needs fewer register copies (no
// fused multiply-add: the target leaves it out).
template <Node kNode, Drive kDrive, int kFactor>
__attribute__((target("avx2"))) void RunStereoAvx2(const AnalogStageDesign& d, AnalogFilterStage* pair, double* left,
                                                   double* right, int n) {
  RunStereoBody<kNode, kDrive, kFactor>(d, pair, left, right, n);
}
#endif

template <Node kNode, Drive kDrive, int kFactor>
AnalogStageDesign::RunFunction ChooseRun() {
#if defined(__x86_64__)
  if (CpuHasAvx2()) return &RunStereoAvx2<kNode, kDrive, kFactor>;
#endif
  return &RunStereo<kNode, kDrive, kFactor>;
}

#if defined(__x86_64__)
// ---- two stages in series in one four-lane register: the first stage's channels in the low
// lanes at sample i, the second's in the high lanes a few samples behind (on the first's
// output of that sample), so the two recursions run in the same instructions. Every lane does its
// stage's two-lane operations, bit for bit; what differs between the stages (the node the
// drive bends, the drive's kind) is chosen per lane.
#define STAGE_QUADS __attribute__((target("avx2")))
using Quads = __m256d;

STAGE_QUADS inline Quads Quad(Lanes low, Lanes high) { return _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1); }
STAGE_QUADS inline Quads All(double v) { return _mm256_set1_pd(v); }
STAGE_QUADS inline Quads Blend(Quads mask, Quads a, Quads b) { return _mm256_blendv_pd(b, a, mask); }
STAGE_QUADS inline Quads MaskIf(bool first, bool second) {
  const double a = first ? -1.0 : 0.0, b = second ? -1.0 : 0.0;
  return _mm256_set_pd(b, b, a, a);  // the sign bit is what Blend reads
}
// x on the first stage's lanes, y on the second's.
STAGE_QUADS inline Quads Halves(double x, double y) { return _mm256_set_pd(y, y, x, x); }
STAGE_QUADS inline Quads Magnitude(Quads v) { return _mm256_andnot_pd(All(-0.0), v); }
template <class Get>
STAGE_QUADS inline Quads OfBoth(const AnalogFilterStage* a, const AnalogFilterStage* b, Get get) {
  return _mm256_set_pd(get(b[1]), get(b[0]), get(a[1]), get(a[0]));
}

struct QuadStages {
  Quads sv1, sv2, sv3, m0, m1, m2, noiseCoef;
  Quads rise, fall, floor, drive, parameter;
  Quads bandNode, envelopeRuns, undriven;  // lane masks
  Quads ic1, ic2, noise, envelope, lastLevel;
  __m256i dither;  // the four generators in lanes 0, 2, 4, 6

  STAGE_QUADS QuadStages(const AnalogStageDesign& da, const AnalogFilterStage* a, const AnalogStageDesign& db,
                         const AnalogFilterStage* b, bool bandA, bool bandB) {
    sv1 = Halves(da.filter.sv1, db.filter.sv1), sv2 = Halves(da.filter.sv2, db.filter.sv2);
    sv3 = Halves(da.filter.sv3, db.filter.sv3), m0 = Halves(da.filter.m0, db.filter.m0);
    m1 = Halves(da.filter.m1, db.filter.m1), m2 = Halves(da.filter.m2, db.filter.m2);
    noiseCoef = Halves(da.noiseCoef, db.noiseCoef), drive = Halves(da.drive, db.drive);
    parameter = Halves(a[0].shaper.parameter, b[0].shaper.parameter);
    rise = OfBoth(a, b, [](const AnalogFilterStage& s) { return s.shaper.riseCoefficient; });
    fall = OfBoth(a, b, [](const AnalogFilterStage& s) { return s.shaper.fallCoefficient; });
    floor = OfBoth(a, b, [](const AnalogFilterStage& s) { return s.shaper.floor; });
    bandNode = MaskIf(bandA, bandB);
    envelopeRuns = MaskIf(da.drive > kDriveFloor, db.drive > kDriveFloor);
    undriven = MaskIf(da.drive == 0.0, db.drive == 0.0);
    ic1 = OfBoth(a, b, [](const AnalogFilterStage& s) { return s.filter.ic1; });
    ic2 = OfBoth(a, b, [](const AnalogFilterStage& s) { return s.filter.ic2; });
    noise = OfBoth(a, b, [](const AnalogFilterStage& s) { return s.noiseState; });
    envelope = OfBoth(a, b, [](const AnalogFilterStage& s) { return s.shaper.envelope; });
    lastLevel = OfBoth(a, b, [](const AnalogFilterStage& s) { return s.shaper.lastLevel; });
    dither = _mm256_set_epi32(0, static_cast<int32_t>(b[1].ditherNoise.state), 0,
                              static_cast<int32_t>(b[0].ditherNoise.state), 0,
                              static_cast<int32_t>(a[1].ditherNoise.state), 0,
                              static_cast<int32_t>(a[0].ditherNoise.state));
  }

  STAGE_QUADS void StoreTo(AnalogFilterStage* a, AnalogFilterStage* b) const {
    alignas(32) double v[5][4];
    _mm256_store_pd(v[0], ic1), _mm256_store_pd(v[1], ic2), _mm256_store_pd(v[2], noise);
    _mm256_store_pd(v[3], envelope), _mm256_store_pd(v[4], lastLevel);
    alignas(32) uint32_t g[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(g), dither);
    AnalogFilterStage* lanes[4] = {&a[0], &a[1], &b[0], &b[1]};
    for (int k = 0; k < 4; ++k) {
      AnalogFilterStage& st = *lanes[k];
      st.filter.ic1 = v[0][k], st.filter.ic2 = v[1][k], st.noiseState = v[2][k];
      st.shaper.envelope = v[3][k], st.shaper.lastLevel = v[4][k];
      st.ditherNoise.state = g[2 * k];
    }
  }

  // PairDither::Next on four generators.
  STAGE_QUADS Quads NextDither() {
    dither = _mm256_add_epi32(_mm256_mul_epu32(dither, _mm256_set1_epi32(196314165)), _mm256_set1_epi32(907633515));
    const __m256i bits = _mm256_or_si256(_mm256_srli_epi32(dither, 9), _mm256_set1_epi32(0x40000000));
    const __m256i packed = _mm256_permutevar8x32_epi32(bits, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    const __m128 u = _mm_sub_ps(_mm_castsi128_ps(_mm256_castsi256_si128(packed)), _mm_set1_ps(3.0f));
    return _mm256_cvtps_pd(u) * All(0x1p-24);
  }

  // BendLanes per lane: the envelope where it runs, the curve where there is drive.
  STAGE_QUADS Quads Bend(Quads node) {
    const Quads a = Magnitude(node);
    const Quads rising = _mm256_and_pd(_mm256_cmp_pd(a, lastLevel, _CMP_GE_OS), _mm256_cmp_pd(a, floor, _CMP_GE_OS));
    envelope = Blend(envelopeRuns, All(1.0) + (envelope - All(1.0)) * Blend(rising, rise, fall), envelope);
    lastLevel = Blend(envelopeRuns, a, lastLevel);
    const Quads g = Blend(envelopeRuns, drive * envelope + All(0.1), All(1.0));
    const Quads sounding =
        _mm256_and_pd(_mm256_cmp_pd(a, All(fastmath::kTiny), _CMP_GE_OS), _mm256_cmp_pd(a, All(DBL_MAX), _CMP_LE_OS));
    lastLevel = _mm256_and_pd(sounding, lastLevel);
    const RationalClipCoefficients& k = kRationalC;
    const Quads x = node * parameter;
    const Quads c = Magnitude(x), x2 = x * x;
    const Quads shaped = ((All(k.n1) * c + All(k.n2)) * x2 + All(k.n3) * c + All(k.n4)) * x /
                         (Magnitude(All(k.d1) * x * c + x) * (x2 + All(k.d2)) + All(k.d3));
    const Quads mix = g * drive;
    return _mm256_and_pd(sounding, Blend(undriven, node, (All(1.0) - mix) * node + mix * shaped));
  }

  template <int kFactor>
  [[gnu::always_inline]] STAGE_QUADS Quads Step(Quads x, Quads hiss) {
    Quads sum = _mm256_setzero_pd();
    for (int i = 0; i < kFactor; ++i) {
      const Quads u = x - ic2;
      const Quads band = sv1 * ic1 + sv2 * u;
      const Quads low = ic2 + sv2 * ic1 + sv3 * u;
      ic1 = All(2.0) * band - ic1;
      ic2 = All(2.0) * low - ic2;
      const Quads bent = Bend(Blend(bandNode, band, low));
      sum = sum + (m0 * x + m1 * Blend(bandNode, bent, band) + m2 * Blend(bandNode, low, bent));
    }
    noise = (All(1.0) - noiseCoef) * hiss + noiseCoef * noise;
    ic1 = ic1 + (noise + hiss) * All(0.5);
    ic2 = ic2 - noise;
    constexpr double kShift = 3.0 * 0x1p28;
    ic1 = ((ic1 + NextDither() + All(1.0)) + All(kShift)) - All(kShift + 1.0);
    const Quads y = kFactor == 1 ? sum : sum * All(0.5);
    return y + All(0.01) * noise;
  }
};

// The second stage trails by kLag samples: its input is the first stage's output written kLag
// steps before, so the first stage's output path (the curve's division) is not a recursion.
constexpr int kLag = 2;

template <int kFactor>
STAGE_QUADS void RunSkewed(const AnalogStageDesign& da, AnalogFilterStage* a, const AnalogStageDesign& db,
                           AnalogFilterStage* b, bool bandA, bool bandB, double* left, double* right, int n) {
  QuadStages q(da, a, db, b, bandA, bandB);
  AnalogFilterStage* lines[4] = {&a[0], &a[1], &b[0], &b[1]};
  for (int i = kLag; i < n;) {
    int span = n - i;
    const double* hiss[4];
    for (int k = 0; k < 4; ++k) {
      span = std::min(span, static_cast<int>(lines[k]->delayLine.size()) - lines[k]->readCursor);
      hiss[k] = lines[k]->delayLine.data() + lines[k]->readCursor;
    }
    double* l = left + i;
    double* r = right + i;
    for (int k = 0; k < span; ++k) {
      const Quads y = q.Step<kFactor>(Quad(Pair(l[k], r[k]), Pair(l[k - kLag], r[k - kLag])),
                                       Quad(Pair(hiss[0][k], hiss[1][k]), Pair(hiss[2][k], hiss[3][k])));
      const Lanes first = _mm256_castpd256_pd128(y), second = _mm256_extractf128_pd(y, 1);
      _mm_storel_pd(l + k, first);
      _mm_storeh_pd(r + k, first);
      _mm_storel_pd(l + k - kLag, second);
      _mm_storeh_pd(r + k - kLag, second);
    }
    i += span;
    for (AnalogFilterStage* st : lines)
      if ((st->readCursor += span) >= static_cast<int>(st->delayLine.size())) st->WrapHiss();
  }
  q.StoreTo(a, b);
}
#endif

template <Node kNode, Drive kDrive>
void ChooseLanes(AnalogStageDesign& d) {
  d.seriesNode = static_cast<uint8_t>(kNode);
  d.processStereo = d.factor == 1   ? &ProcessStereo<kNode, kDrive, 1>
                    : d.factor == 2 ? &ProcessStereo<kNode, kDrive, 2>
                                    : &ProcessStereo<kNode, kDrive, 0>;
  d.runStereo = d.factor == 1   ? ChooseRun<kNode, kDrive, 1>()
                : d.factor == 2 ? ChooseRun<kNode, kDrive, 2>()
                                : ChooseRun<kNode, kDrive, 0>();
}

template <Node kNode, bool kDriven>
void Choose(AnalogStageDesign& d) {
  d.process = &Process<kNode, kDriven>;
  if (!kDriven)
    ChooseLanes<kNode, Drive::Off>(d);
  else if (d.drive > kDriveFloor)
    ChooseLanes<kNode, Drive::Envelope>(d);
  else
    ChooseLanes<kNode, Drive::Curve>(d);
}

template <Node kNode>
void Choose(AnalogStageDesign& d, bool driven) {
  if (driven)
    Choose<kNode, true>(d);
  else
    Choose<kNode, false>(d);
}
} // namespace

void AnalogStageDesign::Design(const FilterDesign& d) {
  filter.DesignStateVariable(d);
  factor = std::max(d.factor, 1);
  powerOfTwo = std::has_single_bit(static_cast<unsigned>(factor));
  inverseFactor = 1.0 / factor;
  noiseCoef = FastExp(-1.7413357429916427 / filter.rate);
  ChooseProcess();
}

void AnalogStageDesign::SetSaturation(double amount) {
  saturation = amount;
  ChooseProcess();
}

void AnalogStageDesign::ChooseProcess() {
  drive = saturation * filter.gainDb / factor;
  const bool driven = drive != 0.0;
  if (filter.type == FilterType::StateVariableLowPass)
    Choose<Node::FinalLow>(*this, driven);
  else if (filter.type >= FilterType::StateVariableLowShelf && filter.type <= FilterType::StateVariableHighShelfVariant)
    Choose<Node::Low>(*this, driven);
  else
    Choose<Node::Band>(*this, driven);
}

AnalogFilterStage::AnalogFilterStage() {
  ditherNoise.state = NonZeroClockSeed();
  delayLine.reserve(kMaxDelay);
  shaper.riseCoefficient = 0.9556615326900152;
  shaper.fallCoefficient = 0.9954751208601006;
  shaper.rate = 44.1;
  shaper.lastLevel = 0.0;
  shaper.envelope = 0.0;
  shaper.floor = DbToGain(-90.0);
  shaper.SetShape(CurveKind::RationalC);
  shaper.parameter = 1.0;
  cursorRandom.state = ClockSeed();
  Retune(AnalogStageDesign{});
}

void AnalogFilterStage::WrapHiss() {
  const int length = static_cast<int>(delayLine.size());
  cursorRandom.Uniform();
  readCursor = static_cast<int>((cursorRandom.state >> 9) % static_cast<uint32_t>(std::max(length / 2, 1)));
  delayLine[writeCursor] = noise.Next();
  if (++writeCursor >= length) writeCursor = 0;
}

void AnalogFilterStage::Seed(uint32_t seed) {
  noise.Seed(seed);
  ditherNoise = Lcg{MixRandomSeed(seed + 7), 1};
  cursorRandom = Lcg{MixRandomSeed(seed + 13), 1};
}

void AnalogFilterStage::Retune(const AnalogStageDesign& design) {
  const double rate = design.filter.rate;
  // The level grows with the rate above 44100 Hz; below it the 44100 Hz level holds, or the
  // hiss would rise toward full scale as the rate falls (-85 dB is -31 dB at 8000 Hz).
  noiseLevelDb = (rate >= 44100.0 ? rate / 44100.0 : 1.0) * design.levelSetting;
  noiseColour = design.colourSetting;
  cursorRandom.Uniform();
  // Compared before the conversion, so a rate that is not a number gives the shortest line.
  const double hundredth = rate * 0.01;
  const int base = hundredth >= 3800.0 ? 3800 : hundredth >= 500.0 ? static_cast<int>(hundredth) : 500;
  delayLine.resize(static_cast<size_t>((cursorRandom.state >> 9) % 321u) + base);
  noise.SetColour(noiseColour, rate);
  noise.SetLevel(noiseLevelDb, rate);
  for (double& v : delayLine) v = noise.Next();
  readCursor = 0;
  writeCursor = 0;
  const double kHz = rate / 1000.0;
  shaper.rate = kHz;
  shaper.riseCoefficient = std::exp(-2e7 / kHz);
  shaper.fallCoefficient = std::exp(-40.0 / kHz);
}

bool RunStereoTwoInSeries(const AnalogStageDesign& da, AnalogFilterStage* a, const AnalogStageDesign& db,
                          AnalogFilterStage* b, double* left, double* right, int n) {
#if defined(__x86_64__)
  const bool bandA = da.seriesNode == 2, bandB = db.seriesNode == 2;
  if (!CpuHasAvx2() || da.factor != db.factor || da.factor > 2 || da.seriesNode == 0 || db.seriesNode == 0) return false;
  if (n <= kLag) {
    da.runStereo(da, a, left, right, n);
    db.runStereo(db, b, left, right, n);
    return true;
  }
  da.runStereo(da, a, left, right, kLag);  // the first stage leads
  if (da.factor == 1)
    RunSkewed<1>(da, a, db, b, bandA, bandB, left, right, n);
  else
    RunSkewed<2>(da, a, db, b, bandA, bandB, left, right, n);
  db.runStereo(db, b, left + n - kLag, right + n - kLag, kLag);  // and the second catches up
  return true;
#else
  (void)da, (void)a, (void)db, (void)b, (void)left, (void)right, (void)n;
  return false;
#endif
}
