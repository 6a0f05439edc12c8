/*
 * Tests a filter bank, its oversampled low-pass wrapper and a shelf-and-bell pair. Each test
 * builds a FilterDesign, passes it to Set, then runs samples through Process or ProcessStereo, or
 * reads MagnitudeAt, StageCount and StageDesign. SineGain measures a real steady-state gain so it
 * can be compared with the curve the bank reports. SameBits requires stereo and pass-through paths
 * to match the mono path exactly, not just closely. The shared type lists are built by number, so
 * every number between their ends must convert to a type.
 */
#include "dsp/FilterBank.h"
#include "dsp/OversampledLowPass.h"
#include "dsp/TonePair.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <thread>

namespace {

constexpr double kPi = 3.141592653589793;
// Every design here uses this rate unless a case overrides it, so its Nyquist frequency of 24000
// Hz is the upper clamp seen in later cases.
constexpr double kRate = 48000.0;

// Steady-state amplitude of a unit sine at freq through the bank: warm up, then project
// onto sine and cosine over a whole number of cycles (freq a multiple of 10 Hz).
double SineGain(FilterBank& bank, double freq) {
  // The bank is reused across frequencies by callers, so state left by the previous tone would
  // otherwise spill into this measurement.
  bank.Reset();
  const double w = 2.0 * kPi * freq / kRate;
  // The warm-up lasts half a second at 48 kHz so transients die away. The 4800 measured samples
  // last 0.1 s, so any multiple of 10 Hz fits whole cycles, for example 70 cycles at 700 Hz. That
  // keeps the sine and cosine sums free of cross terms.
  const int warmUp = 24000, n = 4800;
  for (int i = 0; i < warmUp; ++i) bank.Process(std::sin(w * i));
  double si = 0.0, co = 0.0;
  for (int i = warmUp; i < warmUp + n; ++i) {
    const double y = bank.Process(std::sin(w * i));
    si += y * std::sin(w * i);
    co += y * std::cos(w * i);
  }
  // For an output of g·sin(wi+φ), the two sums come to g·n/2·cosφ and g·n/2·sinφ. hypot times 2/n
  // therefore returns g whatever the phase shift.
  return 2.0 / n * std::hypot(si, co);
}

// The types numbered first..last.
std::vector<FilterType> Types(FilterType first, FilterType last) {
  std::vector<FilterType> types;
  // The optional is dereferenced directly, which relies on every number from first to last
  // converting; the first test checks this for 0 through 23.
  for (int n = static_cast<int>(first); n <= static_cast<int>(last); ++n) types.push_back(*FilterTypeFromInt(n));
  return types;
}
const std::vector<FilterType> kAllTypes = Types(FilterType::LowPass, FilterType::StateVariableHighShelfVariant);
const std::vector<FilterType> kStateVariableTypes =
    Types(FilterType::StateVariableLowPass, FilterType::StateVariableHighShelfVariant);

int TypeNumber(FilterType type) { return static_cast<int>(type); }

// A bank's settings at kRate, as a compact table row.
struct Design {
  int order;
  FilterType type;
  double freq, Q, gainDb;
  bool bandwidth;
  int factor;

