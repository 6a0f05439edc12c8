// Measures the delay of an up-sampler followed by a down-sampler, with the designs the
// oversampling modules use, so their reported latency can be checked against it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "dsp/FirDecimator.h"
#include "dsp/FirInterpolator.h"
#include "dsp/Oversampler.h"
#include "dsp/ResampleQuality.h"

namespace {

// Summary of one impulse response: the sum of its samples, its centroid in base-rate samples, and
// the index of its largest absolute sample.
struct Measured {
  double dcGain = 0;
  double groupDelay = 0;  // base-rate samples, at DC
  int peak = 0;
};

// Impulse response of a base-rate system given as one-sample step function.
Measured Measure(const std::function<double(double)>& step) {
  // The impulse is fed at n = 0 and zeros follow for 8000 samples. The step function keeps its
  // resamplers' state between calls, so calls must come in time order.
  std::vector<double> h(8000);
  for (size_t n = 0; n < h.size(); ++n) h[n] = step(n == 0 ? 1.0 : 0.0);
  Measured m;
  double moment = 0, best = -1;
  for (size_t n = 0; n < h.size(); ++n) {
    m.dcGain += h[n];
    moment += n * h[n];
    // Strict > keeps the earliest index when two samples tie. The comma operator updates both best
    // and peak.
    if (std::fabs(h[n]) > best) best = std::fabs(h[n]), m.peak = static_cast<int>(n);
  }
  // The centroid Σ n·h[n] / Σ h[n] is the group delay at DC. For h = {0, 0.5, 0.5} it is (0.5 +
  // 1.0) / 1 = 1.5 samples. The division relies on the DC gain not being zero, and the tests
  // expect it near 1.
  m.groupDelay = moment / m.dcGain;
  return m;
}

constexpr ResampleQuality kDelayQualities[] = {ResampleQuality::High, ResampleQuality::Light};
constexpr OversampleFactor kDelayFactors[] = {OversampleFactor::X2, OversampleFactor::X4, OversampleFactor::X8,
                                         OversampleFactor::X16};

TEST(ResamplerDelay, FirUpThenDown) {
  for (ResampleQuality q : kDelayQualities) {
    const int quality = static_cast<int>(q);
    for (OversampleFactor f : kDelayFactors) {
      const int F = static_cast<int>(f);
      FirInterpolator up;
      FirDecimator down;
      up.Design(FirUpDesign(q, f));
      down.Design(FirDownDesign(q, f));
      Measured m = Measure([&](double x) {
        up.Process(x);
        for (int i = 0; i < F; ++i) down.Push(up.NextOutput());
        return down.Output();
      });
      // Each filter's taps per phase are halved, the two halves are added, and one is subtracted.
      // For 64 taps at F = 4 that is 8 + 8 − 1 = 15. The figure is only printed, not asserted.
      const int latency = (up.Taps() / F) / 2 + (down.Taps() / F) / 2 - 1;
      std::printf("  FIR quality %d factor %2d: delay %.3f (peak %d), modules report %d, DC gain %.6f\n",
                  quality, F, m.groupDelay, m.peak, latency, m.dcGain);
      // The measured delay is also written to the test report, so it can be compared with the
      // reported latency outside the test run.
      RecordProperty("fir_q" + std::to_string(quality) + "_x" + std::to_string(F),
                     std::to_string(m.groupDelay));
      EXPECT_NEAR(m.dcGain, 1.0, 0.05);
      EXPECT_GT(m.groupDelay, 0.0);
      EXPECT_LT(m.groupDelay, 200.0);
    }
  }
}

TEST(ResamplerDelay, HalfbandUpThenDown) {
  // The table is indexed by the enum's integer value, 0 for High and 1 for Light, the same
  // numbering that ResampleQualityFromParam accepts.
  constexpr int kModuleLatency[] = {10, 4};  // by quality
  for (ResampleQuality q : kDelayQualities) {
    const int quality = static_cast<int>(q);
    for (OversampleFactor f : kDelayFactors) {
      const int F = static_cast<int>(f);
      Oversampler up, down;
      ASSERT_TRUE(up.Setup(HalfbandCascadeDesign(q, f, true)));
      ASSERT_TRUE(down.Setup(HalfbandCascadeDesign(q, f, false)));
      Measured m = Measure([&](double x) {
        up.Upsample(x);
        for (int i = 0; i < F; ++i) down.Push(up.GetSample(i));
        return down.Downsample();
      });
      std::printf("  IIR quality %d factor %2d: delay %.3f (peak %d), modules report %d + %d, DC gain %.9f\n",
                  quality, F, m.groupDelay, m.peak, kModuleLatency[quality], kModuleLatency[quality], m.dcGain);
      RecordProperty("iir_q" + std::to_string(quality) + "_x" + std::to_string(F),
                     std::to_string(m.groupDelay));
      // The halfband round trip must hold DC gain within 1e-6, far tighter than the 0.05 allowed
      // for the FIR pair.
      EXPECT_NEAR(m.dcGain, 1.0, 1e-6);
      EXPECT_GT(m.groupDelay, 0.0);
      EXPECT_LT(m.groupDelay, 100.0);
    }
  }
}

}  // namespace
