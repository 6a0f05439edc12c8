#pragma once

// In-place real FFT of power-of-two sizes 2 .. 32768 with a packed, permuted output.
//
// Forward: data[0] = 2*X[0], data[1] = 2*X[n/2], and bin k (1 <= k < n/2) as the pair
// (2*Re X[k], 2*Im X[k]) at pair index FftBinPosition(n/2, k), X being the plain DFT
// with e^(-2*pi*i*k*t/n). Inverse takes the same packing and returns the unscaled sum,
// so forward then inverse multiplies the signal by 2n.

inline constexpr int kFftMaxSize = 32768;

// Builds the twiddle and permutation tables once; safe under concurrent first use.
void InitFftTables();

// Transforms n doubles in place; n not a power of two in 2 .. 32768 leaves data unchanged.
void RealFft(double* data, int n, bool inverse);

// Pair index holding bin k (1 <= k < G) of a real FFT of size 2G; -1 outside those ranges.
int FftBinPosition(int G, int k);
