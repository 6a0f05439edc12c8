/*
 * Tests the halfband allpass oversampler. The checks cover its design counts, each stage's stop
 * and pass band from the allpass-pair response, and DC gain through a round trip. They also cover
 * reset and in-place redesign, bit-exact agreement with a literal two-branch cascade, out-of-range
 * factors and indices, and the conversion of parameter values to enums. Up-sampling is driven by
 * Upsample followed by GetSample(0 … factor − 1). Down-sampling takes factor calls to Push, then
 * one Downsample. An up cascade runs its lowest-rate stage first, and a down cascade runs its
 * stages in reverse order.
 */
#include "dsp/Oversampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "dsp/ResampleQuality.h"

namespace {

constexpr ResampleQuality kQualities[] = {ResampleQuality::High, ResampleQuality::Light};
constexpr OversampleFactor kFactors[] = {OversampleFactor::X2, OversampleFactor::X4, OversampleFactor::X8,
                                         OversampleFactor::X16};

TEST(Oversampler, DesignCountsOfTheQualities) {
  HalfbandFilter light(96.0, 0.25);
  // The coefficients alternate between branch A and branch B, so 4 coefficients give 2 sections in
  // each branch.
  EXPECT_EQ(light.CoefficientCount(), 4);  // order 9
  EXPECT_EQ(light.SectionsA(), 2);
  EXPECT_EQ(light.SectionsB(), 2);

  Oversampler up;
  ASSERT_TRUE(up.Setup({.attenuationDb = 196.0, .transition = 0.025, .factor = OversampleFactor::X4, .upsampling = true}));
  ASSERT_EQ(up.StageCount(), 2);
  EXPECT_EQ(up.Stage(0).CoefficientCount(), 19);  // base rate, transition 0.025
  EXPECT_EQ(up.Stage(1).CoefficientCount(), 7);   // transition 0.2625
  // With 19 alternating coefficients, branch A takes indices 0, 2, …, 18, which is 10 sections,
  // and branch B takes the other 9.
  EXPECT_EQ(up.Stage(0).SectionsA(), 10);

  Oversampler down;
  ASSERT_TRUE(down.Setup({.attenuationDb = 196.0, .transition = 0.025, .factor = OversampleFactor::X4, .upsampling = false}));
  EXPECT_EQ(down.Stage(0).CoefficientCount(), 7);  // runs first, at the high rate
  EXPECT_EQ(down.Stage(1).CoefficientCount(), 19);
  // The down cascade's base-rate stage must have exactly the up cascade's base-rate design, since
  // both use the same attenuation and transition.
  EXPECT_TRUE(std::ranges::equal(down.Stage(1).Coefficients(), up.Stage(0).Coefficients()));
}

// |H| of one stage at frequency f (fraction of its rate): 0.5 (A(z^2) + z^-1 B(z^2)).
double StageMagnitude(const HalfbandFilter& stage, double f) {
  using C = std::complex<double>;
  const C z1 = std::polar(1.0, -2.0 * M_PI * f);
  const C z2 = z1 * z1;
  C a = 1.0, b = 1.0;
  const auto& c = stage.Coefficients();
  // Even-index coefficients extend branch A and odd ones branch B. Each coefficient c contributes
  // the allpass (c + z⁻²)/(1 + c·z⁻²), with z1 standing for z⁻¹ at frequency f. The sum is near 1
  // where the branches agree in phase and near 0 where they cancel.
  for (size_t i = 0; i < c.size(); ++i) ((i % 2 == 0) ? a : b) *= (c[i] + z2) / (1.0 + c[i] * z2);
  return std::abs(0.5 * (a + z1 * b));
}

TEST(Oversampler, EveryStageMeetsItsStopBandAtEveryFactor) {
  for (ResampleQuality quality : kQualities) {
    for (OversampleFactor oversampling : kFactors) {
      const OversamplerDesign q = HalfbandCascadeDesign(quality, oversampling, true);
      const int factor = static_cast<int>(oversampling);
      Oversampler os;
      ASSERT_TRUE(os.Setup(q));
      // Each stage doubles or halves the rate, so the stage count must be log2 of the factor: 3
      // stages for factor 8.
      ASSERT_EQ(1 << os.StageCount(), factor);
      std::printf("  %g dB, factor %2d: coefficients per stage", q.attenuationDb, factor);
      for (int s = 0; s < os.StageCount(); ++s) {
        const HalfbandFilter& stage = os.Stage(s);
        std::printf(" %d", stage.CoefficientCount());
        EXPECT_GE(stage.CoefficientCount(), 2);
        EXPECT_LE(stage.CoefficientCount(), HalfbandFilter::kMaxCoefficients);
        // Stage s has transition t = 0.5 − 0.5^(s+1) + 0.5^s × transition. With transition 0.025,
        // stage 0 gets 0.025 and stage 1 gets 0.5 − 0.25 + 0.0125 = 0.2625, matching the design
        // counts above.
        double t = 0.5 - std::pow(0.5, s + 1) + std::pow(0.5, s) * q.transition;
        double worst = 0;
        // The stop band starts at 0.25 + t/2 of the stage's rate and is scanned in steps of 0.0005
        // up to Nyquist at 0.5.
        for (double f = 0.25 + t / 2; f <= 0.5; f += 0.0005) worst = std::max(worst, StageMagnitude(stage, f));
        // The pass-band edge is 0.25 − t/2, moved down by 1e-9 and clamped at 0. For stage 1 at t
        // = 0.2625 that is 0.11875.
        double pass = StageMagnitude(stage, std::max(0.0, 0.25 - t / 2 - 1e-9));
        // The worst stop-band magnitude may exceed the asked attenuation by 0.5 dB at most.
        EXPECT_LE(20 * std::log10(worst), -q.attenuationDb + 0.5) << "factor " << factor << " stage " << s;
        EXPECT_NEAR(pass, 1.0, 1e-6);
      }
      std::printf("\n");
    }
  }
}

TEST(Oversampler, DcSettlesToOneUpDownAndThrough) {
  for (ResampleQuality quality : kQualities) {
    for (OversampleFactor f : kFactors) {
      const int factor = static_cast<int>(f);
      Oversampler up, down;
      ASSERT_TRUE(up.Setup(HalfbandCascadeDesign(quality, f, true)));
      ASSERT_TRUE(down.Setup(HalfbandCascadeDesign(quality, f, false)));
      double through = 0;
      // 2000 constant inputs let every section settle. After that, each up-sampled value and the
      // round-trip value must equal 1 within 1e-9, so both cascades have unit DC gain.
      for (int n = 0; n < 2000; ++n) {
        up.Upsample(1.0);
        for (int i = 0; i < factor; ++i) down.Push(up.GetSample(i));
        through = down.Downsample();
      }
      for (int i = 0; i < factor; ++i) EXPECT_NEAR(up.GetSample(i), 1.0, 1e-9) << factor;
      EXPECT_NEAR(through, 1.0, 1e-9) << factor;
    }
  }
}

TEST(Oversampler, ResetReproducesTheOutputAfterSetup) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> dist(-1, 1);
  std::vector<double> input(300);
  for (double& v : input) v = dist(gen);
  for (bool upward : {true, false}) {
    Oversampler os;
    ASSERT_TRUE(os.Setup(HalfbandCascadeDesign(ResampleQuality::High, OversampleFactor::X8, upward)));
    auto run = [&] {
      std::vector<double> out;
      for (double x : input) {
        if (upward) {
          os.Upsample(x);
          for (int i = 0; i < 8; ++i) out.push_back(os.GetSample(i));
        } else {
          // Pushing x·(i + 1) makes the samples within each block differ, so the test also catches
          // a Reset that confuses positions inside a block.
          for (int i = 0; i < 8; ++i) os.Push(x * (i + 1));
          out.push_back(os.Downsample());
        }
      }
      return out;
    };
    auto first = run();
    // Reset must return every section and the block position to their state right after Setup, or
    // the second run would differ from the first.
    os.Reset();
    EXPECT_EQ(run(), first);
  }
}

