// The optical and FET compressors per stereo sample at 48 kHz on noise crossing their
// thresholds, in runs of the chain's length, with the analog engine engaged and not, under the
// block float mode, beside the knee compressor on the same input as the anchor (their goal
// without the engine: at most twice its figure). The engine with models 39 and 40 alone is in
// AnalogEngineBench.
#include "ModuleRuns.h"
#include "PerSample.h"
#include "TestInputs.h"
#include "framework/plug/BlockFloatMode.h"
#include "modules/dynamics/LuminaModule.h"
#include "modules/dynamics/Vexa.h"
#include "modules/dynamics/VoltraModule.h"
#include "tests/graphics/StubHostPlug.h"

#include <vector>

namespace {

constexpr double kRate = 48000.0;

class BenchPlug : public StubHostPlug {
public:
  BenchPlug() : StubHostPlug({.params = 60, .channelIO = "2-2"}) {}
};

void Set(Quill_PlugModule& m, int offset, double value) {
  m.Param(offset)->Set(value);
  m.HandleParamChange(m.firstParam + offset);
}

template <class Module>
void RunModule(benchmark::State& state, Module& m) {
  const std::vector<double> in = StereoInput(true, kBenchBlock, 0.5);
  BlockFloatMode mode;
  for (auto _ : state) benchmark::DoNotOptimize(ProcessInChainRuns(m, in));
  ReportPerStereoSample(state, kBenchBlock);
}

// Reduction 60 (threshold -26.8 dB), ratio 50, linked stereo.
void BM_Lumina(benchmark::State& state) {
  BenchPlug plug;
  Quill_PlugModule_Lumina m;
  m.Init({.plug = &plug, .firstParam = 10});
  m.SetSampleRate(kRate);
  Set(m, Quill_PlugModule_Lumina::kReduction, 60.0);
  Set(m, Quill_PlugModule_Lumina::kRatio, 50.0);
  Set(m, Quill_PlugModule_Lumina::kPreEmphasis, 50.0);
  Set(m, Quill_PlugModule_Lumina::kEngageAnalog, static_cast<double>(state.range(0)));
  RunModule(state, m);
}
BENCHMARK(BM_Lumina)->ArgName("analog")->Arg(1)->Arg(0)->Apply(Repeated);

// In Gain 0 dB against the -18 dB threshold of ratio 4, linked stereo, program-dependent on.
void BM_Voltra(benchmark::State& state) {
  BenchPlug plug;
  Quill_PlugModule_Voltra m;
  m.Init({.plug = &plug, .firstParam = 10});
  m.SetSampleRate(kRate);
  Set(m, Quill_PlugModule_Voltra::kInGain, 0.0);
  Set(m, Quill_PlugModule_Voltra::kEngageAnalog, static_cast<double>(state.range(0)));
  RunModule(state, m);
}
BENCHMARK(BM_Voltra)->ArgName("analog")->Arg(1)->Arg(0)->Apply(Repeated);

// The anchor: threshold -20 dB, ratio 4, 6 dB knee, side-chain high-pass and auto gain.
void BM_VexaAnchor(benchmark::State& state) {
  using V = Quill_PlugModule_Vexa;
  BenchPlug plug;
  V m;
  m.Init({.plug = &plug, .firstParam = 10});
  m.SetSampleRate(kRate);
  for (const auto& [offset, value] :
       {std::pair{V::kThreshold, -20.0}, {V::kRatio, 4.0}, {V::kHighPass, 3.0}, {V::kKnee, 6.0}, {V::kAutoGain, 1.0}})
    Set(m, offset, value);
  RunModule(state, m);
}
BENCHMARK(BM_VexaAnchor)->Apply(Repeated);

} // namespace
