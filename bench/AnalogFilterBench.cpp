// The analog filter bank as the preamps and EQs run it (order 2, hiss on, drive on or off),
// beside a plain state-variable loop run as many times per sample.
#include "FilterAnchors.h"

#include <cmath>
#include <vector>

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

// Arguments: type, factor, drive (0 off, 1 the presence bands' 0.035), input.
void BM_AnalogBank(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0)), factor = static_cast<int>(state.range(1));
  AnalogFilterBank bank;
  bank.Set({.type = *FilterTypeFromInt(type), .freq = 4500, .rate = kRate, .q = 0.45, .gainDb = 4.0, .factor = factor});
  bank.SetNoise(-85, 1.5);
  bank.SetSaturation(state.range(2) != 0 ? 0.035 : 0.0);
  RunStereo(state, InputArgument(state, 3), [&](double& l, double& r) { bank.ProcessStereo(l, r); });
}
BENCHMARK(BM_AnalogBank)
    ->ArgsProduct({{14, 19, 21}, {1, 2}, {0, 1}, {0, 1}})
    ->ArgNames({"type", "factor", "drive", "noise"})
    ->Apply(Repeated);

// Arguments: factor, input; the mean of the passes, as the bell and shelves keep.
void BM_AnalogAnchor(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  PlainStateVariable left(4500, factor * kRate, 0.45), right(4500, factor * kRate, 0.45);
  RunStereo(state, InputArgument(state, 1), [&](double& l, double& r) {
    l = left.Run(l, factor, true);
    r = right.Run(r, factor, true);
  });
}
BENCHMARK(BM_AnalogAnchor)->ArgsProduct({{1, 2}, {0, 1}})->ArgNames({"factor", "noise"})->Apply(Repeated);

// The bank with its drive on against the plain loop at the same factor, in turns. Arguments:
// type, factor.
// A driven bank of the arguments' type and factor, and the plain loops timed beside it.
struct DrivenAndPlain {
  explicit DrivenAndPlain(const benchmark::State& state)
      : factor(static_cast<int>(state.range(1))), left(4500, factor * kRate, 0.45), right(4500, factor * kRate, 0.45) {
    bank.Set({.type = *FilterTypeFromInt(static_cast<int>(state.range(0))), .freq = 4500, .rate = kRate, .q = 0.45,
              .gainDb = 4.0, .factor = factor});
    bank.SetNoise(-85, 1.5);
    bank.SetSaturation(0.035);
  }
  double PlainBlock(const std::vector<double>& in) {
    return StereoBlock(in, [&](double& l, double& r) {
      l = left.Run(l, factor, true);
      r = right.Run(r, factor, true);
    });
  }
  int factor;
  AnalogFilterBank bank;
  PlainStateVariable left, right;
};

void BM_AnalogOverAnchor(benchmark::State& state) {
  DrivenAndPlain cases(state);
  const std::vector<double> in = StereoInput(BenchInput::Noise);
  TimeInTurns(
      state, [&] { return StereoBlock(in, [&](double& l, double& r) { cases.bank.ProcessStereo(l, r); }); },
      [&] { return cases.PlainBlock(in); }, "analog_ns", "anchor_ns", "analog_over_anchor");
}
BENCHMARK(BM_AnalogOverAnchor)->ArgsProduct({{19, 21}, {1, 2}})->ArgNames({"type", "factor"})->Apply(Repeated);

// The same in runs of the strip's length, as the EQ's bands take them. Arguments: type, factor.
void BM_AnalogRunOverAnchor(benchmark::State& state) {
  constexpr int kRun = 32;
  DrivenAndPlain cases(state);
  const std::vector<double> in = StereoInput(BenchInput::Noise);
  auto analog = [&] {
    double sum = 0.0;
    for (int at = 0; at < kBenchBlock; at += kRun) {
      double l[kRun], r[kRun];
      for (int i = 0; i < kRun; ++i) l[i] = in[2 * (at + i)], r[i] = in[2 * (at + i) + 1];
      cases.bank.ProcessStereoRun(l, r, kRun);
      for (int i = 0; i < kRun; ++i) sum += l[i] + r[i];
    }
    return sum;
  };
  TimeInTurns(state, analog, [&] { return cases.PlainBlock(in); }, "analog_ns", "anchor_ns", "analog_over_anchor");
}
BENCHMARK(BM_AnalogRunOverAnchor)->ArgsProduct({{19, 21}, {1, 2}})->ArgNames({"type", "factor"})->Apply(Repeated);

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
