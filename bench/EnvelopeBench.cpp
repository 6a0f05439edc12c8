#include "PerSample.h"
#include "TestInputs.h"

#include "dsp/SlewSmoother.h"
#include "dsp/VU_Envelope.h"

#include <array>
#include <cmath>
#include <vector>

// The level followers beside plain one-pole loops doing the same count of followers.
namespace {

constexpr double kAmplitude = 0.8;

// Sixteen followers per stereo sample, as the main plug-in runs its meters: twelve peak
// followers and four mean-square ones.
void BM_SixteenFollowers(benchmark::State& state) {
  std::array<VU_Envelope, 16> env;
  for (int i = 0; i < 16; ++i) {
    if (i < 12)
      env[i].SetTimes(nullptr, {.attackMs = i % 3 ? 1e-7 : 5.0, .releaseMs = i % 2 ? 300.0 : 5000.0, .rate = 48000.0});
    else
      env[i].SetWindow(nullptr, 500.0, 48000.0);
  }
  const std::vector<double> in = StereoInput(state.range(0) != 0, kBenchBlock, kAmplitude);
  for (auto _ : state) {
    for (int i = 0; i < kBenchBlock; ++i) {
      const double l = in[2 * i], r = in[2 * i + 1];
      for (int k = 0; k < 12; ++k) env[k].Process(k % 2 ? r : l);
      for (int k = 12; k < 16; ++k) env[k].ProcessMeanSquare(k % 2 ? r : l);
    }
    benchmark::DoNotOptimize(env[0].Level() + env[15].MeanSquare());
  }
  ReportPerStereoSample(state, kBenchBlock);
}

// The anchor: the same sixteen as plain one-poles on the rectified input (rise/fall) and on
// the square, without the floor, the non-finite guard or an object per follower.
void BM_PlainSixteenFollowers(benchmark::State& state) {
  double peak[12] = {}, meanSquare[4] = {};
  const double rise = 0.99, fall = 0.9999, averaging = 0.9999;
  const std::vector<double> in = StereoInput(state.range(0) != 0, kBenchBlock, kAmplitude);
  for (auto _ : state) {
    for (int i = 0; i < kBenchBlock; ++i) {
      const double l = in[2 * i], r = in[2 * i + 1];
      for (int k = 0; k < 12; ++k) {
        const double a = std::fabs(k % 2 ? r : l);
        peak[k] = (peak[k] - a) * (a > peak[k] ? rise : fall) + a;
      }
      for (int k = 0; k < 4; ++k) {
        const double x = k % 2 ? r : l;
        meanSquare[k] = (meanSquare[k] - x * x) * averaging + x * x;
      }
    }
    benchmark::DoNotOptimize(peak[0] + meanSquare[3]);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

void BM_SlewSmootherPair(benchmark::State& state) {
  SlewSmoother left, right;
  left.SetTimes(48000.0, 0.1156, 0.0134);
  right.SetTimes(48000.0, 0.1156, 0.0134);
  const std::vector<double> in = StereoInput(state.range(0) != 0, kBenchBlock, kAmplitude);
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i) sum += left.Process(in[2 * i], 0.5) + right.Process(in[2 * i + 1], 0.5);
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

// The anchor: a signed rise/fall one-pole per channel, one step per sample, mixed 50/50.
void BM_PlainOnePolePair(benchmark::State& state) {
  const double rise = 0.5, fall = 0.99;
  double y[2] = {}, last[2] = {};
  const std::vector<double> in = StereoInput(state.range(0) != 0, kBenchBlock, kAmplitude);
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i) {
      for (int c = 0; c < 2; ++c) {
        const double x = in[2 * i + c], m = std::fabs(x);
        const double k = last[c] <= m ? rise : fall;
        y[c] = (1.0 - k) * x + k * y[c];
        last[c] = m;
        sum += 0.5 * x + 0.5 * y[c];
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

} // namespace

BENCHMARK(BM_SixteenFollowers)->Apply(OnBothInputs);
BENCHMARK(BM_PlainSixteenFollowers)->Apply(OnBothInputs);
BENCHMARK(BM_SlewSmootherPair)->Apply(OnBothInputs);
BENCHMARK(BM_PlainOnePolePair)->Apply(OnBothInputs);