  FilterDesign At48k() const {
    return {.order = order, .type = type, .freq = freq, .rate = kRate, .q = Q, .gainDb = gainDb,
            .bandwidth = bandwidth, .factor = factor};
  }
};

using FT = FilterType;

// Comparing the stored bytes tells -0.0 apart from 0.0 and matches NaNs with equal bits, which ==
// cannot do.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FilterBankTest, TypesConvertFromStoredNumbersAndRefuseOthers) {
  for (int n = 0; n <= 23; ++n) {
    const std::optional<FilterType> type = FilterTypeFromInt(n);
    ASSERT_TRUE(type.has_value()) << n;
    EXPECT_EQ(static_cast<int>(*type), n);
  }
  // Values just outside 0..23 and both extremes of int must all be refused rather than cast.
  for (int n : {-1, 24, 25, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    EXPECT_FALSE(FilterTypeFromInt(n).has_value()) << n;
}

// Covers every type at orders 1 to 5 and factors 1 and 3, so odd-order stages and oversampled
// stages both go through the stereo path.
TEST(FilterBankTest, StereoRunsLikeTwoMonoBanks) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (FilterType type : kAllTypes)
    for (int order : {1, 2, 3, 4, 5})
      for (int factor : {1, 3}) {
        FilterDesign d{.order = order, .type = type, .freq = 2500.0, .rate = kRate, .q = 0.8, .gainDb = 4.0,
                       .factor = factor};
        FilterBank stereo, left, right;
        for (FilterBank* b : {&stereo, &left, &right}) b->Set(d);
        for (int i = 0; i < 400; ++i) {
          if (i == 200) { // a redesign keeps both channels' state
            d.freq = 900.0;
            for (FilterBank* b : {&stereo, &left, &right}) b->Set(d);
          }
          double l = uniform(random), r = uniform(random);
          // The mono banks run first, and stereo then overwrites l and r in place, so the expected
          // values are taken from the untouched inputs.
          const double expectedLeft = left.Process(l), expectedRight = right.Process(r);
          stereo.ProcessStereo(l, r);
          ASSERT_TRUE(SameBits(l, expectedLeft) && SameBits(r, expectedRight))
              << "type " << TypeNumber(type) << " order " << order << " factor " << factor << " sample " << i;
        }
      }
}

// Each design is checked at five frequencies, all multiples of 10 Hz as SineGain needs. The list
// covers every type at order 2, oversampled state-variable types, odd and high orders, and
// bandwidth mode.
TEST(FilterBankTest, SineThroughTheBankMatchesMagnitudeAt) {
  std::vector<Design> designs;
  for (FilterType type : kAllTypes) {
    designs.push_back({2, type, 1000.0, 0.8, 6.0, false, 1});
    designs.push_back({2, type, 3000.0, 2.0, -9.0, false, 1});
  }
  for (FilterType type : kStateVariableTypes)
    for (int factor : {2, 3}) {
      designs.push_back({2, type, 2500.0, 0.7, 6.0, false, factor});
      designs.push_back({4, type, 9000.0, 1.3, -6.0, false, factor});
    }
  const Design more[] = {
      {1, FT::LowPass, 800.0, 0.7, 0.0, false, 1},
      {1, FT::HighPass, 800.0, 0.7, 0.0, false, 1},
      {1, FT::PassThrough, 5000.0, 0.7, 0.0, false, 1},
      {3, FT::HighPass, 120.0, 0.71, 0.0, false, 1},
      {3, FT::LowPass, 4000.0, 0.9, 0.0, false, 1},
      {4, FT::LowPass, 2000.0, 0.707, 0.0, false, 1},
      {5, FT::StateVariableHighPass, 300.0, 0.7, 0.0, false, 2},
      {3, FT::StateVariableHighShelf, 6000.0, 0.6, 4.0, false, 3},
      {2, FT::Bell, 1500.0, 1.0, 5.0, true, 1},
      {2, FT::Notch, 1500.0, 0.5, 0.0, true, 1},
      {2, FT::Bell, 3000.0, 0.7, 6.0, false, 2},
      {1, FT::LowPass, 3000.0, 0.7, 0.0, false, 2},
      {6, FT::MatchedLowPass, 5000.0, 1.2, 0.0, false, 1},
      {8, FT::CriticalLowPass, 700.0, 0.7, 0.0, false, 1},
  };
  designs.insert(designs.end(), std::begin(more), std::end(more));

  for (const Design& d : designs) {
    FilterBank bank;
    bank.Set(d.At48k());
    for (double f : {50.0, 700.0, 2500.0, 9000.0, 17000.0}) {
      const double expected = bank.MagnitudeAt(f);
      // The 1e-7 absolute part covers deep stopband points where the expected value is near zero
      // and a purely relative bound would be too tight.
      EXPECT_NEAR(SineGain(bank, f), expected, 1e-7 + 1e-6 * expected)
          << "order " << d.order << " type " << TypeNumber(d.type) << " factor " << d.factor << " at " << f << " Hz";
    }
  }
}

TEST(FilterBankTest, KnownMagnitudes) {
  struct Case {
    int order;
    FilterType type;
    double freq, Q, gainDb;
    double at, expected, tolerance;
  };
  // A is 10^(6/40) ≈ 1.189. A² ≈ 1.995 is +6 dB as a linear gain and 2A−1 ≈ 1.377; 10^0.6 ≈ 3.98
  // below is +12 dB.
  const double A = std::pow(10.0, 6.0 / 40.0);
  const Case cases[] = {
      {4, FT::LowPass, 1000.0, 0.707, 0.0, 1000.0, 0.5, 1e-3},                  // two sections, -6.02 dB
      {2, FT::StateVariableBell, 1000.0, 1.0, 6.0, 1000.0, A * A, 1e-12},       // A^2 at the centre
      {2, FT::StateVariableBell2AMinus1, 1000.0, 1.0, 6.0, 1000.0, 2 * A - 1, 1e-12},
      {2, FT::Bell, 1000.0, 1.0, 6.0, 1000.0, A * A, 1e-12},                    // biquad bell
      {2, FT::StateVariableLowShelf, 1000.0, 0.7, 12.0, 0.0, std::pow(10.0, 0.6), 1e-12}, // full gain at DC
      {2, FT::StateVariableLowShelf, 1000.0, 0.7, 12.0, 24000.0, 1.0, 1e-12},
      {2, FT::StateVariableHighShelf, 1000.0, 0.7, 12.0, 24000.0, std::pow(10.0, 0.6), 1e-9},
      {2, FT::StateVariableHighShelf, 1000.0, 0.7, 12.0, 0.0, 1.0, 1e-12},
      {2, FT::StateVariableLowPass, 1000.0, 0.7, 0.0, 0.0, 1.0, 1e-12},
      {2, FT::StateVariableHighPass, 1000.0, 0.7, 0.0, 0.0, 0.0, 1e-12},
      {2, FT::PassThrough, 1000.0, 0.7, 0.0, 16000.0, 1.0, 0.0}, // even at 2pi/3
      {1, FT::LowPass, 1000.0, 0.7, 0.0, 0.0, 1.0, 1e-12},
      {1, FT::HighPass, 1000.0, 0.7, 0.0, 0.0, 0.0, 1e-12},
  };
  // Set is given no factor here, and the PassThrough row demands an exact 1.0 with zero tolerance.
  for (const Case& c : cases) {
    FilterBank bank;
    bank.Set({.order = c.order, .type = c.type, .freq = c.freq, .rate = kRate, .q = c.Q, .gainDb = c.gainDb});
    EXPECT_NEAR(bank.MagnitudeAt(c.at), c.expected, c.tolerance) << "type " << TypeNumber(c.type) << " at " << c.at;
  }
}

TEST(FilterBankTest, StateVariableCurvesEqualTheCookbookOnes) {
  // The state-variable bell and shelves run the cookbook responses (the shelves at the
  // frequency warped by sqrt(A)); their curves must say so at every frequency.
  const FilterType pairs[][2] = {{FT::StateVariableBell, FT::Bell},
                                  {FT::StateVariableLowShelf, FT::LowShelf},
                                  {FT::StateVariableHighShelf, FT::HighShelf}};
  for (const auto& pair : pairs)
    for (double gain : {-12.0, 4.5, 15.0}) {
      FilterBank sv, cookbook;
      sv.Set({.type = pair[0], .freq = 1800.0, .rate = kRate, .q = 0.6, .gainDb = gain});
      cookbook.Set({.type = pair[1], .freq = 1800.0, .rate = kRate, .q = 0.6, .gainDb = gain});
      // 1272 and 2546 Hz are roughly 1800/√2 and 1800·√2, half an octave either side of the
      // centre, where bells and shelves bend most.
      for (double f : {20.0, 500.0, 1272.0, 1800.0, 2546.0, 9000.0, 23000.0})
        EXPECT_NEAR(sv.MagnitudeAt(f), cookbook.MagnitudeAt(f), 1e-9) << TypeNumber(pair[0]) << " " << gain << " " << f;
    }
}

// The rows show the stage count is half the order rounded up for orders 1 to 7. An order of 0 or
// below acts as 1, and 99 gives 16 stages and counts as even. An odd order ends in a first-order
// stage that is low-pass for LowPass and PassThrough and high-pass for the other types tried. In
// even orders the last stage keeps the requested type and has lowPass false.
TEST(FilterBankTest, StructureFollowsTheOrder) {
  struct Case {
    int order;
    FilterType type;
    int stages;
    bool odd, lastLowPass;
    FilterType lastType;
  };
  const Case cases[] = {
      {1, FT::LowPass, 1, true, true, FT::LowPass},
      {1, FT::PassThrough, 1, true, true, FT::LowPass},
      {1, FT::HighPass, 1, true, false, FT::HighPass},
      {1, FT::LowShelf, 1, true, false, FT::HighPass},
      {2, FT::LowPass, 1, false, false, FT::LowPass},
      {3, FT::LowPass, 2, true, true, FT::LowPass},
      {3, FT::StateVariableHighPass, 2, true, false, FT::HighPass},
      {4, FT::HighShelf, 2, false, false, FT::HighShelf},
      {7, FT::StateVariableBell, 4, true, false, FT::HighPass},
      {0, FT::LowPass, 1, true, true, FT::LowPass},
      {-3, FT::HighPass, 1, true, false, FT::HighPass},
      {99, FT::LowPass, 16, false, false, FT::LowPass},
  };
  for (const Case& c : cases) {
    FilterBank bank;
    bank.Set({.order = c.order, .type = c.type, .freq = 1000.0, .rate = kRate, .q = 0.7});
    ASSERT_EQ(bank.StageCount(), c.stages) << c.order;
    EXPECT_EQ(bank.Odd(), c.odd) << c.order;
    EXPECT_EQ(bank.StageDesign(c.stages - 1).lowPass, c.lastLowPass) << c.order;
    EXPECT_EQ(bank.StageDesign(c.stages - 1).type, c.lastType) << c.order;
  }
  // Identical sections.
  FilterBank bank;
  // Order 6 gives three stages; b0 and a2 of stages 1 and 2 must equal stage 0's, so every section
  // repeats one design.
  bank.Set({.order = 6, .type = FT::Bell, .freq = 1234.0, .rate = kRate, .q = 1.5, .gainDb = 3.0});
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(bank.StageDesign(i).b0, bank.StageDesign(0).b0);
    EXPECT_EQ(bank.StageDesign(i).a2, bank.StageDesign(0).a2);
  }
}

