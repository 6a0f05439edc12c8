#pragma once
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

// The two inputs the per-sample benchmarks run on, as interleaved stereo within
// +-amplitude: a 440 Hz sine at 48 kHz (the right channel a quarter period later), where
// branches on the level are predictable, and uniform white noise from a fixed seed, where they
// are not. The benchmark argument "noise" picks one (0 sine, 1 noise).
inline std::vector<double> StereoInput(bool noise, int stereoSamples, double amplitude) {
  std::vector<double> v(2 * static_cast<size_t>(stereoSamples));
  std::mt19937 random(20240613u);
  std::uniform_real_distribution<double> uniform(-amplitude, amplitude);
  const double w = 2.0 * 3.141592653589793 * 440.0 / 48000.0;
  for (int i = 0; i < stereoSamples; ++i) {
    v[2 * i] = noise ? uniform(random) : amplitude * std::sin(w * i);
    v[2 * i + 1] = noise ? uniform(random) : amplitude * std::cos(w * i);
  }
  return v;
}

// For ->Apply: three runs, only their aggregates reported.
inline void Repeated(benchmark::internal::Benchmark* b) { b->Repetitions(3)->ReportAggregatesOnly(true); }
// For ->Apply: both inputs, each run three times.
inline void OnBothInputs(benchmark::internal::Benchmark* b) { Repeated(b->ArgName("noise")->Arg(0)->Arg(1)); }