// The cascade as first described, with two-sample delays in every section and every branch
// output computed; the object must give identical samples while skipping the discarded work.
struct LiteralSection {
  // A second-order allpass in z²: y[n] = a·(x[n] − y[n−2]) + x[n−2]. After the shift, x2 and y2
  // hold the values from two calls earlier.
  double a, x0 = 0, x1 = 0, x2 = 0, y0 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    x2 = x1; x1 = x0; x0 = x;
    y2 = y1; y1 = y0;
    y0 = (x - y2) * a + x2;
    return y0;
  }
};
struct LiteralStage {
  std::vector<LiteralSection> A, B;
  // previous holds branch B's output from one sample earlier, which is the one-sample delay on
  // branch B.
  double previous = 0;
  explicit LiteralStage(const HalfbandFilter& f) {
    const auto& c = f.Coefficients();
    for (size_t i = 0; i < c.size(); ++i) ((i % 2 == 0) ? A : B).push_back({c[i]});
  }
  static double Chain(std::vector<LiteralSection>& ch, double x) {
    for (auto& s : ch) x = s.Run(x);
    return x;
  }
};

TEST(Oversampler, SkippingDiscardedWorkKeepsTheOutputIdentical) {
  std::mt19937 gen(9);
  std::uniform_real_distribution<double> dist(-1, 1);
  for (OversampleFactor f : kFactors) {
    const int factor = static_cast<int>(f);
    Oversampler up, down;
    up.Setup(HalfbandCascadeDesign(ResampleQuality::High, f, true));
    down.Setup(HalfbandCascadeDesign(ResampleQuality::High, f, false));
    std::vector<LiteralStage> upRef, downRef;
    for (int s = 0; s < up.StageCount(); ++s) upRef.emplace_back(up.Stage(s));
    for (int s = 0; s < down.StageCount(); ++s) downRef.emplace_back(down.Stage(s));
    for (int n = 0; n < 500; ++n) {
      double x = dist(gen);
      // literal up-sampling
      std::vector<double> buf(factor), scratch(factor);
      // Scaling by factor makes up for the zeros inserted at each doubling, which keeps the
      // literal cascade's gain equal to the object's.
      buf[0] = factor * x;
      // c counts samples at the current rate: 1, 2, 4 and so on. Each input d becomes two outputs,
      // d itself and an inserted zero.
      for (int c = 1, s = 0; c < factor; c *= 2, ++s) {
        auto& st = upRef[s];
        for (int i = 0; i < c; ++i) {
          double d = buf[i];
          // Each output averages branch A's value with branch B's previous result, then B runs on
          // the same input for the next sample. Both the zero and d pass through both branches.
          scratch[2 * i] = (LiteralStage::Chain(st.A, d) + st.previous) * 0.5;
          st.previous = LiteralStage::Chain(st.B, d);
          scratch[2 * i + 1] = (LiteralStage::Chain(st.A, 0.0) + st.previous) * 0.5;
          st.previous = LiteralStage::Chain(st.B, 0.0);
        }
        buf = scratch;
      }
      up.Upsample(x);
      for (int i = 0; i < factor; ++i) ASSERT_EQ(up.GetSample(i), buf[i]) << factor;
      // literal down-sampling of a fresh random block
      for (int i = 0; i < factor; ++i) buf[i] = dist(gen);
      for (int i = 0; i < factor; ++i) down.Push(buf[i]);
      int len = factor;
      double y = 0;
      // Each input pair runs both samples through both branches, but only the first output is
      // kept. The object may skip the discarded work yet must match bit for bit.
      for (auto& st : downRef) {
        for (int j = 0; j < len / 2; ++j) {
          y = (LiteralStage::Chain(st.A, buf[2 * j]) + st.previous) * 0.5;
          st.previous = LiteralStage::Chain(st.B, buf[2 * j]);
          // This output is thrown away, yet the call still advances branch A's state for the next
          // pair.
          LiteralStage::Chain(st.A, buf[2 * j + 1]);
          st.previous = LiteralStage::Chain(st.B, buf[2 * j + 1]);
          // Writing buf[j] in place works because j ≤ 2j: indices 2j and 2j + 1 are read before
          // index j is written, and later reads lie at higher indices.
          buf[j] = y;
        }
        len /= 2;
      }
      // After the last stage len is 1, so y is the single base-rate sample.
      ASSERT_EQ(down.Downsample(), y) << factor;
    }
  }
}