// Each row pairs an out-of-range frequency with the value it must clamp to: 0.1 Hz for zero,
// negative or NaN, and rate/2 = 24000 Hz for anything higher. Coefficients from the biquad, rb and
// sv sets must match a design made directly at the clamped value.
TEST(FilterBankTest, DesignClampsFrequencyAndQ) {
  struct Case {
    double given, same; // designing at given equals designing at same
    FilterType type;
  };
  const Case cases[] = {
      {0.0, 0.1, FT::LowPass},         {-50.0, 0.1, FT::Bell},
      {std::nan(""), 0.1, FT::HighPass}, {30000.0, 24000.0, FT::LowPass},
      {1e9, 24000.0, FT::StateVariableLowPass}, {0.0, 0.1, FT::StateVariableLowShelf},
  };
  for (const Case& c : cases) {
    FilterStageDesign a, b;
    a.Design({.type = c.type, .freq = c.given, .rate = kRate, .q = 0.7, .gainDb = 3.0});
    b.Design({.type = c.type, .freq = c.same, .rate = kRate, .q = 0.7, .gainDb = 3.0});
    EXPECT_EQ(a.freq, c.same);
    EXPECT_EQ(a.b0, b.b0) << c.given;
    EXPECT_EQ(a.a1, b.a1) << c.given;
    EXPECT_EQ(a.rb1, b.rb1) << c.given;
    EXPECT_EQ(a.sv1, b.sv1) << c.given;
  }
  // Q of 0, negative or NaN gives finite coefficients for every type.
  for (FilterType type : kAllTypes)
    for (double q : {0.0, -1.0, std::nan("")}) {
      FilterStageDesign s;
      s.Design({.type = type, .freq = 1000.0, .rate = kRate, .q = q, .gainDb = 6.0});
      // All eleven coefficient fields are checked, whichever structure the type uses, so unused
      // sets must still be finite.
      for (double v : {s.b0, s.b1, s.b2, s.a1, s.a2, s.sv1, s.sv2, s.sv3, s.m0, s.m1, s.m2})
        EXPECT_TRUE(std::isfinite(v)) << "type " << TypeNumber(type) << " Q " << q;
    }
}

