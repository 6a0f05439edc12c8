#pragma once
#include <cstdint>
#include <vector>

// The real FFT's tables and the two builds of its transform (RealFftTransform.h): one for any
// x86-64 processor, one for those with AVX2, chosen once when the tables are built. Both give
// the same bits. Not part of the toolkit's interface; the tests compare the two builds.
namespace realfft {

inline constexpr int kMaxLog = 15;  // 2^15 = 32768 real points

// One pair of the split for k = 1 .. G/2 of a real size n = 2G, with theta = 2 pi k / n.
struct SplitPair {
  double cosSin[2];  // of theta
  int32_t atK;       // position of Z[k], where bin G-k goes
  int32_t atMirror;  // position of Z[G-k], where bin k goes
};

struct Tables {
  // twiddle[log2 N], complex size N >= 8: for each two indices m, m + 1 below N/4, with
  // (wr, wi) = (cos, sin) of 2 pi m / N, the vectors (wr_m, wr_m, wr_m+1, wr_m+1) and
  // (wi_m, -wi_m, wi_m+1, -wi_m+1), as the butterflies multiply by them.
  std::vector<double> twiddle[kMaxLog];
  // split[log2 G]: the G/2 pairs of a complex size G, in the order of the transform's recursion.
  std::vector<SplitPair> split[kMaxLog];
  // The permutation tables of size G = 2 .. 16384, the table of size G at offset G - 2.
  std::vector<int> permutation;
};

// The tables, built on the first call.
const Tables& BuiltTables();

// RealFft of the real size 2^log (1 <= log <= 15) without the checks.
void TransformPortable(const Tables& tables, double* data, int log, bool inverse);
// The same for processors with AVX2 (x86-64 builds only; CpuHasAvx2 tells whether this one has).
void TransformAvx2(const Tables& tables, double* data, int log, bool inverse);

}  // namespace realfft
