// The analyzer's real FFT beside FFTW3's real-to-complex and complex-to-real transforms on the
// same sizes, one transform per iteration (the cost does not depend on the values).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/RealFft.h"

namespace {

std::vector<double> Signal(int n) {
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[i] = std::sin(0.01 * i) + 0.25 * std::cos(0.37 * i);
  return x;
}

void BM_RealFft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool inverse = state.range(1) != 0;
  InitFftTables();
  const auto input = Signal(n);
  std::vector<double> data(n);
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), data.begin());
    RealFft(data.data(), n, inverse);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The anchor: FFTW's measured plan, its input copied in first as above.
void BM_Fftw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool inverse = state.range(1) != 0;
  double* real = fftw_alloc_real(n);
  fftw_complex* spectrum = fftw_alloc_complex(n / 2 + 1);
  fftw_plan plan = inverse ? fftw_plan_dft_c2r_1d(n, spectrum, real, FFTW_MEASURE)
                           : fftw_plan_dft_r2c_1d(n, real, spectrum, FFTW_MEASURE);
  const auto input = Signal(n + 2);
  double* in = inverse ? &spectrum[0][0] : real;
  const int count = inverse ? n + 2 : n;
  for (auto _ : state) {
    std::copy(input.begin(), input.begin() + count, in);
    fftw_execute(plan);
    benchmark::DoNotOptimize(inverse ? real : &spectrum[0][0]);
  }
  state.SetItemsProcessed(state.iterations() * n);
  fftw_destroy_plan(plan);
  fftw_free(real);
  fftw_free(spectrum);
}

#define FFT_ARGS                                                 \
  ArgsProduct({benchmark::CreateRange(256, 32768, 2), {0, 1}}) \
      ->ArgNames({"n", "inverse"})                               \
      ->Repetitions(3)                                           \
      ->ReportAggregatesOnly(true)
BENCHMARK(BM_RealFft)->FFT_ARGS;
BENCHMARK(BM_Fftw)->FFT_ARGS;

}  // namespace
