// Known digests of the whole block process for chains a user builds, host blocks of uneven
// lengths, bypass and the taps from the selected module: the outputs bit for bit (a faster block
// process must not change a single one), and every meter follower at the end within 1e-9 of what
// stepping each one sample by sample gave (the meters step runs of samples in closed form).
#include <cmath>
#include <cstdint>
#include <numbers>

#include "modules/core/OversampleModules.h"
#include "modules/preamps/PreampModules.h"
#include "tests/braid/BraidFixture.h"
#include "tests/support/BitDigest.h"

using braidtest::BraidTest;

namespace {

using Digest = quilltest::BitDigest;

std::vector<double> Tone(int first, int n, double f, double level) {
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[i] = level * std::sin(2.0 * std::numbers::pi * f * (first + i) / 48000.0);
  return x;
}

// The chain: none, the five modules, or the five in a x4 section.
enum class Chain { Empty, Five, FiveInFir, FiveInIir };

struct ProcessCase {
  const char* what;
  Chain chain;
  bool bypass, tapsFromModule;
  uint64_t expected;
  // What each follower shows at the end: the level of a peak follower, the mean square of an RMS one.
  double shown[Braid::kFollowers];
};

bool IsRms(int f) { return f == Braid::kOutRmsL || f == Braid::kOutRmsR || f == Braid::kInRmsL || f == Braid::kInRmsR; }

class BraidDigestTest : public BraidTest {
protected:
  void Build(Chain kind) {
    Quill_PlugModSelector& chain = *plug->Chain();
    {
      ScopedLock paint(plug->Editor()->Lock());
      chain.DeleteAllModules();
    }
    const bool section = kind == Chain::FiveInFir || kind == Chain::FiveInIir;
    if (section) Append("Up Sample");
    for (const char* name : {"Heron Pre", "Lucid EQ", "Vexa", "Grit", "Peakform"}) {
      if (kind == Chain::Empty) break;
      ScopedLock paint(plug->Editor()->Lock());
      const int x = section ? chain.EntryAt(chain.EntryCount() - 1)->tileX - 1 : 779;
      chain.DropModule(x, 553, name);
    }
    if (section) {
      const int first = chain.EntryAt(0)->module->firstParam;
      HostSet(first + kParamOversampleMode, kind == Chain::FiveInFir ? 0 : 1);
      HostSet(first + kParamOversampleRate, 1);  // x4
    }
    chain.ApplyPendingReset();
    plug->Reset();
    for (int i = 0; i < chain.EntryCount(); ++i)
      if (auto* pre = dynamic_cast<Quill_PlugModule_HERON*>(chain.EntryAt(i)->module.get())) pre->core.engine.Seed(7);
  }
};

TEST_F(BraidDigestTest, OutputsKeepTheirBitsAndMetersTheirValues) {
  const ProcessCase cases[] = {
      {"empty chain", Chain::Empty, false, false, 11703041344569655588u,
       {0.78509199704352495, 0.56089121894341709, 0.54978454114673958, 0.39126597624877496, 0.00811597593630764,
        0.0041099288364164002, 0.78525815927457576, 0.56096153056032383, 0.98837226567432512, 0.7061202087800742,
        0.012862955011621657, 0.006513798234328981, 0.98858145152947685, 0.7062087258613422}},
      {"five at x1, module taps", Chain::Five, false, true, 15833949317252461001u,
       {0.7595484885048418, 0.52120313786880779, 0.51771758901836595, 0.36248937266799902, 0.0071993659448915115,
        0.0035278710331638485, 0.76692623388141645, 0.52588513981651364, 0.7595484885048418, 0.52120313786880779,
        0.0071993659448915115, 0.0035278710331638485, 0.76692623388141645, 0.52588513981651364}},
      {"five in FIR x4", Chain::FiveInFir, false, false, 13667711825704032542u,
       {0.61676583211853753, 0.42385780174327503, 0.41499853023003475, 0.29266966608209127, 0.0046110690456251102,
        0.0022889490529225676, 0.62300311280062171, 0.42789626744133608, 0.98837226567432512, 0.7061202087800742,
        0.012862955011621657, 0.006513798234328981, 0.98858145152947685, 0.7062087258613422}},
      {"five in IIR x4, module taps", Chain::FiveInIir, false, true, 11546124798493541442u,
       {0.75965844486249545, 0.52205874302128685, 0.51845069906965913, 0.36303042261319673, 0.0072159766947572646,
        0.0035379647051466765, 0.7670129389437752, 0.52723210530737474, 0.75901262589922958, 0.52200590775781708,
        0.0072124663915771325, 0.0035379689920362755, 0.76665579362623737, 0.52662828352588775}},
      {"five in IIR x4, bypassed", Chain::FiveInIir, true, false, 17763750166724528588u,
       {0.69971397888633735, 0.49989482507430111, 0.48999598806846612, 0.34871616839153602, 0.0064467488385473726,
        0.0032646325174692375, 0.69986207113064414, 0.4999574903688308, 0.69971397888633735, 0.49989482507430111,
        0.0064467488385473726, 0.0032646325174692375, 0.69986207113064414, 0.4999574903688308}},
  };
  for (const ProcessCase& c : cases) {
    Build(c.chain);
    HostSet(Braid::kInGain, 3.0);
    HostSet(Braid::kOutGain, -2.0);
    HostSet(Braid::kBypass, c.bypass);
    HostSet(Braid::kMeterTaps, c.tapsFromModule);
    Digest d;
    int at = 0;
    for (int n : {100, 512, 37, 512, 1, 300}) {
      const auto [l, r] = Run(Tone(at, n, 440.0, 0.7), Tone(at, n, 1234.0, 0.5));
      at += n;
      for (int i = 0; i < n; ++i) {
        d.Add(l[i]);
        d.Add(r[i]);
      }
    }
    EXPECT_EQ(d.value, c.expected) << c.what;
    for (int f = 0; f < Braid::kFollowers; ++f) {
      const VU_Envelope& follower = plug->FollowerAt(f);
      const double shown = IsRms(f) ? follower.MeanSquare() : follower.Level();
      EXPECT_NEAR(shown, c.shown[f], 1e-9 * c.shown[f]) << c.what << ", follower " << f;
      EXPECT_EQ(IsRms(f) ? follower.Level() : follower.MeanSquare(), 0.0) << c.what << ", follower " << f;
    }
  }
}

} // namespace
