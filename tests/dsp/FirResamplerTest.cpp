#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "dsp/FirDecimator.h"
#include "dsp/FirInterpolator.h"
#include "dsp/ResampleQuality.h"

namespace {

// Taps 0 .. 31 of the fixed 4x table as given with the design; 63 .. 32 mirror them.
constexpr double kFixedHalf[32] = {
    2.99076445430115e-06,  -4.0914116507422e-05,  -0.000129499229552998, -0.000214678669679198,
    -0.000169377429536799, 0.000118423111301148,  0.000586528283655658,  0.000904404337602583,
    0.000611916270239413,  -0.000486971421102218, -0.001924462506813947, -0.002582217964261601,
    -0.001364474986717636, 0.001747674388987016,  0.005069154795855327,  0.005829542780745016,
    0.002090317616971006,  -0.005155023015819312, -0.011476767475778492, -0.011232408372599926,
    -0.001757938466857828, 0.013188793383377202,  0.02383796825329229,   0.019769918401338946,
    -0.002181213391853723, -0.03256491407055527,  -0.05113967367671827,  -0.03658728561467428,
    0.020487790421735735,  0.10899790972793148,   0.1993744363953362,    0.2563900514762056};
double FixedTap(int i) { return i < 32 ? kFixedHalf[i] : kFixedHalf[63 - i]; }

TEST(FirResampler, TapCountsAreClampedAndRaisedToTheFactor) {
  struct Case {
    int factor, taps, expectTaps, expectPerPhase;
  } cases[] = {
      {4, 10, 16, 4},        {4, 50, 52, 13},      {2, 25, 26, 13},     {16, 25, 32, 2},
      {16, 3056, 3056, 191}, {16, 5000, 3056, 191}, {4, 92 * 4, 368, 92}, {8, 24 * 8, 192, 24},
      // 192 taps per phase is the table's limit; asking for more at small factors stops there.
      {3, 3056, 576, 192},   {2, 3056, 384, 192},
  };
  for (const auto& c : cases) {
    const FirDesign design{.factor = c.factor, .cutoff = 0.25, .taps = c.taps, .window = FirWindow::BlackmanNuttall, .kaiserBeta = 4.0};
    FirDecimator d({.cutoff = 0.25});
    d.Design(design);
    EXPECT_EQ(d.Taps(), c.expectTaps) << c.factor << " x " << c.taps;
    EXPECT_EQ(d.TapsPerPhase(), c.expectPerPhase) << c.factor << " x " << c.taps;
    FirInterpolator u({.cutoff = 0.25});
    u.Design(design);
    EXPECT_EQ(u.Taps(), c.expectTaps);
  }
}

TEST(FirResampler, CutoffIsClampedToHalfTheRate) {
  FirInterpolator huge({.cutoff = 20000});  // as the owners construct them
  FirInterpolator half({.cutoff = 0.5});
  FirInterpolator nan({.cutoff = 0.25});
  nan.Design({.cutoff = std::nan("")});
  for (int p = 0; p < 2; ++p)
    for (int j = 0; j < huge.TapsPerPhase(); ++j) {
      EXPECT_EQ(huge.Coefficient(p, j), half.Coefficient(p, j));
      EXPECT_EQ(nan.Coefficient(p, j), 0.0);  // cutoff 0: nothing passes
    }
}

TEST(FirResampler, WindowValues) {
  double v[64];
  FirPolyphase::MakeWindow(v, 64, FirWindow::Blackman, 0.0);
  EXPECT_NEAR(v[0], 0.006879, 1e-12);
  EXPECT_NEAR(v[63], 0.006879, 1e-12);

  FirPolyphase::MakeWindow(v, 5, FirWindow::Hann, 0.0);  // Hann: 0, 0.5, 1, 0.5, 0
  const double hann[5] = {0, 0.5, 1, 0.5, 0};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(v[i], hann[i], 1e-15);

  FirPolyphase::MakeWindow(v, 9, FirWindow::Hamming, 0.0);  // Hamming ends at 0.08
  EXPECT_NEAR(v[0], 0.08, 1e-15);
  EXPECT_NEAR(v[4], 1.0, 1e-15);

  FirPolyphase::MakeWindow(v, 16, FirWindow::Kaiser, 4.0);  // Kaiser: 1 where r = 0 (i = 7), ends at I0(0)/I0(4)
  EXPECT_NEAR(v[7], 1.0, 1e-15);
  EXPECT_NEAR(v[15], 1.0 / 11.301921952136330, 1e-9);

  // Kaiser-Bessel derived: power-complementary halves, v[i]^2 + v[i + N/2]^2 = 1.
  FirPolyphase::MakeWindow(v, 64, FirWindow::KaiserBesselDerived, 4.0);
  for (int i = 0; i < 32; ++i) EXPECT_NEAR(v[i] * v[i] + v[i + 32] * v[i + 32], 1.0, 1e-12);
  for (int i = 0; i < 32; ++i) EXPECT_DOUBLE_EQ(v[i], v[63 - i]);
  // An odd length keeps 1 in the middle.
  FirPolyphase::MakeWindow(v, 7, FirWindow::KaiserBesselDerived, 4.0);
  EXPECT_EQ(v[3], 1.0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], v[6 - i]);
}

