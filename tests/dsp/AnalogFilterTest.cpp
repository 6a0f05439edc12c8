/*
 * Checks an analog-style filter bank whose stages keep their first integrator on the 24-bit grid,
 * bend loud signals through a saturation shaper, and add seeded hiss whose delay-line length is
 * drawn from the seed. Fixed output hashes pin the exact arithmetic. Further tests require that
 * stereo, run and series processing reproduce per-sample mono processing bit for bit, and that
 * hiss level and line length follow the rate. With saturation and hiss off, a stage must match the
 * plain state-variable stage. The last tests cover magnitude, bypass and use through the base
 * FilterBank interface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "dsp/AnalogFilterBank.h"
#include "dsp/Dither.h"

namespace {

using FT = FilterType;

// Two sines of 0.4 and 0.2 at 0.05 and 0.7 radians per sample, so the input never exceeds 0.6 in
// magnitude; callers scale it by up to 4.
double TestInput(int i) { return 0.4 * std::sin(0.05 * i) + 0.2 * std::sin(0.7 * i); }
int N(FilterType type) { return static_cast<int>(type); }

// FNV-1a over the bits of every output sample.
uint64_t OutputHash(FilterBank& bank, int samples) {
  // The standard 64-bit FNV offset basis. Because each sample's raw bytes are hashed, a difference
  // in any bit, including the sign of a zero, changes the result.
  uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < samples; ++i) {
    // Scaling by 4 gives peaks up to 2.4, so the stages see levels well above 1.
    const double y = bank.Process(4.0 * TestInput(i));
    unsigned char bytes[sizeof y];
    std::memcpy(bytes, &y, sizeof y);
    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
  }
  return hash;
}

// Outputs of seeded banks as the straightforward stage gave them (a divided rounding, the
// shaping curve run at mix 0 without drive): the cheaper stage must give them bit for bit,
// with the drive on, off by saturation and off by gain, for every type and several factors.
TEST(AnalogFilter, OutputsAreBitIdenticalToTheUnoptimisedStage) {
  struct Case {
    int order;
    FilterType type;
    int factor;
    double gain, saturation;
    uint64_t hash;
  } cases[] = {
      {2, FT::StateVariableLowPass, 2, 4.0, 0.035, 0x10e383548bc81866u},
      {2, FT::StateVariableLowPass, 1, -6.0, 0.035, 0x87bd144fe161ea80u},
      {2, FT::StateVariableLowPass, 1, -6.0, 0.000, 0xddeb90b8ad94acf6u},
      {2, FT::StateVariableLowPass, 3, 0.0, 0.035, 0x722b9af8f9bb4fd1u},
      {2, FT::StateVariableHighPass, 2, 4.0, 0.035, 0x4976d83f6e141312u},
      {2, FT::StateVariableHighPass, 1, -6.0, 0.035, 0xba9bf74950461510u},
      {2, FT::StateVariableHighPass, 1, -6.0, 0.000, 0x6c0adf40f7370cfeu},
      {2, FT::StateVariableHighPass, 3, 0.0, 0.035, 0x7b71c5ffc17de6d5u},
      {2, FT::StateVariableBandPass, 2, 4.0, 0.035, 0xe75e62472440ead6u},
      {2, FT::StateVariableBandPass, 1, -6.0, 0.035, 0x565908fafd34f9c9u},
      {2, FT::StateVariableBandPass, 1, -6.0, 0.000, 0x3e68213ee51b8692u},
      {2, FT::StateVariableBandPass, 3, 0.0, 0.035, 0x587416f8d15215d5u},
      {2, FT::StateVariableNotch, 2, 4.0, 0.035, 0xabe0644365f615c4u},
      {2, FT::StateVariableNotch, 1, -6.0, 0.035, 0x5ce8ab43a3e9897au},
      {2, FT::StateVariableNotch, 1, -6.0, 0.000, 0x4f285bc4801a76bfu},
      {2, FT::StateVariableNotch, 3, 0.0, 0.035, 0x44bbd3923a5ec17bu},
      {2, FT::StateVariableBell2AMinus1, 2, 4.0, 0.035, 0x05b54b62f6bca94bu},
      {2, FT::StateVariableBell2AMinus1, 1, -6.0, 0.035, 0xf2de7ac78f4a6359u},
      {2, FT::StateVariableBell2AMinus1, 1, -6.0, 0.000, 0xb2cd4197a2f5f4c9u},
      {2, FT::StateVariableBell2AMinus1, 3, 0.0, 0.035, 0x9bfdb1ef612eb897u},
      {2, FT::StateVariableBell, 2, 4.0, 0.035, 0x3fe1f566192d2a29u},
      {2, FT::StateVariableBell, 1, -6.0, 0.035, 0x7665192b1345fe22u},
      {2, FT::StateVariableBell, 1, -6.0, 0.000, 0xb61344108b904accu},
      {2, FT::StateVariableBell, 3, 0.0, 0.035, 0x9bfdb1ef612eb897u},
      {2, FT::StateVariableLowShelf, 2, 4.0, 0.035, 0x30347e5e2ba9308au},
      {2, FT::StateVariableLowShelf, 1, -6.0, 0.035, 0x4e045730556515abu},
      {2, FT::StateVariableLowShelf, 1, -6.0, 0.000, 0x3aabe4e9b53736a3u},
      {2, FT::StateVariableLowShelf, 3, 0.0, 0.035, 0x9bfdb1ef612eb897u},
      {2, FT::StateVariableHighShelf, 2, 4.0, 0.035, 0xe2faea266d811fc1u},
      {2, FT::StateVariableHighShelf, 1, -6.0, 0.035, 0xbd4f6d86bbedf5afu},
      {2, FT::StateVariableHighShelf, 1, -6.0, 0.000, 0xb0f7c5bb59d89880u},
      {2, FT::StateVariableHighShelf, 3, 0.0, 0.035, 0x9bfdb1ef612eb897u},
      {2, FT::StateVariableLowShelfQuarterMid, 2, 4.0, 0.035, 0x32a0c60fa92dc236u},
      {2, FT::StateVariableLowShelfQuarterMid, 1, -6.0, 0.035, 0x4d8f2186b05ad31cu},
      {2, FT::StateVariableLowShelfQuarterMid, 1, -6.0, 0.000, 0xd91f4ec895eb05dcu},
      {2, FT::StateVariableLowShelfQuarterMid, 3, 0.0, 0.035, 0x9bfdb1ef612eb897u},
      {2, FT::StateVariableHighShelfVariant, 2, 4.0, 0.035, 0x2d4abf5ef2c4513eu},
      {2, FT::StateVariableHighShelfVariant, 1, -6.0, 0.035, 0x2f23086a8c41bd07u},
      {2, FT::StateVariableHighShelfVariant, 1, -6.0, 0.000, 0xefd6dcbc85731dc9u},
      {2, FT::StateVariableHighShelfVariant, 3, 0.0, 0.035, 0x9bfdb1ef612eb897u},
      {4, FT::StateVariableBell, 2, 9.0, 0.050, 0xaab125b55aa70be8u},
      {4, FT::StateVariableHighShelf, 1, 0.0, 0.050, 0x67ca87ace3f764d0u},
      {3, FT::StateVariableLowShelf, 2, 5.0, 0.000, 0xe0abba9977422177u},
  };
  // Every bank shares 2500 Hz, 44100 Hz and Q 0.6 and is seeded before its hiss is set at -85 dB;
  // only order, type, factor, gain and saturation vary. Several types at 0 dB and factor 3 share
  // one hash, so with no gain they are expected to give identical output.
  for (const Case& c : cases) {
    AnalogFilterBank bank;
    bank.Set({.order = c.order, .type = c.type, .freq = 2500.0, .rate = 44100.0, .q = 0.6, .gainDb = c.gain,
              .factor = c.factor});
    bank.Seed(11);
    bank.SetNoise(-85, 1.5);
    bank.SetSaturation(c.saturation);
    EXPECT_EQ(OutputHash(bank, 4096), c.hash)
        << "order " << c.order << " type " << N(c.type) << " factor " << c.factor << " gain " << c.gain
        << " saturation " << c.saturation;
  }
}

// Every value must round exactly as the 24-bit Dither quantiser does, compared byte for byte so
// the sign of zero counts. The list covers signed zeros, half-step ties at 2^-24, values far below
// one step, ±2^27 and values near ±2^28.
TEST(AnalogFilter, RoundingMatchesTheDitherQuantiserOverTheIntegratorRange) {
  Dither reference;
  reference.SetBitDepth(24, true);
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0x1p-24, -0x1p-24, 0x1p-25, 3 * 0x1p-24, -3 * 0x1p-24,
                                1e-300, -1e-300, 0x1p27, -0x1p27, 0x1p28 - 2.0, -0x1p28 + 1.0 + 0x1p-23};
  // k from -40 to 40 gives 81 values, each exactly halfway between neighbouring 2^-23 steps around
  // -1.
  for (int k = -40; k <= 40; ++k) values.push_back((k + 0.5) * 0x1p-23 - 1.0); // ties go to even
  // A fixed seed makes the 100000 random values repeat between runs; odd indices draw from ±2^27,
  // even ones from ±4.
  std::mt19937 random(9);
  std::uniform_real_distribution<double> wide(-0x1p27, 0x1p27), narrow(-4.0, 4.0);
  for (int i = 0; i < 100000; ++i) values.push_back(i % 2 ? wide(random) : narrow(random));
  for (double v : values) {
    const double expected = reference.Quantise(v), got = AnalogFilterStage::RoundTo24Bits(v);
    ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << v;
  }
}

// Both channels run in one register: each must be its one-channel bank bit for bit, for every
// node the drive bends, with the drive on, off and negative (a cut: no envelope), and for
// factors that are and are not powers of two; sample by sample and in runs of any length
// (across the hiss lines' wraps and the run's own spans).
TEST(AnalogFilter, StereoRunsLikeTwoMonoBanksSeededApart) {
  // The loops cover 3 types, orders 2 and 4, saturation 0 and 0.05, gains of ±6 dB, and factors
  // equal to the order, 3 and 1: 72 designs.
  constexpr int kLength = 3000;
  constexpr int kRuns[] = {1, 7, 32, 64, 65, 200, 511, 3};
  for (FilterType type : {FT::StateVariableLowPass, FT::StateVariableBell, FT::StateVariableHighShelf})
    for (int order : {2, 4})
      for (double saturation : {0.0, 0.05})
      for (double gain : {6.0, -6.0})
      for (int factor : {order, 3, 1}) {
        const FilterDesign design{.order = order, .type = type, .freq = 3000, .rate = 48000, .q = 0.5,
                                  .gainDb = gain, .factor = factor};
        // stereo is fed one pair at a time and runs is fed whole runs; left and right are the mono
        // references.
        AnalogFilterBank stereo, runs, left, right;
        for (AnalogFilterBank* b : {&stereo, &runs, &left, &right}) {
          b->Set(design);
          b->SetSaturation(saturation);
        }
        stereo.Seed(40);
        runs.Seed(40);
        left.Seed(40);
        // The right channel is expected to match a mono bank seeded one higher, so the two
        // channels carry different hiss.
        right.Seed(41);
        // Set after seeding, as in every test here; the delay-line test shows that the line length
        // varies with the seed.
        for (AnalogFilterBank* b : {&stereo, &runs, &left, &right}) b->SetNoise(-70, 1.2);
        std::vector<double> runL(kLength), runR(kLength);
        for (int i = 0; i < kLength; ++i) runL[i] = 3.0 * TestInput(i), runR[i] = -2.0 * TestInput(i + 50);
        // Run lengths cycle through kRuns, which sum to 883, and the last run is cut to what
        // remains. After three cycles at 2649, runs of 1, 7, 32, 64 and 65 reach 2818, and the 200
        // is cut to 182.
        for (int at = 0, r = 0; at < kLength; at += kRuns[r++ % std::size(kRuns)])
          runs.ProcessStereoRun(&runL[at], &runR[at], std::min<int>(kRuns[r % std::size(kRuns)], kLength - at));
        // ProcessStereo overwrites l and r in place, and those values are compared as the stereo
        // output.
        for (int i = 0; i < kLength; ++i) {
          double l = 3.0 * TestInput(i), r = -2.0 * TestInput(i + 50);
          const double expectedLeft = left.Process(l), expectedRight = right.Process(r);
          stereo.ProcessStereo(l, r);
          // memcmp compares the doubles' bytes, so -0.0 against 0.0 fails here, unlike ==.
          for (auto [got, expected, what] : {std::tuple{l, expectedLeft, "left"}, {r, expectedRight, "right"},
                                             {runL[i], expectedLeft, "run left"}, {runR[i], expectedRight, "run right"}})
            ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
                << what << " " << N(type) << " order " << order << " gain " << gain << " factor " << factor
                << " saturation " << saturation << " at " << i;
        }
      }
}

// Banks in series over runs give what their per-sample steps one after another give, bit for
// bit, whether neighbouring stages step together (equal factors of 1 or 2, bands and shelves,
// each drive kind: on with its envelope, a cut, off) or one after the other (other factors, the
// low-pass, a bank of two stages, a bypassed bank).
TEST(AnalogFilter, BanksInSeriesRunAsTheirStepsInTurn) {
  struct Band {
    FilterType type;
    int factor, order;
    double gain, saturation;
  };
  struct Case {
    std::vector<Band> bands;
  } cases[] = {
      {{{FT::StateVariableHighShelf, 2, 2, -6, 0.03}, {FT::StateVariableBell, 2, 2, 3, 0.03},
        {FT::StateVariableBell, 1, 2, -4, 0.02}, {FT::StateVariableLowShelf, 1, 2, 6, 0.02}}},
      {{{FT::StateVariableBell, 1, 2, 9, 0.05}, {FT::StateVariableHighShelf, 1, 2, 6, 0.0}}},
      {{{FT::StateVariableLowShelf, 2, 2, 0, 0.05}, {FT::StateVariableBell, 2, 2, -9, 0.05}}},
      {{{FT::StateVariableBell, 1, 2, 6, 0.05}, {FT::StateVariableBell, 2, 2, 6, 0.05}}},
      {{{FT::StateVariableBell, 3, 2, 6, 0.05}, {FT::StateVariableBell, 3, 2, 6, 0.05}}},
      {{{FT::StateVariableLowPass, 1, 2, 6, 0.05}, {FT::StateVariableBell, 1, 2, 6, 0.05},
        {FT::StateVariableBell, 1, 4, 6, 0.05}, {FT::StateVariableHighShelf, 1, 2, 3, 0.05}}},
  };
  constexpr int kLength = 2500;
  constexpr int kRuns[] = {1, 2, 3, 7, 32, 64, 65, 200};
  int index = 0;
  for (const Case& c : cases) {
    // Each band gets a per-sample bank and a run bank built alike. Band k sits at 1500 + 1000k Hz
    // and is seeded 60 + 10k, so neighbouring bands differ in both.
    std::vector<AnalogFilterBank> bySample(c.bands.size()), byRun(c.bands.size());
    std::vector<AnalogFilterBank*> series;
    for (size_t k = 0; k < c.bands.size(); ++k) {
      const Band& b = c.bands[k];
      for (AnalogFilterBank* bank : {&bySample[k], &byRun[k]}) {
        bank->Set({.order = b.order, .type = b.type, .freq = 1500.0 + 1000.0 * k, .rate = 48000, .q = 0.7,
                   .gainDb = b.gain, .factor = b.factor});
        bank->SetSaturation(b.saturation);
        bank->Seed(60 + 10 * static_cast<uint32_t>(k));
        bank->SetNoise(-70, 1.2);
      }
      series.push_back(&byRun[k]);
    }
    // Case 5, the last, bypasses its fourth band on both sides.
    if (index == 5) bySample[3].SetEnabled(false), byRun[3].SetEnabled(false);
    std::vector<double> runL(kLength), runR(kLength);
    for (int i = 0; i < kLength; ++i) runL[i] = 3.0 * TestInput(i), runR[i] = -2.0 * TestInput(i + 50);
    // kRuns sums to 374 here. Six cycles reach 2244, and the remaining 256 take runs of 1, 2, 3,
    // 7, 32, 64 and 65, then a final run of 82.
    for (int at = 0, r = 0; at < kLength; at += kRuns[r++ % std::size(kRuns)])
      AnalogFilterBank::ProcessSeriesRun(series, &runL[at], &runR[at],
                                         std::min<int>(kRuns[r % std::size(kRuns)], kLength - at));
    for (int i = 0; i < kLength; ++i) {
      double l = 3.0 * TestInput(i), r = -2.0 * TestInput(i + 50);
      // The reference passes each sample through the bands in their series order.
      for (AnalogFilterBank& bank : bySample) bank.ProcessStereo(l, r);
      ASSERT_EQ(std::memcmp(&l, &runL[i], sizeof l), 0) << "case " << index << " left at " << i;
      ASSERT_EQ(std::memcmp(&r, &runR[i], sizeof r), 0) << "case " << index << " right at " << i;
    }
    ++index;
  }
}

// Across 300 seeds the line length must stay within each rate's 320-wide window and spread over
// more than 200 of it. 96000 Hz at factor 2 shares 192000 Hz's window, 20000 Hz shares 44100 Hz's,
// and a NaN rate gets the shortest.
TEST(AnalogFilter, DelayLineLengthFollowsTheRate) {
  struct Case {
    double rate;
    int factor;
    int low, high;
  } cases[] = {{44100, 1, 500, 820}, {192000, 1, 1920, 2240}, {96000, 2, 1920, 2240}, {20000, 1, 500, 820},
               {400000, 1, 3800, 4120}, {std::nan(""), 1, 500, 820}};  // no rate: the shortest line
  for (const Case& c : cases) {
    AnalogFilterBank bank;
    bank.Set({.type = FT::StateVariableBell, .freq = 3000, .rate = c.rate, .q = 0.7, .gainDb = 3, .factor = c.factor});
    // The minimum starts high and the maximum at 0, so the first seed sets both.
    int seen[2] = {1 << 30, 0};
    for (uint32_t seed = 0; seed < 300; ++seed) {
      bank.Seed(seed);
      bank.SetNoise(-90, 1.5);
      int len = static_cast<int>(bank.AnalogStage(0).delayLine.size());
      ASSERT_GE(len, c.low) << c.rate;
      ASSERT_LE(len, c.high) << c.rate;
      seen[0] = std::min(seen[0], len);
      seen[1] = std::max(seen[1], len);
    }
    EXPECT_GT(seen[1] - seen[0], 200) << "lengths spread over the range at " << c.rate;
  }
}

// Above 44100 Hz the setting is multiplied by rate × factor / 44100: 48000 gives -85 × 1.088 ≈
// -92.5 dB, 44100 at factor 2 turns -125 into -250, and 384000 × 16 scales by about 139.3. At or
// below 44100 Hz, counting the factor (as with 11025 × 2 and 22050 × 2), the setting is kept.
TEST(AnalogFilter, LevelIsScaledByTheRateFrom44100Up) {
  // Above 44100 Hz the level grows with the rate; below it the 44100 Hz level holds, so the
  // hiss never climbs toward full scale at a low host rate.
  const struct {
    double rate;
    int factor;
    double setting, applied;
  } cases[] = {
      {44100, 2, -125, -250},      {44100, 1, -85, -85},  {48000, 1, -85, 48000.0 / 44100.0 * -85},
      {384000, 16, -85, 6144000.0 / 44100.0 * -85},      {8000, 1, -85, -85},   {11025, 2, -85, -85},
      {22050, 2, -90, -90},        {32000, 1, -125, -125},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " x " << c.factor);
    AnalogFilterBank bank;
    bank.Set({.type = FT::StateVariableBell, .freq = 3000, .rate = c.rate, .q = 0.7, .gainDb = 3, .factor = c.factor});
    bank.SetNoise(c.setting, 1.75);
    EXPECT_EQ(bank.AnalogStage(0).noiseLevelDb, c.applied);
    // Both channels of stage 0 take the same level, and the colour passes through unchanged.
    EXPECT_EQ(bank.AnalogStage(0, 1).noiseLevelDb, c.applied);
    EXPECT_EQ(bank.AnalogStage(0).noiseColour, 1.75);
  }
}

// Order 8 gives four stages, as order 4 gives two in the magnitude test. At each rate, the peak
// over 8192 samples of silence must stay under -40 dBFS.
TEST(AnalogFilter, HissFromSilenceStaysFarBelowFullScaleAtLowRates) {
  // Silence through four stages at a loud hiss setting: the hiss of 8000 Hz is about the hiss
  // of 44100 Hz, not 54 dB louder.
  for (double rate : {8000.0, 11025.0, 22050.0, 44100.0}) {
    SCOPED_TRACE(rate);
    AnalogFilterBank bank;
    bank.Set({.order = 8, .type = FT::StateVariableBell, .freq = 1000, .rate = rate, .q = 0.7, .gainDb = 3});
    bank.Seed(5);
    bank.SetNoise(-65, 1.75);
    double peak = 0.0;
    for (int i = 0; i < 8192; ++i) {
      double l = 0.0, r = 0.0;
      bank.ProcessStereo(l, r);
      peak = std::max({peak, std::fabs(l), std::fabs(r)});
    }
    EXPECT_LT(20.0 * std::log10(peak), -40.0);
  }
}

// With saturation 0 and hiss at -300 dB, the bank must act as the plain state-variable stage apart
// from the integrator's 24-bit rounding.
TEST(AnalogFilter, WithoutSaturationAndNoiseItIsThePlainStateVariableStage) {
  struct Case {
    FilterType type;
    int factor;
    double freq, Q, gain;
  } cases[] = {{FT::StateVariableBell, 2, 4500, 0.45, 6},     {FT::StateVariableBell, 1, 800, 2.0, -9},
               {FT::StateVariableLowShelf, 1, 75, 0.68, 5},   {FT::StateVariableHighShelf, 2, 6500, 0.4, 3},
               {FT::StateVariableLowPass, 2, 21000, 0.3, 0},  {FT::StateVariableHighPass, 1, 4.3, 0.12, 0}};
  for (const Case& c : cases) {
    const FilterDesign design{.type = c.type, .freq = c.freq, .rate = 48000, .q = c.Q, .gainDb = c.gain,
                              .factor = c.factor};
    AnalogFilterBank bank;
    bank.Set(design);
    bank.Seed(1);
    bank.SetSaturation(0.0);
    bank.SetNoise(-300, 1.5);
    FilterStage plain;
    plain.design.DesignStateVariable(design);
    plain.design.SetPasses(c.factor, c.type != FT::StateVariableLowPass);
    // synced starts as a copy of plain but is reset to the bank's state every sample, which
    // isolates a single step. plain runs free, so rounding differences build up.
    FilterStage synced = plain;
    const AnalogFilterStage& stage = bank.AnalogStage(0);
    double worstStep = 0, worstRun = 0;
    for (int i = 0; i < 20000; ++i) {
      double x = TestInput(i);
      // From the same state, one sample is the plain stage's exactly.
      synced.state = stage.filter;
      double expected = synced.Run(x);
      double y = bank.Process(x);
      worstStep = std::max(worstStep, std::fabs(y - expected));
      worstRun = std::max(worstRun, std::fabs(y - plain.Run(x)));
      // The first integrator sits on the 24-bit grid.
      ASSERT_EQ(std::ldexp(stage.filter.ic1, 23), std::nearbyint(std::ldexp(stage.filter.ic1, 23)));
    }
    EXPECT_LT(worstStep, 1e-12) << "type " << N(c.type) << " factor " << c.factor;
    // Free-running, only the 24-bit rounding of the integrator (2^-23) separates them; slow
    // integrators (the 4.3 Hz high-pass) gather more of it.
    EXPECT_LT(worstRun, c.freq < 100 ? 1e-4 : 2e-6) << "type " << N(c.type) << " factor " << c.factor;
  }
}

TEST(AnalogFilter, LowPassShapesOnlyTheLastSubStep) {
  // The gain only drives the shaper.
  const FilterDesign design{.type = FT::StateVariableLowPass, .freq = 5000, .rate = 48000, .q = 0.7, .gainDb = 12,
                            .factor = 4};
  AnalogFilterBank bank;
  bank.Set(design);
  bank.Seed(8);
  bank.SetNoise(-300, 1.5);
  bank.SetSaturation(0.05);
  auto& stage = const_cast<AnalogFilterStage&>(bank.AnalogStage(0));
  stage.shaper.riseCoefficient = 0.5;  // makes the number of envelope updates visible
  stage.shaper.envelope = 0.0;
  FilterStage plain;
  plain.design.DesignStateVariable(design);
  double band = 0, low = 0;
  // Four node updates with input 0.5 stand for the four sub-steps that factor 4 runs within one
  // Process call.
  for (int i = 0; i < 4; ++i) plain.design.StateVariableNodes(plain.state, 0.5, band, low);
  bank.Process(0.5);
  EXPECT_DOUBLE_EQ(stage.shaper.envelope, 0.5);  // one update, not four
  EXPECT_NEAR(stage.filter.ic2, plain.state.ic2, 1e-12);  // four state advances
  EXPECT_LE(std::fabs(stage.filter.ic1 - plain.state.ic1), std::ldexp(1.0, -23));  // dither and rounding
}

// The bell adds 12 dB to a 0.9 sine at its own 1000 Hz, about 3.6 at the peak. The drive must
// change the output by more than 1e-3 and keep every sample finite.
TEST(AnalogFilter, SaturationBendsLoudBandsAndStaysFinite) {
  AnalogFilterBank clean, driven;
  for (AnalogFilterBank* b : {&clean, &driven}) {
    b->Set({.type = FT::StateVariableBell, .freq = 1000, .rate = 48000, .q = 0.7, .gainDb = 12, .factor = 2});
    b->SetNoise(-300, 1.5);
    b->Seed(3);
  }
  clean.SetSaturation(0.0);
  driven.SetSaturation(0.05);
  double differs = 0;
  for (int i = 0; i < 20000; ++i) {
    double x = 0.9 * std::sin(2 * M_PI * 1000.0 / 48000 * i);
    double a = clean.Process(x), b = driven.Process(x);
    ASSERT_TRUE(std::isfinite(b));
    differs = std::max(differs, std::fabs(a - b));
  }
  EXPECT_GT(differs, 1e-3);
}

// Silence in for 200000 samples must give hiss that is nonzero but peaks below 0.01, that is -40
// dBFS.
TEST(AnalogFilter, HissIsAudibleOnlyAsHiss) {
  AnalogFilterBank bank;
  bank.Set({.type = FT::StateVariableHighShelf, .freq = 6500, .rate = 44100, .q = 0.4, .gainDb = 3});
  bank.Seed(17);
  bank.SetNoise(-65, 1.75);
  double peak = 0;
  for (int i = 0; i < 200000; ++i) peak = std::max(peak, std::fabs(bank.Process(0.0)));
  EXPECT_GT(peak, 0.0);
  EXPECT_LT(peak, 1e-2);
}

// The same seed must give the same 3000 outputs, and seeds 5 and 6 must differ somewhere.
TEST(AnalogFilter, SeedMakesTheOutputRepeat) {
  auto run = [](uint32_t seed) {
    AnalogFilterBank bank;
    bank.Set({.type = FT::StateVariableBell, .freq = 4500, .rate = 44100, .q = 0.45, .gainDb = 4, .factor = 2});
    bank.Seed(seed);
    bank.SetNoise(-85, 1.5);
    bank.SetSaturation(0.035);
    std::vector<double> out;
    for (int i = 0; i < 3000; ++i) out.push_back(bank.Process(TestInput(i)));
    return out;
  };
  EXPECT_EQ(run(5), run(5));
  EXPECT_NE(run(5), run(6));
}

// An empty bank passes its input through with unity magnitude. The 6 dB bell reads 10^(6/20) ≈
// 1.995 at its centre, and order 4 cascades two stages for 12 dB, about 3.98.
TEST(AnalogFilter, MagnitudeAndBypass) {
  AnalogFilterBank bank;
  EXPECT_EQ(bank.Process(0.3), 0.3);  // no stages yet
  EXPECT_EQ(bank.MagnitudeAt(1000), 1.0);
  FilterDesign bell{.type = FT::StateVariableBell, .freq = 1000, .rate = 96000, .q = 1.0, .gainDb = 6};
  bank.Set(bell);
  EXPECT_NEAR(bank.MagnitudeAt(1000), std::pow(10.0, 6.0 / 20), 1e-3);
  EXPECT_NEAR(bank.MagnitudeAt(10), 1.0, 1e-3);
  AnalogFilterBank four;
  bell.order = 4;
  four.Set(bell);
  EXPECT_EQ(four.AnalogStageCount(), 2);
  EXPECT_NEAR(four.MagnitudeAt(1000), std::pow(10.0, 12.0 / 20), 2e-3);
  // Disabled, the bank passes the input unchanged and reports a flat curve.
  bank.SetEnabled(false);
  EXPECT_EQ(bank.Process(0.25), 0.25);
  EXPECT_EQ(bank.MagnitudeAt(1000), 1.0);
  bank.SetEnabled(true);
  // With the hiss at -300 dB, 5000 samples of a constant 0.25 settle to within 1e-6 of it.
  bank.SetNoise(-300, 1.5);
  double y = 0;
  for (int i = 0; i < 5000; ++i) y = bank.Process(0.25);
  EXPECT_NEAR(y, 0.25, 1e-6);  // a bell passes DC
  // Without a rate the stage passes the signal and the curve is flat.
  AnalogFilterBank unset;
  // A rate of 0 is expected to give unity magnitude both at 1000 Hz and at 0 Hz.
  unset.Set({.type = FT::StateVariableHighShelf, .freq = 6500, .rate = 0, .q = 0.4, .gainDb = 3, .factor = 2});
  EXPECT_EQ(unset.MagnitudeAt(1000), 1.0);
  EXPECT_EQ(unset.MagnitudeAt(0), 1.0);
}

}  // namespace

namespace {
// Owners may keep their banks as plain FilterBanks; the analog bank must stay analog.
TEST(AnalogFilter, DrivenThroughTheBaseBankItStaysAnalog) {
  // Set, SetEnabled, MagnitudeAt and Process are called through a FilterBank reference. Each must
  // reach the analog bank's own behaviour, create no plain stages, and give output equal to a bank
  // used directly.
  AnalogFilterBank analog, reference;
  FilterBank& base = analog;
  base.Set({.type = FT::StateVariableHighShelf, .freq = 3000, .rate = 48000, .q = 0.7, .gainDb = 3});
  EXPECT_EQ(analog.AnalogStageCount(), 1);
  EXPECT_EQ(analog.Factor(), 1);
  EXPECT_EQ(analog.Rate(), 48000);
  const FilterDesign bell{.type = FT::StateVariableBell, .freq = 1000, .rate = 48000, .q = 1.0, .gainDb = 6,
                          .factor = 2};
  base.Set(bell);
  reference.Set(bell);
  EXPECT_EQ(analog.AnalogStageCount(), 1);
  EXPECT_EQ(base.StageCount(), 0);  // no plain stages beside the analog ones
  EXPECT_EQ(base.MagnitudeAt(1000), reference.MagnitudeAt(1000));
  base.SetEnabled(false);
  EXPECT_EQ(base.Process(0.25), 0.25);
  base.SetEnabled(true);
  for (AnalogFilterBank* b : {&analog, &reference}) {
    b->Seed(2);
    b->SetNoise(-90, 1.5);
  }
  for (int i = 0; i < 200; ++i) {
    const double x = TestInput(i);
    // ASSERT_EQ on doubles demands exact equality with the reference sample.
    ASSERT_EQ(base.Process(x), reference.Process(x)) << i;
  }
}
}  // namespace
