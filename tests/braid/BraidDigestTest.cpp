// Known digests of the whole block process: outputs and every meter follower after each block,
// bit for bit, for chains a user builds, host blocks of uneven lengths, bypass and the taps from
// the selected module. A faster block process must not change a single bit.
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "modules/core/OversampleModules.h"
#include "modules/preamps/PreampModules.h"
#include "tests/braid/BraidFixture.h"

using braidtest::BraidTest;

namespace {

struct Digest {
  uint64_t value = 14695981039346656037ull;
  void Add(double x) {
    uint64_t bits = std::bit_cast<uint64_t>(x);
    for (int i = 0; i < 8; ++i, bits >>= 8) value = (value ^ (bits & 0xFF)) * 1099511628211ull;
  }
};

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
};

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

TEST_F(BraidDigestTest, OutputsAndMetersKeepTheirBits) {
  const ProcessCase cases[] = {
      {"empty chain", Chain::Empty, false, false, 2875287086618201443u},
      {"five at x1, module taps", Chain::Five, false, true, 1220852728559224289u},
      {"five in FIR x4", Chain::FiveInFir, false, false, 10185567400983567366u},
      {"five in IIR x4, module taps", Chain::FiveInIir, false, true, 14889712078995417921u},
      {"five in IIR x4, bypassed", Chain::FiveInIir, true, false, 3797590328611119033u},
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
      for (int f = 0; f < Braid::kFollowers; ++f) {
        d.Add(plug->FollowerAt(f).Level());
        d.Add(plug->FollowerAt(f).MeanSquare());
      }
    }
    EXPECT_EQ(d.value, c.expected) << c.what;
  }
}

} // namespace
