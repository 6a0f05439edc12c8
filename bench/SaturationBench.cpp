/*
 * Times the waveshaping curves once per channel of each stereo sample, beside std::tanh and a
 * clamp at ±0.5. Run holds the shared loop: it builds one interleaved stereo block and passes
 * every sample, with its channel index, to the lambda it is given. Each benchmark sets up
 * per-channel state first and then hands Run a lambda, so only the lambda's work lands inside the
 * timed loop.
 */
#include "PerSample.h"
#include "TestInputs.h"

#include "dsp/Waveshaper.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Each of the fourteen curves through its Waveshaper, once per channel per stereo sample,
// beside plain loops of std::tanh and of a clamp, the anchors a curve is weighed against.
namespace {

// The input peak; it is above the clamp anchor's ±0.5 limits, so on the sine that anchor clips for
// part of each period.
constexpr double kAmplitude = 0.8;

template <typename F>
void Run(benchmark::State& state, bool noise, F f) {
  const std::vector<double> in = StereoInput(noise, kBenchBlock, kAmplitude);
  for (auto _ : state) {
    double sum = 0.0;
    // The input is interleaved, left at even indices and right at odd ones; summing both results
    // keeps the calls from being optimized away.
    for (int i = 0; i < kBenchBlock; ++i) sum += f(0, in[2 * i]) + f(1, in[2 * i + 1]);
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

void BM_Curve(benchmark::State& state) {
  // The registration below only passes values from 0 to kSatCurveCount - 1.
  const CurveKind kind = *CurveKindFromInt(static_cast<int>(state.range(0)));
  // One shaper per channel, so that state kept inside a shaper never mixes the channels.
  Waveshaper shapers[2];
  for (Waveshaper& s : shapers) s.SetShape(kind);
  Run(state, state.range(1) != 0, [&](int channel, double x) { return shapers[channel].Shape(x); });
  state.SetLabel(SatCurveOf(kind).name);
}

void BM_PlainTanh(benchmark::State& state) {
  Run(state, state.range(0) != 0, [](int, double x) { return std::tanh(x); });
}

void BM_PlainClamp(benchmark::State& state) {
  Run(state, state.range(0) != 0, [](int, double x) { return std::clamp(x, -0.5, 0.5); });
}

void BM_AsymmetricShapeMix(benchmark::State& state) {
  Waveshaper shapers[2];
  for (Waveshaper& s : shapers) s.SetShape(CurveKind::RationalC);
  const ShapeMix mix{.mix = 0.7, .negativeAmount = 0.4, .positiveAmount = 1.0};
  Run(state, state.range(0) != 0,
      [&](int channel, double x) { return AsymmetricShapeMix(shapers[channel].Shape(x), x, mix); });
}

} // namespace

// Every curve is run on both the sine and the noise input.
BENCHMARK(BM_Curve)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kSatCurveCount - 1, 1), {0, 1}})
    ->ArgNames({"curve", "noise"})
    ->Apply(Repeated);
BENCHMARK(BM_PlainTanh)->Apply(OnBothInputs);
BENCHMARK(BM_PlainClamp)->Apply(OnBothInputs);
BENCHMARK(BM_AsymmetricShapeMix)->Apply(OnBothInputs);
