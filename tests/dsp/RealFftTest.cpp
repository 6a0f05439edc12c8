#include "dsp/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

std::vector<double> RandomBlock(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> x(n);
  for (double& v : x) v = dist(gen);
  return x;
}

// The packed layout the forward transform must produce, from a plain DFT.
std::vector<double> NaivePacked(const std::vector<double>& x) {
  const int n = static_cast<int>(x.size());
  const int G = n / 2;
  std::vector<double> out(n);
  auto bin = [&](int k, double& re, double& im) {
    re = im = 0.0;
    for (int t = 0; t < n; ++t) {
      double a = -2.0 * M_PI * static_cast<double>(k) * t / n;
      re += x[t] * std::cos(a);
      im += x[t] * std::sin(a);
    }
  };
  double re, im;
  bin(0, re, im);
  out[0] = 2 * re;
  bin(G, re, im);
  out[1] = 2 * re;
  for (int k = 1; k < G; ++k) {
    bin(k, re, im);
    int p = FftBinPosition(G, k);
    out[2 * p] = 2 * re;
    out[2 * p + 1] = 2 * im;
  }
  return out;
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
    const int G = n / 2;
    auto Y = RandomBlock(n, 99 + n);  // a packed spectrum
    std::vector<double> expected(n);
    for (int t = 0; t < n; ++t) {
      double v = Y[0] + ((t & 1) ? -Y[1] : Y[1]);
      for (int k = 1; k < G; ++k) {
        int p = FftBinPosition(G, k);
        double a = 2.0 * M_PI * static_cast<double>(k) * t / n;
        v += 2.0 * (Y[2 * p] * std::cos(a) - Y[2 * p + 1] * std::sin(a));
      }
      expected[t] = v;
    }
    auto y = Y;
    RealFft(y.data(), n, true);
    for (int t = 0; t < n; ++t) EXPECT_NEAR(y[t], expected[t], 1e-10 * n) << "n " << n << " t " << t;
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

}  // namespace
