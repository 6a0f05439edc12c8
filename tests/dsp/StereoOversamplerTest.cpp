// The two-lane oversampler against one Oversampler per channel, bit for bit.
#include "dsp/StereoOversampler.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "dsp/ResampleQuality.h"

namespace {

// Each factor casts to its count of sub-samples, as the X4 check below shows with Factor()
// returning 4.
constexpr OversampleFactor kStereoFactors[] = {OversampleFactor::X1, OversampleFactor::X2, OversampleFactor::X4,
                                         OversampleFactor::X8, OversampleFactor::X16};

// Comparing bit patterns makes the mismatch counts exact, including the sign of zero and NaN.
uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

// Two unrelated signals with an impulse and a denormal-sized value in them.
double Input(int channel, int n) {
  // Sample 5 is an impulse of opposite sign per channel and sample 9 a denormal-range value, fed
  // to both the two-lane and the single paths.
  if (n == 5) return channel ? -1.0 : 1.0;
  if (n == 9) return 1e-310;
  return channel ? 0.7 * std::sin(0.031 * n) : 0.4 * std::cos(0.173 * n) + 0.2 * std::sin(1.9 * n);
}

TEST(StereoOversampler, EqualsAnOversamplerPerChannel) {
  for (ResampleQuality quality : {ResampleQuality::High, ResampleQuality::Light}) {
    for (OversampleFactor factor : kStereoFactors) {
      const int F = static_cast<int>(factor);
      // Failures are tagged with the factor times ten plus the quality's integer value.
      SCOPED_TRACE(F * 10 + static_cast<int>(quality));
      Oversampler upL, upR, downL, downR;
      StereoOversampler up, down;
      for (Oversampler* o : {&upL, &upR}) ASSERT_TRUE(o->Setup(HalfbandCascadeDesign(quality, factor, true)));
      for (Oversampler* o : {&downL, &downR}) ASSERT_TRUE(o->Setup(HalfbandCascadeDesign(quality, factor, false)));
      ASSERT_TRUE(up.Setup(HalfbandCascadeDesign(quality, factor, true)));
      ASSERT_TRUE(down.Setup(HalfbandCascadeDesign(quality, factor, false)));
      EXPECT_EQ(up.Factor(), F);
      int mismatches = 0;
      for (int n = 0; n < 300; ++n) {
        // Resetting at sample 200 checks that both kinds return to the same state, not only that
        // they start alike.
        if (n == 200) {  // a reset midway clears both alike
          for (Oversampler* o : {&upL, &upR, &downL, &downR}) o->Reset();
          up.Reset();
          down.Reset();
        }
        // Sixteen slots cover the largest factor, X16.
        double l[16], r[16];
        up.Upsample(Input(0, n), Input(1, n), l, r);
        upL.Upsample(Input(0, n));
        upR.Upsample(Input(1, n));
        for (int i = 0; i < F; ++i) {
          // Mismatches are counted rather than asserted, so each factor and quality reports one
          // total.
          mismatches += Bits(l[i]) != Bits(upL.GetSample(i)) || Bits(r[i]) != Bits(upR.GetSample(i));
          // Folded back through a different signal per channel, as the pair of modules runs.
          l[i] = std::sin(0.3 * (n * F + i));
          downL.Push(l[i]);
          downR.Push(r[i]);
        }
        double outL, outR;
        // The pair takes whole arrays of F sub-samples, while each single was fed them one Push at
        // a time.
        down.Downsample(l, r, outL, outR);
        mismatches += Bits(outL) != Bits(downL.Downsample()) || Bits(outR) != Bits(downR.Downsample());
      }
      EXPECT_EQ(mismatches, 0);
    }
  }
}

TEST(StereoOversampler, RefusesAFactorOutsideTheEnumAndKeepsItsDesign) {
  StereoOversampler o;
  ASSERT_TRUE(o.Setup({.factor = OversampleFactor::X4}));
  // 3 is not one of the enum's factors, so Setup returns false and the earlier X4 design stays in
  // place.
  EXPECT_FALSE(o.Setup({.factor = static_cast<OversampleFactor>(3)}));
  EXPECT_EQ(o.Factor(), 4);
}

} // namespace