TEST(Oversampler, FactorOneAndBadFactors) {
  Oversampler os;
  // Factor 1 builds no stages and passes samples straight through in both directions.
  ASSERT_TRUE(os.Setup({.attenuationDb = 96.0, .transition = 0.25, .factor = OversampleFactor::X1, .upsampling = true}));
  EXPECT_EQ(os.StageCount(), 0);
  os.Upsample(0.7);
  EXPECT_EQ(os.GetSample(0), 0.7);
  os.Push(0.3);
  EXPECT_EQ(os.Downsample(), 0.3);

  ASSERT_TRUE(os.Setup({.attenuationDb = 96.0, .transition = 0.25, .factor = OversampleFactor::X4, .upsampling = false}));
  // A factor forced past the enum is refused as well.
  for (int bad : {0, -2, 3, 6, 32, 64}) {
    // A failed Setup must leave the earlier design in place, here factor 4 with two stages.
    EXPECT_FALSE(os.Setup({.factor = static_cast<OversampleFactor>(bad), .upsampling = true})) << bad;
    EXPECT_EQ(os.Factor(), 4);
    EXPECT_EQ(os.StageCount(), 2);
  }
  // Surplus pushes are dropped instead of running past the block.
  for (int i = 0; i < 100; ++i) os.Push(1.0);
  EXPECT_TRUE(std::isfinite(os.Downsample()));
  // Index 4 equals the factor and −1 lies below the block, and both read as 0.0.
  EXPECT_EQ(os.GetSample(4), 0.0);
  EXPECT_EQ(os.GetSample(-1), 0.0);
}

