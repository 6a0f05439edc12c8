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

// One block of base-rate stereo samples per iteration: in(x, -x), then F high-rate outputs.
template <class In, class Out>
void RunUp(benchmark::State& state, int F, In in, Out out) {
  const std::vector<double> input = Input(state.range(2));
  size_t i = 0;
  for (auto _ : state) {
    double sink = 0;
    for (int n = 0; n < kBenchBlock; ++n) {
      in(input[i++ & (input.size() - 1)]);
      for (int k = 0; k < F; ++k) sink += out(k);
    }
    benchmark::DoNotOptimize(sink);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

// One block of base-rate stereo samples per iteration: F high-rate pushes, then out().
template <class Push, class Out>
void RunDown(benchmark::State& state, int F, Push push, Out out) {
  const std::vector<double> input = Input(state.range(2));
  size_t i = 0;
  for (auto _ : state) {
    double sink = 0;
    for (int n = 0; n < kBenchBlock; ++n) {
      for (int k = 0; k < F; ++k) push(input[i++ & (input.size() - 1)]);
      sink += out();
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
  const int F = static_cast<int>(state.range(0));
  FirInterpolator left(FirUpDesign(Quality(state), Factor(state)));
  FirInterpolator right(FirUpDesign(Quality(state), Factor(state)));
  RunUp(
      state, F,
      [&](double x) {
        left.Process(x);
        right.Process(-x);
      },
      [&](int) { return left.NextOutput() + right.NextOutput(); });
}

// F phases of L taps on one low-rate ring per channel.
void BM_FirUpAnchor(benchmark::State& state) {
  const int F = static_cast<int>(state.range(0));
  const int L = FirDecimator(FirUpDesign(Quality(state), Factor(state))).TapsPerPhase();
  const std::vector<double> taps(F * L, 1.0 / (F * L));
  RingFir left(L), right(L);
  RunUp(
      state, F,
      [&](double x) {
        left.Push(x);
        right.Push(-x);
      },
      [&](int k) { return left.Dot(&taps[k * L], L) + right.Dot(&taps[k * L], L); });
}

void BM_FirDown(benchmark::State& state) {
  const int F = static_cast<int>(state.range(0));
  FirDecimator left(FirDownDesign(Quality(state), Factor(state)));
  FirDecimator right(FirDownDesign(Quality(state), Factor(state)));
  RunDown(
      state, F,
      [&](double x) {
        left.Push(x);
        right.Push(-x);
      },
      [&] { return left.Output() + right.Output(); });
}

// One dot product of F x L taps over a high-rate ring per channel and output.
void BM_FirDownAnchor(benchmark::State& state) {
  const int F = static_cast<int>(state.range(0));
  const int N = F * FirDecimator(FirDownDesign(Quality(state), Factor(state))).TapsPerPhase();
  const std::vector<double> taps(N, 1.0 / N);
  RingFir left(N), right(N);
  RunDown(
      state, F,
      [&](double x) {
        left.Push(x);
        right.Push(-x);
      },
      [&] { return left.Dot(taps.data(), N) + right.Dot(taps.data(), N); });
}

void BM_HalfbandUp(benchmark::State& state) {
  const int F = static_cast<int>(state.range(0));
  Oversampler left, right;
  left.Setup(HalfbandCascadeDesign(Quality(state), Factor(state), true));
  right.Setup(HalfbandCascadeDesign(Quality(state), Factor(state), true));
  RunUp(
      state, F,
      [&](double x) {
        left.Upsample(x);
        right.Upsample(-x);
      },
      [&](int k) { return left.GetSample(k) + right.GetSample(k); });
}

void BM_HalfbandDown(benchmark::State& state) {
  const int F = static_cast<int>(state.range(0));
  Oversampler left, right;
  left.Setup(HalfbandCascadeDesign(Quality(state), Factor(state), false));
  right.Setup(HalfbandCascadeDesign(Quality(state), Factor(state), false));
  RunDown(
      state, F,
      [&](double x) {
        left.Push(x);
        right.Push(-x);
      },
      [&] { return left.Downsample() + right.Downsample(); });
}

// One stereo pair redesigned per iteration: an oversampling module's factor or quality change
// inside an audio block (the up-sampler's interpolators, or with down = 1 the decimators).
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
