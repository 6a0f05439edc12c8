#include "dsp/FilterBank.h"
#include "dsp/OversampledLowPass.h"
#include "dsp/TonePair.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 48000.0;

// Steady-state amplitude of a unit sine at freq through the bank: warm up, then project
// onto sine and cosine over a whole number of cycles (freq a multiple of 10 Hz).
double SineGain(FilterBank& bank, double freq) {
  bank.Reset();
  const double w = 2.0 * kPi * freq / kRate;
  const int warmUp = 24000, n = 4800;
  for (int i = 0; i < warmUp; ++i) bank.Process(std::sin(w * i));
  double si = 0.0, co = 0.0;
  for (int i = warmUp; i < warmUp + n; ++i) {
    const double y = bank.Process(std::sin(w * i));
    si += y * std::sin(w * i);
    co += y * std::cos(w * i);
  }
  return 2.0 / n * std::hypot(si, co);
}

struct Design {
  int order, type;
  double freq, Q, gainDb;
  bool bandwidth;
  int factor;
};

TEST(FilterBankTest, SineThroughTheBankMatchesMagnitudeAt) {
  std::vector<Design> designs;
  for (int type = 0; type <= 23; ++type) {
    designs.push_back({2, type, 1000.0, 0.8, 6.0, false, 1});
    designs.push_back({2, type, 3000.0, 2.0, -9.0, false, 1});
  }
  for (int type = 14; type <= 23; ++type)
    for (int factor : {2, 3}) {
      designs.push_back({2, type, 2500.0, 0.7, 6.0, false, factor});
      designs.push_back({4, type, 9000.0, 1.3, -6.0, false, factor});
    }
  const Design more[] = {
      {1, 0, 800.0, 0.7, 0.0, false, 1},    {1, 1, 800.0, 0.7, 0.0, false, 1},
      {1, 12, 5000.0, 0.7, 0.0, false, 1},  {3, 1, 120.0, 0.71, 0.0, false, 1},
      {3, 0, 4000.0, 0.9, 0.0, false, 1},   {4, 0, 2000.0, 0.707, 0.0, false, 1},
      {5, 15, 300.0, 0.7, 0.0, false, 2},   {3, 21, 6000.0, 0.6, 4.0, false, 3},
      {2, 8, 1500.0, 1.0, 5.0, true, 1},    {2, 4, 1500.0, 0.5, 0.0, true, 1},
      {2, 8, 3000.0, 0.7, 6.0, false, 2},   {1, 0, 3000.0, 0.7, 0.0, false, 2},
      {6, 11, 5000.0, 1.2, 0.0, false, 1},  {8, 6, 700.0, 0.7, 0.0, false, 1},
  };
  designs.insert(designs.end(), std::begin(more), std::end(more));

  for (const Design& d : designs) {
    FilterBank bank;
    bank.SetOversampled(d.order, d.type, d.freq, kRate, d.Q, d.gainDb, d.bandwidth, d.factor);
    for (double f : {50.0, 700.0, 2500.0, 9000.0, 17000.0}) {
      const double expected = bank.MagnitudeAt(f);
      EXPECT_NEAR(SineGain(bank, f), expected, 1e-7 + 1e-6 * expected)
          << "order " << d.order << " type " << d.type << " factor " << d.factor << " at " << f << " Hz";
    }
  }
}