TEST(Oversampler, ExtremeDesignsStayWithinTheCoefficientCap) {
  HalfbandFilter steep(1000.0, 0.0001);
  // A very steep design is capped at kMaxCoefficients rather than growing, and every coefficient
  // stays strictly between 0 and 1.
  EXPECT_EQ(steep.CoefficientCount(), HalfbandFilter::kMaxCoefficients);
  for (double c : steep.Coefficients()) EXPECT_TRUE(c > 0 && c < 1) << c;
  HalfbandFilter loose(3.0, 0.49);  // retries until at least 2 coefficients
  EXPECT_GE(loose.CoefficientCount(), 2);
  // A NaN attenuation and a negative transition still yield at least two finite coefficients.
  HalfbandFilter nonsense(std::nan(""), -1.0);
  EXPECT_GE(nonsense.CoefficientCount(), 2);
  for (double c : nonsense.Coefficients()) EXPECT_TRUE(std::isfinite(c));
}

// Setup reuses the stages' storage: after any earlier set-up, a redesign must run exactly as
// a fresh object with that design.
TEST(Oversampler, RedesignInPlaceMatchesAFreshObject) {
  std::mt19937 gen(13);
  std::uniform_real_distribution<double> dist(-1, 1);
  Oversampler reused;
  for (bool upward : {true, false})
    for (ResampleQuality quality : kQualities)
      for (OversampleFactor f : {OversampleFactor::X16, OversampleFactor::X2, OversampleFactor::X8, OversampleFactor::X4}) {
        const OversamplerDesign design = HalfbandCascadeDesign(quality, f, upward);
        const int factor = static_cast<int>(f);
        Oversampler fresh;
        ASSERT_TRUE(fresh.Setup(design));
        ASSERT_TRUE(reused.Setup(design));
        for (int n = 0; n < 200; ++n) {
          if (upward) {
            const double x = dist(gen);
            fresh.Upsample(x);
            reused.Upsample(x);
            for (int i = 0; i < factor; ++i) ASSERT_EQ(reused.GetSample(i), fresh.GetSample(i));
          } else {
            for (int i = 0; i < factor; ++i) {
              const double x = dist(gen);
              fresh.Push(x);
              reused.Push(x);
            }
            ASSERT_EQ(reused.Downsample(), fresh.Downsample()) << factor;
          }
        }
      }
}

TEST(Oversampler, ParameterValuesConvertOnlyInsideTheirEnums) {
  struct FactorCase {
    int position;
    std::optional<OversampleFactor> factor;
  } factors[] = {{0, OversampleFactor::X2},  {1, OversampleFactor::X4}, {2, OversampleFactor::X8},
                 {3, OversampleFactor::X16}, {4, std::nullopt},         {-1, std::nullopt},
                 {INT_MAX, std::nullopt},    {INT_MIN, std::nullopt}};
  // Positions 0 to 3 map to X2 through X16, so a position is not itself the factor. Every other
  // value, including both int extremes, gives nullopt.
  for (const FactorCase& c : factors) EXPECT_EQ(OversampleFactorFromParam(c.position), c.factor) << c.position;
  struct QualityCase {
    int value;
    std::optional<ResampleQuality> quality;
  } qualities[] = {{0, ResampleQuality::High}, {1, ResampleQuality::Light}, {2, std::nullopt},
                   {-1, std::nullopt},         {INT_MIN, std::nullopt}};
  for (const QualityCase& c : qualities) EXPECT_EQ(ResampleQualityFromParam(c.value), c.quality) << c.value;
}

}  // namespace
