// The detector cores' static gain computers, one per channel per stereo sample, on the levels
// of the two test inputs: plain, with knee, with the softening and saturation blends, and the
// tracking expander; beside a plain hard-knee curve loop as the anchor.
#include "PerSample.h"
#include "TestInputs.h"

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/CompDetector.h"
#include "dsp/CompDetectorLanes.h"
#include "dsp/ExpanderDetector.h"

namespace {

// The linear levels and their dB values of one input, interleaved stereo.
struct Levels {
  std::vector<double> linear, db;
  explicit Levels(bool noise) : linear(StereoInput(noise, kBenchBlock, 1.0)), db(linear.size()) {
    for (size_t i = 0; i < linear.size(); ++i) {
      linear[i] = std::fabs(linear[i]);
      db[i] = linear[i] > 1e-15 ? 20.0 * std::log10(linear[i]) : -300.0;
    }
  }
};

template <typename F>
void Run(benchmark::State& state, bool noise, F gain) {
  const Levels levels(noise);
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < 2 * kBenchBlock; ++i) sum += gain(i & 1, levels.db[i], levels.linear[i]);
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

void BM_CompGainComputer(benchmark::State& state) {
  CompDetector d[2];
  for (CompDetector& c : d) {
    c.ratio = 4;
    c.thresholdDb = -20;
    c.thresholdGain = 0.1;
    c.kneeDb = static_cast<double>(state.range(0));
    if (state.range(1)) {
      c.softenAmount = 0.3;
      c.saturationMix = 0.2;
    }
  }
  Run(state, state.range(2) != 0, [&](int ch, double db, double v) { return d[ch].ComputeGain(db, v); });
}

void BM_ExpanderGainComputer(benchmark::State& state) {
  ExpanderDetector d[2];
  for (ExpanderDetector& e : d) {
    e.ratio = 3;
    e.thresholdDb = -40;
    e.kneeDb = static_cast<double>(state.range(0));
    e.openThresholdDb = -34;
  }
  Run(state, state.range(1) != 0, [&](int ch, double db, double v) { return d[ch].ComputeGain(db, v); });
}

// The anchor: a hard-knee compressor curve in dB, threshold -20, ratio 4.
void BM_PlainHardKnee(benchmark::State& state) {
  Run(state, state.range(0) != 0, [](int, double db, double) { return db > -20.0 ? -20.0 + (db + 20.0) / 4.0 : db; });
}

// A stereo pair of whole detectors in the two lanes, in runs of 32 values with the owners' curve
// weights moved from each value's gain: the optical compressor's settings (argument 0:
// feed-forward, a slight side-chain drive, softening and saturation) and the FET's (1: feedback
// with both drives), in the arithmetic as first written (argument 0) or regrouped (1). Each
// value waits for the one before; this is the chain's length.
void BM_DetectorLanesChain(benchmark::State& state) {
  const bool fet = state.range(0) != 0, regrouped = state.range(1) != 0;
  CompDetector d[2];
  for (CompDetector& c : d) {
    c.topology = fet ? DetectorTopology::Feedback : DetectorTopology::FeedForward;
    c.releaseMode = ReleaseMode::ProgramDependent;
    c.scShaper.SetShape(fet ? CurveKind::Logistic : CurveKind::RationalC);
    c.outShaper.SetShape(fet ? CurveKind::Logistic : CurveKind::RationalC);
    c.thresholdDb = fet ? -14.0 : -26.8;
    c.thresholdGain = DbToGain(c.thresholdDb);
    c.ratio = fet ? 4.0 : 28.5;
    c.SetKneeWidth(fet ? 6.0 : 12.0, true);
    c.rangeDb = fet ? -30.0 : -39.0;
    c.scDrive = fet ? 0.375 : 0.008;
    c.scDriveSlope = fet ? 1.5 : 3.0;
    c.outDrive = fet ? 0.02 : 0.0;
    c.outDriveSlope = 10.0;
    c.attackCoef = 0.97;
    c.releaseCoef = 0.999;
  }
  CompDetectorLanes lanes;
  lanes.Take(d[0], d[1]);
  constexpr int kRun = 32;
  const std::vector<double> in = StereoInput(true, kBenchBlock, 0.5);
  struct Inputs {
    Lanes sample[kBenchBlock], sideChain[kBenchBlock];
  };
  const auto inputs = std::make_unique<Inputs>();
  Lanes* sample = inputs->sample;
  Lanes* sideChain = inputs->sideChain;
  for (int i = 0; i < kBenchBlock; ++i) {
    sample[i] = StereoLanes::Pair(in[2 * i], in[2 * i + 1]);
    sideChain[i] = StereoLanes::Abs(sample[i]);
  }
  const double soften = fet ? 0.0 : 0.5, saturation = fet ? 0.75 : 0.14;
  const auto weigh = [&](int, Lanes gain, Lanes& s, Lanes& m) {
    const Lanes w = StereoLanes::Both(1.0) - gain;
    s = StereoLanes::Both(soften) - StereoLanes::Both(soften) * w;
    m = StereoLanes::Both(saturation) - StereoLanes::Both(saturation) * w;
  };
  for (auto _ : state) {
    Lanes output[kRun], gain[kRun], sum = _mm_setzero_pd();
    for (int at = 0; at < kBenchBlock; at += kRun) {
      if (regrouped)
        lanes.ProcessValues<ChainArithmetic::Regrouped>(d[0], d[1], &sample[at], &sideChain[at], output, gain, kRun,
                                                        weigh);
      else
        lanes.ProcessValues(d[0], d[1], &sample[at], &sideChain[at], output, gain, kRun, weigh);
      sum = sum + output[kRun - 1];
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

} // namespace

BENCHMARK(BM_DetectorLanesChain)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"fet", "regrouped"})->Apply(Repeated);
BENCHMARK(BM_CompGainComputer)
    ->ArgsProduct({{0, 10}, {0, 1}, {0, 1}})
    ->ArgNames({"knee", "blends", "noise"})
    ->Apply(Repeated);
BENCHMARK(BM_ExpanderGainComputer)->ArgsProduct({{0, 6}, {0, 1}})->ArgNames({"knee", "noise"})->Apply(Repeated);
BENCHMARK(BM_PlainHardKnee)->Apply(OnBothInputs);
