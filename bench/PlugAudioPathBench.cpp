// The plug-in base's audio path: host float blocks to double scratch blocks, the base process
// or the latency bypass, and back; and a recursive filter's process after long silence, with
// and without the block float mode, beside the same filter as a plain loop. Reports seconds per
// stereo sample and the real-time factor at 48 kHz.
#include "PerSample.h"
#include "framework/plug/BlockFloatMode.h"
#include "framework/plug/IPlugBase.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include <xmmintrin.h>

namespace {

constexpr double kRate = 48000.0;
// The control word of a host thread that leaves denormals alone.
constexpr uint32_t kHostControl = 0x1F80;

// Four 100 Hz low-pass biquads per channel (direct form I), as an equaliser's recursive stages,
// into a one-pole whose feedback saturates (x / (1 + |x|)) as an analog-style stage does. Fed
// silence after a sound, their state decays into denormals within two seconds and then cycles
// there for good unless denormals are flushed.
class LowPassCascade {
public:
  static constexpr int kStages = 4;

  LowPassCascade() {
    const double w = 2.0 * M_PI * 100.0 / kRate;
    const double alpha = std::sin(w) / (2.0 * M_SQRT1_2);
    const double a0 = 1.0 + alpha;
    b0_ = b2_ = (1.0 - std::cos(w)) / 2.0 / a0;
    b1_ = (1.0 - std::cos(w)) / a0;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
  }

  void Run(int channel, const double* input, double* output, int frames) {
    for (int i = 0; i < frames; ++i) {
      double x = input[i];
      for (Stage& s : stages_[channel]) {
        const double y = b0_ * x + b1_ * s.x1 + b2_ * s.x2 - a1_ * s.y1 - a2_ * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        x = y;
      }
      double& s = saturated_[channel];
      s += 0.05 * (x - s / (1.0 + std::fabs(s)));
      output[i] = s;
    }
  }

private:
  struct Stage {
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  };
  double b0_, b1_, b2_, a1_, a2_;
  Stage stages_[2][kStages];
  double saturated_[2] = {0.0, 0.0};
};

class BenchPlug : public IPlugBase {
public:
  explicit BenchPlug(int latency)
      : IPlugBase({.params = 10,
                   .channelIO = "1-1 2-2",
                   .presets = 1,
                   .effectName = "Bench",
                   .makerName = "Quill-Audio",
                   .versionWord = 0x10200,
                   .uniqueId = MakeFourCC("Q7Br"),
                   .makerId = MakeFourCC("Qnlb"),
                   .latency = latency,
                   .stateInChunks = true,
                   .format = kFormatVST3}) {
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

  // One float host block through the render or the bypass path, as a binding runs it.
  void RunFloat(float** in, float** out, int frames, bool bypass) {
    ScopedLock lock(PlugLock());
    ConnectInputsFromFloat(0, 2, in, frames);
    ConnectOutputsToFloat(0, 2, out);
    if (bypass) BypassToFloat(frames);
    else RenderToFloat(frames);
  }
};

// The cascade as a plug's process; without `flush` it undoes the base's block float mode, as
// the path ran before the base set it.
class FilterPlug : public BenchPlug {
public:
  explicit FilterPlug(bool flush) : BenchPlug(0), flush_(flush) {}
  void ProcessBlock(double** inputs, double** outputs, int frames) override {
    const uint32_t blockMode = _mm_getcsr();
    if (!flush_) _mm_setcsr(kHostControl);
    for (int c = 0; c < 2; ++c) cascade_.Run(c, inputs[c], outputs[c], frames);
    _mm_setcsr(blockMode);
  }

private:
  bool flush_;
  LowPassCascade cascade_;
};

// Hands `run` the blocks of a decaying noise burst (0.1 s) and then 2.5 s of silence.
template <typename Run>
void FeedSoundThenSilence(Run run) {
  std::vector<float> sound(static_cast<size_t>(2.6 * kRate), 0.0f);
  uint32_t seed = 1;
  for (size_t n = 0; n < static_cast<size_t>(0.1 * kRate); ++n) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    sound[n] = static_cast<float>(0.5 * noise * std::exp(-static_cast<double>(n) / (0.02 * kRate)));
  }
  for (size_t done = 0; done < sound.size(); done += kBenchBlock)
    run(sound.data() + done, static_cast<int>(std::min<size_t>(kBenchBlock, sound.size() - done)));
}

void RunPath(benchmark::State& state, bool bypass) {
  const int frames = static_cast<int>(state.range(0));
  BenchPlug plug(bypass ? 4096 : 0);
  std::vector<float> inL(frames, 0.25f), inR(frames, -0.25f), outL(frames), outR(frames);
  float* in[] = {inL.data(), inR.data()};
  float* out[] = {outL.data(), outR.data()};
  for (auto _ : state) {
    plug.RunFloat(in, out, frames, bypass);
    benchmark::DoNotOptimize(outL.data());
  }
  ReportPerStereoSample(state, frames);
}

void BM_RenderToFloat(benchmark::State& state) { RunPath(state, false); }
void BM_BypassWithLatency(benchmark::State& state) { RunPath(state, true); }

// After 2.5 s of silence behind a sound: one more block of silence through the base's audio
// path, with the block float mode (flush 1) and without it (flush 0).
void BM_SilenceAudioPath(benchmark::State& state) {
  FilterPlug plug(state.range(0) != 0);
  std::vector<float> out(kBenchBlock * 2);
  float* outs[] = {out.data(), out.data() + kBenchBlock};
  FeedSoundThenSilence([&](float* block, int frames) {
    float* ins[] = {block, block};
    plug.RunFloat(ins, outs, frames, false);
  });
  std::vector<float> silence(kBenchBlock, 0.0f);
  float* ins[] = {silence.data(), silence.data()};
  for (auto _ : state) {
    plug.RunFloat(ins, outs, kBenchBlock, false);
    benchmark::DoNotOptimize(out.data());
  }
  ReportPerStereoSample(state, kBenchBlock);
}

// The anchor: the same cascade as a plain loop on double blocks, in the same state.
void BM_SilencePlainLoop(benchmark::State& state) {
  const bool flush = state.range(0) != 0;
  LowPassCascade cascade;
  std::vector<double> in(kBenchBlock), out(kBenchBlock);
  auto run = [&](int frames) {
    const uint32_t host = _mm_getcsr();
    _mm_setcsr(flush ? BlockFloatMode::kBlockControl : kHostControl);
    for (int c = 0; c < 2; ++c) cascade.Run(c, in.data(), out.data(), frames);
    _mm_setcsr(host);
  };
  FeedSoundThenSilence([&](float* block, int frames) {
    for (int i = 0; i < frames; ++i) in[i] = block[i];
    run(frames);
  });
  std::fill(in.begin(), in.end(), 0.0);
  for (auto _ : state) {
    run(kBenchBlock);
    benchmark::DoNotOptimize(out.data());
  }
  ReportPerStereoSample(state, kBenchBlock);
}

BENCHMARK(BM_RenderToFloat)->Arg(64)->Arg(512)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BypassWithLatency)->Arg(64)->Arg(512)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SilencePlainLoop)->ArgName("flush")->Arg(1)->Arg(0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SilenceAudioPath)->ArgName("flush")->Arg(1)->Arg(0)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