TEST(FilterBankTest, KnownMagnitudes) {
  struct Case {
    int order, type;
    double freq, Q, gainDb;
    double at, expected, tolerance;
  };
  const double A = std::pow(10.0, 6.0 / 40.0);
  const Case cases[] = {
      {4, 0, 1000.0, 0.707, 0.0, 1000.0, 0.5, 1e-3},            // two sections, -6.02 dB
      {2, 19, 1000.0, 1.0, 6.0, 1000.0, A * A, 1e-12},          // bell: A^2 at the centre
      {2, 18, 1000.0, 1.0, 6.0, 1000.0, 2 * A - 1, 1e-12},      // bell: 2A - 1 at the centre
      {2, 8, 1000.0, 1.0, 6.0, 1000.0, A * A, 1e-12},           // biquad bell
      {2, 20, 1000.0, 0.7, 12.0, 0.0, std::pow(10.0, 0.6), 1e-12}, // low shelf: full gain at DC
      {2, 20, 1000.0, 0.7, 12.0, 24000.0, 1.0, 1e-12},
      {2, 21, 1000.0, 0.7, 12.0, 24000.0, std::pow(10.0, 0.6), 1e-9},
      {2, 21, 1000.0, 0.7, 12.0, 0.0, 1.0, 1e-12},
      {2, 14, 1000.0, 0.7, 0.0, 0.0, 1.0, 1e-12},
      {2, 15, 1000.0, 0.7, 0.0, 0.0, 0.0, 1e-12},
      {2, 12, 1000.0, 0.7, 0.0, 16000.0, 1.0, 0.0},             // pass-through, even at 2pi/3
      {1, 0, 1000.0, 0.7, 0.0, 0.0, 1.0, 1e-12},
      {1, 1, 1000.0, 0.7, 0.0, 0.0, 0.0, 1e-12},
  };
  for (const Case& c : cases) {
    FilterBank bank;
    bank.Set(c.order, c.type, c.freq, kRate, c.Q, c.gainDb, false);
    EXPECT_NEAR(bank.MagnitudeAt(c.at), c.expected, c.tolerance) << "type " << c.type << " at " << c.at;
  }
}

TEST(FilterBankTest, StateVariableCurvesEqualTheCookbookOnes) {
  // The state-variable bell and shelves run the cookbook responses (the shelves at the
  // frequency warped by sqrt(A)); their curves must say so at every frequency.
  const int pairs[][2] = {{19, 8}, {20, 9}, {21, 10}};
  for (const auto& pair : pairs)
    for (double gain : {-12.0, 4.5, 15.0}) {
      FilterBank sv, cookbook;
      sv.Set(2, pair[0], 1800.0, kRate, 0.6, gain, false);
      cookbook.Set(2, pair[1], 1800.0, kRate, 0.6, gain, false);
      for (double f : {20.0, 500.0, 1272.0, 1800.0, 2546.0, 9000.0, 23000.0})
        EXPECT_NEAR(sv.MagnitudeAt(f), cookbook.MagnitudeAt(f), 1e-9) << pair[0] << " " << gain << " " << f;
    }
}

TEST(FilterBankTest, StructureFollowsTheOrder) {
  struct Case {
    int order, type, stages;
    bool odd, lastLowPass;
    int lastType;
  };
  const Case cases[] = {
      {1, 0, 1, true, true, 0},  {1, 12, 1, true, true, 0}, {1, 1, 1, true, false, 1},
      {1, 9, 1, true, false, 1}, {2, 0, 1, false, false, 0}, {3, 0, 2, true, true, 0},
      {3, 15, 2, true, false, 1}, {4, 10, 2, false, false, 10}, {7, 19, 4, true, false, 1},
      {0, 0, 1, true, true, 0},  {-3, 1, 1, true, false, 1}, {99, 0, 16, false, false, 0},
  };
  for (const Case& c : cases) {
    FilterBank bank;
    bank.Set(c.order, c.type, 1000.0, kRate, 0.7, 0.0, false);
    ASSERT_EQ(bank.StageCount(), c.stages) << c.order;
    EXPECT_EQ(bank.Odd(), c.odd) << c.order;
    EXPECT_EQ(bank.Stage(c.stages - 1).lowPass, c.lastLowPass) << c.order;
    EXPECT_EQ(bank.Stage(c.stages - 1).type, c.lastType) << c.order;
  }
  // Identical sections.
  FilterBank bank;
  bank.Set(6, 8, 1234.0, kRate, 1.5, 3.0, false);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(bank.Stage(i).b0, bank.Stage(0).b0);
    EXPECT_EQ(bank.Stage(i).a2, bank.Stage(0).a2);
  }
}