TEST(FirResampler, FixedTableIsDealtToThePhases) {
  // Factors that do not divide 64 keep their factor (the owner hands out that many outputs).
  for (int factor : {2, 3, 4, 5, 8, 12, 16}) {
    FirInterpolator u;
    u.SetFixed4x(factor, 44100 * factor);
    EXPECT_EQ(u.Factor(), factor);
    EXPECT_EQ(u.Taps(), 64);
    EXPECT_EQ(u.TapsPerPhase(), 64 / factor);
    double sum = 0;
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(u.Coefficient(i % factor, i / factor), FixedTap(i)) << "factor " << factor;
      sum += FixedTap(i);
    }
    EXPECT_NEAR(sum, 1.0, 1e-9);
  }
}

TEST(FirResampler, InterpolatorHandsOutTheLastPhaseFirst) {
  // An impulse followed by one zero: each phase output is tap 1 of that phase, times 4.
  FirInterpolator u({.factor = 4});
  u.SetFixed4x(4, 4 * 44100.0);
  u.Process(1.0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(u.NextOutput(), 0.0);  // enters the sum next pass
  u.Process(0.0);
  for (int phase = 3; phase >= 0; --phase) EXPECT_DOUBLE_EQ(u.NextOutput(), 4 * FixedTap(4 + phase));
  // The index wraps to F - 1 after phase 0.
  u.Process(0.0);
  EXPECT_DOUBLE_EQ(u.NextOutput(), 4 * FixedTap(8 + 3));
}

TEST(FirResampler, DecimatorGivesBlockSampleJToPhaseJ) {
  FirDecimator d({.factor = 4});
  d.Design({.factor = 4, .cutoff = 0.49 / 4, .taps = 40 * 4, .window = FirWindow::Kaiser, .kaiserBeta = 4.0});
  for (int j = 0; j < 4; ++j) {
    d.Reset();
    for (int i = 0; i < 4; ++i) d.Push(i == j ? 1.0 : 0.0);
    EXPECT_EQ(d.Output(), 0.0);
    // Block m after the impulse reads position m of phase j.
    for (int m = 1; m <= 3; ++m) {
      for (int i = 0; i < 4; ++i) d.Push(0.0);
      EXPECT_DOUBLE_EQ(d.Output(), d.Coefficient(j, m)) << "phase " << j << " block " << m;
    }
  }
}

TEST(FirResampler, ConstantInputSettlesToTheTruncatedTapSum) {
  for (int factor : {2, 4, 8, 16}) {
    FirDecimator d({.factor = factor});
    d.Design({.factor = factor, .cutoff = 0.49 / factor, .taps = 92 * factor, .window = FirWindow::BlackmanNuttall,
              .kaiserBeta = 4.0});
    const int L = d.TapsPerPhase();
    double expected = 0;
    for (int p = 0; p < factor; ++p)
      for (int j = 1; j <= L - 2; ++j) expected += d.Coefficient(p, j);
    double out = 0;
    for (int block = 0; block < L + 2; ++block) {
      for (int i = 0; i < factor; ++i) d.Push(1.0);
      out = d.Output();
    }
    EXPECT_NEAR(out, expected, 1e-12) << "factor " << factor;
    EXPECT_NEAR(out, 1.0, 0.02);  // and that is close to unity
  }
}

TEST(FirResampler, DesignKeepsHistoryAndResetClearsIt) {
  const FirDesign design{.cutoff = 0.25, .taps = 48, .window = FirWindow::BlackmanNuttall, .kaiserBeta = 4.0};
  FirInterpolator u;
  u.Design(design);
  for (int i = 0; i < 30; ++i) u.Process(1.0);
  u.Design(design);
  u.Process(1.0);
  EXPECT_NE(u.NextOutput(), 0.0);
  u.Reset();
  u.Process(1.0);
  EXPECT_EQ(u.NextOutput(), 0.0);
  EXPECT_EQ(u.NextOutput(), 0.0);
}

// The per-phase history as first kept: each pass writes the new sample to position 0, sums
// tap L-1 times position L-1 and then j = L-2 down to 1 in four partial sums, and shifts
// positions 0 .. L-3 up by one. The resamplers keep rings instead and must give the same bits.
struct ShiftingHistory {
  double h[FirPolyphase::kMaxPhases][FirPolyphase::kMaxTapsPerPhase] = {};
  double Dot(const FirPolyphase& taps, int p, double x) {
    auto t = [&](int j) { return taps.Coefficient(p, j); };
    double* hp = h[p];
    const int L = taps.TapsPerPhase();
    hp[0] = x;
    double s0 = t(L - 1) * hp[L - 1], s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int j = L - 2;
    for (; j >= 4; j -= 4) {
      s0 += t(j) * hp[j];
      s1 += t(j - 1) * hp[j - 1];
      s2 += t(j - 2) * hp[j - 2];
      s3 += t(j - 3) * hp[j - 3];
    }
    for (; j >= 1; --j) s0 += t(j) * hp[j];
    if (L > 2) std::memmove(hp + 1, hp, sizeof(double) * (L - 2));
    return (s0 + s1) + (s2 + s3);
  }
};

// Redesigns without a reset between them, so each phase length takes over the samples (and the
// never refreshed positions) the previous ones left: the modules' designs, then the shortest
// phases (1 and 2 taps), the 192-tap cap, the fixed table and a reset.
struct Change {
  enum Kind { Design, Fixed4x, Reset } kind;
  FirDesign design;
};
std::vector<Change> Changes() {
  std::vector<Change> changes;
  for (ResampleQuality q : {ResampleQuality::High, ResampleQuality::Light})
    for (OversampleFactor f : {OversampleFactor::X2, OversampleFactor::X4, OversampleFactor::X8, OversampleFactor::X16}) {
      changes.push_back({Change::Design, FirUpDesign(q, f)});
      changes.push_back({Change::Design, FirDownDesign(q, f)});
    }
  changes.push_back({Change::Design, {.factor = 16, .taps = 16}});
  changes.push_back({Change::Design, {.factor = 16, .taps = 32}});
  changes.push_back({Change::Design, {.factor = 3, .taps = 3056, .window = FirWindow::KaiserBesselDerived, .kaiserBeta = 3.0}});
  changes.push_back({Change::Fixed4x, {.factor = 5}});
  changes.push_back({Change::Design, {.factor = 7, .taps = 100, .window = FirWindow::FlatTop}});
  changes.push_back({Change::Reset, {}});
  changes.push_back({Change::Design, FirDownDesign(ResampleQuality::High, OversampleFactor::X16)});
  return changes;
}
constexpr int kSamplesPerChange = 1000;

TEST(FirResampler, InterpolatorMatchesTheShiftingHistoryBitForBit) {
  std::mt19937 gen(21);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  FirInterpolator u;
  ShiftingHistory reference;
  double expected[FirPolyphase::kMaxPhases];
  int change = 0;
  for (const Change& c : Changes()) {
    if (c.kind == Change::Design) u.Design(c.design);
    if (c.kind == Change::Fixed4x) u.SetFixed4x(c.design.factor, 0.0);
    if (c.kind == Change::Reset) {
      u.Reset();
      reference = {};
    }
    const int F = u.Factor();
    for (int n = 0; n < kSamplesPerChange; ++n) {
      const double x = noise(gen);
      u.Process(x);
      for (int p = 0; p < F; ++p) expected[p] = reference.Dot(u, p, x);
      for (int p = F - 1; p >= 0; --p) ASSERT_EQ(u.NextOutput(), expected[p] * F) << "change " << change << " sample " << n;
    }
    ++change;
  }
}

TEST(FirResampler, DecimatorMatchesTheShiftingHistoryBitForBit) {
  std::mt19937 gen(22);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  FirDecimator d;
  ShiftingHistory reference;
  int change = 0;
  for (const Change& c : Changes()) {
    if (c.kind == Change::Reset) {
      d.Reset();
      reference = {};
    } else {
      d.Design(c.design);  // the decimator has no fixed table: a plain design of that factor
    }
    const int F = d.Factor();
    for (int n = 0; n < kSamplesPerChange; ++n) {
      // Every other block goes in with one call, two phases side by side.
      double expected = 0.0, block[FirPolyphase::kMaxPhases];
      for (int p = 0; p < F; ++p) {
        block[p] = noise(gen);
        if (n % 2 == 0) d.Push(block[p]);
        expected += reference.Dot(d, p, block[p]);
      }
      if (n % 2 != 0) d.Push(block, F);
      ASSERT_EQ(d.Output(), expected) << "change " << change << " sample " << n;
    }
    ++change;
  }
}

}  // namespace
