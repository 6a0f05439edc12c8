#include "PerSample.h"

#include "dsp/FastMath.h"

#include <cmath>
#include <vector>

// Each stereo sample converts two values, as a meter or detector does per channel.
namespace {

std::vector<double> Values(double low, double high) {
  std::vector<double> v(2 * kBenchBlock);
  for (size_t i = 0; i < v.size(); ++i) v[i] = low + (high - low) * static_cast<double>((i * 7919) % v.size()) / v.size();
  return v;
}

template <typename F>
void Run(benchmark::State& state, const std::vector<double>& in, F f) {
  for (auto _ : state) {
    double sum = 0.0;
    for (double x : in) sum += f(x);
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

void BM_FastExp(benchmark::State& s) { Run(s, Values(-30.0, 5.0), [](double x) { return FastExp(x); }); }
void BM_LibmExp(benchmark::State& s) { Run(s, Values(-30.0, 5.0), [](double x) { return std::exp(x); }); }
void BM_DbToGain(benchmark::State& s) { Run(s, Values(-120.0, 24.0), [](double x) { return DbToGain(x); }); }
void BM_LibmDbToGain(benchmark::State& s) {
  Run(s, Values(-120.0, 24.0), [](double x) { return std::pow(10.0, x / 20.0); });
}
void BM_GainToDb(benchmark::State& s) { Run(s, Values(1e-6, 4.0), [](double x) { return GainToDb(x); }); }
void BM_LibmGainToDb(benchmark::State& s) {
  Run(s, Values(1e-6, 4.0), [](double x) { return 20.0 * std::log10(std::fabs(x)); });
}
void BM_FastPow085(benchmark::State& s) {
  Run(s, Values(0.01, 4.0), [](double x) { return static_cast<double>(FastPow085(static_cast<float>(x))); });
}
void BM_LibmPow085(benchmark::State& s) {
  Run(s, Values(0.01, 4.0), [](double x) { return static_cast<double>(std::pow(static_cast<float>(x), 0.85f)); });
}

} // namespace

BENCHMARK(BM_FastExp);
BENCHMARK(BM_LibmExp);
BENCHMARK(BM_DbToGain);
BENCHMARK(BM_LibmDbToGain);
BENCHMARK(BM_GainToDb);
BENCHMARK(BM_LibmGainToDb);
BENCHMARK(BM_FastPow085);
BENCHMARK(BM_LibmPow085);
