// The first product's whole block process, through the binding as a host calls it: 512-sample
// 32-bit blocks at 48 kHz, meters and the analyzer feed on. The full chain (a preamp, Lucid EQ,
// Vexa, Grit and Peakform inside a x4 up/down pair, FIR and half-band IIR), each of those
// modules alone so a miss points at its module, and the empty chain as the floor; beside a
// plain stereo low-pass biquad loop as the anchor. Reports seconds per stereo sample and the
// real-time factor at 48 kHz.
#include "FilterAnchors.h"
#include "BraidRig.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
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

} // namespace