// A first-order stage clamps to at least 1 Hz rather than 0.1 Hz and to at most 24000 Hz. Its b0
// must be exactly exp(-2π·f/rate), for example about 0.9366 at 500 Hz, with a1 = 1 − b0, so the DC
// gain is 1.
TEST(FilterBankTest, FirstOrderPoleUsesTheClampedFrequency) {
  struct Case {
    double given, used;
  };
  const Case cases[] = {{0.0, 1.0}, {-100.0, 1.0}, {std::nan(""), 1.0}, {0.5, 1.0}, {500.0, 500.0}, {1e6, 24000.0}};
  for (const Case& c : cases) {
    FilterBank bank;
    bank.Set({.order = 1, .type = FT::LowPass, .freq = c.given, .rate = kRate, .q = 0.7});
    const FilterStageDesign& s = bank.StageDesign(0);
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
  // A subnormal and a huge sample catch any scaling, flushing or arithmetic on the pass-through
  // path.
  input[10] = 1e-310; // subnormal
  input[11] = 1e300;

  struct Case {
    int order;
    FilterType type;
    int factor;
    bool enabled;
  };
  // Pass-through types must be exact at any order and factor when enabled; any other type must be
  // exact once SetEnabled(false) is called.
  const Case cases[] = {
      {2, FT::PassThrough, 1, true},           {2, FT::PassThroughHigh, 1, true},
      {4, FT::PassThrough, 1, true},           {4, FT::PassThroughHigh, 2, true},
      {6, FT::PassThrough, 3, true},           {2, FT::LowPass, 1, false},
      {1, FT::HighPass, 1, false},             {2, FT::StateVariableHighShelf, 2, false},
      {2, FT::StateVariableLowPass, 3, false}, {5, FT::StateVariableLowShelf, 2, false},
      {4, FT::Bell, 1, false},
  };
  for (const Case& c : cases) {
    FilterBank bank;
    bank.Set({.order = c.order, .type = c.type, .freq = 1000.0, .rate = kRate, .q = 0.7, .gainDb = 6.0,
              .factor = c.factor});
    bank.SetEnabled(c.enabled);
    for (double x : input) {
      const double y = bank.Process(x);
      ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0) << "order " << c.order << " type " << TypeNumber(c.type);
    }
    // Overlapping neighbour pairs are sent through the stereo path, and both channels must come
    // back unchanged.
    for (size_t i = 0; i + 1 < input.size(); ++i) {
      double left = input[i], right = input[i + 1];
      bank.ProcessStereo(left, right);
      ASSERT_EQ(std::memcmp(&left, &input[i], sizeof left), 0) << "order " << c.order << " type " << TypeNumber(c.type);
      ASSERT_EQ(std::memcmp(&right, &input[i + 1], sizeof right), 0) << "order " << c.order << " type " << TypeNumber(c.type);
    }
    if (!c.enabled) {
      EXPECT_EQ(bank.MagnitudeAt(1000.0), 1.0);
    }
  }
  // A bank that was never Set passes samples through and reports a flat curve.
  FilterBank empty;
  EXPECT_EQ(empty.Process(0.25), 0.25);
  double left = 0.5, right = -0.75;
  empty.ProcessStereo(left, right);
  EXPECT_EQ(left, 0.5);
  EXPECT_EQ(right, -0.75);
  EXPECT_EQ(empty.MagnitudeAt(100.0), 1.0);
}

