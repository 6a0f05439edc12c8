#include "dsp/StereoOversampler.h"

using namespace StereoLanes;

bool StereoOversampler::Setup(const OversamplerDesign& design) {
  if (!design_.Setup(design)) return false;
  for (int i = 0; i < design_.StageCount(); ++i) {
    const HalfbandFilter& filter = design_.Stage(i);
    Stage& s = stages_[i];
    // Branch A takes the even-indexed coefficients, B the odd ones, as the filter does.
    s.countA = filter.SectionsA();
    s.countB = filter.SectionsB();
    for (int j = 0; j < s.countA; ++j) s.a[j].a = {filter.Coefficients()[2 * j], filter.Coefficients()[2 * j]};
    for (int j = 0; j < s.countB; ++j) s.b[j].a = {filter.Coefficients()[2 * j + 1], filter.Coefficients()[2 * j + 1]};
  }
  Reset();
  return true;
}

void StereoOversampler::Reset() {
  for (Stage& s : stages_) {
    for (Section& section : s.a) section.x1 = section.y1 = {};
    for (Section& section : s.b) section.x1 = section.y1 = {};
    s.previous = {};
  }
}

// The arithmetic of HalfbandFilter's branches, y = (x - y1) a + x1, per lane.
inline void StereoOversampler::RunBranches(Stage& s, Lanes& xa, Lanes& xb) {
  const auto section = [](Section& k, Lanes x) {
    const Lanes y = (x - Load(k.y1)) * Load(k.a) + Load(k.x1);
    Store(x, k.x1);
    Store(y, k.y1);
    return y;
  };
  const int common = s.countA < s.countB ? s.countA : s.countB;
  for (int i = 0; i < common; ++i) {
    xa = section(s.a[i], xa);
    xb = section(s.b[i], xb);
  }
  for (int i = common; i < s.countA; ++i) xa = section(s.a[i], xa);
  for (int i = common; i < s.countB; ++i) xb = section(s.b[i], xb);
}

void StereoOversampler::Upsample(double l, double r, double* outL, double* outR) {
  const int factor = design_.Factor();
  Lanes block[2][Oversampler::kMaxFactor];
  int from = 0;
  block[0][0] = Both(factor) * Pair(l, r);  // the gain of zero stuffing
  int c = 1;
  for (int i = 0; i < design_.StageCount() && c < factor; ++i, c *= 2, from ^= 1) {
    for (int j = 0; j < c; ++j) {
      Lanes a = block[from][j], b = a;
      RunBranches(stages_[i], a, b);
      block[from ^ 1][2 * j] = a * Both(0.5);
      block[from ^ 1][2 * j + 1] = b * Both(0.5);
    }
  }
  for (int j = 0; j < factor; ++j) {
    outL[j] = Left(block[from][j]);
    outR[j] = Right(block[from][j]);
  }
}

void StereoOversampler::Downsample(const double* inL, const double* inR, double& outL, double& outR) {
  int n = design_.Factor();
  Lanes block[Oversampler::kMaxFactor];
  for (int j = 0; j < n; ++j) block[j] = Pair(inL[j], inR[j]);
  Lanes y = block[0];
  // Each stage halves the block in place; branch A's output for the odd sample and B's for
  // the even one are not used.
  for (int i = 0; i < design_.StageCount() && n >= 2; ++i, n /= 2) {
    Stage& s = stages_[i];
    for (int j = 0; j < n / 2; ++j) {
      Lanes a = block[2 * j], b = block[2 * j + 1];
      RunBranches(s, a, b);
      y = (a + Load(s.previous)) * Both(0.5);
      Store(b, s.previous);
      block[j] = y;
    }
  }
  outL = Left(y);
  outR = Right(y);
}
