#include "dsp/RealFft.h"

#include "dsp/CpuFeatures.h"

#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#define FFT_TARGET
#define FFT_PAIR_VECTORS 0
#include "dsp/RealFftTransform.h"

namespace {

using realfft::kMaxLog;
constexpr int kMaxComplex = kFftMaxSize / 2;

realfft::Tables g_tables;
void (*g_transform)(const realfft::Tables&, double*, int, bool) = realfft::TransformPortable;
std::once_flag g_tablesBuilt;

// The frequency held at position a of a permuted transform of size b.
int PermutedFrequency(int a, int b) {
  if (b <= 2) return a;
  int c = b / 2;
  if (a < c) return 2 * PermutedFrequency(a, c);
  int d = b / 4;
  if (a - c < d) return 4 * PermutedFrequency(a - c, d) + 1;
  return (b - 1) & (4 * PermutedFrequency(a - c - d, d) - 1);
}

// Pairs positions x and y when y holds the frequency G - f of the f at x, keeping the one with
// f <= G/2 as atK; position 0 (frequency 0) is the real split's own case and left out.
void AppendPair(int x, int y, int G, std::vector<SplitPair>& pairs) {
  if (x == 0) return;
  if (PermutedFrequency(x, G) > G / 2) std::swap(x, y);
  pairs.push_back({.cosSin = {}, .atK = x, .atMirror = y});
}

// The frequencies of two blocks of size m at x and y, where position a of x holds the negative
// of the frequency at partner(a) of y, partner being that same pairing in a transform of size
// m: the first halves pair up, and the middle and last quarters cross over.
void AppendCrossPairs(int x, int y, int m, int G, std::vector<SplitPair>& pairs) {
  if (m <= 2) {
    for (int a = 0; a < m; ++a) AppendPair(x + a, y + a, G, pairs);
    return;
  }
  AppendCrossPairs(x, y, m / 2, G, pairs);
  AppendCrossPairs(x + m / 2, y + 3 * m / 4, m / 4, G, pairs);
  AppendCrossPairs(x + 3 * m / 4, y + m / 2, m / 4, G, pairs);
}

// A block of size b at o whose frequencies pair among themselves: its first half alike, its
// middle quarter with its last.
void AppendSelfPairs(int o, int b, int G, std::vector<SplitPair>& pairs) {
  if (b <= 2) {
    for (int a = 0; a < b; ++a) AppendPair(o + a, o + a, G, pairs);
    return;
  }
  AppendSelfPairs(o, b / 2, G, pairs);
  AppendCrossPairs(o + b / 2, o + 3 * b / 4, b / 4, G, pairs);
}

void BuildTables() {
  const double twoPi = 2.0 * M_PI;
  for (int log = 3; log < kMaxLog; ++log) {
    const int N = 1 << log;
    auto& t = g_tables.twiddle[log];
    t.resize(4 * (N / 4));
    for (int m = 0; m < N / 4; ++m) {
      const double wr = std::cos(twoPi * m / N), wi = std::sin(twoPi * m / N);
      double* pair = &t[8 * (m / 2)];
      const int lane = 2 * (m % 2);
      pair[lane] = pair[lane + 1] = wr;
      pair[4 + lane] = wi;
      pair[4 + lane + 1] = -wi;
    }
  }
  for (int log = 1; log < kMaxLog; ++log) {
    const int G = 1 << log;
    auto& pairs = g_tables.split[log];
    AppendSelfPairs(0, G, G, pairs);
    for (SplitPair& p : pairs) {
      const int k = PermutedFrequency(p.atK, G);
      p.cosSin[0] = std::cos(twoPi * k / (2 * G));
      p.cosSin[1] = std::sin(twoPi * k / (2 * G));
    }
  }
  g_tables.permutation.assign(2 * kMaxComplex, 0);
  for (int G = 2; G <= kMaxComplex; G *= 2) {
    int* table = g_tables.permutation.data() + G - 2;
    for (int H = 1; H < G; ++H) table[G - PermutedFrequency(H, G)] = H;
  }
  if (CpuHasAvx2()) g_transform = realfft::TransformAvx2;
}

int Log2(int n) {
  if (n < 2 || n > kFftMaxSize || (n & (n - 1)) != 0) return -1;
  int log = 0;
  while ((1 << log) < n) ++log;
  return log;
}

}  // namespace

namespace realfft {

const Tables& BuiltTables() {
  InitFftTables();
  return g_tables;
}

void TransformPortable(const Tables& tables, double* data, int log, bool inverse) {
  Transform(tables, data, log, inverse);
}

}  // namespace realfft

void InitFftTables() { std::call_once(g_tablesBuilt, BuildTables); }

void RealFft(double* data, int n, bool inverse) {
  const int log = Log2(n);
  if (log < 0 || data == nullptr) return;
  InitFftTables();
  g_transform(g_tables, data, log, inverse);
}

int FftBinPosition(int G, int k) {
  if (G < 2 || G > kMaxComplex || Log2(2 * G) < 0 || k < 1 || k >= G) return -1;
  InitFftTables();
  return g_tables.permutation[G - 2 + k];
}
