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

// Program-like stereo within about +-0.5, periodic over stereoSamples: a chord of four partials
// over a noise floor, struck every quarter of the length and decaying 40 dB before the next, so
// a detector sweeps its whole range; the right channel takes another mix of the partials.
inline std::vector<double> ProgramInput(int stereoSamples) {
  std::vector<double> v = StereoInput(true, stereoSamples, 1.0);
  const double pi = 3.141592653589793, beat = stereoSamples / 4.0;
  const double hz[] = {110.0, 164.8, 220.0, 277.2}, left[] = {0.5, 0.3, 0.2, 0.15}, right[] = {0.3, 0.4, 0.15, 0.2};
  for (int i = 0; i < stereoSamples; ++i) {
    const double envelope = 0.5 * std::exp(-4.6 * std::fmod(i, beat) / beat);
    double l = 0.0, r = 0.0;
    for (int k = 0; k < 4; ++k) {
      const double s = std::sin(2.0 * pi * hz[k] * i / 48000.0);
      l += left[k] * s;
      r += right[k] * s;
    }
    v[2 * i] = envelope * (0.8 * l + 0.2 * v[2 * i]);
    v[2 * i + 1] = envelope * (0.8 * r + 0.2 * v[2 * i + 1]);
  }
  return v;
}

// For ->Apply: three runs, only their aggregates reported.
inline void Repeated(benchmark::internal::Benchmark* b) { b->Repetitions(3)->ReportAggregatesOnly(true); }
// For ->Apply: both inputs, each run three times.
inline void OnBothInputs(benchmark::internal::Benchmark* b) { Repeated(b->ArgName("noise")->Arg(0)->Arg(1)); }