// With factor 2 and one stage, each input is held for two ticks of a stage designed at twice the
// rate. Low-pass, high-pass and notch types keep the second tick, while bells and shelves output
// the mean of both ticks.
TEST(FilterBankTest, OversampledSingleStageKeepsLastOrMean) {
  struct Case {
    FilterType type;
    bool mean;
  };
  const Case cases[] = {{FT::StateVariableLowPass, false},      {FT::StateVariableHighPass, false},
                        {FT::StateVariableNotch, false},        {FT::StateVariableBell2AMinus1, true},
                        {FT::StateVariableBell, true},          {FT::StateVariableHighShelf, true}};
  for (const Case& c : cases) {
    FilterBank bank;
    bank.Set({.type = c.type, .freq = 3000.0, .rate = kRate, .q = 0.7, .gainDb = 6.0, .factor = 2});
    FilterStage reference;
    reference.design.Design({.type = c.type, .freq = 3000.0, .rate = 2 * kRate, .q = 0.7, .gainDb = 6.0});
    for (int i = 0; i < 50; ++i) {
      // The extra 1 at i = 0 adds an impulse, so the start-up response is compared as well as the
      // sine.
      const double x = std::sin(0.3 * i) + (i == 0);
      // t1 must come from the first Tick; the stage's state changes between the two calls.
      const double t1 = reference.Tick(x), t2 = reference.Tick(x);
      EXPECT_EQ(bank.Process(x), c.mean ? (t1 + t2) / 2 : t2) << TypeNumber(c.type);
    }
  }
}

