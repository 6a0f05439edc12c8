// The two-lane detector pair against the one-detector process it stands in for: every state
// field bit for bit, sample by sample, over settings that reach each branch of the curve, the
// smoother and the shapers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>

#include "dsp/CompDetectorLanes.h"

namespace {

struct Settings {
  DetectorTopology topology = DetectorTopology::FeedForward;
  ReleaseMode release = ReleaseMode::ProgramDependent;
  CurveKind scShape = CurveKind::RationalC, outShape = CurveKind::RationalC;
  double thresholdDb = -20.0, ratio = 4.0, kneeDb = 6.0, rangeDb = -39.0;
  double scDrive = 0.0, scDriveSlope = 1.0, outDrive = 0.0, outDriveSlope = 1.0;
  double softenFloor = 1.0;
  // Per-sample weights the owners move: a fixed value, or (when follow) 0.5 (1 - reduction).
  double soften = 0.0, saturation = 0.0;
  bool follow = false;
};

// The two colour compressors' records: curve weights that follow the reduction.
const Settings kOptical{.scDrive = 0.008, .scDriveSlope = 3.0, .soften = 0.5, .saturation = 0.14, .follow = true};
const Settings kFet{.topology = DetectorTopology::Feedback, .scShape = CurveKind::Logistic,
                    .outShape = CurveKind::Logistic, .thresholdDb = -14.0, .ratio = 48.0, .kneeDb = 2.0,
                    .rangeDb = -30.0, .scDrive = 0.375, .scDriveSlope = 1.5, .outDrive = 0.02, .outDriveSlope = 10.0,
                    .soften = 0.03, .saturation = 0.75, .follow = true};

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// The share of the weights after a value that left the gain g.
double Weight(double g, const Settings& s) { return s.follow ? 0.5 * (1.0 - std::clamp(1.0 - g, 0.0, 1.0)) : 1.0; }

void Apply(CompDetector& d, const Settings& s) {
  d.topology = s.topology;
  d.releaseMode = s.release;
  d.scShaper.SetShape(s.scShape);
  d.outShaper.SetShape(s.outShape);
  d.thresholdDb = s.thresholdDb;
  d.thresholdGain = DbToGain(s.thresholdDb);
  d.ratio = s.ratio;
  d.SetKneeWidth(s.kneeDb, true);
  d.rangeDb = s.rangeDb;
  d.scDrive = s.scDrive;
  d.scDriveSlope = s.scDriveSlope;
  d.outDrive = s.outDrive;
  d.outDriveSlope = s.outDriveSlope;
  d.softenFloor = s.softenFloor;
  d.attackCoef = 0.97;
  d.releaseCoef = 0.999;
  d.slowRiseCoef = 0.9995;
  d.slowFallCoef = 0.99995;
}

void MoveWeights(CompDetector& d, const Settings& s) {
  const double w = Weight(d.gain, s);
  d.softenAmount = s.soften * w;
  d.saturationMix = s.saturation * w;
}

void ExpectSame(const CompDetector& lanes, const CompDetector& one, int i) {
  const double CompDetector::*fields[] = {&CompDetector::output,      &CompDetector::gain,    &CompDetector::lastOutput,
                                          &CompDetector::levelDb,     &CompDetector::sideChain, &CompDetector::curveDb,
                                          &CompDetector::reductionDb, &CompDetector::stage1Db, &CompDetector::slowMemory,
                                          &CompDetector::gainDb};
  for (const auto f : fields) ASSERT_EQ(Bits(lanes.*f), Bits(one.*f)) << "sample " << i << ", value " << one.*f;
}

// Two detectors as one lane pair and the same two one at a time, set up alike (the curve weights
// moved once when weighed); taken apart with structured bindings.
struct DetectorPairs {
  CompDetector lanes[2], one[2];
  CompDetectorLanes pair;
  DetectorPairs(const Settings& first, const Settings& second, bool weighed) {
    for (int k = 0; k < 2; ++k)
      for (CompDetector* d : {&lanes[k], &one[k]}) {
        Apply(*d, k ? second : first);
        if (weighed) MoveWeights(*d, k ? second : first);
      }
    pair.Take(lanes[0], lanes[1]);
  }
};

// The lane conversions at their edges: limits, floors, zeros of both signs, NaN and infinities.
TEST(FastMathLanes, EachLaneIsTheOneValueFunctionBitForBit) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
  constexpr double kInputs[] = {0.0,     -0.0,  1.0,    -1.0,   1e-15,  1.0000001e-15, 9.9e-16, 0.3,
                                -7.25,   42.0,  -300.0, -299.9, -300.1, 709.78,        709.8,   -708.39,
                                -708.4,  1e300, -1e300, kNaN,   kInf,   -kInf,         3e-300,  123456.789};
  for (size_t i = 0; i < std::size(kInputs); ++i) {
    const double a = kInputs[i], b = kInputs[(i + 5) % std::size(kInputs)];
    SCOPED_TRACE(testing::Message() << a << ", " << b);
    const Lanes x = StereoLanes::Pair(a, b);
    const Lanes e = StereoLanes::FastExp(x), g = StereoLanes::DbToGain(x), d = StereoLanes::GainToDb(x);
    Lanes d1, d2;
    StereoLanes::GainToDb(x, StereoLanes::Swap(x), d1, d2);
    EXPECT_EQ(Bits(StereoLanes::Left(e)), Bits(FastExp(a)));
    EXPECT_EQ(Bits(StereoLanes::Right(e)), Bits(FastExp(b)));
    EXPECT_EQ(Bits(StereoLanes::Left(g)), Bits(DbToGain(a)));
    EXPECT_EQ(Bits(StereoLanes::Right(g)), Bits(DbToGain(b)));
    for (const Lanes db : {d, d1}) {
      EXPECT_EQ(Bits(StereoLanes::Left(db)), Bits(GainToDb(a)));
      EXPECT_EQ(Bits(StereoLanes::Right(db)), Bits(GainToDb(b)));
    }
    EXPECT_EQ(Bits(StereoLanes::Left(d2)), Bits(GainToDb(b)));
    EXPECT_EQ(Bits(StereoLanes::Right(d2)), Bits(GainToDb(a)));
  }
}

