// The first product's whole block process, through the binding as a host calls it: 512-sample
// 32-bit blocks at 48 kHz, meters and the analyzer feed on. The full chain (a preamp, Lucid EQ,
// Vexa, Grit and Peakform inside a x4 up/down pair, FIR and half-band IIR), each of those
// modules alone so a miss points at its module, and the empty chain as the floor; beside a
// plain stereo low-pass biquad loop as the anchor. Reports seconds per stereo sample and the
// real-time factor at 48 kHz.
#include "FilterAnchors.h"
#include "PerSample.h"
#include "controls/FFTWaveSwitcher.h"
#include "modules/core/OversampleModules.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "products/braid/Braid.h"
#include "sdk/vst3/HostApplication.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace {

constexpr int kStripRight = 779, kMiddleY = 553;
constexpr const char* kModules[] = {"Heron Pre", "Lucid EQ", "Vexa", "Grit", "Peakform"};

class Rig {
public:
  Rig() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "braid-bench";
    std::filesystem::create_directories(folder);
    ::setenv("APPDATA", folder.c_str(), 1);
    plug_ = new Braid;
    host_ = new vst3::HostApplication("bench");
    plug_->initialize(static_cast<vst3::IHostApplication*>(host_));
    for (int i = 0; i < kBenchBlock; ++i) {
      inL_[i] = static_cast<float>(0.3 * std::sin(i * 0.0575));
      inR_[i] = static_cast<float>(0.3 * std::sin(i * 0.0861));
    }
  }
  ~Rig() {
    plug_->setActive(false);
    plug_->terminate();
    static_cast<vst3::IComponent*>(plug_)->release();
    host_->release();
  }

  void Append(const char* name) { plug_->Chain()->DropModule(kStripRight, kMiddleY, name); }
  // Before the last entry: inside the section it closes.
  void Inside(const char* name) {
    Quill_PlugModSelector& chain = *plug_->Chain();
    chain.DropModule(chain.EntryAt(chain.EntryCount() - 1)->tileX - 1, kMiddleY, name);
  }
  void SetModuleParam(int entry, int offset, double value) {
    const int index = plug_->Chain()->EntryAt(entry)->module->firstParam + offset;
    plug_->ParameterAt(index)->Set(value);
    plug_->HandleParamChange(index);
  }

  void Run(benchmark::State& state) {
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kBenchBlock, 48000.0};
    plug_->setupProcessing(setup);
    plug_->setActive(true);
    plug_->Analyzer()->spectrumMode = true;  // the spectrum feed on, the output wave view too
    float* ins[2] = {inL_.data(), inR_.data()};
    float* outs[2] = {outL_.data(), outR_.data()};
    vst3::AudioBusBuffers in{}, out{};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers32 = ins;
    out.channelBuffers32 = outs;
    vst3::ProcessData data{};
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = kBenchBlock;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    for (int i = 0; i < 200; ++i) plug_->process(data);  // past the fade-in and the latency report
    for (auto _ : state) {
      plug_->process(data);
      benchmark::DoNotOptimize(outL_.data());
      benchmark::ClobberMemory();
    }
    ReportPerStereoSample(state, kBenchBlock);
  }

private:
  Braid* plug_ = nullptr;
  vst3::HostApplication* host_ = nullptr;
  std::vector<float> inL_ = std::vector<float>(kBenchBlock), inR_ = inL_, outL_ = inL_, outR_ = inL_;
};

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
  rig.Append("Up Sample");
  for (const char* name : kModules) rig.Inside(name);
  rig.SetModuleParam(0, kParamOversampleMode, static_cast<double>(state.range(0)));
  rig.SetModuleParam(0, kParamOversampleRate, 1.0);  // x4
  rig.Run(state);
  state.SetLabel(state.range(0) == 0 ? "FIR x4" : "IIR x4");
}
BENCHMARK(BM_BraidFullChainX4)->DenseRange(0, 1);

} // namespace