TEST(FilterBankTest, RedesignKeepsStateAndOrderChangeClearsIt) {
  const FilterDesign third{.order = 3, .type = FT::HighPass, .freq = 200.0, .rate = kRate, .q = 0.7};
  FilterDesign fourth = third;
  fourth.order = 4;
  FilterBank a, b;
  a.Set(third);
  b.Set(third);
  // The comma runs both banks on each pass, so a and b see identical input and reach the same
  // state.
  for (int i = 0; i < 10; ++i) a.Process(1.0), b.Process(1.0);
  // Setting the same design again must keep the stored state, so b continues exactly in step with
  // a.
  b.Set(third); // same design again: nothing audible happens
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Process(0.5), b.Process(0.5));

  // Changing only the order from 3 to 4 must clear the state, so b then matches a freshly built
  // bank sample for sample.
  b.Set(fourth);
  FilterBank fresh;
  fresh.Set(fourth);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(b.Process(0.5), fresh.Process(0.5));
}

TEST(FilterBankTest, NoRateMeansPassThroughAndAFlatCurve) {
  // Before a host reports its rate the bank must neither sound nor draw anything strange.
  struct Case {
    int order;
    FilterType type;
    int factor;
    double rate;
  };
  const Case cases[] = {
      {1, FT::LowPass, 1, 0.0},     {2, FT::LowPass, 1, 0.0},
      {2, FT::Bell, 1, -1.0},       {3, FT::HighPass, 1, 0.0},
      {2, FT::PassThrough, 1, 0.0}, {2, FT::StateVariableLowPass, 2, 0.0},
      {2, FT::StateVariableBell, 3, 0.0}, {4, FT::StateVariableHighShelf, 2, -48000.0},
  };
  for (const Case& c : cases) {
    FilterBank bank;
    bank.Set({.order = c.order, .type = c.type, .freq = 1000.0, .rate = c.rate, .q = 0.7, .gainDb = 6.0,
              .factor = c.factor});
    EXPECT_EQ(bank.Process(0.25), 0.25) << "order " << c.order << " type " << TypeNumber(c.type);
    for (double f : {0.0, 100.0, 1000.0})
      EXPECT_NEAR(bank.MagnitudeAt(f), 1.0, 1e-12) << "order " << c.order << " type " << TypeNumber(c.type) << " at " << f;
  }
}