TEST(FilterBankTest, DesignClampsFrequencyAndQ) {
  struct Case {
    double given, same; // designing at given equals designing at same
    int type;
  };
  const Case cases[] = {
      {0.0, 0.1, 0},          {-50.0, 0.1, 8},         {std::nan(""), 0.1, 1},
      {30000.0, 24000.0, 0},  {1e9, 24000.0, 14},      {0.0, 0.1, 20},
  };
  for (const Case& c : cases) {
    FilterStage a, b;
    a.Design(c.type, c.given, kRate, 0.7, 3.0, false);
    b.Design(c.type, c.same, kRate, 0.7, 3.0, false);
    EXPECT_EQ(a.freq, c.same);
    EXPECT_EQ(a.b0, b.b0) << c.given;
    EXPECT_EQ(a.a1, b.a1) << c.given;
    EXPECT_EQ(a.rb1, b.rb1) << c.given;
    EXPECT_EQ(a.sv1, b.sv1) << c.given;
  }
  // Q of 0, negative or NaN gives finite coefficients for every type.
  for (int type = 0; type <= 23; ++type)
    for (double q : {0.0, -1.0, std::nan("")}) {
      FilterStage s;
      s.Design(type, 1000.0, kRate, q, 6.0, false);
      for (double v : {s.b0, s.b1, s.b2, s.a1, s.a2, s.sv1, s.sv2, s.sv3, s.m0, s.m1, s.m2})
        EXPECT_TRUE(std::isfinite(v)) << "type " << type << " Q " << q;
    }
}

TEST(FilterBankTest, FirstOrderPoleUsesTheClampedFrequency) {
  struct Case {
    double given, used;
  };
  const Case cases[] = {{0.0, 1.0}, {-100.0, 1.0}, {std::nan(""), 1.0}, {0.5, 1.0}, {500.0, 500.0}, {1e6, 24000.0}};
  for (const Case& c : cases) {
    FilterBank bank;
    bank.Set(1, 0, c.given, kRate, 0.7, 0.0, false);
    const FilterStage& s = bank.Stage(0);
    EXPECT_EQ(s.freq, c.used);
    EXPECT_EQ(s.b0, std::exp(-2.0 * kPi * c.used / kRate)) << c.given;
    EXPECT_EQ(s.a1, 1.0 - s.b0);
    EXPECT_NEAR(bank.MagnitudeAt(0.0), 1.0, 1e-12);
  }
}

TEST(FilterBankTest, PassThroughIsBitExact) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(-2.0, 2.0);
  std::vector<double> input(2000);
  for (double& x : input) x = uniform(random);
  input[10] = 1e-310; // subnormal
  input[11] = 1e300;

  struct Case {
    int order, type, factor;
    bool enabled;
  };
  const Case cases[] = {
      {2, 12, 1, true}, {2, 13, 1, true}, {4, 12, 1, true}, {4, 13, 2, true}, {6, 12, 3, true},
      {2, 0, 1, false}, {1, 1, 1, false}, {2, 21, 2, false}, {2, 14, 3, false}, {5, 20, 2, false}, {4, 8, 1, false},
  };
  for (const Case& c : cases) {
    FilterBank bank;
    bank.SetOversampled(c.order, c.type, 1000.0, kRate, 0.7, 6.0, false, c.factor);
    bank.SetEnabled(c.enabled);
    for (double x : input) {
      const double y = bank.Process(x);
      ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0) << "order " << c.order << " type " << c.type;
    }
    if (!c.enabled) {
      EXPECT_EQ(bank.MagnitudeAt(1000.0), 1.0);
    }
  }
  FilterBank empty;
  EXPECT_EQ(empty.Process(0.25), 0.25);
  EXPECT_EQ(empty.MagnitudeAt(100.0), 1.0);
}

TEST(FilterBankTest, OversampledSingleStageKeepsLastOrMean) {
  struct Case {
    int type;
    bool mean;
  };
  const Case cases[] = {{14, false}, {15, false}, {17, false}, {18, true}, {19, true}, {21, true}};
  for (const Case& c : cases) {
    FilterBank bank;
    bank.SetOversampled(2, c.type, 3000.0, kRate, 0.7, 6.0, false, 2);
    FilterStage reference;
    reference.Design(c.type, 3000.0, 2 * kRate, 0.7, 6.0, false);
    for (int i = 0; i < 50; ++i) {
      const double x = std::sin(0.3 * i) + (i == 0);
      const double t1 = reference.Tick(x), t2 = reference.Tick(x);
      EXPECT_EQ(bank.Process(x), c.mean ? (t1 + t2) / 2 : t2) << c.type;
    }
  }
}

TEST(FilterBankTest, RedesignKeepsStateAndOrderChangeClearsIt) {
  FilterBank a, b;
  a.Set(3, 1, 200.0, kRate, 0.7, 0.0, false);
  b.Set(3, 1, 200.0, kRate, 0.7, 0.0, false);
  for (int i = 0; i < 10; ++i) a.Process(1.0), b.Process(1.0);
  b.Set(3, 1, 200.0, kRate, 0.7, 0.0, false); // same design again: nothing audible happens
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Process(0.5), b.Process(0.5));

  b.Set(4, 1, 200.0, kRate, 0.7, 0.0, false);
  FilterBank fresh;
  fresh.Set(4, 1, 200.0, kRate, 0.7, 0.0, false);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(b.Process(0.5), fresh.Process(0.5));
}

