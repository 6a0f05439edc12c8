// The second product's whole block process with Vexa, through the binding as a host calls it:
// 512-sample 32-bit blocks at 48 kHz, meters and the analyzer feed on; at the host rate and in
// the half-band IIR (mode 1) and polyphase FIR (mode 3) oversampling at x4 and x16. The anchor
// is the module alone in a plain loop, run as many times per host sample as the factor asks.
// Reports seconds per stereo sample and the real-time factor at 48 kHz.
#include "PerSample.h"
#include "controls/FFTWaveSwitcher.h"
#include "framework/plug/BlockFloatMode.h"
#include "products/ostra/Ostra.h"
#include "products/ostra/Quill_OstraSelector.h"
#include "sdk/vst3/HostApplication.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

class Rig {
public:
  Rig(int mode, int rate) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ostra-bench";
    std::filesystem::create_directories(folder);
    ::setenv("APPDATA", folder.c_str(), 1);
    plug_ = new Ostra;
    host_ = new vst3::HostApplication("bench");
    plug_->initialize(static_cast<vst3::IHostApplication*>(host_));
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kBenchBlock, 48000.0};
    plug_->setupProcessing(setup);
    plug_->setActive(true);
    plug_->Selector()->SetModuleByName("Vexa");
    Set(Ostra::kOversampleMode, mode);
    Set(Ostra::kOversampleRate, rate);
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
  void Set(int index, double value) {
    plug_->ParameterAt(index)->Set(value);
    plug_->HandleParamChange(index);
  }
  Ostra& Plug() { return *plug_; }

  void Run(benchmark::State& state) {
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
  Ostra* plug_ = nullptr;
  vst3::HostApplication* host_ = nullptr;
  std::vector<float> inL_ = std::vector<float>(kBenchBlock), inR_ = inL_, outL_ = inL_, outR_ = inL_;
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

// The anchor: Vexa alone, run N times per host sample in a plain loop on the same input.
void BM_VexaPlainLoop(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  Rig rig(0, 0);
  Quill_PlugModule& vexa = *rig.Plug().Module();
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
