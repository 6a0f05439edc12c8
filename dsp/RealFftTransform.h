#pragma once
// The real FFT's transform, included by RealFft.cpp and RealFftAvx2.cpp only: each compiles its
// own copy (hence the unnamed namespace) for its instruction set, given as FFT_TARGET, with
// FFT_PAIR_VECTORS 1 where a vector holds two complex values.
//
// The complex transform of G = n/2 points is a conjugate-pair split-radix transform without
// bit reversal: the forward pass (decimation in frequency) leaves frequency P(a, G) at position
// a, and the inverse pass (its transpose) reads that order and writes time order. The
// real-to-complex split then reads the pair (Z[k], Z[G-k]) from the positions of frequencies
// k and G-k and writes bins k and G-k back into the same two positions. It visits the pairs in
// the order of the transform's own recursion, where both positions move almost sequentially,
// instead of in the order of k, where they jump across the whole block.
//
// Only additions, subtractions, multiplications and exact shuffles, in the same order whatever
// the vector width: every build gives the same bits.
#include <cstring>
#include <iterator>

#include "dsp/RealFftTables.h"

#if !defined(FFT_TARGET) || !defined(FFT_PAIR_VECTORS)
#error "define FFT_TARGET and FFT_PAIR_VECTORS before including RealFftTransform.h"
#endif

// Every function here has internal linkage and agrees with itself on how two-butterfly vectors
// are passed, whatever the instruction set.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

using realfft::SplitPair;
using realfft::Tables;

// One complex value (re, im), and two of them (indices m and m + 1), in vector registers; the
// loads and stores do not need alignment.
typedef double Complex __attribute__((vector_size(16)));
typedef double Complex2 __attribute__((vector_size(32)));
// (1, -1) per complex value: the factor of a conjugate.
template <class V>
constexpr V kConjugate = {1.0, -1.0, 1.0, -1.0};
template <>
constexpr Complex kConjugate<Complex> = {1.0, -1.0};
// Whether the butterflies of two indices run as one vector.
constexpr bool kPairVectors = FFT_PAIR_VECTORS;

template <class V>
FFT_TARGET inline V Load(const double* p) {
  V v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}
template <class V>
FFT_TARGET inline void Store(double* p, V v) {
  std::memcpy(p, &v, sizeof(v));
}
FFT_TARGET inline Complex Swap(Complex v) { return __builtin_shufflevector(v, v, 1, 0); }
FFT_TARGET inline Complex2 Swap(Complex2 v) { return __builtin_shufflevector(v, v, 1, 0, 3, 2); }

// Two complex values as one vector where the instruction set holds four doubles: what a step
// stores this way, the next step up loads the same way (a wide load over two narrow stores
// would stall).
FFT_TARGET inline void StorePair(double* p, Complex lo, Complex hi) {
  if constexpr (kPairVectors) {
    Store(p, Complex2(__builtin_shufflevector(lo, hi, 0, 1, 2, 3)));
  } else {
    Store(p, lo);
    Store(p + 2, hi);
  }
}

FFT_TARGET inline void Butterfly2(double* z) {
  const Complex a = Load<Complex>(z), b = Load<Complex>(z + 2);
  StorePair(z, a + b, a - b);
}

// The butterflies of a decimation-in-frequency step: sums into a and b, the differences
// u -+ i v into c and d, times e^(-+i theta). V holds one butterfly or two; the twiddle vectors
// are (wr, wr) at wr and (wi, -wi) at wi. The step of size 4 has the only twiddle 1.
struct ForwardButterflies {
  template <class V>
  FFT_TARGET static void Butterfly(double* a, double* b, double* c, double* d, const double* wr, const double* wi) {
    const V A = Load<V>(a), B = Load<V>(b), C = Load<V>(c), D = Load<V>(d);
    const V u = A - C;
    const V iv = Swap(B - D) * kConjugate<V>;  // -i v
    Store(a, A + C);
    Store(b, B + D);
    const V p = u + iv, q = u - iv;
    const V r = Load<V>(wr), i = Load<V>(wi);
    Store(c, p * r + Swap(p) * i);
    Store(d, q * r - Swap(q) * i);
  }
  FFT_TARGET static void Four(double* z) {
    const Complex A = Load<Complex>(z), B = Load<Complex>(z + 2), C = Load<Complex>(z + 4), D = Load<Complex>(z + 6);
    const Complex u = A - C;
    const Complex iv = Swap(B - D) * kConjugate<Complex>;  // -i v
    StorePair(z, A + C, B + D);
    StorePair(z + 4, u + iv, u - iv);
  }
};

