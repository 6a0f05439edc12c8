#include "PerSample.h"
#include "tests/support/AllocationCount.h"

#include "controls/SpectrumEngine.h"
#include "controls/rHx3.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

std::vector<double> Signal() {
  std::vector<double> v(kBenchBlock);
  for (size_t i = 0; i < v.size(); ++i) v[i] = 0.5 * std::sin(0.0577 * static_cast<double>(i)) + 0.1 * std::sin(0.31 * i);
  return v;
}

void ReportPerSample(benchmark::State& state, int allocations) {
  state.counters["allocations"] = allocations;
  state.counters["s_per_sample"] = benchmark::Counter(static_cast<double>(kBenchBlock),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

// One output sample into the spectrum engine, the transforms it completes included: with the
// default Kaiser-Bessel window two transforms of size N per N samples.
void BM_SpectrumEngine_Feed(benchmark::State& state) {
  SpectrumEngine engine(static_cast<int>(state.range(0)));
  const std::vector<double> in = Signal();
  AllocationCount count;
  for (auto _ : state) {
    for (int i = 0; i < kBenchBlock; ++i) engine.Feed(in[static_cast<size_t>(i)]);
    benchmark::DoNotOptimize(engine.Transforms());
  }
  ReportPerSample(state, count.Value());
}

// One level into a 500-pixel, 3-second history at 48 kHz, as the audio loop pushes it.
void BM_rHx3_ApplyPlugValue(benchmark::State& state) {
  rHx3 view(nullptr, {0, 0, 500, 200}, {201, 255, 165, 0}, -1, 0.06, 1.0, true, nullptr);
  view.SetSampleRate(48000.0);
  const std::vector<double> in = Signal();
  AllocationCount count;
  for (auto _ : state) {
    for (int i = 0; i < kBenchBlock; ++i) view.ApplyPlugValue(in[static_cast<size_t>(i)]);
    benchmark::DoNotOptimize(view.WriteColumn());
  }
  ReportPerSample(state, count.Value());
}

} // namespace

BENCHMARK(BM_SpectrumEngine_Feed)->Arg(4096)->Arg(32768);
BENCHMARK(BM_rHx3_ApplyPlugValue);