// The exponential's parts for the regrouped chain: their product within 3 units in the last
// place of 2^(t / 2048) (e^(t / kExpIndexScale)), over the whole index range and around the
// table's cells.
TEST(FastMathLanes, ExponentialPartsAreWithinThreeUnitsInTheLastPlace) {
  using fastmath::kExpIndexScale;
  std::mt19937 random(3);
  std::uniform_real_distribution<double> anywhere(-708.0 * kExpIndexScale, 709.0 * kExpIndexScale), near(-3.0, 3.0);
  for (int i = 0; i < 200000; ++i) {
    const double a = i % 2 ? anywhere(random) : std::round(anywhere(random)) + 0.5 * near(random) / 3.0;
    const double b = near(random) * 4096.0;
    const StereoLanes::ExpParts e = StereoLanes::ExpOfIndex(StereoLanes::Pair(a, b));
    const Lanes value = e.poly * e.scale;
    for (const auto& [t, got] : {std::pair{a, StereoLanes::Left(value)}, std::pair{b, StereoLanes::Right(value)}}) {
      const long double expected = std::exp2(static_cast<long double>(t) / 2048.0L);
      ASSERT_LE(std::fabs(static_cast<long double>(got) - expected) / expected, 3.0L * 0x1p-52L) << t;
    }
  }
}

TEST(DetectorLanes, EachLaneIsTheOneDetectorProcessBitForBit) {
  const Settings plain{.release = ReleaseMode::Plain, .kneeDb = 0.0, .rangeDb = 0.0};
  const Settings flat{.thresholdDb = 0.0, .ratio = 3.0, .rangeDb = -80.0, .softenFloor = 0.5, .soften = 0.3,
                      .saturation = 0.2};
  const Settings off{.ratio = 1.0, .scDrive = 0.5, .soften = 0.2};
  const Settings scalarShapes{.scShape = CurveKind::Pade, .outShape = CurveKind::AsymPoly, .scDrive = 0.3,
                              .outDrive = 0.1, .outDriveSlope = 4.0, .saturation = 0.4};
  struct Case {
    const char* name;
    Settings first, second;
  } cases[] = {{"optical", kOptical, kOptical},         {"fet", kFet, kFet},
               {"plain release, hard knee", plain, plain}, {"0 dB threshold", flat, flat},
               {"ratio 1", off, off},                 {"scalar-only shapers", scalarShapes, scalarShapes},
               {"different records", kOptical, kFet},   {"different shapers", kFet, scalarShapes}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DetectorPairs pairs(c.first, c.second, false);
    auto& [lanes, one, pair] = pairs;
    // Noise whose level steps from silence through tiny values to well over full scale.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    constexpr double kLevels[] = {0.5, 0.0, 1e-20, 0.05, 4.0, 1e-3, 1.0};
    for (int i = 0; i < 14000; ++i) {
      const double level = kLevels[(i / 2000) % std::size(kLevels)];
      const double l = level * noise(random), r = level * noise(random);
      const double scL = std::abs(l), scR = i % 3 ? std::abs(r) : -std::abs(r);
      for (int k = 0; k < 2; ++k) {
        MoveWeights(lanes[k], k ? c.second : c.first);
        MoveWeights(one[k], k ? c.second : c.first);
      }
      pair.ProcessPair(lanes[0], lanes[1], StereoLanes::Pair(l, r), StereoLanes::Pair(scL, scR));
      CompDetector::ProcessPair(one[0], one[1], l, scL, r, scR);
      ExpectSame(lanes[0], one[0], i);
      ExpectSame(lanes[1], one[1], i);
      if (HasFatalFailure()) return;
    }
  }
}

