#include "dsp/FirPolyphase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

#include "dsp/FastMath.h"

namespace {

// Taps 0 .. 31 of the fixed symmetric 64-tap 4x low-pass; taps 63 .. 32 mirror them.
constexpr double kFixed4xHalf[32] = {
    2.99076445430115e-06,   -4.0914116507422e-05,   -0.000129499229552998, -0.000214678669679198,
    -0.000169377429536799,  0.000118423111301148,   0.000586528283655658,  0.000904404337602583,
    0.000611916270239413,   -0.000486971421102218,  -0.001924462506813947, -0.002582217964261601,
    -0.001364474986717636,  0.001747674388987016,   0.005069154795855327,  0.005829542780745016,
    0.002090317616971006,   -0.005155023015819312,  -0.011476767475778492, -0.011232408372599926,
    -0.001757938466857828,  0.013188793383377202,   0.02383796825329229,   0.019769918401338946,
    -0.002181213391853723,  -0.03256491407055527,   -0.05113967367671827,  -0.03658728561467428,
    0.020487790421735735,   0.10899790972793148,    0.1993744363953362,    0.2563900514762056};

// Cosine-sum windows Blackman .. FlatTop by number:
// v = c0 - c1 cos 2pi x + c2 cos 4pi x - c3 cos 6pi x + c4 cos 8pi x.
struct CosineWindow {
  double c[5];
};
constexpr CosineWindow kCosineWindows[8] = {
    {{1, 0, 0, 0, 0}},                                               // unused
    {{0.42659, 0.49656, 0.076849, 0, 0}},                            // 1 Blackman
    {{0.5, 0.5, 0, 0, 0}},                                           // 2 Hann
    {{0.54, 0.46, 0, 0, 0}},                                         // 3 Hamming
    {{0.355768, 0.487396, 0.144232, 0.012604, 0}},                   // 4 Nuttall
    {{0.3635819, 0.4891775, 0.1365995, 0.0106411, 0}},               // 5 Blackman-Nuttall
    {{0.35875, 0.48829, 0.14128, 0.01168, 0}},                       // 6 Blackman-Harris
    {{0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}}  // 7 flat top
};

double CleanValue(double v) { return (std::isfinite(v) && std::fabs(v) >= fastmath::kTiny) ? v : 0.0; }

double BesselI0(double z) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k <= 9; ++k) {
    term *= (z / 2.0) / k;
    sum += term * term;
  }
  return sum;
}

// Rational approximation of I0 used by the Kaiser-Bessel derived window.
double RationalI0(double z) {
  if (z == 0.0) return 1.0;
  const double u = z * z;
  const double p[15] = {1440482982.27235,      356644482.244025,     21641557.2361227,
                        571661.130563785,      8307.92541809429,     75.4337328948189,
                        0.463076284721,        0.00202591084143397,  6.54858370096785e-06,
                        1.60224679395361e-08,  3.0093112711296e-11,  4.35125971262668e-14,
                        4.794402575483e-17,    3.80715242345326e-20, 2.10580722890567e-23};
  double num = 0.0;
  for (int i = 14; i >= 0; --i) num = num * u + p[i];
  double den = ((u - 3076.46912682801) * u + 3476263.32405882) * u - 1440482982.27235;
  return -num / den;
}

}  // namespace

