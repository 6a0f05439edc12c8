#include "PerSample.h"

#include "dsp/Waveshaper.h"

#include <vector>

// Each of the fourteen curves through its Waveshaper, once per channel per stereo sample.
namespace {

void BM_Curve(benchmark::State& state) {
  Waveshaper left, right;
  left.SetShape(static_cast<int>(state.range(0)));
  right.SetShape(static_cast<int>(state.range(0)));
  std::vector<double> in(2 * kBenchBlock);
  for (size_t i = 0; i < in.size(); ++i) in[i] = 1.6 * static_cast<double>((i * 7919) % in.size()) / in.size() - 0.8;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i) sum += left.Shape(in[2 * i]) + right.Shape(in[2 * i + 1]);
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
  state.SetLabel(kSatCurves[state.range(0)].name);
}

void BM_AsymmetricShapeMix(benchmark::State& state) {
  Waveshaper shaper;
  shaper.SetShape(10);
  std::vector<double> in(2 * kBenchBlock);
  for (size_t i = 0; i < in.size(); ++i) in[i] = 1.6 * static_cast<double>((i * 7919) % in.size()) / in.size() - 0.8;
  for (auto _ : state) {
    double sum = 0.0;
    for (double x : in) sum += AsymmetricShapeMix(shaper.Shape(x), x, 0.7, 0.4, 1.0);
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

} // namespace

BENCHMARK(BM_Curve)->DenseRange(0, kSatCurveCount - 1)->ArgName("curve");
BENCHMARK(BM_AsymmetricShapeMix);
