// The first product's whole block process, through the binding as a host calls it: 512-sample
// 32-bit blocks at 48 kHz, meters on, the displays only where the editor is said to show. The
// full chain (a preamp, Lucid EQ, Vexa, Grit and Peakform inside a x4 up/down pair, FIR and
// half-band IIR), each of those modules alone so a miss points at its module, Vexa in each up/down
// pair, the empty chain as the floor and the meter followers alone; beside a plain stereo
// low-pass biquad loop as the anchor. Reports seconds per stereo sample and the real-time factor
// at 48 kHz.
#include "FilterAnchors.h"
#include "BraidRig.h"
#include "products/shared/StripMeters.h"
#include "framework/plug/BlockFloatMode.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr const char* kModules[] = {"Heron Pre", "Lucid EQ", "Vexa", "Grit", "Peakform"};

using Rig = BraidRig;

// The anchor: one plain low-pass biquad per channel.
void BM_PlainStereoBiquadAnchor(benchmark::State& state) {
  PlainBiquad left = PlainLowPass(2000.0, 48000.0, 0.7071), right = left;
  RunStereo(state, BenchInput::Sine, [&](double& l, double& r) {
    l = left.Tick(l);
    r = right.Tick(r);
  });
}
BENCHMARK(BM_PlainStereoBiquadAnchor);

void BM_BraidEmptyChain(benchmark::State& state) {
  Rig rig;
  rig.Run(state);
}
BENCHMARK(BM_BraidEmptyChain);

// The same while the editor shows the spectrum.
void BM_BraidEmptyChainEditorOpen(benchmark::State& state) {
  Rig rig;
  rig.ShowDisplays();
  rig.Run(state);
}
BENCHMARK(BM_BraidEmptyChainEditorOpen);

// Arg: the module's row in kModules.
void BM_BraidOneModule(benchmark::State& state) {
  Rig rig;
  rig.Append(kModules[state.range(0)]);
  rig.Run(state);
  state.SetLabel(kModules[state.range(0)]);
}
BENCHMARK(BM_BraidOneModule)->DenseRange(0, 4);

// Arg: oversampling mode (0 FIR, 1 half-band IIR), x4.
void BM_BraidFullChainX4(benchmark::State& state) {
  Rig rig;
  rig.Oversampled(static_cast<int>(state.range(0)), kModules);
  rig.Run(state);
  state.SetLabel(state.range(0) == 0 ? "FIR x4" : "IIR x4");
}
BENCHMARK(BM_BraidFullChainX4)->DenseRange(0, 1);

// Vexa alone, or inside an up/down pair (BraidRig.h).
void BM_BraidVexa(benchmark::State& state) { RunBraidVexa(state); }
BENCHMARK(BM_BraidVexa)->Args({0, 1})->Args({1, 1})->Args({1, 3})->Args({3, 1})->Args({3, 3});

// The strip's fourteen meter followers alone over 512-sample blocks (the same block as taps in
// and out), as the strips feed them (arg 1), beside each follower stepped sample by sample by
// its own law (arg 0). Second arg: 0 sine, 1 noise.
void BM_StripFollowers(benchmark::State& state) {
  const bool bank = state.range(0) == 1;
  const std::vector<double> in = StereoInput(InputArgument(state, 1));
  std::vector<double> l(kBenchBlock), r(kBenchBlock);
  for (int i = 0; i < kBenchBlock; ++i) {
    l[i] = in[2 * i];
    r[i] = in[2 * i + 1];
  }
  std::array<VU_Envelope, kStripFollowers> f{};
  SetupStripBallistics(nullptr, f.data(), kStripFollowers, 48000.0, true);
  BlockFloatMode mode;
  for (auto _ : state) {
    if (bank) {
      StripFollowerBank b(f.data());
      for (int k = 0; k < kBenchBlock; k += StripFollowerBank::kMaxRun)
        b.Feed(l.data() + k, r.data() + k, l.data() + k, r.data() + k, StripFollowerBank::kMaxRun);
      b.Store();
    } else {
      for (int i = 0; i < kBenchBlock; ++i) {
        for (int role : {kOutPeakL, kOutBarL, kOutHoldL, kInPeakL, kInHoldL}) {
          f[role].Process(l[i]);
          f[role + 1].Process(r[i]);
        }
        for (int role : {kOutRmsL, kInRmsL}) {
          f[role].ProcessMeanSquare(l[i]);
          f[role + 1].ProcessMeanSquare(r[i]);
        }
      }
    }
    benchmark::DoNotOptimize(f.data());
    benchmark::ClobberMemory();
  }
  ReportPerStereoSample(state, kBenchBlock);
  state.SetLabel(bank ? "bank" : "per sample");
}
BENCHMARK(BM_StripFollowers)->ArgsProduct({{0, 1}, {0, 1}});

} // namespace
