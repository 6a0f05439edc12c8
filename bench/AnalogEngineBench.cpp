// The analog preamp engine per model, with and without stereo variance, hiss on, under the
// block float mode at 48 kHz, a sample per call and in runs; beside a plain stereo biquad loop
// as the anchor.
#include "PerSample.h"
#include "TestInputs.h"
#include "framework/plug/BlockFloatMode.h"
#include "modules/preamps/AnalogPreampEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kRate = 48000.0;

// range(2): 0 one sample per call, else runs of that many samples.
void BM_PreampEngine(benchmark::State& state) {
  const int model = static_cast<int>(state.range(0));
  const bool variance = state.range(1) != 0;
  const int run = static_cast<int>(state.range(2));
  const std::vector<double> in = StereoInput(true, kBenchBlock, 0.5);
  std::vector<double> l(kBenchBlock), r(kBenchBlock);
  AnalogPreampEngine engine;
  engine.hissEnabled = true;
  engine.SetModel(model, kRate);
  engine.stereoVariance = variance;
  engine.SetSampleRate(kRate);
  engine.ApplyFilters();
  engine.SetDrive(3.0, true);
  BlockFloatMode mode;
  for (auto _ : state) {
    double sum = 0.0;
    if (run == 0) {
      for (int i = 0; i < kBenchBlock; ++i) {
        const PreampSample y = engine.ProcessSample(in[2 * i], in[2 * i + 1]);
        sum += y.left + y.right;
      }
    } else {
      for (int i = 0; i < kBenchBlock; ++i) {
        l[i] = in[2 * i];
        r[i] = in[2 * i + 1];
      }
      for (int at = 0; at < kBenchBlock; at += run) engine.ProcessRun(&l[at], &r[at], std::min(run, kBenchBlock - at));
      for (int i = 0; i < kBenchBlock; ++i) sum += l[i] + r[i];
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}
BENCHMARK(BM_PreampEngine)
    ->ArgNames({"model", "variance", "run"})
    ->ArgsProduct({{25, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}, {1, 0}, {0, 64}})
    ->Apply(Repeated);

// The anchor: one low-pass biquad per channel in direct form I, written out plainly.
void BM_PlainStereoBiquad(benchmark::State& state) {
  const std::vector<double> in = StereoInput(true, kBenchBlock, 0.5);
  const double w = 2.0 * M_PI * 2000.0 / kRate;
  const double alpha = std::sin(w) / (2.0 * M_SQRT1_2);
  const double a0 = 1.0 + alpha;
  const double b0 = (1.0 - std::cos(w)) / 2.0 / a0, b1 = 2.0 * b0, b2 = b0;
  const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
  double x1[2] = {}, x2[2] = {}, y1[2] = {}, y2[2] = {};
  BlockFloatMode mode;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i) {
      for (int c = 0; c < 2; ++c) {
        const double x = in[2 * i + c];
        const double y = b0 * x + b1 * x1[c] + b2 * x2[c] - a1 * y1[c] - a2 * y2[c];
        x2[c] = x1[c];
        x1[c] = x;
        y2[c] = y1[c];
        y1[c] = y;
        sum += y;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}
BENCHMARK(BM_PlainStereoBiquad)->Apply(Repeated);

}  // namespace