TEST(FilterBankTest, NoRateMeansPassThroughAndAFlatCurve) {
  // Before a host reports its rate the bank must neither sound nor draw anything strange.
  struct Case {
    int order, type, factor;
    double rate;
  };
  const Case cases[] = {
      {1, 0, 1, 0.0},  {2, 0, 1, 0.0},   {2, 8, 1, -1.0}, {3, 1, 1, 0.0},
      {2, 12, 1, 0.0}, {2, 14, 2, 0.0}, {2, 19, 3, 0.0}, {4, 21, 2, -48000.0},
  };
  for (const Case& c : cases) {
    FilterBank bank;
    bank.SetOversampled(c.order, c.type, 1000.0, c.rate, 0.7, 6.0, false, c.factor);
    EXPECT_EQ(bank.Process(0.25), 0.25) << "order " << c.order << " type " << c.type;
    for (double f : {0.0, 100.0, 1000.0})
      EXPECT_NEAR(bank.MagnitudeAt(f), 1.0, 1e-12) << "order " << c.order << " type " << c.type << " at " << f;
  }
}

TEST(FilterBankTest, GainInDbOrLinear) {
  FilterBank bank;
  bank.Set(2, 8, 1000.0, kRate, 1.0, -6.0, false);
  EXPECT_EQ(bank.GetGain(true), -6.0);
  EXPECT_NEAR(bank.GetGain(false), 0.501187, 1e-6);
  bank.Set(2, 8, 1000.0, kRate, 1.0, -300.0, false);
  EXPECT_EQ(bank.GetGain(false), 0.0);
}

TEST(FilterBankTest, BandwidthDesignsUpToNyquistStayFinite) {
  // A band in octaves around a centre near the Nyquist frequency must not turn into NaN.
  for (int type = 0; type <= 8; ++type)
    for (double f : {20000.0, 23000.0, 23999.0, 24000.0, 1e6})
      for (double octaves : {0.1, 1.0, 4.0}) {
        FilterBank bank;
        bank.Set(2, type, f, kRate, octaves, 6.0, true);
        const FilterStage& s = bank.Stage(0);
        for (double v : {s.b0, s.b1, s.b2, s.a1, s.a2})
          ASSERT_TRUE(std::isfinite(v)) << "type " << type << " at " << f << " Hz, " << octaves << " octaves";
        double peak = 0.0;
        for (int i = 0; i < 2000; ++i) peak = std::max(peak, std::fabs(bank.Process(std::sin(0.3 * i))));
        EXPECT_TRUE(peak < 1e3) << "type " << type << " at " << f << " Hz, " << octaves << " octaves";
        EXPECT_TRUE(std::isfinite(bank.MagnitudeAt(1000.0))) << "type " << type << " at " << f << " Hz";
      }
}

TEST(FilterBankTest, MatchedLowPassIsAlwaysFiniteAndStable) {
  int matched = 0;
  for (double q : {0.0, 1e-7, 0.1, 0.5, 0.7071067811865475, 0.7071067811865476, 0.70710678118655, 0.8, 1.0, 2.0, 30.0})
    for (double rel : {1e-6, 0.01, 0.2, 0.3, 0.35, 0.4, 0.45, 0.4999, 0.5, 0.7}) {
      FilterStage s;
      s.Design(11, rel * kRate, kRate, q, 0.0, false);
      for (double v : {s.b0, s.b1, s.b2, s.a1, s.a2}) ASSERT_TRUE(std::isfinite(v)) << q << " " << rel;
      EXPECT_LT(std::fabs(s.a2), 1.0) << q << " " << rel;
      EXPECT_LT(std::fabs(s.a1), 1.0 + s.a2) << q << " " << rel;
      EXPECT_NEAR(s.MagnitudeAt(0.0), 1.0, 1e-5) << q << " " << rel;
      // Where the match exists, the Nyquist gain is the analog one.
      const double w0 = 2 * kPi * std::min(rel, 0.5);
      const double qq = std::max(q, 1e-6);
      const double t1 = 1 - kPi * kPi / (w0 * w0), t2 = kPi / (w0 * qq);
      const double r = 1 / std::sqrt(t1 * t1 + t2 * t2);
      if (r < 0.99 && rel >= 0.01 && q >= 0.1) {
        EXPECT_NEAR(s.MagnitudeAt(kRate / 2), r, 1e-9 * (1 + r)) << q << " " << rel;
        ++matched;
      }
    }
  EXPECT_GT(matched, 40);
}

