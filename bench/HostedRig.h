#pragma once
// A product instance driven through its binding as a host calls it: 512-sample 32-bit blocks at
// 48 kHz of a two-sine input, meters and the analyzer's spectrum feed on; the settings file in
// a scratch per-user folder of its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PerSample.h"
#include "controls/FFTWaveSwitcher.h"
#include "sdk/vst3/HostApplication.h"
#include "sdk/vst3/IComponent.h"

template <class Plug>
class HostedRig {
public:
  explicit HostedRig(const char* folderName) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / folderName;
    std::filesystem::create_directories(folder);
    ::setenv("APPDATA", folder.c_str(), 1);
    plug_ = new Plug;
    host_ = new vst3::HostApplication("bench");
    plug_->initialize(static_cast<vst3::IHostApplication*>(host_));
    for (int i = 0; i < kBenchBlock; ++i) {
      inL_[i] = static_cast<float>(0.3 * std::sin(i * 0.0575));
      inR_[i] = static_cast<float>(0.3 * std::sin(i * 0.0861));
    }
  }
  ~HostedRig() {
    plug_->setActive(false);
    plug_->terminate();
    static_cast<vst3::IComponent*>(plug_)->release();
    host_->release();
  }

  // Set-up and activation, once; Run does it when nothing did before.
  void Start() {
    if (started_) return;
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kBenchBlock, 48000.0};
    plug_->setupProcessing(setup);
    plug_->setActive(true);
    plug_->Analyzer()->spectrumMode = true;  // the spectrum feed on, the output wave view too
    started_ = true;
  }
  // A host's value outside a block: value, then the handler.
  void Set(int index, double value) {
    plug_->ParameterAt(index)->Set(value);
    plug_->HandleParamChange(index);
  }
  Plug& Instance() { return *plug_; }
  // As while the editor shows: the displays fed too.
  void ShowDisplays() { plug_->Analyzer()->editorOpen = true; }

  // One block of stereo 32-bit channels through process, as a host calls it.
  void Process(float* inL, float* inR, float* outL, float* outR, int frames) {
    float* ins[2] = {inL, inR};
    float* outs[2] = {outL, outR};
    vst3::AudioBusBuffers in{}, out{};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers32 = ins;
    out.channelBuffers32 = outs;
    vst3::ProcessData data{};
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = frames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    plug_->process(data);
  }

  void Run(benchmark::State& state) {
    Start();
    auto block = [&] { Process(inL_.data(), inR_.data(), outL_.data(), outR_.data(), kBenchBlock); };
    for (int i = 0; i < 200; ++i) block();  // past the fade-in and the latency report
    for (auto _ : state) {
      block();
      benchmark::DoNotOptimize(outL_.data());
      benchmark::ClobberMemory();
    }
    ReportPerStereoSample(state, kBenchBlock);
  }

private:
  Plug* plug_ = nullptr;
  vst3::HostApplication* host_ = nullptr;
  bool started_ = false;
  std::vector<float> inL_ = std::vector<float>(kBenchBlock), inR_ = inL_, outL_ = inL_, outR_ = inL_;
};