void FirPolyphase::MakeWindow(double* out, int n, FirWindow window, double beta) {
  if (n <= 0) return;
  const double twoPi = 2.0 * M_PI;
  const double span = n > 1 ? static_cast<double>(n - 1) : 1.0;
  const int number = static_cast<int>(window);
  if (number >= 1 && number <= 7) {
    const double* c = kCosineWindows[number].c;
    for (int i = 0; i < n; ++i) {
      double x = i / span;
      out[i] = c[0] - c[1] * std::cos(twoPi * x) + c[2] * std::cos(2 * twoPi * x) -
               c[3] * std::cos(3 * twoPi * x) + c[4] * std::cos(4 * twoPi * x);
    }
  } else if (window == FirWindow::Kaiser) {
    const double norm = BesselI0(beta);
    for (int i = 0; i < n; ++i) {
      double r = static_cast<double>(2 * i + 2 - n) / n;
      out[i] = CleanValue(BesselI0(beta * std::sqrt(1.0 - r * r)) / norm);
    }
  } else if (window == FirWindow::BlackmanHarris4) {
    for (int i = 0; i < n; ++i) {
      double y = (i + 1) / span;
      out[i] = 0.402 - 0.498 * std::cos(twoPi * y) + 0.098 * std::cos(2 * twoPi * y) +
               0.001 * std::cos(3 * twoPi * y);
    }
  } else if (window == FirWindow::KaiserBesselDerived) {
    const int half = n / 2;
    const double pa = M_PI * beta;
    auto term = [&](double t) { return RationalI0(pa * std::sqrt(1.0 - t * t)); };
    // The running sums go into the first half, which the mirrored values below never overwrite
    // before they are read.
    double sum = 0.0;
    for (int i = 0; i < half; ++i) {
      sum += term(4.0 * i / n - 1.0);
      out[i] = sum;
    }
    const double total = sum + term(half * 4.0 / n - 1.0);
    if (n % 2 != 0) out[half] = 1.0;
    for (int i = 0; i < half; ++i) out[i] = out[n - 1 - i] = std::sqrt(out[i] / total);
  } else {
    for (int i = 0; i < n; ++i) out[i] = 1.0;
  }
}

double FirPolyphase::Coefficient(int phase, int j) const {
  if (phase < 0 || phase >= kMaxPhases || j < 0 || j >= kMaxTapsPerPhase) return 0.0;
  return table[phase][j];
}

void FirPolyphase::DesignTable(const FirDesign& design) {
  StoreRings();
  factor = std::clamp(design.factor, 1, kMaxPhases);
  const double cutoff = std::isnan(design.cutoff) ? 0.0 : std::clamp(design.cutoff, 0.0, 0.5);
  int n = std::clamp(design.taps, kMinTaps, kMaxTaps);
  n = std::min((n + factor - 1) / factor, kMaxTapsPerPhase) * factor;
  taps = n;
  tapsPerPhase = n / factor;
  // Windowed sinc: the window goes into the loop-tap storage until the loop taps are made, the
  // sinc straight into its phase slots, then each tap is normalised and windowed in place.
  double* window = loopTaps;
  MakeWindow(window, n, design.window, design.kaiserBeta);
  ClearTable();
  const double w = 2.0 * M_PI * cutoff;
  const double centre = (n - 1) / 2.0;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = i - centre;
    double& tap = table[i % factor][i / factor];
    tap = (t == 0.0) ? w : std::sin(w * t) / t;
    sum += tap;
  }
  for (int i = 0; i < n; ++i) {
    double& tap = table[i % factor][i / factor];
    tap = CleanValue(tap / sum) * window[i];
  }
  LoadRings();
}

void FirPolyphase::LoadFixedTable(int newFactor) {
  StoreRings();
  factor = std::clamp(newFactor, 1, kMaxPhases);
  // A factor that does not divide 64 keeps 64 / factor taps per phase in the dot product;
  // the taps beyond are stored but not reached.
  taps = 64;
  tapsPerPhase = 64 / factor;
  ClearTable();
  for (int i = 0; i < 64; ++i) {
    double tap = i < 32 ? kFixed4xHalf[i] : kFixed4xHalf[63 - i];
    table[i % factor][i / factor] = tap;
  }
  LoadRings();
}

void FirPolyphase::StoreRings() {
  const int R = tapsPerPhase - 2;
  for (int p = 0; p < kMaxPhases && R > 0; ++p) {
    const double* oldestFirst = ring + 2 * p * R + ringIndex[p];
    for (int i = 0; i < R; ++i) history[p][R - i] = oldestFirst[i];
  }
}

void FirPolyphase::LoadRings() {
  const int L = tapsPerPhase;
  const int R = L - 2;
  for (int p = 0; p < kMaxPhases; ++p) {
    firstTerm[p] = table[p][L - 1] * history[p][L - 1];
    ringIndex[p] = 0;
    for (int i = 0; i < R; ++i) {
      ring[2 * p * R + i] = ring[2 * p * R + i + R] = history[p][R - i];
      loopTaps[p * R + i] = table[p][R - i];
    }
  }
}

