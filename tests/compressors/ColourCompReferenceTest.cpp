// The optical and FET compressors against outputs recorded from their detectors' earlier
// arithmetic (one exponential and log after another in the order first written): the shorter
// routines they take now must stay within 1e-9 of those outputs, on full-scale program-like
// material and on stepped noise, at their defaults and at the settings that lean on the
// detectors hardest (lowest thresholds, highest ratios, fastest times, hottest inputs). Every
// 128th stereo output of 2^17 per case is kept in data/colourcomp_reference.bin (little-endian
// doubles, case after case, left then right).
#include "CompressorFixture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <vector>

namespace comptest {
namespace reference {

struct Setting {
  int offset;
  double value;
};

struct ReferenceCase {
  const char* name;
  bool voltra;
  bool noise;  // stepped noise, else the program-like signal
  std::initializer_list<Setting> settings;
};

constexpr int kLength = 1 << 17;
constexpr int kStride = 128;
constexpr int kPoints = kLength / kStride;
constexpr double kRate = 48000.0;

using L = Quill_PlugModule_Lumina;
using V = Quill_PlugModule_Voltra;

const ReferenceCase kCases[] = {
    {"lumina default, program", false, false, {}},
    {"lumina deepest, program", false, false,
     {{L::kReduction, 100.0}, {L::kRatio, 100.0}, {L::kPreEmphasis, 100.0}, {L::kGain, 100.0}, {L::kAge, 0.0},
      {L::kChannelMode, 0.0}}},
    {"lumina deepest, noise", false, true,
     {{L::kReduction, 100.0}, {L::kRatio, 100.0}, {L::kPreEmphasis, 100.0}, {L::kGain, 100.0}, {L::kAge, 0.0},
      {L::kChannelMode, 0.0}}},
    {"lumina mid/side, aged, noise", false, true,
     {{L::kReduction, 60.0}, {L::kRatio, 50.0}, {L::kPreEmphasis, 50.0}, {L::kChannelMode, 2.0}, {L::kAge, 100.0}}},
    {"voltra default, program", true, false, {{V::kInGain, 0.0}}},
    {"voltra hottest and fastest, program", true, false,
     {{V::kRatio, 3.0}, {V::kInGain, 36.0}, {V::kAttack, -1.0}, {V::kRelease, -1.0}, {V::kChannelMode, 0.0}}},
    {"voltra hottest and fastest, noise", true, true,
     {{V::kRatio, 3.0}, {V::kInGain, 36.0}, {V::kAttack, -1.0}, {V::kRelease, -1.0}, {V::kChannelMode, 0.0}}},
    {"voltra slow, mid/side, plain ratio, noise", true, true,
     {{V::kRatio, 2.0}, {V::kInGain, 12.0}, {V::kAttack, -20.0}, {V::kRelease, -20.0}, {V::kChannelMode, 2.0},
      {V::kProgramDependent, 0.0}}},
};

// Program-like: a few partials under syllable envelopes, phrases at levels from -40 dBFS to
// full scale, a little noise; peaks stay within +-1.
std::pair<double, double> Program(int i, uint32_t& noise) {
  noise = noise * 1664525u + 1013904223u;
  const double n = static_cast<double>(noise >> 8) / 16777216.0 - 0.5;
  constexpr double kLevels[] = {0.5, 1.0, 0.01, 0.2, 0.9, 0.05, 0.7};
  const double phrase = kLevels[(i / 12000) % std::size(kLevels)];
  const double t = i / kRate, syllable = std::fmod(t, 0.23) / 0.23;
  const double envelope = syllable < 0.1 ? syllable * 10.0 : std::exp(-4.0 * (syllable - 0.1));
  const double tone = 0.5 * std::sin(6.283185307179586 * 110.0 * t) + 0.3 * std::sin(6.283185307179586 * 331.0 * t) +
                      0.15 * std::sin(6.283185307179586 * 1870.0 * t);
  const double shade = 0.4 * std::sin(6.283185307179586 * 220.5 * t) + 0.3 * std::sin(6.283185307179586 * 2900.0 * t);
  const double g = 0.95 * phrase * envelope;
  return {g * (tone + 0.05 * n), g * (0.6 * tone + shade - 0.05 * n)};
}

// Uniform noise whose level steps from full scale through quiet stretches to silence.
std::pair<double, double> Noise(int i, uint32_t& noise) {
  const auto next = [&noise] {
    noise = noise * 1664525u + 1013904223u;
    return static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
  };
  constexpr double kLevels[] = {1.0, 0.3, 0.03, 0.0, 0.6, 0.001, 0.1};
  const double level = kLevels[(i / 9000) % std::size(kLevels)];
  const double l = next(), r = next();
  return {level * l, level * r};
}

template <class Module>
std::vector<double> Outputs(const ReferenceCase& c) {
  LonePlug plug;
  auto m = Make<Module>(plug, kRate);
  for (const Setting& s : c.settings) SetParam(*m, s.offset, s.value);
  std::vector<double> kept;
  kept.reserve(2 * kPoints);
  uint32_t noise = 2024u;
  constexpr int kBlock = 512;
  std::vector<double> l(kBlock), r(kBlock);
  for (int at = 0; at < kLength; at += kBlock) {
    for (int k = 0; k < kBlock; ++k) std::tie(l[k], r[k]) = c.noise ? Noise(at + k, noise) : Program(at + k, noise);
    for (int k = 0; k < kBlock; k += 32) m->ProcessValues(&l[k], &r[k], &l[k], &r[k], nullptr, nullptr, 32);
    for (int k = 0; k < kBlock; k += kStride) {
      kept.push_back(l[k]);
      kept.push_back(r[k]);
    }
  }
  return kept;
}

std::vector<double> Recorded() {
  std::ifstream file(QUILL_COMPRESSORS_DATA_DIR "/colourcomp_reference.bin", std::ios::binary);
  std::vector<double> values(std::size(kCases) * 2 * kPoints);
  file.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(double)));
  if (!file) values.clear();
  return values;
}

TEST(ColourCompReference, OutputsStayWithinOneNanoOfTheRecordedOnes) {
  const std::vector<double> recorded = Recorded();
  ASSERT_EQ(recorded.size(), std::size(kCases) * 2 * kPoints) << "reference file missing or cut";
  double largest = 0.0;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const ReferenceCase& c = kCases[i];
    const std::vector<double> now = c.voltra ? Outputs<V>(c) : Outputs<L>(c);
    double worst = 0.0;
    for (int k = 0; k < 2 * kPoints; ++k) {
      const double expected = recorded[i * 2 * kPoints + k];
      ASSERT_TRUE(std::isfinite(now[k])) << c.name << " at " << k;
      worst = std::max(worst, std::abs(now[k] - expected));
    }
    EXPECT_LE(worst, 1e-9) << c.name;
    std::printf("%s: largest deviation %.3g\n", c.name, worst);
    largest = std::max(largest, worst);
  }
  RecordProperty("largest_deviation", testing::PrintToString(largest));
  std::printf("largest deviation from the recorded outputs: %.3g\n", largest);
}

} // namespace reference
} // namespace comptest
