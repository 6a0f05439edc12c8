#include "FilterAnchors.h"

#include "dsp/FilterBank.h"
#include "dsp/OversampledLowPass.h"
#include "dsp/TonePair.h"

#include <cmath>

// Each filter figure sits beside its plain-loop anchor (FilterAnchors.h) with the same input,
// both channels of a stereo pair per sample through one stereo call.
namespace {

constexpr double kRate = 48000.0;

// Biquad low-pass cascades of order 1..8 (odd orders end in a first-order section).
void BM_FilterBankOrder(benchmark::State& state) {
  FilterBank bank;
  bank.Set({.order = static_cast<int>(state.range(0)), .freq = 2000.0, .rate = kRate});
  RunStereo(state, InputArgument(state, 1), [&](double& l, double& r) { bank.ProcessStereo(l, r); });
}

void BM_BiquadAnchor(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  PlainCascade left(order, 2000.0, kRate, 0.707), right(order, 2000.0, kRate, 0.707);
  RunStereo(state, InputArgument(state, 1), [&](double& l, double& r) {
    l = left.Tick(l);
    r = right.Tick(r);
  });
}

// Order-2 state-variable types 14..23 at oversampling factors 1..3.
void BM_StateVariable(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0)), factor = static_cast<int>(state.range(1));
  FilterBank bank;
  bank.Set({.type = *FilterTypeFromInt(type), .freq = 3000.0, .rate = kRate, .q = 0.7, .gainDb = 4.0, .factor = factor});
  RunStereo(state, InputArgument(state, 2), [&](double& l, double& r) { bank.ProcessStereo(l, r); });
}

// One state-variable section run factor times per sample, keeping the last output or the mean.
void BM_StateVariableAnchor(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  const bool mean = state.range(1) != 0;
  PlainStateVariable left(3000.0, factor * kRate, 0.7), right(3000.0, factor * kRate, 0.7);
  RunStereo(state, InputArgument(state, 2), [&](double& l, double& r) {
    l = left.Run(l, factor, mean);
    r = right.Run(r, factor, mean);
  });
}

// The preamp's tone pair (bell then shelf, both twice per sample at 48 kHz); its anchor is two
// state-variable sections averaging two passes each.
void BM_TonePair(benchmark::State& state) {
  TonePair pair;
  pair.SetBell(kRate, 12000.0, 1.5, -3.0);
  pair.SetHighShelf(kRate, 10000.0, 0.7, 2.0);
  RunStereo(state, InputArgument(state, 0), [&](double& l, double& r) {
    pair.Bell().ProcessStereo(l, r);
    pair.HighShelf().ProcessStereo(l, r);
  });
}

void BM_TonePairAnchor(benchmark::State& state) {
  PlainStateVariable bell[2] = {{12000.0, 2 * kRate, 1.5}, {12000.0, 2 * kRate, 1.5}};
  PlainStateVariable shelf[2] = {{10000.0, 2 * kRate, 0.7}, {10000.0, 2 * kRate, 0.7}};
  RunStereo(state, InputArgument(state, 0), [&](double& l, double& r) {
    l = shelf[0].Run(bell[0].Run(l, 2, true), 2, true);
    r = shelf[1].Run(bell[1].Run(r, 2, true), 2, true);
  });
}

// The matched low-pass at its smallest factor for a 20 kHz cut-off (order 4, factor 2); its
// anchor is two biquads run twice per sample.
void BM_OversampledLowPass(benchmark::State& state) {
  OversampledLowPass lowPass;
  lowPass.Set(kRate, 50.0, 0.8, 4);
  RunStereo(state, InputArgument(state, 0), [&](double& l, double& r) { lowPass.ProcessStereo(l, r); });
  state.counters["factor"] = lowPass.Factor();
}

void BM_OversampledLowPassAnchor(benchmark::State& state) {
  PlainCascade left(4, 20000.0, 2 * kRate, 0.8), right(4, 20000.0, 2 * kRate, 0.8);
  RunStereo(state, InputArgument(state, 0), [&](double& l, double& r) {
    const double x = l, y = r;
    left.Tick(x);
    right.Tick(y);
    l = left.Tick(x);
    r = right.Tick(y);
  });
}

// One curve column of a display (200 points) through MagnitudeAt.
void BM_MagnitudeCurve(benchmark::State& state) {
  FilterBank bank;
  const int factor = static_cast<int>(state.range(0));
  bank.Set({.type = FilterType::StateVariableHighShelf, .freq = 3000.0, .rate = kRate, .q = 0.7, .gainDb = 6.0,
            .factor = factor});
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < 200; ++i) sum += bank.MagnitudeAt(20.0 * std::pow(1000.0, i / 199.0));
    benchmark::DoNotOptimize(sum);
  }
  state.counters["s_per_point"] = benchmark::Counter(200, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_FilterBankOrder)->ArgsProduct({benchmark::CreateDenseRange(1, 8, 1), {0, 1}})->ArgNames({"order", "noise"})->Apply(Repeated);
BENCHMARK(BM_BiquadAnchor)->ArgsProduct({benchmark::CreateDenseRange(1, 8, 1), {0, 1}})->ArgNames({"order", "noise"})->Apply(Repeated);
BENCHMARK(BM_StateVariable)->ArgsProduct({benchmark::CreateDenseRange(14, 23, 1), {1, 2, 3}, {0, 1}})->ArgNames({"type", "factor", "noise"})->Apply(Repeated);
BENCHMARK(BM_StateVariableAnchor)->ArgsProduct({{1, 2, 3}, {0, 1}, {0, 1}})->ArgNames({"factor", "mean", "noise"})->Apply(Repeated);
BENCHMARK(BM_TonePair)->ArgsProduct({{0, 1}})->ArgNames({"noise"})->Apply(Repeated);
BENCHMARK(BM_TonePairAnchor)->ArgsProduct({{0, 1}})->ArgNames({"noise"})->Apply(Repeated);
BENCHMARK(BM_OversampledLowPass)->ArgsProduct({{0, 1}})->ArgNames({"noise"})->Apply(Repeated);
BENCHMARK(BM_OversampledLowPassAnchor)->ArgsProduct({{0, 1}})->ArgNames({"noise"})->Apply(Repeated);
BENCHMARK(BM_MagnitudeCurve)->DenseRange(1, 3)->ArgName("factor")->Apply(Repeated);
