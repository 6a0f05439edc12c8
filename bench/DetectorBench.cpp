// The detector cores' static gain computers, one per channel per stereo sample, on the levels
// of the two test inputs: plain, with knee, with the softening and saturation blends, and the
// tracking expander; beside a plain hard-knee curve loop as the anchor.
#include "PerSample.h"
#include "TestInputs.h"

#include <cmath>
#include <vector>

#include "dsp/CompDetector.h"
#include "dsp/ExpanderDetector.h"

namespace {

// The linear levels and their dB values of one input, interleaved stereo.
struct Levels {
  std::vector<double> linear, db;
  explicit Levels(bool noise) : linear(StereoInput(noise, kBenchBlock, 1.0)), db(linear.size()) {
    for (size_t i = 0; i < linear.size(); ++i) {
      linear[i] = std::fabs(linear[i]);
      db[i] = linear[i] > 1e-15 ? 20.0 * std::log10(linear[i]) : -300.0;
    }
  }
};

template <typename F>
void Run(benchmark::State& state, bool noise, F gain) {
  const Levels levels(noise);
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < 2 * kBenchBlock; ++i) sum += gain(i & 1, levels.db[i], levels.linear[i]);
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

void BM_CompGainComputer(benchmark::State& state) {
  CompDetector d[2];
  for (CompDetector& c : d) {
    c.ratio = 4;
    c.thresholdDb = -20;
    c.thresholdGain = 0.1;
    c.kneeDb = static_cast<double>(state.range(0));
    if (state.range(1)) {
      c.softenAmount = 0.3;
      c.saturationMix = 0.2;
    }
  }
  Run(state, state.range(2) != 0, [&](int ch, double db, double v) { return d[ch].ComputeGain(db, v); });
}

void BM_ExpanderGainComputer(benchmark::State& state) {
  ExpanderDetector d[2];
  for (ExpanderDetector& e : d) {
    e.ratio = 3;
    e.thresholdDb = -40;
    e.kneeDb = static_cast<double>(state.range(0));
    e.openThresholdDb = -34;
  }
  Run(state, state.range(1) != 0, [&](int ch, double db, double v) { return d[ch].ComputeGain(db, v); });
}

// The anchor: a hard-knee compressor curve in dB, threshold -20, ratio 4.
void BM_PlainHardKnee(benchmark::State& state) {
  Run(state, state.range(0) != 0, [](int, double db, double) { return db > -20.0 ? -20.0 + (db + 20.0) / 4.0 : db; });
}

} // namespace

BENCHMARK(BM_CompGainComputer)
    ->ArgsProduct({{0, 10}, {0, 1}, {0, 1}})
    ->ArgNames({"knee", "blends", "noise"})
    ->Apply(Repeated);
BENCHMARK(BM_ExpanderGainComputer)->ArgsProduct({{0, 6}, {0, 1}})->ArgNames({"knee", "noise"})->Apply(Repeated);
BENCHMARK(BM_PlainHardKnee)->Apply(OnBothInputs);
