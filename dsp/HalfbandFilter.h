#pragma once
#include <span>

// One first-order all-pass section in z^-2, (a + z^-2) / (1 + a z^-2). Its even and odd
// samples never mix, so the stages below keep one phase's state, y = (x - y1) a + x1.
struct AllpassSection {
  double a = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
};

// The sections of one branch, run in order (HalfbandFilter runs both branches together).
struct AllpassChain {
  static constexpr int kMaxSections = 64;
  AllpassSection sections[kMaxSections];
  int count = 0;
  // Clears every section's state; the coefficients stay.
  void Clear();
};

// A polyphase IIR half-band stage: two all-pass branches whose outputs are averaged.
// Chain A takes the even-indexed coefficients, chain B the odd ones.
class HalfbandFilter {
public:
  static constexpr int kMaxCoefficients = 2 * AllpassChain::kMaxSections;

  // No sections until Design.
  HalfbandFilter() = default;
  // Designs as below.
  HalfbandFilter(double attenuationDb, double transition);

  // Designs for the stop-band attenuation (dB) and transition (fraction of the sample rate)
  // with cleared state; a design of fewer than 2 coefficients retries with 1.2 x attenuation
  // and 0.8 x transition. Allocates nothing.
  void Design(double attenuationDb, double transition);
  // Turns one low-rate sample into two high-rate ones (before the gain of zero stuffing).
  void Interpolate(double x, double& even, double& odd);
  // Folds two high-rate samples (even first) into one low-rate sample.
  double Decimate(double even, double odd);
  // Clears every section and the previous output of chain B.
  void Reset();

  int CoefficientCount() const { return count; }
  std::span<const double> Coefficients() const { return {coefficients, static_cast<size_t>(count)}; }
  int SectionsA() const { return chainA.count; }
  int SectionsB() const { return chainB.count; }

private:
  double coefficients[kMaxCoefficients] = {};
  int count = 0;
  AllpassChain chainA;
  AllpassChain chainB;
  double previous = 0.0;
};

// Elliptic half-band design: writes up to 128 coefficients, returns their count.
int DesignHalfbandCoefs(double* coefficients, double attenuationDb, double transition);
// Filter order for the attenuation and the nome q: odd, at least 3, at most 257.
int HalfbandOrder(double attenuationDb, double q);
// Coefficient i of the design of that order.
double HalfbandCoef(int i, double k, double q, int order);
