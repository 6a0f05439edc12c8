#include "PerSample.h"
#include "tests/support/AllocationCount.h"

#include "controls/IVUFireDisplay.h"
#include "controls/rHx2.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

std::vector<double> Signal() {
  std::vector<double> v(kBenchBlock);
  for (size_t i = 0; i < v.size(); ++i) v[i] = 0.8 * std::sin(0.01 * static_cast<double>(i)) * ((i / 64) % 2 ? 1.0 : 0.1);
  return v;
}

// Seconds per call (shown with an SI prefix, "n" for nanoseconds) and the allocations made
// while timing.
void ReportPerCall(benchmark::State& state, int64_t callsPerIteration, int allocations) {
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["s_per_call"] = benchmark::Counter(static_cast<double>(callsPerIteration),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// One sample into a 3-second, 510-pixel history at 48 kHz (282 samples per column), as a
// module's sample process feeds it.
void BM_rHx2_ApplyPlugValue(benchmark::State& state) {
  rHx2 history(nullptr, {0, 0, 510, 100}, {140, 250, 88, 0}, 3.0, -1, 0.0, 1.0, false, false, true, -60.0, nullptr);
  history.SetSampleRate(48000.0);
  const std::vector<double> in = Signal();
  AllocationCount count;
  for (auto _ : state) {
    for (int i = 0; i < kBenchBlock; ++i) history.ApplyPlugValue(in[static_cast<size_t>(i)]);
    benchmark::DoNotOptimize(history.writeIndex.Load());
  }
  ReportPerCall(state, kBenchBlock, count.Value());
}

// One push into the clipper's fire display.
void BM_IVUFireDisplay_PushLevel(benchmark::State& state) {
  IVUFireDisplay fire(nullptr, {0, 0, 340, 40});
  const std::vector<double> in = Signal();
  AllocationCount count;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i) {
      const double x = in[static_cast<size_t>(i)];
      sum += fire.PushLevel(0.5 + 0.5 * x, std::abs(x));
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerCall(state, kBenchBlock, count.Value());
}

} // namespace

BENCHMARK(BM_rHx2_ApplyPlugValue);
BENCHMARK(BM_IVUFireDisplay_PushLevel);
