#include "PerSample.h"

#include "dsp/SlewSmoother.h"
#include "dsp/VU_Envelope.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

std::vector<double> Signal() {
  std::vector<double> v(2 * kBenchBlock);
  for (size_t i = 0; i < v.size(); ++i) v[i] = 0.8 * std::sin(0.01 * static_cast<double>(i)) * ((i / 64) % 2 ? 1.0 : 0.1);
  return v;
}

// Sixteen followers per stereo sample, as the main plug-in runs its meters: twelve peak
// followers and four mean-square ones.
void BM_SixteenFollowers(benchmark::State& state) {
  std::array<VU_Envelope, 16> env;
  for (int i = 0; i < 16; ++i) {
    if (i < 12)
      env[i].SetTimes(nullptr, i % 3 ? 1e-7 : 5.0, i % 2 ? 300.0 : 5000.0, 1.0, 48000.0, -0.4353339357479107);
    else
      env[i].SetWindow(nullptr, 500.0, 48000.0);
  }
  const std::vector<double> in = Signal();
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

void BM_SlewSmootherPair(benchmark::State& state) {
  SlewSmoother left, right;
  left.SetTimes(48000.0, 0.1156, 0.0134);
  right.SetTimes(48000.0, 0.1156, 0.0134);
  const std::vector<double> in = Signal();
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i) sum += left.Process(in[2 * i], 0.5) + right.Process(in[2 * i + 1], 0.5);
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

} // namespace

BENCHMARK(BM_SixteenFollowers);
BENCHMARK(BM_SlewSmootherPair);