// Their transposes with conjugate twiddles, which run after the three sub-transforms.
struct InverseButterflies {
  template <class V>
  FFT_TARGET static void Butterfly(double* a, double* b, double* c, double* d, const double* wr, const double* wi) {
    const V r = Load<V>(wr), i = Load<V>(wi);
    V C = Load<V>(c), D = Load<V>(d);
    C = C * r - Swap(C) * i;  // c e^(+i theta)
    D = D * r + Swap(D) * i;  // d e^(-i theta)
    const V s = C + D;
    const V ie = Swap(C - D) * -kConjugate<V>;  // i e
    const V U = Load<V>(a), W = Load<V>(b);
    Store(a, U + s);
    Store(c, U - s);
    Store(b, W + ie);
    Store(d, W - ie);
  }
  FFT_TARGET static void Four(double* z) {
    const Complex C = Load<Complex>(z + 4), D = Load<Complex>(z + 6);
    const Complex s = C + D;
    const Complex ie = Swap(C - D) * -kConjugate<Complex>;  // i e
    const Complex U = Load<Complex>(z), W = Load<Complex>(z + 2);
    StorePair(z, U + s, W + ie);
    StorePair(z + 4, U - s, W - ie);
  }
};

// One step of a complex size 4q: the first half and the two twiddled quarters (frequencies
// 4k+1 and 4k-1), indices m and m + 1 per pass with their twiddles side by side.
template <class Direction>
FFT_TARGET inline void Step(double* z, int q, const double* w) {
  if (q == 1) return Direction::Four(z);
  double* a = z;
  double* b = z + 2 * q;
  double* c = z + 4 * q;
  double* d = z + 6 * q;
  for (int r = 0; r < 2 * q; r += 4, w += 8) {
    if constexpr (kPairVectors) {
      Direction::template Butterfly<Complex2>(a + r, b + r, c + r, d + r, w, w + 4);
    } else {
      Direction::template Butterfly<Complex>(a + r, b + r, c + r, d + r, w, w + 4);
      Direction::template Butterfly<Complex>(a + r + 2, b + r + 2, c + r + 2, d + r + 2, w + 2, w + 6);
    }
  }
}

constexpr int ConstLog2(int n) { return n <= 1 ? 0 : 1 + ConstLog2(n / 2); }

// Small sizes are unrolled at compile time; larger ones recurse at run time down to them.
template <int N>
struct FixedFft {
  static constexpr int q = N / 4;
  FFT_TARGET static void Forward(const Tables& t, double* z) {
    Step<ForwardButterflies>(z, q, t.twiddle[ConstLog2(N)].data());
    FixedFft<N / 2>::Forward(t, z);
    FixedFft<N / 4>::Forward(t, z + 4 * q);
    FixedFft<N / 4>::Forward(t, z + 6 * q);
  }
  FFT_TARGET static void Inverse(const Tables& t, double* z) {
    FixedFft<N / 2>::Inverse(t, z);
    FixedFft<N / 4>::Inverse(t, z + 4 * q);
    FixedFft<N / 4>::Inverse(t, z + 6 * q);
    Step<InverseButterflies>(z, q, t.twiddle[ConstLog2(N)].data());
  }
};
template <>
struct FixedFft<1> {
  FFT_TARGET static void Forward(const Tables&, double*) {}
  FFT_TARGET static void Inverse(const Tables&, double*) {}
};
template <>
struct FixedFft<2> {
  FFT_TARGET static void Forward(const Tables&, double* z) { Butterfly2(z); }
  FFT_TARGET static void Inverse(const Tables&, double* z) { Butterfly2(z); }
};

