// FIR and half-band resamplers at the oversampling modules' designs, stereo: nanoseconds per
// base-rate stereo sample (the per-iteration time, one iteration = one stereo sample).
#include <benchmark/benchmark.h>

#include <cmath>

#include "dsp/FirDecimator.h"
#include "dsp/FirInterpolator.h"
#include "dsp/Oversampler.h"

namespace {

constexpr double kRate = 48000;
struct FirQuality {
  int upTaps, upWindow, downTaps, downWindow;
};
constexpr FirQuality kFir[2] = {{48, 5, 92, 5}, {24, 8, 40, 8}};
constexpr double kAttenuation[2] = {196.0, 96.0};
constexpr double kTransition[2] = {0.025, 0.25};

// A precomputed test signal, so the loop times the filters and not the sine.
struct TestSignal {
  double v[4096];
  TestSignal() {
    for (int i = 0; i < 4096; ++i) v[i] = 0.5 * std::sin(0.01 * i);
  }
};
const TestSignal kSignal;
double Input(int64_t i) { return kSignal.v[i & 4095]; }

// Seconds of 48 kHz audio per second of processing.
void RealTimeFactor(benchmark::State& state) {
  state.counters["realtime_x"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / kRate, benchmark::Counter::kIsRate);
}

// One base-rate stereo sample per iteration: in(x, -x) once, then F high-rate pairs from out(k).
template <class In, class Out>
void RunUp(benchmark::State& state, int F, In in, Out out) {
  int64_t i = 0;
  double sink = 0;
  for (auto _ : state) {
    in(Input(i++));
    for (int k = 0; k < F; ++k) sink += out(k);
  }
  benchmark::DoNotOptimize(sink);
  RealTimeFactor(state);
}

// One base-rate stereo sample per iteration: F high-rate pairs into push(x, -x), then out().
template <class Push, class Out>
void RunDown(benchmark::State& state, int F, Push push, Out out) {
  int64_t i = 0;
  double sink = 0;
  for (auto _ : state) {
    for (int k = 0; k < F; ++k) push(Input(i++));
    sink += out();
  }
  benchmark::DoNotOptimize(sink);
  RealTimeFactor(state);
}

void BM_FirUp(benchmark::State& state) {
  const int F = static_cast<int>(state.range(0));
  const FirQuality& q = kFir[state.range(1)];
  FirInterpolator left(2, kRate, 20000, 0, 1), right(2, kRate, 20000, 0, 1);
  left.Design(F, F * kRate, 0.5 / F, q.upTaps * F, q.upWindow, 4.0);
  right.Design(F, F * kRate, 0.5 / F, q.upTaps * F, q.upWindow, 4.0);
  RunUp(
      state, F,
      [&](double x) {
        left.Process(x);
        right.Process(-x);
      },
      [&](int) { return left.NextOutput() + right.NextOutput(); });
}

void BM_FirDown(benchmark::State& state) {
  const int F = static_cast<int>(state.range(0));
  const FirQuality& q = kFir[state.range(1)];
  FirDecimator left(2, kRate, 20000, 0, 1), right(2, kRate, 20000, 0, 1);
  left.Design(F, F * kRate, 0.49 / F, q.downTaps * F, q.downWindow, 4.0);
  right.Design(F, F * kRate, 0.49 / F, q.downTaps * F, q.downWindow, 4.0);
  RunDown(
      state, F,
      [&](double x) {
        left.Push(x);
        right.Push(-x);
      },
      [&] { return left.Output() + right.Output(); });
}

void BM_HalfbandUp(benchmark::State& state) {
  const int F = static_cast<int>(state.range(0));
  const int q = static_cast<int>(state.range(1));
  Oversampler left, right;
  left.Setup(kAttenuation[q], kTransition[q], F, true);
  right.Setup(kAttenuation[q], kTransition[q], F, true);
  RunUp(
      state, F,
      [&](double x) {
        left.Upsample(x);
        right.Upsample(-x);
      },
      [&](int k) { return left.GetSample(k) + right.GetSample(k); });
}

void BM_HalfbandDown(benchmark::State& state) {
  const int F = static_cast<int>(state.range(0));
  const int q = static_cast<int>(state.range(1));
  Oversampler left, right;
  left.Setup(kAttenuation[q], kTransition[q], F, false);
  right.Setup(kAttenuation[q], kTransition[q], F, false);
  RunDown(
      state, F,
      [&](double x) {
        left.Push(x);
        right.Push(-x);
      },
      [&] { return left.Downsample() + right.Downsample(); });
}

#define RESAMPLER_ARGS ArgsProduct({{2, 4, 8, 16}, {0, 1}})->ArgNames({"factor", "quality"})
BENCHMARK(BM_FirUp)->RESAMPLER_ARGS;
BENCHMARK(BM_FirDown)->RESAMPLER_ARGS;
BENCHMARK(BM_HalfbandUp)->RESAMPLER_ARGS;
BENCHMARK(BM_HalfbandDown)->RESAMPLER_ARGS;

}  // namespace
