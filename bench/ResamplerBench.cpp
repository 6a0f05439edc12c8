// FIR and half-band resamplers at the oversampling modules' designs, stereo, per base-rate
// stereo sample; beside each FIR figure a plain ring-buffer FIR doing the same multiplies.
// The redesign cost is what a factor or quality change inside an audio block costs.
#include "PerSample.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/FirDecimator.h"
#include "dsp/FirInterpolator.h"
#include "dsp/Oversampler.h"
#include "dsp/ResampleQuality.h"

namespace {

// Arguments: the factor, the quality (0 High, 1 Light) and for the sample loops the input.
OversampleFactor Factor(const benchmark::State& state) { return static_cast<OversampleFactor>(state.range(0)); }
ResampleQuality Quality(const benchmark::State& state) { return static_cast<ResampleQuality>(state.range(1)); }

// Input 0 is a sine, 1 white noise; 16 blocks, so the loop times the filters and not the source.
std::vector<double> Input(int64_t kind) {
  std::vector<double> v(16 * kBenchBlock);
  uint32_t r = 1;
  for (size_t i = 0; i < v.size(); ++i) {
    r = r * 1664525u + 1013904223u;
    v[i] = kind == 0 ? 0.5 * std::sin(0.01 * static_cast<double>(i)) : static_cast<double>(r) / 4294967296.0 - 0.5;
  }
  return v;
}

// One block of base-rate stereo samples per iteration: in(channel, x) with x on the left and
// -x on the right, then F high-rate outputs out(channel, k) of each.
template <class Channel, class In, class Out>
void RunUp(benchmark::State& state, Channel& left, Channel& right, In in, Out out) {
  const int F = static_cast<int>(state.range(0));
  const std::vector<double> input = Input(state.range(2));
  size_t i = 0;
  for (auto _ : state) {
    double sink = 0;
    for (int n = 0; n < kBenchBlock; ++n) {
      const double x = input[i++ & (input.size() - 1)];
      in(left, x);
      in(right, -x);
      for (int k = 0; k < F; ++k) sink += out(left, k) + out(right, k);
    }
    benchmark::DoNotOptimize(sink);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

// One block of base-rate stereo samples per iteration: F high-rate samples into each channel
// (x on the left, -x on the right), then one output out(channel) of each.
template <class Channel, class Out>
void RunDown(benchmark::State& state, Channel& left, Channel& right, Out out) {
  const int F = static_cast<int>(state.range(0));
  const std::vector<double> input = Input(state.range(2));
  size_t i = 0;
  for (auto _ : state) {
    double sink = 0;
    for (int n = 0; n < kBenchBlock; ++n) {
      for (int k = 0; k < F; ++k) {
        const double x = input[i++ & (input.size() - 1)];
        left.Push(x);
        right.Push(-x);
      }
      sink += out(left) + out(right);
    }
    benchmark::DoNotOptimize(sink);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

// The anchor: a plain FIR over a doubled ring buffer, the newest sample first, four partial sums.
struct RingFir {
  std::vector<double> ring;
  int size, pos = 0;
  explicit RingFir(int taps) : ring(2 * taps), size(taps) {}
  void Push(double x) {
    pos = pos == 0 ? size - 1 : pos - 1;
    ring[pos] = ring[pos + size] = x;
  }
  double Dot(const double* c, int n) const {
    const double* h = ring.data() + pos;
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int j = 0;
    for (; j + 4 <= n; j += 4) {
      s0 += c[j] * h[j];
      s1 += c[j + 1] * h[j + 1];
      s2 += c[j + 2] * h[j + 2];
      s3 += c[j + 3] * h[j + 3];
    }
    for (; j < n; ++j) s0 += c[j] * h[j];
    return (s0 + s1) + (s2 + s3);
  }
};

void BM_FirUp(benchmark::State& state) {
  FirInterpolator left(FirUpDesign(Quality(state), Factor(state)));
  FirInterpolator right(FirUpDesign(Quality(state), Factor(state)));
  RunUp(
      state, left, right, [](FirInterpolator& c, double x) { c.Process(x); },
      [](FirInterpolator& c, int) { return c.NextOutput(); });
}

// F phases of L taps on one low-rate ring per channel.
void BM_FirUpAnchor(benchmark::State& state) {
  const int F = static_cast<int>(state.range(0));
  const int L = FirDecimator(FirUpDesign(Quality(state), Factor(state))).TapsPerPhase();
  const std::vector<double> taps(F * L, 1.0 / (F * L));
  RingFir left(L), right(L);
  RunUp(
      state, left, right, [](RingFir& c, double x) { c.Push(x); },
      [&](RingFir& c, int k) { return c.Dot(&taps[k * L], L); });
}

void BM_FirDown(benchmark::State& state) {
  FirDecimator left(FirDownDesign(Quality(state), Factor(state)));
  FirDecimator right(FirDownDesign(Quality(state), Factor(state)));
  RunDown(state, left, right, [](FirDecimator& c) { return c.Output(); });
}

// One dot product of F x L taps over a high-rate ring per channel and output.
void BM_FirDownAnchor(benchmark::State& state) {
  const int F = static_cast<int>(state.range(0));
  const int N = F * FirDecimator(FirDownDesign(Quality(state), Factor(state))).TapsPerPhase();
  const std::vector<double> taps(N, 1.0 / N);
  RingFir left(N), right(N);
  RunDown(state, left, right, [&](RingFir& c) { return c.Dot(taps.data(), N); });
}

void BM_HalfbandUp(benchmark::State& state) {
  Oversampler left, right;
  left.Setup(HalfbandCascadeDesign(Quality(state), Factor(state), true));
  right.Setup(HalfbandCascadeDesign(Quality(state), Factor(state), true));
  RunUp(
      state, left, right, [](Oversampler& c, double x) { c.Upsample(x); },
      [](Oversampler& c, int k) { return c.GetSample(k); });
}

void BM_HalfbandDown(benchmark::State& state) {
  Oversampler left, right;
  left.Setup(HalfbandCascadeDesign(Quality(state), Factor(state), false));
  right.Setup(HalfbandCascadeDesign(Quality(state), Factor(state), false));
  RunDown(state, left, right, [](Oversampler& c) { return c.Downsample(); });
}

// One stereo pair redesigned per iteration: an oversampling module's factor or quality change
// inside an audio block, with the up-sampler's design or with down = 1 the down-sampler's (the
// interpolator and the decimator share the design code).
void BM_FirRedesign(benchmark::State& state) {
  const FirDesign design = state.range(2) ? FirDownDesign(Quality(state), Factor(state))
                                           : FirUpDesign(Quality(state), Factor(state));
  FirInterpolator left, right;
  for (auto _ : state) {
    left.Design(design);
    right.Design(design);
    benchmark::ClobberMemory();
  }
}

void BM_HalfbandRedesign(benchmark::State& state) {
  const OversamplerDesign design = HalfbandCascadeDesign(Quality(state), Factor(state), true);
  Oversampler left, right;
  for (auto _ : state) {
    left.Setup(design);
    right.Setup(design);
    benchmark::ClobberMemory();
  }
}

#define RESAMPLER_ARGS                                  \
  ArgsProduct({{2, 4, 8, 16}, {0, 1}, {0, 1}})          \
      ->ArgNames({"factor", "quality", "noise"})        \
      ->Repetitions(3)                                  \
      ->ReportAggregatesOnly(true)
BENCHMARK(BM_FirUp)->RESAMPLER_ARGS;
BENCHMARK(BM_FirUpAnchor)->RESAMPLER_ARGS;
BENCHMARK(BM_FirDown)->RESAMPLER_ARGS;
BENCHMARK(BM_FirDownAnchor)->RESAMPLER_ARGS;
BENCHMARK(BM_HalfbandUp)->RESAMPLER_ARGS;
BENCHMARK(BM_HalfbandDown)->RESAMPLER_ARGS;

BENCHMARK(BM_FirRedesign)
    ->ArgsProduct({{2, 4, 8, 16}, {0, 1}, {0, 1}})
    ->ArgNames({"factor", "quality", "down"})
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HalfbandRedesign)
    ->ArgsProduct({{2, 4, 8, 16}, {0, 1}})
    ->ArgNames({"factor", "quality"})
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
