#include "dsp/AnalogFilterStage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/FastMath.h"
#include "framework/plug/Utilities.h"

namespace {
constexpr double kDriveFloor = 2.22045e-15;

uint32_t ClockSeed() {
  uint32_t s = MakeRandomSeed();
  return s != 0 ? s : 0x9e3779b9u;
}

// The drive envelope and the shaped node (zero for vanishing or non-finite nodes).
inline double Shape(Waveshaper& w, double node, double drive) {
  double g = 1.0;
  if (drive > kDriveFloor) {
    const double a = std::fabs(node);
    if (a >= w.lastLevel && a >= w.floor)
      w.envelope = 1.0 + (w.envelope - 1.0) * w.riseCoefficient;
    else
      w.envelope = 1.0 + (w.envelope - 1.0) * w.fallCoefficient;
    w.lastLevel = a;
    g = drive * w.envelope + 0.1;
  }
  if (!(std::fabs(node) >= fastmath::kTiny) || !std::isfinite(node)) {
    w.lastLevel = 0.0;
    return 0.0;
  }
  return AsymmetricShapeMix(w.curve(node, w.parameter), node, {.mix = g * drive});
}
}  // namespace

AnalogFilterStage::AnalogFilterStage() {
  dither.SetBitDepth(24, true);
  dither.SetNoiseKind(DitherNoiseKind::Rectangular);
  dither.SetShaping(DitherShapingPreset::None);
  delayLine.reserve(kMaxDelay);
  shaper.riseCoefficient = 0.9556615326900152;
  shaper.fallCoefficient = 0.9954751208601006;
  shaper.rate = 44.1;
  shaper.lastLevel = 0.0;
  shaper.envelope = 0.0;
  shaper.floor = DbToGain(-90.0);
  shaper.SetShape(CurveKind::RationalC);
  shaper.parameter = 1.0;
  cursorRandom.state = ClockSeed();
  Retune();
}

void AnalogFilterStage::Seed(uint32_t seed) {
  noise.Seed(seed);
  dither.Seed(seed + 7);
  cursorRandom = Lcg{MixRandomSeed(seed + 13), 1};
}

void AnalogFilterStage::Retune() {
  noiseLevelDb = rate / 44100.0 * levelSetting;
  noiseColour = colourSetting;
  cursorRandom.Uniform();
  // Compared before the conversion, so a rate that is not a number gives the shortest line.
  const double hundredth = rate * 0.01;
  const int base = hundredth >= 3800.0 ? 3800 : hundredth >= 500.0 ? static_cast<int>(hundredth) : 500;
  delayLine.resize(static_cast<size_t>((cursorRandom.state >> 9) % 321u) + base);
  noise.SetColour(noiseColour, rate);
  noise.SetLevel(noiseLevelDb, rate);
  for (double& v : delayLine) v = noise.Next();
  readCursor = 0;
  writeCursor = 0;
  const double kHz = rate / 1000.0;
  shaper.rate = kHz;
  shaper.riseCoefficient = std::exp(-2e7 / kHz);
  shaper.fallCoefficient = std::exp(-40.0 / kHz);
}

double AnalogFilterStage::Process(double x, int n) {
  if (n < 1) n = 1;
  const int length = static_cast<int>(delayLine.size());
  const double hiss = delayLine[readCursor];
  if (++readCursor >= length) {
    cursorRandom.Uniform();
    readCursor = static_cast<int>((cursorRandom.state >> 9) % static_cast<uint32_t>(std::max(length / 2, 1)));
    delayLine[writeCursor] = noise.Next();
    if (++writeCursor >= length) writeCursor = 0;
  }

  const double drive = saturation * gainDb / n;
  const bool shelf = type >= 20 && type <= 23;
  double band = 0.0, low = 0.0, sum = 0.0;
  if (type == 14) {
    for (int i = 0; i < n; ++i) StateVariableNodes(x, band, low);
  } else if (shelf) {
    for (int i = 0; i < n; ++i) {
      StateVariableNodes(x, band, low);
      sum += m0 * x + m1 * band + m2 * Shape(shaper, low, drive);
    }
  } else {
    for (int i = 0; i < n; ++i) {
      StateVariableNodes(x, band, low);
      sum += m0 * x + m1 * Shape(shaper, band, drive) + m2 * low;
    }
  }

  noiseState = (1.0 - noiseCoef) * hiss + noiseCoef * noiseState;
  ic1 += (noiseState + hiss) * 0.5;
  ic2 -= noiseState;
  dither.Process(&ic1);

  if (type == 14) return m1 * band + m0 * x + m2 * Shape(shaper, low, drive) + 0.01 * noiseState;
  return sum / n + 0.01 * noiseState;
}
