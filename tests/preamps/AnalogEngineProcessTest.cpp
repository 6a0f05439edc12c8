/*
 * Tests AnalogPreampEngine's per-sample and run processing, both against recorded outputs and
 * against itself. Each engine is set up in one sequence (seed, hiss switch, model with rate,
 * stereo variance, sample rate, filters, drive) and then fed stereo input. ProcessSample returns a
 * PreampSample pair, while ProcessRun overwrites its input arrays with the outputs. Known-answer
 * tests pin values at chosen indices within 1e-9 or 1e-12. Property tests sweep models, rates and
 * channel modes for silence, decay, non-finite input, bounded feedback and seed repeatability, and
 * check that the wide and plain builds and all run lengths give the same bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <tuple>
#include <vector>

#include "modules/preamps/AnalogPreampEngine.h"

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;

// One known-answer scenario: engine settings, an input generator per channel indexed by sample
// number, and the (index, left, right) triples expected. compensate is passed as the second
// argument of SetDrive.
struct Case {
  const char* name;
  int model;
  double rate;
  bool variance;
  double drive;
  bool compensate;
  std::function<double(int)> left, right;
  std::vector<std::tuple<int, double, double>> expected;
};

// Seeded and set up as the modules set it: model, variance, rate, filters, compensated drive.
void SetUpEngine(AnalogPreampEngine& e, uint32_t seed, bool hiss, int model, double rate, bool variance, double drive) {
  // This same call sequence is shared by the reference and build-comparison tests, so engines
  // compared value for value or bit for bit are built by the same calls in the same order.
  e.Seed(seed);
  e.hissEnabled = hiss;
  e.SetModel(model, rate);
  e.stereoVariance = variance;
  e.SetSampleRate(rate);
  e.ApplyFilters();
  e.SetDrive(drive, true);
}

// Renders without Seed and with hiss off. With the zero jitter argument, the output depends only
// on the case's settings and inputs.
std::vector<PreampSample> Render(const Case& c, int length) {
  AnalogPreampEngine e(0.0);  // jitter held at 1
  e.hissEnabled = false;
  e.SetModel(c.model, c.rate);
  e.stereoVariance = c.variance;
  e.SetSampleRate(c.rate);
  e.ApplyFilters();
  e.SetDrive(c.drive, c.compensate);
  std::vector<PreampSample> out(length);
  for (int n = 0; n < length; ++n) out[n] = e.ProcessSample(c.left(n), c.right(n));
  return out;
}

TEST(AnalogEngineProcess, KnownAnswers) {
  const Case cases[] = {
      {"model 29, no variance", 29, 44100.0, false, 2.0, true,
       [](int n) { return 0.5 * std::sin(kTwoPi * 1000.0 * n / 44100.0); },
       [](int n) { return 0.8 * std::sin(kTwoPi * 110.0 * n / 44100.0); },
       {{1, 0.04219827878, 0.007457923934}, {1000, -0.3333467285, -0.07545698816}, {44099, -0.05989783444, 0.1311042390}}},
      {"model 31, variance", 31, 88200.0, true, 5.623409940146617, false,
       [](int n) { return 0.3 * std::sin(kTwoPi * 3000.0 * n / 88200.0) + 0.2 * std::sin(kTwoPi * 150.0 * n / 88200.0); },
       [](int n) { return 0.5 * std::sin(kTwoPi * 7000.0 * n / 88200.0); },
       {{1, 0.04461894021, 0.1461991573}, {1000, -1.264481280, 1.420329578}, {88199, -1.071833528, -2.615492300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rendering stops at the last expected index, so the first case renders 44099 + 1 = 44100
    // samples and the second 88199 + 1 = 88200.
    const int length = std::get<0>(c.expected.back()) + 1;
    const std::vector<PreampSample> out = Render(c, length);
    for (const auto& [n, l, r] : c.expected) {
      EXPECT_NEAR(out[n].left, l, 1e-9) << "n = " << n;
      EXPECT_NEAR(out[n].right, r, 1e-9) << "n = " << n;
    }
  }
}

}  // namespace

namespace {

TEST(AnalogEngineProcess, Model29RmsOverTheSecondHalfSecond) {
  // Uses the settings of the first known-answer case without expected triples; only the RMS over
  // the second half is checked.
  const Case c{"model 29", 29, 44100.0, false, 2.0, true,
               [](int n) { return 0.5 * std::sin(kTwoPi * 1000.0 * n / 44100.0); },
               [](int n) { return 0.8 * std::sin(kTwoPi * 110.0 * n / 44100.0); },
               {}};
  const std::vector<PreampSample> out = Render(c, 44100);
  double l = 0.0, r = 0.0;
  // Squares from samples 22050 to 44099, the second half second, are summed per channel. Dividing
  // by those 22050 samples and taking the root gives each channel's RMS.
  for (int n = 22050; n < 44100; ++n) {
    l += out[n].left * out[n].left;
    r += out[n].right * out[n].right;
  }
  EXPECT_NEAR(std::sqrt(l / 22050.0), 0.3541501015, 1e-9);
  EXPECT_NEAR(std::sqrt(r / 22050.0), 0.5535095420, 1e-9);
}

TEST(AnalogEngineProcess, FreshEnginePassesASineWithTheOutputTrim) {
  // Default-constructed with no model, rate or drive set, so this exercises the engine's defaults
  // alone.
  AnalogPreampEngine e;
  std::vector<double> out;
  for (int n = 0; n < 2 * 44100; ++n) {
    const double x = std::sin(kTwoPi * 1000.0 * n / 44100.0);
    const PreampSample y = e.ProcessSample(x, x);
    if (n >= 44100) out.push_back(y.left);
  }
  // One second holds exactly 1000 periods: amplitude from the RMS about the mean.
  double mean = 0.0;
  for (double v : out) mean += v;
  mean /= out.size();
  double power = 0.0;
  for (double v : out) power += (v - mean) * (v - mean);
  // For a sine, the mean square about the mean is amplitude squared over 2, so sqrt(2 * power / N)
  // recovers the amplitude. Subtracting the mean keeps any DC offset out of it, and 1.015533 means
  // a gain slightly above one.
  EXPECT_NEAR(std::sqrt(2.0 * power / out.size()), 1.015533, 1e-6);
}

// Thirteen models and three host rates which, with both variance settings, make 78 configurations.
constexpr int kModels[] = {25, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
constexpr double kRates[] = {44100.0, 48000.0, 96000.0};

// A seeded engine with hiss on, driven hard.
void Configure(AnalogPreampEngine& e, int model, double rate, bool variance) {
  // Seed 7 makes each configuration repeat. The silence test below still requires exact zeros out
  // for zero input even though hiss is on here.
  e.Seed(7);
  e.hissEnabled = true;
  e.SetModel(model, rate);
  e.stereoVariance = variance;
  e.SetSampleRate(rate);
  e.ApplyFilters();
  e.SetDrive(4.0, true);
}

// Every model, rate and channel mode.
template <typename Check>
void ForEveryConfiguration(Check check) {
  // A fresh engine per configuration keeps state from carrying from one configuration to the next,
  // and the trace names the configuration in any failure.
  for (int model : kModels)
    for (double rate : kRates)
      for (bool variance : {true, false}) {
        SCOPED_TRACE(testing::Message() << "model " << model << ", rate " << rate << ", variance " << variance);
        AnalogPreampEngine e;
        Configure(e, model, rate, variance);
        check(e, model, rate, variance);
      }
}

// A 220 Hz tone at 0.7 plus a 5 kHz tone at 0.2, so the peak never exceeds 0.9.
double Programme(int n, double rate) { return 0.7 * std::sin(kTwoPi * 220.0 * n / rate) + 0.2 * std::sin(kTwoPi * 5000.0 * n / rate); }

// Exact zeros are required for the first tenth of a second of silence. Half a second of programme
// follows, with the right channel inverted and 17 samples later. Then 1.1 seconds of silence
// follow, and only their last tenth is measured; at 48 kHz that is tail samples 48000 to 52799.
TEST(AnalogEngineProcess, SilenceInSilenceOutAndTheTailDies) {
  ForEveryConfiguration([](AnalogPreampEngine& e, int model, double rate, bool) {
    const int second = static_cast<int>(rate);
    for (int n = 0; n < second / 10; ++n) {
      const PreampSample y = e.ProcessSample(0.0, 0.0);
      ASSERT_EQ(y.left, 0.0);
      ASSERT_EQ(y.right, 0.0);
    }
    for (int n = 0; n < second / 2; ++n) e.ProcessSample(Programme(n, rate), -Programme(n + 17, rate));
    double tail = 0.0;
    for (int n = 0; n < second + second / 10; ++n) {
      const PreampSample y = e.ProcessSample(0.0, 0.0);
      if (n >= second) tail = std::max({tail, std::fabs(y.left), std::fabs(y.right)});
    }
    // The default model's 0.1 Hz output high-pass rings for far longer.
    if (model != 25) {
      EXPECT_LT(tail, 1e-6);
    }
  });
}

// For each bad value, two identically set engines get the same input except at sample 500, where
// the clean one gets 0 and the dirty one gets NaN or an infinity. Every output must match bit for
// bit, so a non-finite left sample acts exactly as zero and leaves nothing in the state.
TEST(AnalogEngineProcess, NonFiniteSamplesActAsZeroAndHugeOnesStayFinite) {
  constexpr double kBad[] = {std::nan(""), INFINITY, -INFINITY};
  ForEveryConfiguration([&](AnalogPreampEngine& e, int model, double rate, bool variance) {
    for (double bad : kBad) {
      AnalogPreampEngine clean, dirty;
      Configure(clean, model, rate, variance);
      Configure(dirty, model, rate, variance);
      for (int n = 0; n < 2000; ++n) {
        const double x = Programme(n, rate);
        const PreampSample a = clean.ProcessSample(n == 500 ? 0.0 : x, x);
        const PreampSample b = dirty.ProcessSample(n == 500 ? bad : x, x);
        ASSERT_EQ(a.left, b.left) << "n = " << n;
        ASSERT_EQ(a.right, b.right) << "n = " << n;
      }
    }
    // After one sample of plus and minus 1e300, the outer engine must still give finite output on
    // both channels for the next 2000 samples.
    e.ProcessSample(1e300, -1e300);
    for (int n = 0; n < 2000; ++n) {
      const PreampSample y = e.ProcessSample(Programme(n, rate), 0.0);
      ASSERT_TRUE(std::isfinite(y.left) && std::isfinite(y.right)) << "n = " << n;
    }
  });
}

// The strongest feedback models oversampled x16 at a 384 kHz host (6.1 MHz), and beyond: the
// loop decays, so silence stays near the hiss floor and loud noise stays bounded.
TEST(AnalogEngineProcess, FeedbackLoopStaysBoundedAtMegahertzRates) {
  for (int model : {29, 32, 34, 40})
    for (double rate : {4000000.0, 6144000.0, 12288000.0})
      for (bool variance : {false, true}) {
        SCOPED_TRACE(testing::Message() << "model " << model << ", rate " << rate << ", variance " << variance);
        AnalogPreampEngine e;
        Configure(e, model, rate, variance);
        e.SetDrive(10.0, true);
        // A 32-bit linear congruential step, wrapping modulo 2^32, gives repeatable noise in
        // [-0.5, 0.5). Scaled by 16, the input spans -8 to 8, and the right channel gets its
        // negation.
        uint32_t state = 777;
        double silentPeak = 0.0, loudPeak = 0.0;
        for (int n = 0; n < 60000; ++n) {
          // Samples before 30000 are silence and the rest are noise. Each half keeps its own peak,
          // so hiss alone must stay under 0.01 even at drive 10, while the loud half must stay
          // under 1000.
          const bool loud = n >= 30000;
          state = state * 1664525u + 1013904223u;
          const double x = loud ? 16.0 * (static_cast<double>(state) / 4294967296.0 - 0.5) : 0.0;
          const PreampSample y = e.ProcessSample(x, -x);
          const double peak = std::max(std::fabs(y.left), std::fabs(y.right));
          ASSERT_TRUE(std::isfinite(y.left) && std::isfinite(y.right)) << "n = " << n;
          (loud ? loudPeak : silentPeak) = std::max(loud ? loudPeak : silentPeak, peak);
        }
        EXPECT_LT(silentPeak, 0.01);
        EXPECT_LT(loudPeak, 1000.0);
      }
}

// Hiss is on so random draws reach the output. Two runs with seed 11 must match exactly, and a run
// with seed 12 must differ.
TEST(AnalogEngineProcess, SeedMakesTheOutputRepeat) {
  auto run = [](uint32_t seed) {
    AnalogPreampEngine e;
    e.Seed(seed);
    e.hissEnabled = true;
    e.SetModel(36, 48000.0);
    e.SetDrive(3.0, true);
    std::vector<double> out;
    for (int n = 0; n < 4000; ++n) {
      const PreampSample y = e.ProcessSample(Programme(n, 48000.0), Programme(n + 3, 48000.0));
      out.push_back(y.left);
      out.push_back(y.right);
    }
    return out;
  };
  EXPECT_EQ(run(11), run(11));
  EXPECT_NE(run(11), run(12));
}

}  // namespace

namespace {

// Outputs captured from the straightforward per-sample path, before its filters and curves were
// run inline: the process must stay on them over a long noisy run, jitter and hiss included.
TEST(AnalogEngineProcess, LongNoiseRunStaysOnTheReferenceOutput) {
  struct Row {
    int model;
    double rate;
    bool variance;
    double drive;
    // Left and right at n = 1000, 40000 and 131071.
    double expected[3][2];
  } rows[] = {
      {29, 48000.0, false, 3.0,
       {{0.49739140537496063, -0.021760498783524457}, {0.079561438741195506, -0.38994996497842016}, {0.26443005036400202, 0.136679759902472}}},
      {31, 48000.0, true, 5.0,
       {{0.29131449770755835, 0.03164153901895099}, {0.1310980270264005, -0.37816014358206351}, {-0.079154196245886821, 0.12934518254832772}}},
      {31, 96000.0, true, 2.0,
       {{0.31595632903679821, -0.095019714301190938}, {0.31799631327699784, -0.54088223256463397}, {0.36220081116437131, -0.045023882324336878}}},
      {33, 44100.0, true, 3.0,
       {{0.61038881203641893, -0.078152326551199636}, {0.097104923986431627, -0.48252124217925363}, {0.34070755222502014, 0.1096175293759401}}},
      {36, 48000.0, false, 4.0,
       {{0.55238008700634678, -0.090478263364875355}, {0.09505636704798176, -0.60301267044557016}, {0.44343649103170391, 0.055705851300134168}}},
      {38, 48000.0, true, 1.5,
       {{0.53747676859830285, -0.042869205709603925}, {0.067688739395361186, -0.39439490644080666}, {0.22960672788746073, 0.10530362521880376}}},
      {40, 88200.0, false, 3.0,
       {{0.82833306161987963, -0.20742545480697144}, {0.088287746628814667, -0.76639253436718124}, {0.70515497345115385, -0.043223322831284494}}},
      {25, 48000.0, false, 2.0,
       {{0.62633205093600197, -0.10063016127863894}, {0.073970845231183191, -0.4514354862418275}, {0.31760213187360664, 0.076876638087807314}}},
  };
  // Indices of the three checked outputs; the loop stops at the last one.
  constexpr int kAt[] = {1000, 40000, 131071};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "model " << r.model << ", rate " << r.rate << ", variance " << r.variance);
    AnalogPreampEngine e;
    // Seed 5 with hiss on, so jitter and hiss draws are part of the reference values.
    SetUpEngine(e, 5, true, r.model, r.rate, r.variance, r.drive);
    // Each row restarts the noise at 12345, so every row sees the same draws.
    uint32_t state = 12345;
    auto noise = [&state] {
      state = state * 1664525u + 1013904223u;
      return static_cast<double>(state) / 4294967296.0 - 0.5;
    };
    int next = 0;
    for (int n = 0; n <= kAt[2]; ++n) {
      const PreampSample y = e.ProcessSample(1.6 * noise(), noise());
      // Indices other than the next one to check are skipped. next advances only past a matched
      // index, so the three checks happen in order.
      if (n != kAt[next]) continue;
      EXPECT_NEAR(y.left, r.expected[next][0], 1e-12) << "n = " << n;
      EXPECT_NEAR(y.right, r.expected[next][1], 1e-12) << "n = " << n;
      ++next;
    }
  }
}

}  // namespace

namespace {

// The build for wider vectors must do the plain build's operations in its order: the same
// seeded run, hiss and tone pair included, gives the same bits both ways.
TEST(AnalogEngineProcess, WideBuildGivesThePlainBuildsBits) {
  // Skips where the wider vector instructions are missing. The build flag goes to the constructor
  // after the default jitter deviation.
  if (!AnalogPreampEngine::WideVectorsAvailable()) GTEST_SKIP() << "no AVX2 here";
  struct Row {
    int model;
    double rate;
    bool variance;
    double drive;
  } rows[] = {{29, 48000.0, true, 3.0}, {29, 96000.0, false, 0.5}, {31, 44100.0, true, 5.0},
              {36, 192000.0, false, 4.0}, {40, 88200.0, true, 1.0}, {25, 48000.0, false, 2.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "model " << r.model << ", rate " << r.rate << ", variance " << r.variance);
    // Builds an engine in the chosen build with seed 7 and hiss on, and returns 20000 stereo
    // outputs interleaved left then right.
    auto run = [&r](bool wide) {
      AnalogPreampEngine e(AnalogPreampEngine::kJitterDeviation, wide);
      SetUpEngine(e, 7, true, r.model, r.rate, r.variance, r.drive);
      std::vector<double> out;
      for (int n = 0; n < 20000; ++n) {
        const PreampSample y = e.ProcessSample(1.2 * Programme(n, r.rate), Programme(n + 5, r.rate));
        out.push_back(y.left);
        out.push_back(y.right);
      }
      return out;
    };
    const std::vector<double> plain = run(false), wide = run(true);
    ASSERT_EQ(plain.size(), wide.size());
    // memcmp compares raw bits, so even a last-bit rounding difference between the builds fails.
    EXPECT_EQ(0, std::memcmp(plain.data(), wide.data(), plain.size() * sizeof(double)));
  }
}

// A run of samples takes each section over the whole run before the next; the operations per
// sample stay those of one call, so runs of any length give the per-sample calls' bits, across
// run boundaries, with the hiss on and off, the tone pair idle and at one and two ticks, and
// both builds.
TEST(AnalogEngineProcess, RunsGiveThePerSampleCallsBits) {
  struct Row {
    int model;
    double rate;
    bool variance;
    double drive;
    bool hiss;
  } rows[] = {{25, 44100.0, true, 1.0, true},  {29, 48000.0, true, 3.0, true},   {29, 96000.0, false, 0.5, true},
              {31, 44100.0, true, 5.0, false}, {33, 48000.0, false, 2.0, false}, {36, 192000.0, false, 4.0, true},
              {38, 48000.0, true, 6.0, true},  {40, 88200.0, true, 1.0, true}};
  // Run lengths cycle through these values, so run boundaries fall at varied offsets. The first
  // runs cover sample 0, then 1 to 7, 8 to 39, 40 to 103 and 104 to 203. After 29 full cycles end
  // at 5916, the last run is cut from 64 to the 44 samples left.
  constexpr int kLengths[] = {1, 7, 32, 64, 100};
  for (bool wide : {false, true}) {
    // The wide build is tried only where the machine supports it.
    if (wide && !AnalogPreampEngine::WideVectorsAvailable()) continue;
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "model " << r.model << ", rate " << r.rate << ", variance " << r.variance
                                      << ", drive " << r.drive << ", hiss " << r.hiss << ", wide " << wide);
      // Both engines share the build flag, seed 11 and the setup, so any difference can only come
      // from ProcessRun against ProcessSample.
      AnalogPreampEngine single(AnalogPreampEngine::kJitterDeviation, wide), runs(AnalogPreampEngine::kJitterDeviation, wide);
      for (AnalogPreampEngine* e : {&single, &runs}) SetUpEngine(*e, 11, r.hiss, r.model, r.rate, r.variance, r.drive);
      constexpr int kTotal = 6000;  // past the jitter ring's length and its renewal
      std::vector<double> l(kTotal), rr(kTotal);
      for (int n = 0; n < kTotal; ++n) {
        l[n] = 1.3 * Programme(n, r.rate);
        // The right input is exactly 0 at 5, 1002 and every 997 samples after, which mixes exact
        // zeros into the runs.
        rr[n] = n % 997 == 5 ? 0.0 : Programme(n + 9, r.rate);
      }
      std::vector<double> wantL(kTotal), wantR(kTotal);
      for (int n = 0; n < kTotal; ++n) {
        const PreampSample y = single.ProcessSample(l[n], rr[n]);
        wantL[n] = y.left;
        wantR[n] = y.right;
      }
      for (int at = 0, k = 0; at < kTotal; ++k) {
        const int n = std::min(kLengths[k % std::size(kLengths)], kTotal - at);
        // ProcessRun writes its outputs over the input arrays, which is why l and rr are compared
        // with the per-sample results afterwards.
        runs.ProcessRun(l.data() + at, rr.data() + at, n);
        at += n;
      }
      EXPECT_EQ(0, std::memcmp(wantL.data(), l.data(), kTotal * sizeof(double)));
      EXPECT_EQ(0, std::memcmp(wantR.data(), rr.data(), kTotal * sizeof(double)));
    }
  }
}

}  // namespace

namespace {

// Outputs recorded before the two hiss sources drew side by side: the hiss must stay on them
// while the channel mode flips under it (one source drawing, then both again) and the noise
// settings change mid-run.
TEST(AnalogEngineProcess, HissStaysOnTheReferenceAcrossModeAndNoiseChanges) {
  AnalogPreampEngine e;
  e.Seed(5);
  e.hissEnabled = true;
  e.SetModel(31, 48000.0);
  e.stereoVariance = true;
  e.SetSampleRate(48000.0);
  e.ApplyFilters();
  e.SetDrive(3.0, true);
  uint32_t state = 777;
  auto noise = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state) / 4294967296.0 - 0.5;
  };
  const std::tuple<int, double, double> expected[] = {
      {2999, 0.15511661576687946, 0.4422731788722476},    {3000, 0.40431970571028875, 0.28630489096478268},
      {4999, 0.2752182773239148, 0.14240095632618424},    {5000, 0.31416236711717554, 0.23828303880116969},
      {6999, 0.11542594707665715, 0.26014126892867673},   {7000, 0.32296860332099986, -0.12806294857117029},
      {8999, -0.052354129637038574, -0.063228390088538755}, {9000, 0.34398663754843384, -0.12505032382874018},
      {11999, -0.45433597604982617, -0.43987775350138947}};
  size_t next = 0;
  for (int n = 0; n < 12000; ++n) {
    // Each change is made just before the sample at that index is processed, so the expected pairs
    // straddle the changes: 2999 is the last sample under the old setting and 3000 the first under
    // the new one.
    if (n == 3000) e.stereoVariance = false;
    if (n == 5000) e.stereoVariance = true;
    if (n == 7000) e.UpdateNoise(1.5, 0.8);
    if (n == 9000) {
      e.stereoVariance = false;
      e.UpdateNoise(1.0, 1.2);
    }
    if (n == 10500) e.stereoVariance = true;
    const PreampSample y = e.ProcessSample(1.6 * noise(), noise());
    // Once all expected entries are used, checks stop instead of reading past the array.
    if (next == std::size(expected) || n != std::get<0>(expected[next])) continue;
    EXPECT_NEAR(y.left, std::get<1>(expected[next]), 1e-12) << "n = " << n;
    EXPECT_NEAR(y.right, std::get<2>(expected[next]), 1e-12) << "n = " << n;
    ++next;
  }
  // All nine expected indices must have been reached.
  EXPECT_EQ(next, std::size(expected));
}

}  // namespace
