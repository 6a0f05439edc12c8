// The saturation modules' sample process at 48 kHz: Grit per type at 60 %, SurgeGrit with its
// side-chain high- and low-pass on (factor 2) and the gate moving, Peakform clipping with its
// harmonic offset on; each on plain tones and on noise. Reports seconds per stereo sample and
// the real-time factor at 48 kHz.
#include "PerSample.h"
#include "TestInputs.h"

#include "modules/saturation/SaturationModules.h"
#include "tests/graphics/StubHostPlug.h"

#include <memory>
#include <vector>

namespace {

constexpr double kAmplitude = 0.9;
constexpr int kFirst = 20;

struct Rig {
  StubHostPlug plug{{.params = 100, .channelIO = "2-2"}};
  std::unique_ptr<Quill_PlugModule> module;

  template <class M>
  M& Make() {
    auto m = std::make_unique<M>();
    m->Init({.plug = &plug, .firstParam = kFirst});
    M& made = *m;
    module = std::move(m);
    return made;
  }
  void Set(int offset, double value) {
    module->Param(offset)->Set(value);
    module->HandleParamChange(kFirst + offset);
  }
  void Run(benchmark::State& state, bool noise) {
    module->SetSampleRate(48000.0);
    const std::vector<double> in = StereoInput(noise, kBenchBlock, kAmplitude);
    std::vector<double> out(in.size());
    for (auto _ : state) {
      for (int i = 0; i < kBenchBlock; ++i) {
        double l = in[2 * i], r = in[2 * i + 1];
        module->ProcessSample(&l, &r, &out[2 * i], &out[2 * i + 1], nullptr, nullptr);
      }
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
    ReportPerStereoSample(state, kBenchBlock);
  }
};

void BM_Grit(benchmark::State& state) {
  Rig rig;
  rig.Make<Quill_PlugModule_Grit>();
  rig.Set(Quill_PlugModule_Grit::kParamType, static_cast<double>(state.range(0)));
  rig.Set(Quill_PlugModule_Grit::kParamSaturation, 60.0);
  rig.Run(state, state.range(1) != 0);
}

void BM_SurgeGrit(benchmark::State& state) {
  using S = Quill_PlugModule_SurgeGrit;
  Rig rig;
  rig.Make<S>();
  rig.Set(S::kStatic, 40.0);
  rig.Set(S::kDynamic, 90.0);
  rig.Set(S::kThreshold, -9.0);
  rig.Set(S::kHighPass, 120.0);
  rig.Set(S::kLowPass, 8000.0);
  rig.Set(S::kType, static_cast<double>(state.range(0)));
  rig.Run(state, state.range(1) != 0);
}

void BM_Peakform(benchmark::State& state) {
  using P = Quill_PlugModule_Peakform;
  Rig rig;
  rig.Make<P>();
  rig.Set(P::kInitialClip, -6.0);
  rig.Set(P::kEndClip, -12.0);
  rig.Set(P::kHarmonic, 40.0);
  rig.Set(P::kShape, 80.0);
  rig.Run(state, state.range(0) != 0);
}

} // namespace

BENCHMARK(BM_Grit)->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {0, 1}})->ArgNames({"type", "noise"})->Apply(Repeated);
BENCHMARK(BM_SurgeGrit)->ArgsProduct({{0, 6}, {0, 1}})->ArgNames({"type", "noise"})->Apply(Repeated);
BENCHMARK(BM_Peakform)->Apply(OnBothInputs);
