/*
 * Times fast approximations of exp, dB-to-gain, gain-to-dB and x^0.85 against the maths library on
 * the same values. Values takes the benchmark's test input and maps it onto each function's
 * working range. Run then calls the function on every value once per iteration and reports per
 * stereo sample, and each benchmark runs on both inputs.
 */
#include "PerSample.h"
#include "TestInputs.h"

#include "dsp/FastMath.h"

#include <cmath>
#include <vector>

// Each stereo sample converts two values, as a meter or detector does per channel; each fast
// function runs beside the maths library's plain equivalent. The inputs are the two test
// signals mapped onto the function's working range.
namespace {

std::vector<double> Values(benchmark::State& state, double low, double high) {
  std::vector<double> v = StereoInput(state.range(0) != 0, kBenchBlock, 1.0);
  // (x + 1) / 2 takes x from -1..1 onto low..high: for -30..5, x = -1 gives -30, x = 0 gives -12.5
  // and x = 1 gives 5.
  for (double& x : v) x = low + (high - low) * 0.5 * (x + 1.0);
  return v;
}

template <typename F>
void Run(benchmark::State& state, const std::vector<double>& in, F f) {
  for (auto _ : state) {
    double sum = 0.0;
    // Accumulating every result and passing the sum to DoNotOptimize keeps the calls from being
    // removed.
    for (double x : in) sum += f(x);
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

void BM_FastExp(benchmark::State& s) { Run(s, Values(s, -30.0, 5.0), [](double x) { return FastExp(x); }); }
void BM_LibmExp(benchmark::State& s) { Run(s, Values(s, -30.0, 5.0), [](double x) { return std::exp(x); }); }
void BM_DbToGain(benchmark::State& s) { Run(s, Values(s, -120.0, 24.0), [](double x) { return DbToGain(x); }); }
void BM_LibmDbToGain(benchmark::State& s) {
  Run(s, Values(s, -120.0, 24.0), [](double x) { return std::exp(x * fastmath::kDbToNepers); });
}
void BM_GainToDb(benchmark::State& s) { Run(s, Values(s, 1e-6, 4.0), [](double x) { return GainToDb(x); }); }
void BM_LibmGainToDb(benchmark::State& s) {
  Run(s, Values(s, 1e-6, 4.0), [](double x) { return fastmath::kNepersToDb * std::log(std::fabs(x)); });
}
void BM_FastPow085(benchmark::State& s) {
  // Both sides round the input to float, so the comparison stays at single precision.
  Run(s, Values(s, 0.01, 4.0), [](double x) { return static_cast<double>(FastPow085(static_cast<float>(x))); });
}
void BM_LibmPow085(benchmark::State& s) {
  Run(s, Values(s, 0.01, 4.0), [](double x) { return static_cast<double>(std::pow(static_cast<float>(x), 0.85f)); });
}

} // namespace

BENCHMARK(BM_FastExp)->Apply(OnBothInputs);
BENCHMARK(BM_LibmExp)->Apply(OnBothInputs);
BENCHMARK(BM_DbToGain)->Apply(OnBothInputs);
BENCHMARK(BM_LibmDbToGain)->Apply(OnBothInputs);
BENCHMARK(BM_GainToDb)->Apply(OnBothInputs);
BENCHMARK(BM_LibmGainToDb)->Apply(OnBothInputs);
BENCHMARK(BM_FastPow085)->Apply(OnBothInputs);
BENCHMARK(BM_LibmPow085)->Apply(OnBothInputs);
