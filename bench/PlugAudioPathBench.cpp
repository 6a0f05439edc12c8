// The plug-in base's audio path: host float blocks to double scratch blocks, the base process
// or the latency bypass, and back. Reports nanoseconds per stereo sample and the real-time
// factor at 48 kHz.
#include "framework/plug/IPlugBase.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

class BenchPlug : public IPlugBase {
public:
  explicit BenchPlug(int latency)
      : IPlugBase(10, "1-1 2-2", 1, "Bench", "", "Quill-Audio", 0x10200, MakeFourCC("Q7Br"), MakeFourCC("Qnlb"),
                  latency, false, true, false, kFormatVST3) {
    MarkInputsConnected(0, 2, true);
    MarkOutputsConnected(0, 2, true);
    CreateLatencyDelay();
    ChangeBlockSize(1024);
  }
  void BeginParamEdit(int) override {}
  void ReportParamValue(int, double) override {}
  void EndParamEdit(int) override {}
  void ReportPresetChange() override {}
  int HostSamplePosition() override { return 0; }
  double HostTempo() override { return 120.0; }
  void HostTimeSignature(int*, int*) override {}
  void HostTransport(TransportInfo*) override {}
  void ResizeEditor(int, int) override {}
  bool SendMidiMessage(const MidiMessage&) override { return false; }
};

void RunPath(benchmark::State& state, bool bypass) {
  const int frames = static_cast<int>(state.range(0));
  BenchPlug plug(bypass ? 4096 : 0);
  std::vector<float> inL(frames, 0.25f), inR(frames, -0.25f), outL(frames), outR(frames);
  float* in[] = {inL.data(), inR.data()};
  float* out[] = {outL.data(), outR.data()};
  for (auto _ : state) {
    ScopedLock lock(plug.PlugLock());
    plug.ConnectInputsFromFloat(0, 2, in, frames);
    plug.ConnectOutputsToFloat(0, 2, out);
    if (bypass) plug.BypassToFloat(frames);
    else plug.RenderToFloat(frames);
    benchmark::DoNotOptimize(outL.data());
  }
  const double samples = static_cast<double>(state.iterations()) * frames;
  state.counters["ns_per_stereo_sample"] = benchmark::Counter(samples * 1e-9, benchmark::Counter::kIsRate |
                                                                                  benchmark::Counter::kInvert);
  state.counters["realtime_factor_48k"] = benchmark::Counter(samples / 48000.0, benchmark::Counter::kIsRate);
}

void BM_RenderToFloat(benchmark::State& state) { RunPath(state, false); }
void BM_BypassWithLatency(benchmark::State& state) { RunPath(state, true); }

BENCHMARK(BM_RenderToFloat)->Arg(64)->Arg(512);
BENCHMARK(BM_BypassWithLatency)->Arg(64)->Arg(512);

} // namespace
