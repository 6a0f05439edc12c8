#include "dsp/RealFft.h"

#include <cmath>
#include <iterator>
#include <mutex>
#include <vector>

// The complex transform of G = n/2 points is a conjugate-pair split-radix transform without
// bit reversal: the forward pass (decimation in frequency) leaves frequency P(a, G) at position
// a, and the inverse pass (its transpose) reads that order and writes time order. The
// real-to-complex split then reads the pair (Z[k], Z[G-k]) from the positions of frequencies
// k and G-k and writes bins k and G-k back into the same two positions.

namespace {

constexpr int kMaxLog = 15;              // 2^15 = 32768 real points
constexpr int kMaxComplex = kFftMaxSize / 2;

struct FftTables {
  // twiddle[log2 N] holds e^(-2 pi i m / N) for m < N/4 as (cos, sin) pairs, complex size N
  std::vector<double> twiddle[kMaxLog];
  // split[log2 n] holds (cos, sin) of 2 pi k / n for k <= n/4, real size n
  std::vector<double> split[kMaxLog + 1];
  // permutation tables of size G = 2 .. 16384, table of size G at offset G - 2
  std::vector<int> permutation;
};

FftTables g_tables;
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

void BuildTables() {
  const double twoPi = 2.0 * M_PI;
  for (int log = 2; log < kMaxLog; ++log) {
    int N = 1 << log;
    auto& t = g_tables.twiddle[log];
    t.resize(2 * (N / 4));
    for (int m = 0; m < N / 4; ++m) {
      t[2 * m] = std::cos(twoPi * m / N);
      t[2 * m + 1] = std::sin(twoPi * m / N);
    }
  }
  for (int log = 1; log <= kMaxLog; ++log) {
    int n = 1 << log;
    auto& t = g_tables.split[log];
    t.resize(2 * (n / 4 + 1));
    for (int k = 0; k <= n / 4; ++k) {
      t[2 * k] = std::cos(twoPi * k / n);
      t[2 * k + 1] = std::sin(twoPi * k / n);
    }
  }
  g_tables.permutation.assign(2 * kMaxComplex, 0);
  for (int G = 2; G <= kMaxComplex; G *= 2) {
    int* table = g_tables.permutation.data() + G - 2;
    for (int H = 1; H < G; ++H) table[G - PermutedFrequency(H, G)] = H;
  }
}

int Log2(int n) {
  if (n < 2 || n > kFftMaxSize || (n & (n - 1)) != 0) return -1;
  int log = 0;
  while ((1 << log) < n) ++log;
  return log;
}

inline void Butterfly2(double* z) {
  double ar = z[0], ai = z[1];
  z[0] = ar + z[2];
  z[1] = ai + z[3];
  z[2] = ar - z[2];
  z[3] = ai - z[3];
}

// One decimation-in-frequency step: sums into the first half, the two twiddled quarters
// (frequencies 4k+1 and 4k-1) into the last two quarters.
inline void ForwardStep(double* z, int q, const double* w) {
  double* a = z;
  double* b = z + 2 * q;
  double* c = z + 4 * q;
  double* d = z + 6 * q;
  for (int m = 0; m < q; ++m) {
    int r = 2 * m, s = r + 1;
    double ur = a[r] - c[r], ui = a[s] - c[s];
    double vr = b[r] - d[r], vi = b[s] - d[s];
    a[r] += c[r];
    a[s] += c[s];
    b[r] += d[r];
    b[s] += d[s];
    double wr = w[r], wi = w[s];        // e^(-i theta) = (wr, -wi)
    double pr = ur + vi, pi = ui - vr;  // u - i v
    double qr = ur - vi, qi = ui + vr;  // u + i v
    c[r] = pr * wr + pi * wi;
    c[s] = pi * wr - pr * wi;
    d[r] = qr * wr - qi * wi;
    d[s] = qi * wr + qr * wi;
  }
}

// The transpose of ForwardStep with conjugate twiddles, after the three sub-transforms.
inline void InverseStep(double* z, int q, const double* w) {
  double* a = z;
  double* b = z + 2 * q;
  double* c = z + 4 * q;
  double* d = z + 6 * q;
  for (int m = 0; m < q; ++m) {
    int r = 2 * m, s = r + 1;
    double wr = w[r], wi = w[s];  // W^m = (wr, wi)
    double Ar = c[r] * wr - c[s] * wi, Ai = c[s] * wr + c[r] * wi;
    double Br = d[r] * wr + d[s] * wi, Bi = d[s] * wr - d[r] * wi;
    double sr = Ar + Br, si = Ai + Bi;
    double er = Ar - Br, ei = Ai - Bi;
    double ur = a[r], ui = a[s], vr = b[r], vi = b[s];
    a[r] = ur + sr;
    a[s] = ui + si;
    c[r] = ur - sr;
    c[s] = ui - si;
    b[r] = vr - ei;  // v + i e
    b[s] = vi + er;
    d[r] = vr + ei;  // v - i e
    d[s] = vi - er;
  }
}

constexpr int ConstLog2(int n) { return n <= 1 ? 0 : 1 + ConstLog2(n / 2); }

// Small sizes are unrolled at compile time; larger ones recurse at run time down to them.
template <int N>
struct FixedFft {
  static constexpr int q = N / 4;
  static void Forward(double* z) {
    ForwardStep(z, q, g_tables.twiddle[ConstLog2(N)].data());
    FixedFft<N / 2>::Forward(z);
    FixedFft<N / 4>::Forward(z + 4 * q);
    FixedFft<N / 4>::Forward(z + 6 * q);
  }
  static void Inverse(double* z) {
    FixedFft<N / 2>::Inverse(z);
    FixedFft<N / 4>::Inverse(z + 4 * q);
    FixedFft<N / 4>::Inverse(z + 6 * q);
    InverseStep(z, q, g_tables.twiddle[ConstLog2(N)].data());
  }
};
template <>
struct FixedFft<1> {
  static void Forward(double*) {}
  static void Inverse(double*) {}
};
template <>
struct FixedFft<2> {
  static void Forward(double* z) { Butterfly2(z); }
  static void Inverse(double* z) { Butterfly2(z); }
};

// The unrolled transforms by log2 of their size; larger sizes recurse down to these.
struct FixedPair {
  void (*forward)(double*);
  void (*inverse)(double*);
};
constexpr FixedPair kFixed[] = {
    {FixedFft<1>::Forward, FixedFft<1>::Inverse},   {FixedFft<2>::Forward, FixedFft<2>::Inverse},
    {FixedFft<4>::Forward, FixedFft<4>::Inverse},   {FixedFft<8>::Forward, FixedFft<8>::Inverse},
    {FixedFft<16>::Forward, FixedFft<16>::Inverse}, {FixedFft<32>::Forward, FixedFft<32>::Inverse},
    {FixedFft<64>::Forward, FixedFft<64>::Inverse}};
constexpr int kLargestFixedLog = static_cast<int>(std::size(kFixed)) - 1;

// Forward complex DFT (e^-i) of N = 2^log points, natural order in, permuted order out.
void ForwardPermuted(double* z, int N, int log) {
  if (log <= kLargestFixedLog) return kFixed[log].forward(z);
  const int q = N / 4;
  ForwardStep(z, q, g_tables.twiddle[log].data());
  ForwardPermuted(z, N / 2, log - 1);
  ForwardPermuted(z + 4 * q, q, log - 2);
  ForwardPermuted(z + 6 * q, q, log - 2);
}

// Inverse complex DFT (e^+i, unscaled) of N = 2^log points, permuted order in, natural order out.
void InversePermuted(double* z, int N, int log) {
  if (log <= kLargestFixedLog) return kFixed[log].inverse(z);
  const int q = N / 4;
  InversePermuted(z, N / 2, log - 1);
  InversePermuted(z + 4 * q, q, log - 2);
  InversePermuted(z + 6 * q, q, log - 2);
  InverseStep(z, q, g_tables.twiddle[log].data());
}

// Forward split: Z (permuted) -> packed, permuted real spectrum times 2.
void SplitForward(double* data, int G, int log) {
  double z0r = data[0], z0i = data[1];
  data[0] = 2.0 * (z0r + z0i);
  data[1] = 2.0 * (z0r - z0i);
  if (G < 2) return;
  const int* pos = g_tables.permutation.data() + G - 2;
  const double* e = g_tables.split[log + 1].data();
  for (int k = 1; k <= G / 2; ++k) {
    int pk = pos[G - k];  // holds Z[k]; bin G-k goes here
    int pm = pos[k];      // holds Z[G-k]; bin k goes here
    double ar = data[2 * pk], ai = data[2 * pk + 1];
    double br = data[2 * pm], bi = -data[2 * pm + 1];  // conj Z[G-k]
    double sr = ar + br, si = ai + bi;
    double dr = ar - br, di = ai - bi;
    double c = e[2 * k], s = e[2 * k + 1];  // e^(-i theta) = (c, -s)
    // 2X[k] = S - i e^(-i theta) D; -i e^(-i theta) = (-s, -c)
    double xr = sr - s * dr + c * di;
    double xi = si - s * di - c * dr;
    // 2X[G-k] = conj(S + i e^(-i theta) D)
    double yr = sr + s * dr - c * di;
    double yi = -si - s * di - c * dr;
    data[2 * pm] = xr;
    data[2 * pm + 1] = xi;
    data[2 * pk] = yr;
    data[2 * pk + 1] = yi;
  }
}

// Inverse split: packed spectrum -> Z for the inverse complex transform (permuted).
void SplitInverse(double* data, int G, int log) {
  double y0 = data[0], yg = data[1];
  data[0] = y0 + yg;
  data[1] = y0 - yg;
  if (G < 2) return;
  const int* pos = g_tables.permutation.data() + G - 2;
  const double* e = g_tables.split[log + 1].data();
  for (int k = 1; k <= G / 2; ++k) {
    int pm = pos[k];      // holds Y[k]; Zinv[G-k] goes here
    int pk = pos[G - k];  // holds Y[G-k]; Zinv[k] goes here
    double ar = data[2 * pm], ai = data[2 * pm + 1];    // Y[k]
    double br = data[2 * pk], bi = -data[2 * pk + 1];   // conj Y[G-k]
    double sr = ar + br, si = ai + bi;
    double dr = ar - br, di = ai - bi;
    double c = e[2 * k], s = e[2 * k + 1];  // e^(+i theta) = (c, s); i e^(i theta) = (-s, c)
    double zr = sr - s * dr - c * di;
    double zi = si - s * di + c * dr;
    // Zinv[G-k] = conj(S - i e^(i theta) D)
    double wr = sr + s * dr + c * di;
    double wi = -si - s * di + c * dr;
    data[2 * pk] = zr;
    data[2 * pk + 1] = zi;
    data[2 * pm] = wr;
    data[2 * pm + 1] = wi;
  }
}

}  // namespace

void InitFftTables() { std::call_once(g_tablesBuilt, BuildTables); }

void RealFft(double* data, int n, bool inverse) {
  int log = Log2(n);
  if (log < 0 || data == nullptr) return;
  InitFftTables();
  const int G = n / 2;
  if (!inverse) {
    ForwardPermuted(data, G, log - 1);
    SplitForward(data, G, log - 1);
  } else {
    SplitInverse(data, G, log - 1);
    InversePermuted(data, G, log - 1);
  }
}

int FftBinPosition(int G, int k) {
  if (G < 2 || G > kMaxComplex || Log2(2 * G) < 0 || k < 1 || k >= G) return -1;
  InitFftTables();
  return g_tables.permutation[G - 2 + k];
}