// The unrolled transforms by log2 of their size; larger sizes recurse down to these.
struct FixedPair {
  void (*forward)(const Tables&, double*);
  void (*inverse)(const Tables&, double*);
};
constexpr FixedPair kFixed[] = {
    {FixedFft<1>::Forward, FixedFft<1>::Inverse},   {FixedFft<2>::Forward, FixedFft<2>::Inverse},
    {FixedFft<4>::Forward, FixedFft<4>::Inverse},   {FixedFft<8>::Forward, FixedFft<8>::Inverse},
    {FixedFft<16>::Forward, FixedFft<16>::Inverse}, {FixedFft<32>::Forward, FixedFft<32>::Inverse},
    {FixedFft<64>::Forward, FixedFft<64>::Inverse}};
constexpr int kLargestFixedLog = static_cast<int>(std::size(kFixed)) - 1;

// Forward complex DFT (e^-i) of N = 2^log points, natural order in, permuted order out.
FFT_TARGET void ForwardPermuted(const Tables& t, double* z, int N, int log) {
  if (log <= kLargestFixedLog) return kFixed[log].forward(t, z);
  const int q = N / 4;
  Step<ForwardButterflies>(z, q, t.twiddle[log].data());
  ForwardPermuted(t, z, N / 2, log - 1);
  ForwardPermuted(t, z + 4 * q, q, log - 2);
  ForwardPermuted(t, z + 6 * q, q, log - 2);
}

// Inverse complex DFT (e^+i, unscaled) of N = 2^log points, permuted order in, natural order out.
FFT_TARGET void InversePermuted(const Tables& t, double* z, int N, int log) {
  if (log <= kLargestFixedLog) return kFixed[log].inverse(t, z);
  const int q = N / 4;
  InversePermuted(t, z, N / 2, log - 1);
  InversePermuted(t, z + 4 * q, q, log - 2);
  InversePermuted(t, z + 6 * q, q, log - 2);
  Step<InverseButterflies>(z, q, t.twiddle[log].data());
}

// The pairs of the real split. Forward, Z (permuted) -> packed spectrum times 2:
// 2X[k] = S - i e^(-i theta) D, 2X[G-k] = conj(S + i e^(-i theta) D) with S and D the sum and
// difference of Z[k] and conj Z[G-k]. Inverse, packed spectrum Y -> Z of the inverse complex
// transform: Z[k] = S - i e^(i theta) D, Z[G-k] = conj(S + i e^(i theta) D), S and D from Y[k]
// and conj Y[G-k]. Each reads its pair from two positions and writes the results crosswise.
template <bool kInverse>
FFT_TARGET void SplitPairs(const Tables& t, double* data, int log) {
  const Complex sign = kInverse ? -kConjugate<Complex> : kConjugate<Complex>;
  for (const SplitPair& p : t.split[log]) {
    double* first = data + 2 * (kInverse ? p.atMirror : p.atK);
    double* second = data + 2 * (kInverse ? p.atK : p.atMirror);
    const Complex a = Load<Complex>(first), b = Load<Complex>(second) * kConjugate<Complex>;
    const Complex sum = a + b, diff = a - b;
    const Complex cs = Load<Complex>(p.cosSin);
    const Complex t1 = diff * __builtin_shufflevector(cs, cs, 1, 1);                 // (s dr, s di)
    const Complex t2 = Swap(diff) * (__builtin_shufflevector(cs, cs, 0, 0) * sign);  // +-(c di, -c dr)
    Store(second, sum - t1 + t2);
    Store(first, (sum + t1 - t2) * kConjugate<Complex>);
  }
}

// The real transform of size 2^log: the complex one of half the size, then the split, or the
// reverse for the inverse.
FFT_TARGET void Transform(const Tables& t, double* data, int log, bool inverse) {
  const int G = 1 << (log - 1);
  if (!inverse) {
    ForwardPermuted(t, data, G, log - 1);
    const double z0r = data[0], z0i = data[1];  // DC and Nyquist come from Z[0]
    data[0] = 2.0 * (z0r + z0i);
    data[1] = 2.0 * (z0r - z0i);
    SplitPairs<false>(t, data, log - 1);
  } else {
    const double y0 = data[0], yg = data[1];
    data[0] = y0 + yg;
    data[1] = y0 - yg;
    SplitPairs<true>(t, data, log - 1);
    InversePermuted(t, data, G, log - 1);
  }
}

}  // namespace