// Runs of values against one value at a time: each value's output and gain, and every state
// field at the end of each run, bit for bit, for records the run takes in three passes (the
// clean compressors', with and without floor, slow memory and output drive, ratio 1) and for
// those it must take a value at a time (feedback, side-chain drive, blended curves).
TEST(DetectorLanes, RunsAreTheValuesOneAtATimeBitForBit) {
  const Settings clean{.release = ReleaseMode::Plain, .kneeDb = 0.0, .rangeDb = 0.0};
  const Settings knee{.release = ReleaseMode::Plain, .thresholdDb = -30.0, .ratio = 12.0, .kneeDb = 12.0,
                      .rangeDb = 0.0};
  const Settings slow{.thresholdDb = -10.0, .ratio = 2.5, .kneeDb = 3.0, .rangeDb = -20.0, .outDrive = 0.2,
                      .outDriveSlope = 3.0};
  const Settings off{.release = ReleaseMode::Plain, .ratio = 1.0, .rangeDb = 0.0};
  const Settings feedback{.topology = DetectorTopology::Feedback, .release = ReleaseMode::Plain, .rangeDb = 0.0};
  const Settings driven{.scDrive = 0.3};
  const Settings blended{.soften = 0.4, .saturation = 0.1, .follow = true};
  struct Case {
    const char* name;
    Settings first, second;
  } cases[] = {{"clean", clean, clean},       {"knee", knee, knee},
               {"floor, slow memory, output drive", slow, slow}, {"ratio 1", off, clean},
               {"feedback", feedback, feedback}, {"side-chain drive", driven, clean},
               {"blended", blended, blended}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DetectorPairs pairs(c.first, c.second, false);
    auto& [lanes, one, pair] = pairs;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    constexpr double kLevels[] = {0.5, 0.0, 1e-20, 0.05, 4.0, 1e-3, 1.0};
    constexpr int kRuns[] = {1, 2, 3, 64, 7, 33, 64, 64, 18};
    Lanes sample[CompDetectorLanes::kMaxRun], sideChain[CompDetectorLanes::kMaxRun];
    Lanes output[CompDetectorLanes::kMaxRun], gain[CompDetectorLanes::kMaxRun];
    for (int at = 0, r = 0; at < 14000; at += kRuns[r++ % std::size(kRuns)]) {
      const int n = kRuns[r % std::size(kRuns)];
      for (int k = 0; k < 2; ++k) {
        MoveWeights(lanes[k], k ? c.second : c.first);
        MoveWeights(one[k], k ? c.second : c.first);
      }
      for (int i = 0; i < n; ++i) {
        const double level = kLevels[((at + i) / 2000) % std::size(kLevels)];
        const double l = level * noise(random), r = level * noise(random);
        sample[i] = StereoLanes::Pair(l, r);
        sideChain[i] = StereoLanes::Pair(std::abs(l), i % 3 ? std::abs(r) : -std::abs(r));
      }
      pair.ProcessRun(lanes[0], lanes[1], sample, sideChain, output, gain, n);
      for (int i = 0; i < n; ++i) {
        CompDetector::ProcessPair(one[0], one[1], StereoLanes::Left(sample[i]), StereoLanes::Left(sideChain[i]),
                                  StereoLanes::Right(sample[i]), StereoLanes::Right(sideChain[i]));
        ASSERT_EQ(Bits(StereoLanes::Left(output[i])), Bits(one[0].output)) << at + i;
        ASSERT_EQ(Bits(StereoLanes::Right(output[i])), Bits(one[1].output)) << at + i;
        ASSERT_EQ(Bits(StereoLanes::Left(gain[i])), Bits(one[0].gain)) << at + i;
        ASSERT_EQ(Bits(StereoLanes::Right(gain[i])), Bits(one[1].gain)) << at + i;
      }
      ExpectSame(lanes[0], one[0], at + n);
      ExpectSame(lanes[1], one[1], at + n);
      if (HasFatalFailure()) return;
    }
  }
}

