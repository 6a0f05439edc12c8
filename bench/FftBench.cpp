// The analyzer's real FFT beside FFTW3's real-to-complex transform on the same sizes.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <vector>

#include "dsp/RealFft.h"

namespace {

std::vector<double> Signal(int n) {
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[i] = std::sin(0.01 * i) + 0.25 * std::cos(0.37 * i);
  return x;
}

void RunRealFft(benchmark::State& state, bool inverse) {
  const int n = static_cast<int>(state.range(0));
  InitFftTables();
  const auto input = Signal(n);
  std::vector<double> data(n);
  for (auto _ : state) {
    data = input;
    RealFft(data.data(), n, inverse);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_RealFft(benchmark::State& state) { RunRealFft(state, false); }
BENCHMARK(BM_RealFft)->RangeMultiplier(2)->Range(256, 32768);

void BM_RealFftInverse(benchmark::State& state) { RunRealFft(state, true); }
BENCHMARK(BM_RealFftInverse)->RangeMultiplier(2)->Range(256, 32768);

void BM_Fftw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double* in = fftw_alloc_real(n);
  fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
  const auto input = Signal(n);
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), in);
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * n);
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}
BENCHMARK(BM_Fftw)->RangeMultiplier(2)->Range(256, 32768);

}  // namespace