TEST(FilterBankTest, GainInDbOrLinear) {
  FilterBank bank;
  // The Bell design sets no frequency, so only the stored gain is being read back.
  bank.Set({.type = FT::Bell, .rate = kRate, .q = 1.0, .gainDb = -6.0});
  EXPECT_EQ(bank.GetGain(true), -6.0);
  // GetGain(false) converts dB to a linear gain, 10^(−6/20) ≈ 0.501187.
  EXPECT_NEAR(bank.GetGain(false), 0.501187, 1e-6);
  bank.Set({.type = FT::Bell, .rate = kRate, .q = 1.0, .gainDb = -300.0});
  // −300 dB must read back as exactly 0 in linear form, not as 1e-15.
  EXPECT_EQ(bank.GetGain(false), 0.0);
}

TEST(FilterBankTest, BandwidthDesignsUpToNyquistStayFinite) {
  // A band in octaves around a centre near the Nyquist frequency must not turn into NaN.
  for (FilterType type : Types(FT::LowPass, FT::Bell))
    for (double f : {20000.0, 23000.0, 23999.0, 24000.0, 1e6})
      for (double octaves : {0.1, 1.0, 4.0}) {
        FilterBank bank;
        bank.Set({.type = type, .freq = f, .rate = kRate, .q = octaves, .gainDb = 6.0, .bandwidth = true});
        const FilterStageDesign& s = bank.StageDesign(0);
        for (double v : {s.b0, s.b1, s.b2, s.a1, s.a2})
          ASSERT_TRUE(std::isfinite(v)) << "type " << TypeNumber(type) << " at " << f << " Hz, " << octaves << " octaves";
        double peak = 0.0;
        // A unit sine must peak below 1e3 at the output, which catches unstable coefficients that
        // still happen to be finite.
        for (int i = 0; i < 2000; ++i) peak = std::max(peak, std::fabs(bank.Process(std::sin(0.3 * i))));
        EXPECT_TRUE(peak < 1e3) << "type " << TypeNumber(type) << " at " << f << " Hz, " << octaves << " octaves";
        EXPECT_TRUE(std::isfinite(bank.MagnitudeAt(1000.0))) << "type " << TypeNumber(type) << " at " << f << " Hz";
      }
}

TEST(FilterBankTest, MatchedLowPassIsAlwaysFiniteAndStable) {
  int matched = 0;
  for (double q : {0.0, 1e-7, 0.1, 0.5, 0.7071067811865475, 0.7071067811865476, 0.70710678118655, 0.8, 1.0, 2.0, 30.0})
    for (double rel : {1e-6, 0.01, 0.2, 0.3, 0.35, 0.4, 0.45, 0.4999, 0.5, 0.7}) {
      FilterStageDesign s;
      s.Design({.type = FT::MatchedLowPass, .freq = rel * kRate, .rate = kRate, .q = q});
      for (double v : {s.b0, s.b1, s.b2, s.a1, s.a2}) ASSERT_TRUE(std::isfinite(v)) << q << " " << rel;
      // These two checks are the stability triangle for a two-pole denominator, so the poles lie
      // inside the unit circle.
      EXPECT_LT(std::fabs(s.a2), 1.0) << q << " " << rel;
      EXPECT_LT(std::fabs(s.a1), 1.0 + s.a2) << q << " " << rel;
      EXPECT_NEAR(s.MagnitudeAt(0.0), 1.0, 1e-5) << q << " " << rel;
      // Where the match exists, the Nyquist gain is the analog one.
      const double w0 = 2 * kPi * std::min(rel, 0.5);
      const double qq = std::max(q, 1e-6);
      // These terms give the analog second-order low-pass gain at ω = π: 1/sqrt((1−π²/w0²)² +
      // (π/(w0·q))²). For example, rel 0.2 and q 0.7071 give t1 = −5.25 and t2 ≈ 3.536, so r ≈
      // 0.158.
      const double t1 = 1 - kPi * kPi / (w0 * w0), t2 = kPi / (w0 * qq);
      const double r = 1 / std::sqrt(t1 * t1 + t2 * t2);
      // Only clear cases are compared: r below 0.99, with very low cutoffs and very small Q left
      // out. matched counts them, so the check cannot pass by skipping almost everything.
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
  // In every row the cutoff is 1e6 divided by time, and time 0 gives 2.99·rate. The factor is the
  // smallest that keeps the cutoff at or below factor·rate/4: 25000 Hz fits under 3·48000/4 =
  // 36000 but not under 24000. The inner bank always runs at the raised rate with a factor of 1.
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
    EXPECT_EQ(lp.Bank().Type(), FT::MatchedLowPass);
    EXPECT_EQ(lp.Bank().Factor(), 1);
  }
  OversampledLowPass fresh;
  // A wrapper that was never Set already holds an order-4 bank and gives finite output.
  EXPECT_EQ(fresh.Order(), 4);
  EXPECT_EQ(fresh.Bank().Order(), 4);
  EXPECT_TRUE(std::isfinite(fresh.Process(1.0)));
}