void FirPolyphase::ClearHistory() {
  std::memset(history, 0, sizeof(history));
  LoadRings();
}

void FirPolyphase::ClearTable() { std::memset(table, 0, sizeof(table)); }

inline void FirPolyphase::Advance(int p, double x) {
  const int R = tapsPerPhase - 2;
  double* r = ring + 2 * p * R;
  int32_t& index = ringIndex[p];
  r[index] = r[index + R] = x;
  if (++index == R) index = 0;
}

inline double FirPolyphase::Dot(int p, double x) {
  const int R = tapsPerPhase - 2;
  // The terms in the order the sum has always taken: tap L-1 first, then j = L-2 down to 1
  // four at a time into four partial sums (the loop taps and the ring hold them in that order).
  // With L = 1 the only tap meets the new sample itself.
  double s0 = R < 0 ? table[p][0] * x : firstTerm[p], s1 = 0.0, s2 = 0.0, s3 = 0.0;
  if (R > 0) {
    const double* t = loopTaps + p * R;
    const double* v = RingAt(p);
    int i = 0;
    for (; i + 4 <= R; i += 4) {
      s0 += t[i] * v[i];
      s1 += t[i + 1] * v[i + 1];
      s2 += t[i + 2] * v[i + 2];
      s3 += t[i + 3] * v[i + 3];
    }
    for (; i < R; ++i) s0 += t[i] * v[i];
    Advance(p, x);
  }
  return (s0 + s1) + (s2 + s3);
}

double FirPolyphase::PhaseDot(int p, double x) { return Dot(p, x); }

void FirPolyphase::PhaseSkip(int p, double x) {
  if (tapsPerPhase - 2 > 0) Advance(p, x);
}

void FirPolyphase::PhaseDotPair(int p, double x, int q, double y, double& outP, double& outQ) {
  const int R = tapsPerPhase - 2;
  if (R < 4) {
    outP = Dot(p, x);
    outQ = Dot(q, y);
    return;
  }
  // Dot's sums exactly: partial sums 0 and 1 in one register's lanes, 2 and 3 in another's.
  const double* tp = loopTaps + p * R;
  const double* tq = loopTaps + q * R;
  const double* vp = RingAt(p);
  const double* vq = RingAt(q);
  __m128d p01 = _mm_set_sd(firstTerm[p]), p23 = _mm_setzero_pd();
  __m128d q01 = _mm_set_sd(firstTerm[q]), q23 = _mm_setzero_pd();
  int i = 0;
  for (; i + 4 <= R; i += 4) {
    p01 = _mm_add_pd(p01, _mm_mul_pd(_mm_loadu_pd(tp + i), _mm_loadu_pd(vp + i)));
    q01 = _mm_add_pd(q01, _mm_mul_pd(_mm_loadu_pd(tq + i), _mm_loadu_pd(vq + i)));
    p23 = _mm_add_pd(p23, _mm_mul_pd(_mm_loadu_pd(tp + i + 2), _mm_loadu_pd(vp + i + 2)));
    q23 = _mm_add_pd(q23, _mm_mul_pd(_mm_loadu_pd(tq + i + 2), _mm_loadu_pd(vq + i + 2)));
  }
  const auto finish = [&](__m128d s01, __m128d s23, const double* t, const double* v) {
    double s0 = _mm_cvtsd_f64(s01);
    for (int j = i; j < R; ++j) s0 += t[j] * v[j];
    const double s1 = _mm_cvtsd_f64(_mm_unpackhi_pd(s01, s01));
    return (s0 + s1) + (_mm_cvtsd_f64(s23) + _mm_cvtsd_f64(_mm_unpackhi_pd(s23, s23)));
  };
  outP = finish(p01, p23, tp, vp);
  outQ = finish(q01, q23, tq, vq);
  Advance(p, x);
  Advance(q, y);
}

void FirPolyphase::AllPhaseDots(double x, double* out) {
  int p = 0;
  for (; p + 1 < factor; p += 2) PhaseDotPair(p, x, p + 1, x, out[p], out[p + 1]);
  if (p < factor) out[p] = Dot(p, x);
}
