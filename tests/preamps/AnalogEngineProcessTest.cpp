#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "modules/preamps/AnalogPreampEngine.h"

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;

struct Case {
  const char* name;
  int model;
  double rate;
  bool variance;
  double drive;
  bool compensate;
  std::function<double(int)> left, right;
  std::vector<std::tuple<int, double, double>> expected;
};

std::vector<StereoSample> Render(const Case& c, int length) {
  AnalogPreampEngine e(0.0);  // jitter held at 1
  e.hissEnabled = false;
  e.SetModel(c.model, c.rate);
  e.stereoVariance = c.variance;
  e.SetSampleRate(c.rate);
  e.ApplyFilters();
  e.SetDrive(c.drive, c.compensate);
  std::vector<StereoSample> out(length);
  for (int n = 0; n < length; ++n) out[n] = e.ProcessSample(c.left(n), c.right(n));
  return out;
}

TEST(AnalogEngineProcess, KnownAnswers) {
  const Case cases[] = {
      {"model 29, no variance", 29, 44100.0, false, 2.0, true,
       [](int n) { return 0.5 * std::sin(kTwoPi * 1000.0 * n / 44100.0); },
       [](int n) { return 0.8 * std::sin(kTwoPi * 110.0 * n / 44100.0); },
       {{1, 0.04219827878, 0.007457923934}, {1000, -0.3333467285, -0.07545698816}, {44099, -0.05989783444, 0.1311042390}}},
      {"model 31, variance", 31, 88200.0, true, 5.623409940146617, false,
       [](int n) { return 0.3 * std::sin(kTwoPi * 3000.0 * n / 88200.0) + 0.2 * std::sin(kTwoPi * 150.0 * n / 88200.0); },
       [](int n) { return 0.5 * std::sin(kTwoPi * 7000.0 * n / 88200.0); },
       {{1, 0.04461894021, 0.1461991573}, {1000, -1.264481280, 1.420329578}, {88199, -1.071833528, -2.615492300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int length = std::get<0>(c.expected.back()) + 1;
    const std::vector<StereoSample> out = Render(c, length);
    for (const auto& [n, l, r] : c.expected) {
      EXPECT_NEAR(out[n].left, l, 1e-9) << "n = " << n;
      EXPECT_NEAR(out[n].right, r, 1e-9) << "n = " << n;
    }
  }
}

}  // namespace
