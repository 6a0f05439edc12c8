// Measures the delay of an up-sampler followed by a down-sampler, with the designs the
// oversampling modules use, so their reported latency can be checked against it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "dsp/FirDecimator.h"
#include "dsp/FirInterpolator.h"
#include "dsp/Oversampler.h"

namespace {

struct Measured {
  double dcGain = 0;
  double groupDelay = 0;  // base-rate samples, at DC
  int peak = 0;
};

// Impulse response of a base-rate system given as one-sample step function.
Measured Measure(const std::function<double(double)>& step) {
  std::vector<double> h(8000);
  for (size_t n = 0; n < h.size(); ++n) h[n] = step(n == 0 ? 1.0 : 0.0);
  Measured m;
  double moment = 0, best = -1;
  for (size_t n = 0; n < h.size(); ++n) {
    m.dcGain += h[n];
    moment += n * h[n];
    if (std::fabs(h[n]) > best) best = std::fabs(h[n]), m.peak = static_cast<int>(n);
  }
  m.groupDelay = moment / m.dcGain;
  return m;
}

struct FirQuality {
  int upTaps, upWindow, downTaps, downWindow;
};
constexpr FirQuality kFir[2] = {{48, 5, 92, 5}, {24, 8, 40, 8}};

TEST(ResamplerDelay, FirUpThenDown) {
  const double rate = 48000;
  for (int quality = 0; quality < 2; ++quality) {
    for (int F = 2; F <= 16; F *= 2) {
      const FirQuality& q = kFir[quality];
      FirInterpolator up(2, rate, 20000, 0, 1);
      FirDecimator down(2, rate, 20000, 0, 1);
      up.Design(F, F * rate, 0.5 / F, q.upTaps * F, q.upWindow, 4.0);
      down.Design(F, F * rate, 0.49 / F, q.downTaps * F, q.downWindow, 4.0);
      Measured m = Measure([&](double x) {
        up.Process(x);
        for (int i = 0; i < F; ++i) down.Push(up.NextOutput());
        return down.Output();
      });
      const int latency = (up.Taps() / F) / 2 + (down.Taps() / F) / 2 - 1;
      std::printf("  FIR quality %d factor %2d: delay %.3f (peak %d), modules report %d, DC gain %.6f\n",
                  quality, F, m.groupDelay, m.peak, latency, m.dcGain);
      RecordProperty("fir_q" + std::to_string(quality) + "_x" + std::to_string(F),
                     std::to_string(m.groupDelay));
      EXPECT_NEAR(m.dcGain, 1.0, 0.05);
      EXPECT_GT(m.groupDelay, 0.0);
      EXPECT_LT(m.groupDelay, 200.0);
    }
  }
}

TEST(ResamplerDelay, HalfbandUpThenDown) {
  struct Quality {
    double attenuation, transition;
    int moduleLatency;
  } qualities[2] = {{196.0, 0.025, 10}, {96.0, 0.25, 4}};
  for (int quality = 0; quality < 2; ++quality) {
    for (int F = 2; F <= 16; F *= 2) {
      const Quality& q = qualities[quality];
      Oversampler up, down;
      ASSERT_TRUE(up.Setup(q.attenuation, q.transition, F, true));
      ASSERT_TRUE(down.Setup(q.attenuation, q.transition, F, false));
      Measured m = Measure([&](double x) {
        up.Upsample(x);
        for (int i = 0; i < F; ++i) down.Push(up.GetSample(i));
        return down.Downsample();
      });
      std::printf("  IIR quality %d factor %2d: delay %.3f (peak %d), modules report %d + %d, DC gain %.9f\n",
                  quality, F, m.groupDelay, m.peak, q.moduleLatency, q.moduleLatency, m.dcGain);
      RecordProperty("iir_q" + std::to_string(quality) + "_x" + std::to_string(F),
                     std::to_string(m.groupDelay));
      EXPECT_NEAR(m.dcGain, 1.0, 1e-6);
      EXPECT_GT(m.groupDelay, 0.0);
      EXPECT_LT(m.groupDelay, 100.0);
    }
  }
}

}  // namespace
