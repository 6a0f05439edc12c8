/*
 * Designs an elliptic half-band IIR filter and runs it for 2x interpolation and decimation.
 * DesignHalfbandCoefs gets the nome q from the transition, HalfbandOrder gets an odd order from q
 * and the attenuation, and HalfbandCoef gets each coefficient from series in q. Design deals the
 * coefficients alternately to two all-pass chains, and RunBranches steps both chains, whose state
 * persists until Design or Reset.
 */
#include "dsp/HalfbandFilter.h"

#include <algorithm>
#include <cmath>

namespace {
// Order 257 gives (257 - 1) / 2 = 128 coefficients, exactly the size of the coefficient array.
constexpr int kMaxOrder = 2 * HalfbandFilter::kMaxCoefficients + 1;
constexpr int kMaxSeriesTerms = 4096;
}  // namespace

void AllpassChain::Clear() {
  for (int i = 0; i < count; ++i) sections[i].x1 = sections[i].y1 = 0.0;
}

// A NaN d falls back to order 3, and so does a ceiling of 1 or less; an even ceiling is raised to
// the next odd order, so d = 5.5 gives 7 and d = 4.2 gives 5.
int HalfbandOrder(double attenuationDb, double q) {
  double p = std::pow(10.0, -attenuationDb / 10.0);
  p = p / (1.0 - p);
  double d = std::log(p * p / 16.0) / std::log(q);
  if (std::isnan(d)) return 3;
  if (!(d < kMaxOrder)) return kMaxOrder;
  int o = static_cast<int>(std::ceil(d));
  if (o <= 1) return 3;  // also covers 0 and anything below
  return (o % 2 == 0) ? std::min(o + 1, kMaxOrder) : o;
}

double HalfbandCoef(int i, double k, double q, int order) {
  const double c = i + 1;
  double num = 0.0;
  for (int j = 0; j < kMaxSeriesTerms; ++j) {
    double term = ((j & 1) ? -1.0 : 1.0) * std::pow(q, static_cast<double>(j) * (j + 1)) *
                  std::sin((2 * j + 1) * c * M_PI / order);
    num += term;
    // Stops once a term is at most 1e-100 in size or is NaN, since the comparison fails for NaN.
    if (!(std::fabs(term) > 1e-100)) break;
  }
  double den = 0.0;
  for (int j = 1; j < kMaxSeriesTerms; ++j) {
    double term = ((j & 1) ? -1.0 : 1.0) * std::pow(q, static_cast<double>(j) * j) *
                  std::cos(2 * j * c * M_PI / order);
    den += term;
    if (!(std::fabs(term) > 1e-100)) break;
  }
  double ww = std::pow(q, 0.25) * num / (den + 0.5);
  double s = ww * ww;
  double x = std::sqrt((1.0 - s / k) * (1.0 - s * k)) / (1.0 + s);
  return (1.0 - x) / (1.0 + x);
}

int DesignHalfbandCoefs(double* coefficients, double attenuationDb, double transition) {
  // For a transition in (0, 0.5) the angle lies in (0, pi/4), so k is in (0, 1); a transition of
  // 0.1 gives tan(0.2 pi)^2, about 0.528.
  double k = std::tan(M_PI / 4.0 - transition * M_PI / 2.0);
  k *= k;
  double kk = std::pow(1.0 - k * k, 0.25);
  double e = 0.5 * (1.0 - kk) / (1.0 + kk);
  double e4 = e * e * e * e;
  double q = e * (1.0 + 2.0 * e4 + 15.0 * e4 * e4 + 150.0 * e4 * e4 * e4);
  int order = HalfbandOrder(attenuationDb, q);
  // Order 3 yields a single coefficient, which Design treats as too few and retries.
  int count = (order - 1) / 2;
  for (int i = 0; i < count; ++i) coefficients[i] = HalfbandCoef(i, k, q, order);
  return count;
}

HalfbandFilter::HalfbandFilter(double attenuationDb, double transition) { Design(attenuationDb, transition); }

void HalfbandFilter::Design(double attenuationDb, double transition) {
  // Values no design can use are brought into range, so the retry loop always ends.
  if (!(attenuationDb > 1.0)) attenuationDb = 1.0;
  if (!(transition > 1e-6)) transition = 1e-6;
  if (!(transition < 0.499)) transition = 0.499;
  count = DesignHalfbandCoefs(coefficients, attenuationDb, transition);
  for (int tries = 0; count < 2 && tries < 200; ++tries) {
    attenuationDb *= 1.2;
    transition *= 0.8;
    count = DesignHalfbandCoefs(coefficients, attenuationDb, transition);
  }
  // Coefficients 0, 2, 4 and so on go to chain A and 1, 3, 5 to chain B, so chain A holds the
  // extra section when the count is odd; each section is rebuilt with zero state.
  chainA.count = chainB.count = 0;
  for (int i = 0; i < count; ++i) {
    AllpassChain& chain = (i % 2 == 0) ? chainA : chainB;
    chain.sections[chain.count++] = AllpassSection{.a = coefficients[i]};
  }
  previous = 0.0;
}

namespace {
// Runs both branches side by side: their dependency chains are independent, so interleaving
// them keeps two of them in flight at once.
inline void RunBranches(AllpassChain& A, AllpassChain& B, double& xa, double& xb) {
  const int nA = A.count, nB = B.count;
  const int common = nA < nB ? nA : nB;
  AllpassSection* a = A.sections;
  AllpassSection* b = B.sections;
  for (int i = 0; i < common; ++i) {
    double ya = (xa - a[i].y1) * a[i].a + a[i].x1;
    double yb = (xb - b[i].y1) * b[i].a + b[i].x1;
    a[i].x1 = xa;
    a[i].y1 = ya;
    b[i].x1 = xb;
    b[i].y1 = yb;
    xa = ya;
    xb = yb;
  }
  // Runs only the sections that one chain has beyond the other.
  for (int i = common; i < nA; ++i) {
    double ya = (xa - a[i].y1) * a[i].a + a[i].x1;
    a[i].x1 = xa;
    a[i].y1 = ya;
    xa = ya;
  }
  for (int i = common; i < nB; ++i) {
    double yb = (xb - b[i].y1) * b[i].a + b[i].x1;
    b[i].x1 = xb;
    b[i].y1 = yb;
    xb = yb;
  }
}
}  // namespace

void HalfbandFilter::Interpolate(double x, double& even, double& odd) {
  // The odd input of each pair is 0, which leaves the odd phases of both branches at rest.
  double a = x, b = x;
  RunBranches(chainA, chainB, a, b);
  even = a * 0.5;
  odd = b * 0.5;
}

double HalfbandFilter::Decimate(double even, double odd) {
  // Branch A's output for the odd sample and branch B's for the even one are discarded.
  double a = even, b = odd;
  RunBranches(chainA, chainB, a, b);
  // previous holds chain B's output from the prior call, so B's share arrives one low-rate sample
  // late; the first output after Design or Reset is chain A's alone, halved.
  double y = (a + previous) * 0.5;
  previous = b;
  return y;
}

void HalfbandFilter::Reset() {
  chainA.Clear();
  chainB.Clear();
  previous = 0.0;
}
