// The gate, expander and compressors through their frame (no editor) at 48 kHz under the block
// float mode, in runs of the chain's length as a chain hands them, on white noise whose level steps across the threshold every 50 ms;
// beside the two compressor detectors alone as the anchor.
#include "PerSample.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "TestInputs.h"
#include "dsp/CompDetector.h"
#include "framework/plug/BlockFloatMode.h"
#include "tests/graphics/StubHostPlug.h"
#include "modules/core/ModuleFactory.h"
#include "modules/dynamics/DynamicsModules.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int kLength = 48000;  // one second, so each run crosses the threshold twenty times

// Noise at -6 dBFS and -46 dBFS in turns of 2400 samples, around a -20 dB threshold.
std::vector<double> CrossingNoise() {
  std::vector<double> v = StereoInput(true, kLength, 1.0);
  for (int i = 0; i < kLength; ++i) {
    const double level = (i / 2400) % 2 ? 0.005 : 0.5;
    v[2 * i] *= level;
    v[2 * i + 1] *= level;
  }
  return v;
}

class LonePlug : public StubHostPlug {
public:
  LonePlug() : StubHostPlug({.params = 100, .channelIO = "2-2"}) {}
};

struct Setting {
  int offset;
  double value;
};

void RunModule(benchmark::State& state, const char* name, std::initializer_list<Setting> settings) {
  LonePlug plug;
  std::unique_ptr<Quill_PlugModule> m(CreateModule(name));
  m->Init({.plug = &plug, .firstParam = 20});
  m->SetSampleRate(kRate);
  for (const Setting& s : settings) {
    m->Param(s.offset)->Set(s.value);
    m->HandleParamChange(m->firstParam + s.offset);
  }
  const std::vector<double> in = CrossingNoise();
  constexpr int kRun = Quill_PlugModSelector::kChunk;
  static_assert(kLength % kRun == 0);
  BlockFloatMode mode;
  for (auto _ : state) {
    double sum = 0.0;
    for (int at = 0; at < kLength; at += kRun) {
      double l[kRun], r[kRun], outL[kRun], outR[kRun];
      for (int i = 0; i < kRun; ++i) {
        l[i] = in[2 * (at + i)];
        r[i] = in[2 * (at + i) + 1];
      }
      m->ProcessValues(l, r, outL, outR, nullptr, nullptr, kRun);
      for (int i = 0; i < kRun; ++i) sum += outL[i] + outR[i];
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kLength);
}

void BM_LucidGate(benchmark::State& state) {
  RunModule(state, "Lucid Gate", {{Quill_PlugModule_LucidGate::kThreshold, -20.0}});
}
BENCHMARK(BM_LucidGate)->Apply(Repeated);

void BM_Vexo(benchmark::State& state) {
  RunModule(state, "Vexo", {{Quill_PlugModule_Vexo::kThreshold, -20.0}, {Quill_PlugModule_Vexo::kMode, 
                            static_cast<double>(state.range(0))}});
}
BENCHMARK(BM_Vexo)->ArgName("mode")->Arg(0)->Arg(4)->Apply(Repeated);

void BM_LucidComp(benchmark::State& state) {
  RunModule(state, "Lucid Comp",
            {{Quill_PlugModule_LucidCompressor::kThreshold, -20.0}, {Quill_PlugModule_LucidCompressor::kRatio, 4.0}});
}
BENCHMARK(BM_LucidComp)->Apply(Repeated);

void BM_Vexa(benchmark::State& state) {
  using V = Quill_PlugModule_Vexa;
  RunModule(state, "Vexa",
            {{V::kThreshold, -20.0}, {V::kRatio, 4.0}, {V::kHighPass, 3.0}, {V::kKnee, 6.0}, {V::kAutoGain, 1.0}});
}
BENCHMARK(BM_Vexa)->Apply(Repeated);

// The anchor: the plain compressor's two detectors on the same linked side chain, no frame.
void BM_DetectorPair(benchmark::State& state) {
  CompressorDetector d[2];
  for (CompressorDetector& c : d) {
    c.thresholdDb = -20.0;
    c.thresholdGain = 0.1;
    c.ratio = 4.0;
    c.scFilterOn = 0;
  }
  const std::vector<double> in = CrossingNoise();
  BlockFloatMode mode;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kLength; ++i) {
      const double l = in[2 * i], r = in[2 * i + 1];
      const double s = (std::fabs(l) + std::fabs(r)) / 2.0;
      d[0].ProcessSample(l, s);
      d[1].ProcessSample(r, s);
      sum += d[0].output + d[1].output;
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kLength);
}
BENCHMARK(BM_DetectorPair)->Apply(Repeated);

} // namespace
