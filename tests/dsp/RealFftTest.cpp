#include "dsp/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "dsp/CpuFeatures.h"
#include "dsp/RealFftTables.h"

namespace {

std::vector<double> RandomBlock(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> x(n);
  for (double& v : x) v = dist(gen);
  return x;
}

// Bin k of the plain DFT of x.
void DftBin(const std::vector<double>& x, int k, double& re, double& im) {
  const int n = static_cast<int>(x.size());
  re = im = 0.0;
  for (int t = 0; t < n; ++t) {
    double a = -2.0 * M_PI * static_cast<double>(k) * t / n;
    re += x[t] * std::cos(a);
    im += x[t] * std::sin(a);
  }
}

// The packed layout the forward transform must produce, from a plain DFT.
std::vector<double> NaivePacked(const std::vector<double>& x) {
  const int n = static_cast<int>(x.size());
  const int G = n / 2;
  std::vector<double> out(n);
  double re, im;
  DftBin(x, 0, re, im);
  out[0] = 2 * re;
  DftBin(x, G, re, im);
  out[1] = 2 * re;
  for (int k = 1; k < G; ++k) {
    DftBin(x, k, re, im);
    int p = FftBinPosition(G, k);
    out[2 * p] = 2 * re;
    out[2 * p + 1] = 2 * im;
  }
  return out;
}

// Sample t of the inverse transform of the packed spectrum Y, as a plain sum.
double InverseSum(const std::vector<double>& Y, int t) {
  const int n = static_cast<int>(Y.size());
  const int G = n / 2;
  double v = Y[0] + ((t & 1) ? -Y[1] : Y[1]);
  for (int k = 1; k < G; ++k) {
    int p = FftBinPosition(G, k);
    double a = 2.0 * M_PI * static_cast<double>(k) * t / n;
    v += 2.0 * (Y[2 * p] * std::cos(a) - Y[2 * p + 1] * std::sin(a));
  }
  return v;
}

TEST(RealFft, ForwardMatchesNaiveDftUpTo512) {
  for (int n = 2; n <= 512; n *= 2) {
    auto x = RandomBlock(n, 7 + n);
    auto expected = NaivePacked(x);
    auto y = x;
    RealFft(y.data(), n, false);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(y[i], expected[i], 1e-10 * n) << "n " << n << " index " << i;
  }
}

TEST(RealFft, InverseMatchesItsSumUpTo512) {
  for (int n = 2; n <= 512; n *= 2) {
    auto Y = RandomBlock(n, 99 + n);  // a packed spectrum
    std::vector<double> expected(n);
    for (int t = 0; t < n; ++t) expected[t] = InverseSum(Y, t);
    auto y = Y;
    RealFft(y.data(), n, true);
    for (int t = 0; t < n; ++t) EXPECT_NEAR(y[t], expected[t], 1e-10 * n) << "n " << n << " t " << t;
  }
}

// Beyond 512 points a full plain DFT is too slow for a test; bins and samples spread over the
// block (both ends, and a stride that visits every region) check the larger sizes both ways.
TEST(RealFft, LargerSizesMatchThePlainSumsAtSpreadPoints) {
  for (int n = 1024; n <= kFftMaxSize; n *= 2) {
    const int G = n / 2;
    std::vector<int> points = {1, 2, 3, G / 2, G - 2, G - 1};
    for (int k = 5; k < G; k += G / 40 + 1) points.push_back(k);
    auto x = RandomBlock(n, 31 + n);
    auto y = x;
    RealFft(y.data(), n, false);
    double re, im;
    for (int k : points) {
      DftBin(x, k, re, im);
      const int p = FftBinPosition(G, k);
      EXPECT_NEAR(y[2 * p], 2 * re, 1e-10 * n) << "n " << n << " bin " << k;
      EXPECT_NEAR(y[2 * p + 1], 2 * im, 1e-10 * n) << "n " << n << " bin " << k;
    }
    DftBin(x, 0, re, im);
    EXPECT_NEAR(y[0], 2 * re, 1e-10 * n);
    DftBin(x, G, re, im);
    EXPECT_NEAR(y[1], 2 * re, 1e-10 * n);

    auto Y = RandomBlock(n, 77 + n);
    auto back = Y;
    RealFft(back.data(), n, true);
    for (int t : points) EXPECT_NEAR(back[t], InverseSum(Y, t), 1e-10 * n) << "n " << n << " t " << t;
    EXPECT_NEAR(back[0], InverseSum(Y, 0), 1e-10 * n);
    EXPECT_NEAR(back[n - 1], InverseSum(Y, n - 1), 1e-10 * n);
  }
}

TEST(RealFft, SmallSizesGiveTheDirectFormulas) {
  double two[2] = {3.0, 1.0};
  RealFft(two, 2, false);
  EXPECT_DOUBLE_EQ(two[0], 8.0);
  EXPECT_DOUBLE_EQ(two[1], 4.0);
  double back[2] = {5.0, 2.0};
  RealFft(back, 2, true);
  EXPECT_DOUBLE_EQ(back[0], 7.0);
  EXPECT_DOUBLE_EQ(back[1], 3.0);

  double four[4] = {1, 0, 0, 0};
  RealFft(four, 4, false);
  EXPECT_DOUBLE_EQ(four[0], 2.0);
  EXPECT_DOUBLE_EQ(four[1], 2.0);
  EXPECT_DOUBLE_EQ(four[2], 2.0);
  EXPECT_DOUBLE_EQ(four[3], 0.0);
}

TEST(RealFft, BinPositionsFollowThePermutation) {
  EXPECT_EQ(FftBinPosition(4, 1), 3);
  EXPECT_EQ(FftBinPosition(4, 2), 1);
  EXPECT_EQ(FftBinPosition(4, 3), 2);
  EXPECT_EQ(FftBinPosition(2, 1), 1);
  // Every pair 1 .. G-1 holds exactly one bin.
  for (int G = 2; G <= kFftMaxSize / 2; G *= 2) {
    std::vector<int> seen(G, 0);
    for (int k = 1; k < G; ++k) {
      int p = FftBinPosition(G, k);
      ASSERT_GE(p, 1);
      ASSERT_LT(p, G);
      ++seen[p];
    }
    for (int p = 1; p < G; ++p) ASSERT_EQ(seen[p], 1) << "G " << G;
  }
  EXPECT_EQ(FftBinPosition(3, 1), -1);
  EXPECT_EQ(FftBinPosition(4, 0), -1);
  EXPECT_EQ(FftBinPosition(4, 4), -1);
  // Sizes beyond the largest transform, however large, have no positions.
  for (int G : {kFftMaxSize, 1 << 30, 2147483647, -2147483647 - 1}) EXPECT_EQ(FftBinPosition(G, 1), -1) << G;
}

TEST(RealFft, EightPointsPlaceBinsTwoThreeOne) {
  // A cosine at bin k shows as 2 * n/2 = n in the real part of that bin's pair.
  const int n = 8;
  const int expectedBin[4] = {0, 2, 3, 1};
  for (int pair = 1; pair < 4; ++pair) {
    double x[n];
    for (int t = 0; t < n; ++t) x[t] = std::cos(2.0 * M_PI * expectedBin[pair] * t / n);
    RealFft(x, n, false);
    EXPECT_NEAR(x[2 * pair], n, 1e-12);
  }
}

TEST(RealFft, UnsupportedSizesLeaveDataUnchanged) {
  for (int n : {0, 1, 3, 6, 65536}) {
    std::vector<double> x = RandomBlock(std::max(n, 1), 3);
    auto copy = x;
    RealFft(x.data(), n, false);
    RealFft(x.data(), n, true);
    EXPECT_EQ(x, copy) << "n " << n;
  }
}

TEST(RealFft, ForwardThenInverseScalesBy2nUpTo32768) {
  for (int n = 2; n <= kFftMaxSize; n *= 2) {
    auto x = RandomBlock(n, n);
    auto y = x;
    RealFft(y.data(), n, false);
    RealFft(y.data(), n, true);
    double worst = 0;
    for (int t = 0; t < n; ++t) worst = std::max(worst, std::abs(y[t] - 2.0 * n * x[t]));
    EXPECT_LT(worst, 1e-11 * n * std::log2(n)) << "n " << n;
  }
}

TEST(RealFft, ConcurrentFirstUseGivesIdenticalResults) {
  auto x = RandomBlock(4096, 11);
  std::vector<std::vector<double>> results(4, x);
  std::vector<std::thread> threads;
  for (auto& r : results) threads.emplace_back([&r] { RealFft(r.data(), 4096, false); });
  for (auto& t : threads) t.join();
  for (auto& r : results) EXPECT_EQ(r, results[0]);
}

// The processor picks one of two builds of the transform; the accuracy tests above run the one
// this processor picks, and the other must give the same bits.
TEST(RealFft, BothBuildsGiveTheSameBits) {
  if (!CpuHasAvx2()) GTEST_SKIP() << "this processor runs the portable build only";
  const realfft::Tables& tables = realfft::BuiltTables();
  for (int log = 1; (1 << log) <= kFftMaxSize; ++log) {
    const int n = 1 << log;
    for (bool inverse : {false, true}) {
      auto portable = RandomBlock(n, 500 + log);
      auto wide = portable;
      realfft::TransformPortable(tables, portable.data(), log, inverse);
      realfft::TransformAvx2(tables, wide.data(), log, inverse);
      EXPECT_EQ(std::memcmp(portable.data(), wide.data(), n * sizeof(double)), 0) << "n " << n << " inverse " << inverse;
    }
  }
}

}  // namespace