TEST(OversampledLowPassTest, CutoffAndFactor) {
  struct Case {
    double rate, time;
    double cutoff;
    int factor;
  };
  const Case cases[] = {
      {44100.0, 10.0, 100000.0, 10}, {44100.0, 1000.0, 1000.0, 1}, {44100.0, 0.0, 2.99 * 44100.0, 12},
      {48000.0, 40.0, 25000.0, 3},   {48000.0, 80.0, 12500.0, 2}, {48000.0, 100.0, 10000.0, 1},
  };
  for (const Case& c : cases) {
    OversampledLowPass lp;
    lp.Set(c.rate, c.time, 0.8, 4);
    EXPECT_EQ(lp.Factor(), c.factor) << c.time;
    EXPECT_EQ(lp.Bank().Frequency(), c.cutoff) << c.time;
    EXPECT_EQ(lp.Bank().Rate(), c.factor * c.rate);
    EXPECT_EQ(lp.Bank().Type(), 11);
    EXPECT_EQ(lp.Bank().Factor(), 1);
  }
  OversampledLowPass fresh;
  EXPECT_EQ(fresh.Order(), 4);
  EXPECT_EQ(fresh.Bank().Order(), 4);
  EXPECT_TRUE(std::isfinite(fresh.Process(1.0)));
}

TEST(OversampledLowPassTest, RunsTheBankFactorTimes) {
  OversampledLowPass lp;
  lp.Set(44100.0, 50.0, 0.9, 2);
  FilterBank reference;
  reference.Set(2, 11, 20000.0, 2 * 44100.0, 0.9, 0.0, false);
  ASSERT_EQ(lp.Factor(), 2);
  for (int i = 0; i < 40; ++i) {
    const double x = std::cos(0.1 * i);
    double expected = 0.0;
    for (int k = 0; k < 2; ++k) expected = reference.Process(x);
    EXPECT_EQ(lp.Process(x), expected);
  }
}

TEST(TonePairTest, DesignsShelfAndBell) {
  struct Case {
    double rate, freq;
    double designFreq;
    int factor;
  };
  const Case cases[] = {
      {44100.0, 5000.0, 5000.0, 2}, {80000.0, 3.0, 10.0, 2}, {96000.0, 90000.0, 0.499999 * 96000.0, 1},
      {48000.0, std::nan(""), 10.0, 2},
  };
  for (const Case& c : cases) {
    TonePair pair;
    pair.SetHighShelf(c.rate, c.freq, 0.7, 2.0);
    pair.SetBell(c.rate, c.freq, 1.5, -4.0);
    for (const FilterBank* bank : {&pair.HighShelf(), &pair.Bell()}) {
      EXPECT_EQ(bank->Factor(), c.factor);
      EXPECT_EQ(bank->Rate(), c.factor * c.rate);
      EXPECT_EQ(bank->Frequency(), c.designFreq);
      EXPECT_EQ(bank->Order(), 2);
    }
    EXPECT_EQ(pair.HighShelf().Type(), 21);
    EXPECT_EQ(pair.Bell().Type(), 19);
  }
  TonePair fresh;
  EXPECT_EQ(fresh.HighShelf().Rate(), 88200.0);
  EXPECT_EQ(fresh.Bell().Frequency(), 20000.0);
  EXPECT_NEAR(fresh.Bell().MagnitudeAt(1000.0), 1.0, 1e-12);
}

TEST(FilterBankTest, MagnitudeWhileAnotherThreadChangesTheOrder) {
  FilterBank bank;
  bank.Set(2, 0, 1000.0, kRate, 0.7, 0.0, false);
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      const double m = bank.MagnitudeAt(500.0);
      ASSERT_GE(m, 0.0);
    }
  });
  for (int i = 0; i < 20000; ++i) bank.Set(i % 2 ? 2 : 24, 0, 1000.0, kRate, 0.7, 0.0, false);
  done = true;
  reader.join();
}

} // namespace
