#pragma once
// Shared by the filter benchmarks: the stereo inputs, the block runner and the plain loops
// each filter figure is measured against (written out here, not taken from dsp/, so the
// anchors stay put while the toolkit changes).
#include "PerSample.h"
#include "TestInputs.h"

#include <cmath>
#include <cstdint>
#include <vector>

enum class BenchInput { Sine = 0, Noise = 1 };

// One block of interleaved stereo input: two sines (the right channel inverted) or white noise.
inline std::vector<double> StereoInput(BenchInput kind) {
  std::vector<double> v(2 * kBenchBlock);
  uint32_t r = 1;
  for (int i = 0; i < kBenchBlock; ++i) {
    if (kind == BenchInput::Sine) {
      v[2 * i] = 0.5 * std::sin(0.01 * i) + 0.1 * std::sin(0.9 * i);
      v[2 * i + 1] = -v[2 * i];
      continue;
    }
    for (int c = 0; c < 2; ++c) {
      r = r * 1664525u + 1013904223u;
      v[2 * i + c] = static_cast<double>(r) / 4294967296.0 - 0.5;
    }
  }
  return v;
}

// The input named by the benchmark's last argument.
inline BenchInput InputArgument(const benchmark::State& state, int index) {
  return state.range(index) == 0 ? BenchInput::Sine : BenchInput::Noise;
}

// One block per iteration: every stereo sample through process(left, right) in place.
template <class Process>
void RunStereo(benchmark::State& state, BenchInput input, Process process) {
  const std::vector<double> in = StereoInput(input);
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i) {
      double left = in[2 * i], right = in[2 * i + 1];
      process(left, right);
      sum += left + right;
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}

// One block of interleaved stereo input through process(left, right) in place; the sum of the
// outputs (for the turn timing, which keeps it).
template <class Process>
double StereoBlock(const std::vector<double>& in, Process&& process) {
  double sum = 0.0;
  for (int i = 0; i < kBenchBlock; ++i) {
    double left = in[2 * i], right = in[2 * i + 1];
    process(left, right);
    sum += left + right;
  }
  return sum;
}

// A direct transposed-direct-form biquad.
struct PlainBiquad {
  double b0, b1, b2, a1, a2;
  double s1 = 0.0, s2 = 0.0;

  double Tick(double x) {
    const double y = b0 * x + s1;
    s1 = b1 * x + s2 - a1 * y;
    s2 = b2 * x - a2 * y;
    return y;
  }
};

// The textbook low-pass at f.
inline PlainBiquad PlainLowPass(double f, double rate, double q) {
  const double w = 6.283185307179586 * f / rate, cs = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  const double a0 = 1.0 + alpha;
  return {(1.0 - cs) / 2.0 / a0, (1.0 - cs) / a0, (1.0 - cs) / 2.0 / a0, -2.0 * cs / a0, (1.0 - alpha) / a0};
}

// A cascade of identical low-pass biquads with a one-pole low-pass last for an odd order.
struct PlainCascade {
  PlainBiquad sections[16];
  int count = 0;
  bool odd = false;
  double pole = 0.0, onePole = 0.0;

  PlainCascade(int order, double f, double rate, double q) : count(order / 2), odd((order & 1) != 0) {
    for (int i = 0; i < count; ++i) sections[i] = PlainLowPass(f, rate, q);
    pole = std::exp(-6.283185307179586 * f / rate);
  }
  double Tick(double x) {
    for (int i = 0; i < count; ++i) x = sections[i].Tick(x);
    if (odd) x = onePole = (1.0 - pole) * x + pole * onePole;
    return x;
  }
};

// A direct trapezoidal state-variable loop with a high-pass mix.
struct PlainStateVariable {
  double a1, a2, a3, m0, m1, m2;
  double ic1 = 0.0, ic2 = 0.0;

  PlainStateVariable(double f, double rate, double q) {
    const double g = std::tan(3.141592653589793 * f / rate), k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
    m0 = 1.0, m1 = -k, m2 = -1.0;
  }
  double Tick(double x) {
    const double u = x - ic2;
    const double band = a1 * ic1 + a2 * u;
    const double low = ic2 + a2 * ic1 + a3 * u;
    ic1 = 2.0 * band - ic1;
    ic2 = 2.0 * low - ic2;
    return m0 * x + m1 * band + m2 * low;
  }
  // passes ticks on a held input: the last output, or their mean.
  double Run(double x, int passes, bool mean) {
    double y = Tick(x);
    if (passes == 1) return y;
    double sum = y;
    for (int i = 1; i < passes; ++i) sum += y = Tick(x);
    return mean ? sum / passes : y;
  }
};
