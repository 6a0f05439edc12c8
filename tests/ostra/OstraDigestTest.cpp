// Known digests of the whole block process, bit for bit: a module at the host rate and inside
// each oversampling mode, host blocks of uneven lengths, the mix moved between blocks (the dry
// part's filters must have kept their history), bypass, inputs with infinities in them and a
// silent start.
#include "OstraFixture.h"
#include "tests/support/BitDigest.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace ostratest {
namespace {

using Digest = quilltest::BitDigest;

// Spikes: an infinity now and then; quiet: silence (signed zeros) for the first 700 samples.
enum class Extra { None, Spikes, Quiet };

std::vector<double> Tone(int first, int n, double f, double level, Extra extra) {
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) {
    x[i] = level * std::sin(2.0 * std::numbers::pi * f * (first + i) / 48000.0);
    if (extra == Extra::Spikes && (first + i) % 401 == 7) x[i] = std::numeric_limits<double>::infinity();
    if (extra == Extra::Quiet && first + i < 700) x[i] = (first + i) % 3 ? 0.0 : -0.0;
  }
  return x;
}

struct ProcessCase {
  const char* what;
  const char* module;
  int mode, rate;         // Oversample Mode, Oversample Rate position
  double mix, laterMix;   // the mix from the start, and after the third block
  bool bypass;
  Extra extra;
  uint64_t expected;
};

TEST_F(OstraTest, OutputsKeepTheirBits) {
  const ProcessCase cases[] = {
      {"Vexa at the host rate", "Vexa", 0, 0, 100.0, 100.0, false, Extra::None, 9961322278672444744u},
      {"Vexa, IIR x4", "Vexa", 1, 1, 100.0, 100.0, false, Extra::None, 17897957821036669600u},
      {"Vexa, IIR x16 high, mix moved", "Vexa", 2, 3, 100.0, 55.0, false, Extra::None, 12360656262763970476u},
      {"Vexa, FIR x4", "Vexa", 3, 1, 100.0, 100.0, false, Extra::None, 2404125093204005863u},
      {"Vexa, FIR x4, mix moved", "Vexa", 3, 1, 100.0, 40.0, false, Extra::None, 10549476399282947596u},
      {"Vexa, FIR x16 high, mix moved back", "Vexa", 4, 3, 70.0, 100.0, false, Extra::None, 3538569859437739148u},
      {"Vexa, FIR x2, infinities", "Vexa", 3, 0, 100.0, 100.0, false, Extra::Spikes, 15519511819224048078u},
      {"Vexa, IIR x8, infinities", "Vexa", 1, 2, 100.0, 100.0, false, Extra::Spikes, 14712288554817860562u},
      {"Vexa, FIR x4, silence first", "Vexa", 3, 1, 100.0, 100.0, false, Extra::Quiet, 3072980280637456302u},
      {"Grit, FIR x8 high", "Grit", 4, 2, 100.0, 100.0, false, Extra::None, 15850863366739643231u},
      {"Lucid EQ, IIR x2, bypassed", "Lucid EQ", 1, 0, 80.0, 80.0, true, Extra::None, 17763750166724528588u},
  };
  for (const ProcessCase& c : cases) {
    Swap(c.module);
    HostSet(Ostra::kOversampleMode, c.mode);
    HostSet(Ostra::kOversampleRate, c.rate);
    HostSet(Ostra::kInGain, 18.0);
    HostSet(Ostra::kOutGain, -2.0);
    HostSet(Ostra::kModuleMix, c.mix);
    HostSet(Ostra::kBypass, c.bypass);
    plug->EditorTick();
    plug->Reset();
    Digest d;
    int at = 0, block = 0;
    for (int n : {100, 512, 37, 512, 1, 300}) {
      if (block++ == 3) HostSet(Ostra::kModuleMix, c.laterMix);
      const auto [l, r] = Run(Tone(at, n, 440.0, 0.7, c.extra), Tone(at, n, 1234.0, 0.5, c.extra));
      at += n;
      for (int i = 0; i < n; ++i) {
        d.Add(l[i]);
        d.Add(r[i]);
      }
    }
    EXPECT_EQ(d.value, c.expected) << c.what;
  }
}

} // namespace
} // namespace ostratest
