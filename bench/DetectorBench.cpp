// The detector cores' static gain computers, one call per iteration over a sweep of levels:
// plain, with knee, with the softening and saturation blends, and the tracking expander.
#include <benchmark/benchmark.h>

#include <cmath>

#include "dsp/CompDetector.h"
#include "dsp/ExpanderDetector.h"

namespace {

struct Levels {
  double db[1024], linear[1024];
  Levels() {
    for (int i = 0; i < 1024; ++i) {
      db[i] = -80.0 + 86.0 * i / 1024.0;
      linear[i] = std::pow(10.0, db[i] / 20.0);
    }
  }
};
const Levels kLevels;

// One ComputeGain per iteration, walking the level sweep.
template <class Detector>
void Sweep(benchmark::State& state, Detector& d) {
  int i = 0;
  double sink = 0;
  for (auto _ : state) {
    const int k = i++ & 1023;
    sink += d.ComputeGain(kLevels.db[k], kLevels.linear[k]);
  }
  benchmark::DoNotOptimize(sink);
}

void BM_CompGainComputer(benchmark::State& state) {
  CompDetector d;
  d.ratio = 4;
  d.thresholdDb = -20;
  d.thresholdGain = 0.1;
  d.kneeDb = static_cast<double>(state.range(0));
  if (state.range(1)) {
    d.softenAmount = 0.3;
    d.saturationMix = 0.2;
  }
  Sweep(state, d);
}
BENCHMARK(BM_CompGainComputer)->ArgsProduct({{0, 10}, {0, 1}})->ArgNames({"knee", "blends"});

void BM_ExpanderGainComputer(benchmark::State& state) {
  ExpanderDetector d;
  d.ratio = 3;
  d.thresholdDb = -40;
  d.kneeDb = static_cast<double>(state.range(0));
  d.openThresholdDb = -34;
  Sweep(state, d);
}
BENCHMARK(BM_ExpanderGainComputer)->Arg(0)->Arg(6)->ArgName("knee");

}  // namespace