// Runs of values with the curve weights moved after every value from its gain, as the colour
// compressors move them: each value's output and gain and the records at the end of each run
// bit for bit those of one value at a time, weights included.
TEST(DetectorLanes, WeighedRunsAreTheValuesOneAtATimeBitForBit) {
  for (const Settings& settings : {kOptical, kFet}) {
    DetectorPairs pairs(settings, settings, true);
    auto& [lanes, one, pair] = pairs;
    std::mt19937 random(9);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    constexpr double kLevels[] = {0.5, 0.0, 0.05, 4.0, 1e-3, 1.0};
    constexpr int kRuns[] = {1, 64, 5, 32, 63};
    Lanes sample[CompDetectorLanes::kMaxRun], sideChain[CompDetectorLanes::kMaxRun];
    Lanes output[CompDetectorLanes::kMaxRun], gain[CompDetectorLanes::kMaxRun];
    for (int at = 0, r = 0; at < 12000; at += kRuns[r++ % std::size(kRuns)]) {
      const int n = kRuns[r % std::size(kRuns)];
      for (int i = 0; i < n; ++i) {
        const double level = kLevels[((at + i) / 2000) % std::size(kLevels)];
        const double l = level * noise(random), rr = level * noise(random);
        sample[i] = StereoLanes::Pair(l, rr);
        sideChain[i] = StereoLanes::Pair(std::abs(l), std::abs(rr));
      }
      pair.ProcessValues(lanes[0], lanes[1], sample, sideChain, output, gain, n,
                         [&](int, Lanes g, Lanes& soften, Lanes& saturation) {
                           const double w = Weight(StereoLanes::Left(g), settings), v = Weight(StereoLanes::Right(g), settings);
                           soften = StereoLanes::Pair(settings.soften * w, settings.soften * v);
                           saturation = StereoLanes::Pair(settings.saturation * w, settings.saturation * v);
                         });
      for (int i = 0; i < n; ++i) {
        CompDetector::ProcessPair(one[0], one[1], StereoLanes::Left(sample[i]), StereoLanes::Left(sideChain[i]),
                                  StereoLanes::Right(sample[i]), StereoLanes::Right(sideChain[i]));
        MoveWeights(one[0], settings);
        MoveWeights(one[1], settings);
        ASSERT_EQ(Bits(StereoLanes::Left(output[i])), Bits(one[0].output)) << at + i;
        ASSERT_EQ(Bits(StereoLanes::Right(gain[i])), Bits(one[1].gain)) << at + i;
      }
      for (int k = 0; k < 2; ++k) {
        ExpectSame(lanes[k], one[k], at + n);
        ASSERT_EQ(Bits(lanes[k].softenAmount), Bits(one[k].softenAmount)) << at + n;
        ASSERT_EQ(Bits(lanes[k].saturationMix), Bits(one[k].saturationMix)) << at + n;
      }
    }
  }
}

}  // namespace

