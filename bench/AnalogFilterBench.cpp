// The analog filter bank as the preamps and EQs run it (order 2, factor 2, hiss and drive on),
// stereo: one iteration is one stereo sample at the host rate.
#include <benchmark/benchmark.h>

#include <cmath>

#include "dsp/AnalogFilterBank.h"
#include "dsp/Dither.h"
#include "dsp/NoiseSource.h"

namespace {

constexpr double kRate = 48000;

struct TestSignal {
  double v[4096];
  TestSignal() {
    for (int i = 0; i < 4096; ++i) v[i] = 0.5 * std::sin(0.01 * i) + 0.1 * std::sin(0.9 * i);
  }
};
const TestSignal kSignal;

void RealTimeFactor(benchmark::State& state) {
  state.counters["realtime_x"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / kRate, benchmark::Counter::kIsRate);
}

void BM_AnalogBank(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const int factor = static_cast<int>(state.range(1));
  AnalogFilterBank left, right;
  for (AnalogFilterBank* b : {&left, &right}) {
    b->Set(2, type, 4500, kRate, 0.45, 4.0, false, factor);
    b->SetNoise(-85, 1.5);
    b->SetSaturation(0.035);
  }
  int i = 0;
  double sink = 0;
  for (auto _ : state) {
    double x = kSignal.v[i++ & 4095];
    sink += left.Process(x) + right.Process(-x);
  }
  benchmark::DoNotOptimize(sink);
  RealTimeFactor(state);
}
BENCHMARK(BM_AnalogBank)->ArgsProduct({{14, 19, 21}, {1, 2}})->ArgNames({"type", "factor"});

void BM_NoiseSource(benchmark::State& state) {
  NoiseSource noise;
  noise.SetColour(static_cast<double>(state.range(0)) / 1000.0, kRate);
  noise.SetLevel(-85, kRate);
  double sink = 0;
  for (auto _ : state) sink += noise.Next();
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_NoiseSource)->Arg(666)->Arg(1500)->ArgName("colour_x1000");

void BM_Dither(benchmark::State& state) {
  Dither dither;
  dither.SetBitDepth(24, true);
  dither.SetShaping(*DitherShapingPresetFromInt(static_cast<int>(state.range(0))));
  int i = 0;
  double sink = 0;
  for (auto _ : state) {
    double v = kSignal.v[i++ & 4095];
    dither.Process(&v);
    sink += v;
  }
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Dither)->Arg(10)->Arg(11)->Arg(13)->ArgName("preset");

}  // namespace