TEST(OversampledLowPassTest, RunsTheBankFactorTimes) {
  OversampledLowPass lp;
  // Time 50 gives a 20000 Hz cutoff, and 20000 > 44100/4 forces factor 2, so the reference runs at
  // 88200 Hz.
  lp.Set(44100.0, 50.0, 0.9, 2);
  FilterBank reference;
  reference.Set({.type = FT::MatchedLowPass, .freq = 20000.0, .rate = 2 * 44100.0, .q = 0.9});
  ASSERT_EQ(lp.Factor(), 2);
  for (int i = 0; i < 40; ++i) {
    const double x = std::cos(0.1 * i);
    double expected = 0.0;
    // The same input is fed twice and only the second output is kept, which is what the wrapper
    // must return.
    for (int k = 0; k < 2; ++k) expected = reference.Process(x);
    EXPECT_EQ(lp.Process(x), expected);
  }
}

TEST(OversampledLowPassTest, StereoRunsLikeTwoFilters) {
  OversampledLowPass stereo, left, right;
  for (OversampledLowPass* lp : {&stereo, &left, &right}) lp->Set(48000.0, 40.0, 0.8, 3);
  ASSERT_EQ(stereo.Factor(), 3);
  for (int i = 0; i < 300; ++i) {
    // An impulse on the right channel only makes the channels differ from the first sample.
    double l = std::sin(0.2 * i), r = std::cos(0.07 * i) + (i == 0);
    const double expectedLeft = left.Process(l), expectedRight = right.Process(r);
    stereo.ProcessStereo(l, r);
    ASSERT_TRUE(SameBits(l, expectedLeft) && SameBits(r, expectedRight)) << i;
  }
}

TEST(TonePairTest, DesignsShelfAndBell) {
  struct Case {
    double rate, freq;
    double designFreq;
    int factor;
  };
  // Each row gives the expected factor and clamped frequency. Rates of 44100 and 80000 use factor
  // 2, and 96000 uses 1. Frequencies below 10 Hz or NaN become 10 Hz, and frequencies above the
  // limit become 0.499999·rate.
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
    EXPECT_EQ(pair.HighShelf().Type(), FT::StateVariableHighShelf);
    EXPECT_EQ(pair.Bell().Type(), FT::StateVariableBell);
  }
  // A pair that was never set already runs at 88200 Hz, its bell sits at 20000 Hz and its curve is
  // flat at 1000 Hz.
  TonePair fresh;
  EXPECT_EQ(fresh.HighShelf().Rate(), 88200.0);
  EXPECT_EQ(fresh.Bell().Frequency(), 20000.0);
  EXPECT_NEAR(fresh.Bell().MagnitudeAt(1000.0), 1.0, 1e-12);
}

// MagnitudeAt is read on another thread while Set keeps switching the stage count, and every
// reading must stay non-negative.
TEST(FilterBankTest, MagnitudeWhileAnotherThreadChangesTheOrder) {
  FilterBank bank;
  bank.Set({.rate = kRate, .q = 0.7});
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      const double m = bank.MagnitudeAt(500.0);
      ASSERT_GE(m, 0.0);
    }
  });
  // Orders 2 and 24 alternate so the number of stages changes on every call, 1 then 12.
  for (int i = 0; i < 20000; ++i) bank.Set({.order = i % 2 ? 2 : 24, .rate = kRate, .q = 0.7});
  done = true;
  reader.join();
}

} // namespace