// The regrouped arithmetic against one value at a time as first written, over long runs of
// stepped noise (silence, tiny values and levels over full scale included), the curve weights
// moved after every value: each value's output and gain within 1e-9, the records' levels and
// reductions within 1e-7 dB at the end of every run (a level that lands on the other side of a
// single-precision rounding moves its log by about 1e-6 dB, and the smoother carries a part of
// that). Settings it does not cover (lanes that branch apart) run as first written, bit for bit.
TEST(DetectorLanes, RegroupedRunsStayWithinOneNanoOfTheValuesOneAtATime) {
  Settings fetPlain = kFet;
  fetPlain.soften = fetPlain.saturation = 0.0;
  const Settings clean{.release = ReleaseMode::Plain, .kneeDb = 0.0, .rangeDb = 0.0};
  const Settings feedback{.topology = DetectorTopology::Feedback, .thresholdDb = -30.0, .ratio = 8.0, .rangeDb = 0.0,
                          .saturation = 0.2};
  const Settings flat{.thresholdDb = 0.0, .ratio = 3.0, .rangeDb = -80.0, .softenFloor = 0.5, .soften = 0.3,
                      .saturation = 0.2};
  struct Case {
    const char* name;
    Settings first, second;
    bool regrouped;  // else bit for bit
  } cases[] = {{"optical", kOptical, kOptical, true},
               {"fet", kFet, kFet, true},
               {"fet, plain curve", fetPlain, fetPlain, true},
               {"clean", clean, clean, true},
               {"feedback without drives", feedback, feedback, true},
               {"0 dB threshold, no floor", flat, flat, true},
               {"one lane plain, one blended", fetPlain, kFet, true},
               {"lanes that branch apart", kOptical, kFet, false}};
  double largest = 0.0, dbLargest = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DetectorPairs pairs(c.first, c.second, true);
    auto& [lanes, one, pair] = pairs;
    ASSERT_EQ(pair.Regroups(), c.regrouped);
    std::mt19937 random(17);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    constexpr double kLevels[] = {0.5, 0.0, 1e-20, 0.05, 4.0, 1e-3, 1.0, 0.2};
    constexpr int kRuns[] = {64, 1, 64, 17, 64, 64, 3, 40};
    Lanes sample[CompDetectorLanes::kMaxRun], sideChain[CompDetectorLanes::kMaxRun];
    Lanes output[CompDetectorLanes::kMaxRun], gain[CompDetectorLanes::kMaxRun];
    const Settings* settings[2] = {&c.first, &c.second};
    for (int at = 0, r = 0; at < 96000; at += kRuns[r++ % std::size(kRuns)]) {
      const int n = kRuns[r % std::size(kRuns)];
      for (int i = 0; i < n; ++i) {
        const double level = kLevels[((at + i) / 3000) % std::size(kLevels)];
        const double l = level * noise(random), rr = level * noise(random);
        sample[i] = StereoLanes::Pair(l, rr);
        sideChain[i] = StereoLanes::Pair(std::abs(l), std::abs(0.7 * rr + 0.3 * l));
      }
      pair.ProcessValues<ChainArithmetic::Regrouped>(
          lanes[0], lanes[1], sample, sideChain, output, gain, n, [&](int, Lanes g, Lanes& soften, Lanes& saturation) {
            const double w = Weight(StereoLanes::Left(g), *settings[0]);
            const double v = Weight(StereoLanes::Right(g), *settings[1]);
            soften = StereoLanes::Pair(settings[0]->soften * w, settings[1]->soften * v);
            saturation = StereoLanes::Pair(settings[0]->saturation * w, settings[1]->saturation * v);
          });
      for (int i = 0; i < n; ++i) {
        CompDetector::ProcessPair(one[0], one[1], StereoLanes::Left(sample[i]), StereoLanes::Left(sideChain[i]),
                                  StereoLanes::Right(sample[i]), StereoLanes::Right(sideChain[i]));
        MoveWeights(one[0], c.first);
        MoveWeights(one[1], c.second);
        const double got[] = {StereoLanes::Left(output[i]), StereoLanes::Right(output[i]), StereoLanes::Left(gain[i]),
                              StereoLanes::Right(gain[i])};
        const double expected[] = {one[0].output, one[1].output, one[0].gain, one[1].gain};
        for (int j = 0; j < 4; ++j) {
          if (c.regrouped) {
            ASSERT_NEAR(got[j], expected[j], 1e-9) << at + i << " " << j;
            largest = std::max(largest, std::abs(got[j] - expected[j]));
          } else {
            ASSERT_EQ(Bits(got[j]), Bits(expected[j])) << at + i << " " << j;
          }
        }
      }
      for (int k = 0; k < 2; ++k) {
        if (!c.regrouped) {
          ExpectSame(lanes[k], one[k], at + n);
          continue;
        }
        for (const auto field : {&CompDetector::levelDb, &CompDetector::curveDb, &CompDetector::reductionDb,
                                 &CompDetector::stage1Db, &CompDetector::slowMemory, &CompDetector::gainDb})
        {
          dbLargest = std::max(dbLargest, std::abs(lanes[k].*field - one[k].*field));
          ASSERT_NEAR(lanes[k].*field, one[k].*field, 1e-7) << at + n;
        }
      }
    }
  }
  std::printf("largest deviation of outputs and gains: %.3g, dB %.3g\n", largest, dbLargest);
}
