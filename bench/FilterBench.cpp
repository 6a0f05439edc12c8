#include "PerSample.h"

#include "dsp/FilterBank.h"
#include "dsp/OversampledLowPass.h"
#include "dsp/TonePair.h"

#include <cmath>
#include <vector>

// A stereo pair of banks, one per channel, as every module holds them.
namespace {

std::vector<double> Noise() {
  std::vector<double> v(2 * kBenchBlock);
  uint32_t r = 1;
  for (double& x : v) {
    r = r * 1664525u + 1013904223u;
    x = static_cast<double>(r) / 4294967296.0 - 0.5;
  }
  return v;
}

// One block of stereo noise per iteration, each channel through process(channel, x).
template <class Channel, class Process>
void RunBlocks(benchmark::State& state, Channel& left, Channel& right, Process process) {
  const std::vector<double> in = Noise();
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i) sum += process(left, in[2 * i]) + process(right, in[2 * i + 1]);
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

template <class Channel>
void RunPair(benchmark::State& state, Channel& left, Channel& right) {
  RunBlocks(state, left, right, [](Channel& c, double x) { return c.Process(x); });
}

// Biquad low-pass cascades of order 1..8 (odd orders end in a first-order section).
void BM_FilterBankOrder(benchmark::State& state) {
  FilterBank left, right;
  for (FilterBank* b : {&left, &right}) b->Set(static_cast<int>(state.range(0)), 0, 2000.0, 48000.0, 0.707, 0.0, false);
  RunPair(state, left, right);
}

// Order-2 state-variable types 14..23 at oversampling factors 1..3.
void BM_StateVariable(benchmark::State& state) {
  FilterBank left, right;
  for (FilterBank* b : {&left, &right})
    b->SetOversampled(2, static_cast<int>(state.range(0)), 3000.0, 48000.0, 0.7, 4.0, false, static_cast<int>(state.range(1)));
  RunPair(state, left, right);
}

// The preamp's tone pair (bell then shelf, both twice per sample at 48 kHz).
void BM_TonePair(benchmark::State& state) {
  TonePair left, right;
  for (TonePair* t : {&left, &right}) {
    t->SetBell(48000.0, 12000.0, 1.5, -3.0);
    t->SetHighShelf(48000.0, 10000.0, 0.7, 2.0);
  }
  RunBlocks(state, left, right, [](TonePair& t, double x) { return t.HighShelf().Process(t.Bell().Process(x)); });
}

// The matched low-pass at its smallest factor for a 20 kHz cut-off.
void BM_OversampledLowPass(benchmark::State& state) {
  OversampledLowPass left, right;
  left.Set(48000.0, 50.0, 0.8, 4);
  right.Set(48000.0, 50.0, 0.8, 4);
  RunPair(state, left, right);
  state.counters["factor"] = left.Factor();
}

// One curve column of a display (200 points) through MagnitudeAt.
void BM_MagnitudeCurve(benchmark::State& state) {
  FilterBank bank;
  bank.SetOversampled(2, 21, 3000.0, 48000.0, 0.7, 6.0, false, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < 200; ++i) sum += bank.MagnitudeAt(20.0 * std::pow(1000.0, i / 199.0));
    benchmark::DoNotOptimize(sum);
  }
  state.counters["s_per_point"] = benchmark::Counter(200, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_FilterBankOrder)->DenseRange(1, 8)->ArgName("order");
BENCHMARK(BM_StateVariable)->ArgsProduct({benchmark::CreateDenseRange(14, 23, 1), {1, 2, 3}})->ArgNames({"type", "factor"});
BENCHMARK(BM_TonePair);
BENCHMARK(BM_OversampledLowPass);
BENCHMARK(BM_MagnitudeCurve)->DenseRange(1, 3)->ArgName("factor");
