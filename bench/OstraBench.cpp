// The second product's whole block process with Vexa, through the binding as a host calls it:
// 512-sample 32-bit blocks at 48 kHz, meters on, no editor; at the host rate and in
// the half-band IIR (mode 1) and polyphase FIR (mode 3) oversampling at x4 and x16. The anchor
// is the module alone in a plain loop, run as many times per host sample as the factor asks, and
// the same Vexa through the first product.
// Reports seconds per stereo sample and the real-time factor at 48 kHz.
#include "BraidRig.h"
#include "OstraRig.h"
#include "framework/plug/BlockFloatMode.h"
#include "modules/core/ModuleFactory.h"
#include "tests/graphics/StubHostPlug.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct Rig : OstraRig {
  Rig(int mode, int rate) : OstraRig("Vexa", mode, rate) {}
};

constexpr const char* kModeNames[] = {"host rate", "IIR", "", "FIR"};

// Args: oversampling mode (0, 1, 3) and rate position (1: x4, 3: x16).
void BM_OstraVexa(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0)), rate = static_cast<int>(state.range(1));
  Rig rig(mode, rate);
  rig.Run(state);
  state.SetLabel(std::string(kModeNames[mode]) + (mode ? rate == 1 ? " x4" : " x16" : ""));
}
BENCHMARK(BM_OstraVexa)->Args({0, 1})->Args({1, 1})->Args({1, 3})->Args({3, 1})->Args({3, 3});

// The same Vexa through the first product, in the same process, for the ratio (run with
// --benchmark_enable_random_interleaving to alternate the cases).
void BM_BraidVexaBeside(benchmark::State& state) { RunBraidVexa(state); }
BENCHMARK(BM_BraidVexaBeside)->Args({0, 1})->Args({1, 1})->Args({1, 3})->Args({3, 1})->Args({3, 3});

// The strip's floor: the module a fresh instance starts with (Lucid EQ, flat), at the host rate.
void BM_OstraStartModule(benchmark::State& state) {
  Rig rig(0, 0);
  rig.Instance().Selector()->SetModuleByName("Lucid EQ");
  rig.Run(state);
}
BENCHMARK(BM_OstraStartModule);

// The path around the start module alone (Lucid EQ flat, host rate), runs of 32 as the block
// hands them: the strip's own share of the floor, without meters and host conversions.
void BM_OstraPathStartModule(benchmark::State& state) {
  StubHostPlug plug({.params = 200, .channelIO = "2-2"});
  plug.StoreSampleRate(48000.0);
  std::unique_ptr<Quill_PlugModule> eq(CreateModule("Lucid EQ"));
  eq->Init({.plug = &plug, .firstParam = 20});
  OstraOversampling path;
  std::vector<double> inL(kBenchBlock), inR(kBenchBlock), outL(kBenchBlock), outR(kBenchBlock);
  for (int i = 0; i < kBenchBlock; ++i) {
    inL[i] = 0.3 * std::sin(i * 0.0575);
    inR[i] = 0.3 * std::sin(i * 0.0861);
  }
  BlockFloatMode mode;
  constexpr int kRun = OstraOversampling::kMaxRun;
  double tapL[kRun], tapR[kRun];
  for (auto _ : state) {
    for (int at = 0; at < kBenchBlock; at += kRun)
      path.ProcessRun(*eq, &inL[at], &inR[at], tapL, tapR, &outL[at], &outR[at], kRun);
    benchmark::DoNotOptimize(outL.data());
    benchmark::ClobberMemory();
  }
  ReportPerStereoSample(state, kBenchBlock);
}
BENCHMARK(BM_OstraPathStartModule);

// The anchor: Vexa alone, run N times per host sample in a plain loop on the same input.
void BM_VexaPlainLoop(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  Rig rig(0, 0);
  Quill_PlugModule& vexa = *rig.Instance().Module();
  vexa.SetSampleRate(48000.0 * factor);
  std::vector<double> inL(kBenchBlock), inR(kBenchBlock);
  for (int i = 0; i < kBenchBlock; ++i) {
    inL[i] = 0.3 * std::sin(i * 0.0575);
    inR[i] = 0.3 * std::sin(i * 0.0861);
  }
  BlockFloatMode mode;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i)
      for (int k = 0; k < factor; ++k) {
        double l = inL[i], r = inR[i], outL = 0.0, outR = 0.0;
        vexa.ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
        sum += outL + outR;
      }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
  state.SetLabel("x" + std::to_string(factor));
}
BENCHMARK(BM_VexaPlainLoop)->Arg(1)->Arg(4)->Arg(16);

} // namespace
