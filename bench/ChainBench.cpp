// The module chain's run over a block, as the product hands it: an empty chain, eight pass-through modules, a split
// with two modules on each path, and an oversampled section around four pass-through modules
// (FIR and IIR, x2 to x16); beside a plain loop doing the eight modules' gain and mix work
// inline, as the floor the chain's frame around each module is measured against. Reports
// seconds per stereo sample and the real-time factor at 48 kHz.
#include "PerSample.h"
#include "framework/plug/IPlugBase.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "tests/graphics/StubHostPlug.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr PixelRect kStrip{232, 519, 771, 587};
constexpr int kUpperY = 530, kLowerY = 570, kMiddleY = 553;

struct Rig {
  StubHostPlug plug{{.params = 500, .channelIO = "2-2"}};
  std::unique_ptr<Quill_PlugModSelector> chain;
  std::vector<double> inL = std::vector<double>(kBenchBlock), inR = inL, outL = inL, outR = inL;

  Rig() {
    chain = std::make_unique<Quill_PlugModSelector>(ChainHostConfig{.plug = &plug, .stripRect = kStrip});
    for (int i = 0; i < kBenchBlock; ++i) {
      inL[i] = 0.5 * ((i * 7919) % 1000) / 1000.0 - 0.25;
      inR[i] = -inL[i];
    }
  }
  void Append(const char* name) { chain->DropModule(kStrip.right - 10, kMiddleY, name); }
  // Before the last entry (the mixer), on a row.
  void InSplit(const char* name, int y) { chain->DropModule(chain->EntryAt(chain->EntryCount() - 1)->tileX - 1, y, name); }
  void Run(benchmark::State& state) {
    chain->SetSampleRate(48000.0);
    for (auto _ : state) {
      chain->ProcessBlock(inL.data(), inR.data(), outL.data(), outR.data(), kBenchBlock);
      benchmark::DoNotOptimize(outL.data());
      benchmark::ClobberMemory();
    }
    ReportPerStereoSample(state, kBenchBlock);
  }
};

constexpr const char* kEight[] = {"Lucid EQ", "Heron Pre", "Lucid Gate", "Vexa",
                                  "Grit", "Surge HLP", "Lumina", "Peakform"};

void BM_PlainLoopEightFrames(benchmark::State& state) {
  Rig rig;
  const double inGain = 1.0, outGain = 1.0, mix = 1.0;
  for (auto _ : state) {
    for (int i = 0; i < kBenchBlock; ++i) {
      double l = rig.inL[i], r = rig.inR[i];
      for (int m = 0; m < 8; ++m) {
        benchmark::DoNotOptimize(l);
        l *= inGain;
        r *= inGain;
        l = (1.0 - mix) * l + mix * (l * outGain);
        r = (1.0 - mix) * r + mix * (r * outGain);
      }
      rig.outL[i] = l;
      rig.outR[i] = r;
    }
    benchmark::DoNotOptimize(rig.outL.data());
    benchmark::ClobberMemory();
  }
  ReportPerStereoSample(state, kBenchBlock);
}
BENCHMARK(BM_PlainLoopEightFrames);

void BM_ChainEmpty(benchmark::State& state) {
  Rig rig;
  rig.Run(state);
}
BENCHMARK(BM_ChainEmpty);

void BM_ChainEightPassThrough(benchmark::State& state) {
  Rig rig;
  for (const char* name : kEight) rig.Append(name);
  rig.Run(state);
}
BENCHMARK(BM_ChainEightPassThrough);

void BM_ChainSplitWithFour(benchmark::State& state) {
  Rig rig;
  rig.Append("Splitter");
  rig.InSplit("Lucid EQ", kUpperY);
  rig.InSplit("Grit", kUpperY);
  rig.InSplit("Vexa", kLowerY);
  rig.InSplit("Heron Pre", kLowerY);
  rig.Run(state);
}
BENCHMARK(BM_ChainSplitWithFour);

// Args: mode (0 FIR, 1 IIR), rate position (0..3 for x2..x16); the lighter quality.
void BM_ChainOversampledFour(benchmark::State& state) {
  Rig rig;
  rig.Append("Up Sample");
  for (const char* name : {"Lucid EQ", "Grit", "Vexa", "Heron Pre"}) rig.InSplit(name, kMiddleY);
  Quill_PlugModule& up = *rig.chain->EntryAt(0)->module;
  for (const auto& [offset, value] : {std::pair{10, double(state.range(0))}, std::pair{11, double(state.range(1))}}) {
    rig.plug.ParameterAt(up.firstParam + offset)->Set(value);
    rig.chain->DispatchParamChange(up.firstParam + offset);
  }
  rig.Run(state);
  state.SetLabel(std::string(state.range(0) == 0 ? "FIR" : "IIR") + " x" + std::to_string(2 << state.range(1)));
}
BENCHMARK(BM_ChainOversampledFour)->ArgsProduct({{0, 1}, {0, 1, 2, 3}});

} // namespace
