#include "dsp/AnalogFilterStage.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/FastMath.h"
#include "platform/os/RandomSeed.h"

namespace {
constexpr double kDriveFloor = 2.22045e-15;

uint32_t ClockSeed() {
  uint32_t s = MakeRandomSeed();
  return s != 0 ? s : 0x9e3779b9u;
}

// Which node the drive bends: the low node after the last sub-step (the low-pass), the low
// node of every sub-step (the shelves), or the band node of every sub-step (the rest).
enum class Node { FinalLow, Low, Band };

// The drive envelope and the shaped node; vanishing or non-finite nodes are cleaned to zero.
// Without drive the curve would be mixed in at 0, and (1 - 0) node + 0 x curve is the node
// itself wherever the curve is finite (|node| below about 1e100), so it is skipped.
template <bool kDriven>
inline double Bend(Waveshaper& w, double node, double drive) {
  double g = 1.0;
  if (kDriven && drive > kDriveFloor) {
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
  if constexpr (!kDriven) return node;
  return AsymmetricShapeMix(w.curve(node, w.parameter), node, {.mix = g * drive});
}

// Lcg::Uniform less 3, kept inline: the rectangular dither of one step below the grid.
inline double DitherNoise(Lcg& g) {
  g.state = g.state * 196314165u + 907633515u;
  return std::bit_cast<float>((g.state >> 9) | 0x40000000u) - 3.0f;
}

template <Node kNode, bool kDriven>
[[gnu::always_inline]] inline double Step(const AnalogStageDesign& d, AnalogFilterStage& st, double x) {
  const FilterStageDesign& f = d.filter;
  const int n = d.factor;
  const int length = static_cast<int>(st.delayLine.size());
  const double hiss = st.delayLine[st.readCursor];
  if (++st.readCursor >= length) {
    st.cursorRandom.Uniform();
    st.readCursor = static_cast<int>((st.cursorRandom.state >> 9) % static_cast<uint32_t>(std::max(length / 2, 1)));
    st.delayLine[st.writeCursor] = st.noise.Next();
    if (++st.writeCursor >= length) st.writeCursor = 0;
  }

  double band = 0.0, low = 0.0, sum = 0.0;
  for (int i = 0; i < n; ++i) {
    f.StateVariableNodes(st.filter, x, band, low);
    if constexpr (kNode == Node::Low)
      sum += f.m0 * x + f.m1 * band + f.m2 * Bend<kDriven>(st.shaper, low, d.drive);
    else if constexpr (kNode == Node::Band)
      sum += f.m0 * x + f.m1 * Bend<kDriven>(st.shaper, band, d.drive) + f.m2 * low;
  }

  st.noiseState = (1.0 - d.noiseCoef) * hiss + d.noiseCoef * st.noiseState;
  st.filter.ic1 += (st.noiseState + hiss) * 0.5;
  st.filter.ic2 -= st.noiseState;
  st.filter.ic1 = AnalogFilterStage::RoundTo24Bits(st.filter.ic1 + DitherNoise(st.ditherNoise) * 0x1p-24);

  if constexpr (kNode == Node::FinalLow)
    return f.m1 * band + f.m0 * x + f.m2 * Bend<kDriven>(st.shaper, low, d.drive) + 0.01 * st.noiseState;
  // sum / 1 is sum, bit for bit: a single sub-step skips the division.
  return (n == 1 ? sum : sum / n) + 0.01 * st.noiseState;
}

template <Node kNode, bool kDriven>
double Process(const AnalogStageDesign& d, AnalogFilterStage& st, double x) {
  return Step<kNode, kDriven>(d, st, x);
}

// Both channels in one call, so their independent chains overlap.
template <Node kNode, bool kDriven>
void ProcessStereo(const AnalogStageDesign& d, AnalogFilterStage* pair, double& left, double& right) {
  left = Step<kNode, kDriven>(d, pair[0], left);
  right = Step<kNode, kDriven>(d, pair[1], right);
}

template <Node kNode, bool kDriven>
void Choose(AnalogStageDesign& d) {
  d.process = &Process<kNode, kDriven>;
  d.processStereo = &ProcessStereo<kNode, kDriven>;
}

template <Node kNode>
void Choose(AnalogStageDesign& d, bool driven) {
  if (driven)
    Choose<kNode, true>(d);
  else
    Choose<kNode, false>(d);
}
} // namespace

void AnalogStageDesign::Design(const FilterDesign& d) {
  filter.DesignStateVariable(d);
  factor = std::max(d.factor, 1);
  noiseCoef = FastExp(-1.7413357429916427 / filter.rate);
  ChooseProcess();
}

void AnalogStageDesign::SetSaturation(double amount) {
  saturation = amount;
  ChooseProcess();
}

void AnalogStageDesign::ChooseProcess() {
  drive = saturation * filter.gainDb / factor;
  const bool driven = drive != 0.0;
  if (filter.type == FilterType::StateVariableLowPass)
    Choose<Node::FinalLow>(*this, driven);
  else if (filter.type >= FilterType::StateVariableLowShelf && filter.type <= FilterType::StateVariableHighShelfVariant)
    Choose<Node::Low>(*this, driven);
  else
    Choose<Node::Band>(*this, driven);
}

AnalogFilterStage::AnalogFilterStage() {
  ditherNoise.state = NonZeroClockSeed();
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
  Retune(AnalogStageDesign{});
}

void AnalogFilterStage::Seed(uint32_t seed) {
  noise.Seed(seed);
  ditherNoise = Lcg{MixRandomSeed(seed + 7), 1};
  cursorRandom = Lcg{MixRandomSeed(seed + 13), 1};
}

void AnalogFilterStage::Retune(const AnalogStageDesign& design) {
  const double rate = design.filter.rate;
  // The level grows with the rate above 44100 Hz; below it the 44100 Hz level holds, or the
  // hiss would rise toward full scale as the rate falls (-85 dB is -31 dB at 8000 Hz).
  noiseLevelDb = (rate >= 44100.0 ? rate / 44100.0 : 1.0) * design.levelSetting;
  noiseColour = design.colourSetting;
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
