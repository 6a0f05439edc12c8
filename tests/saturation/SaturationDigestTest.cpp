// The exact output of each saturation path, pinned as a hash of its bits: the per-sample code is
// tuned for speed, and a reordered operation that moves one output by one ulp shows here.
#include "SaturationFixture.h"

#include "modules/core/ModuleFactory.h"

#include <bit>
#include <cstdint>
#include <string>

namespace saturationtest {
namespace {

struct DigestCase {
  const char* name;
  const char* module;
  double rate;
  std::vector<Setting> settings;
  uint64_t digest;
};

// Quiet and loud stretches in turn (the gate opens and closes), peaks past full scale, two tones
// per channel so the split's bands both work.
std::pair<double, double> Input(int i, double rate) {
  const double level = (i / 1024) % 2 ? 1.15 : 0.08;
  return {level * (0.8 * Sine(i, 110.0, rate, 1.0) + 0.3 * Sine(i, 3100.0, rate, 1.0)),
          level * (0.9 * Sine(i, 330.0, rate, 1.0) - 0.25 * Sine(i, 7400.0, rate, 1.0))};
}

// FNV-1a over the bits of every output sample, left then right.
uint64_t Digest(const DigestCase& c) {
  LonePlug plug(c.rate);
  std::unique_ptr<Quill_PlugModule> m(CreateModule(c.module));
  m->Init({.plug = &plug, .firstParam = kFirst});
  m->SetSampleRate(c.rate);
  for (const Setting& s : c.settings) Set(*m, s.offset, s.value);
  if (auto* surge = dynamic_cast<S*>(m.get())) surge->Noise()->Reseed(11);
  uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < 6000; ++i) {
    const auto [x, y] = Input(i, c.rate);
    const auto [l, r] = Step(*m, x, y);
    for (const double v : {l, r}) {
      uint64_t bits = std::bit_cast<uint64_t>(v);
      for (int b = 0; b < 8; ++b, bits >>= 8) hash = (hash ^ (bits & 0xff)) * 1099511628211ull;
    }
  }
  return hash;
}

std::vector<Setting> GritAt(int type, double percent) { return {{G::kParamType, type}, {G::kParamSaturation, percent}}; }

// Heavy pre- and post-shaping, the gate moving, both side-chain filters on unless overridden.
std::vector<Setting> SurgeAt(int type, double highPass = 120.0, double lowPass = 8000.0) {
  return {{S::kStatic, 150.0}, {S::kDynamic, 180.0}, {S::kThreshold, -12.0}, {S::kHighPass, highPass},
          {S::kLowPass, lowPass}, {S::kType, type}};
}

const DigestCase kCases[] = {
    {"Grit0", "Grit", 48000.0, GritAt(0, 60.0), 0x3585ff892b9fc044u},
    {"Grit1", "Grit", 48000.0, GritAt(1, 60.0), 0xa01dbd4107f817e6u},
    {"Grit2", "Grit", 48000.0, GritAt(2, 60.0), 0x621566c293aa7b9bu},
    {"Grit3", "Grit", 48000.0, GritAt(3, 60.0), 0xe017be0efefb2d4fu},
    {"Grit4", "Grit", 48000.0, GritAt(4, 60.0), 0x88e50f3cd163aaa6u},
    {"Grit5", "Grit", 48000.0, GritAt(5, 60.0), 0x97690a6e0973a63eu},
    {"Grit6", "Grit", 48000.0, GritAt(6, 60.0), 0xdfd38291d8a14b3eu},
    {"Grit6Full", "Grit", 44100.0, GritAt(6, 100.0), 0x4b61d2f038ca4602u},
    {"Grit2Off", "Grit", 44100.0, GritAt(2, 0.0), 0xbb28211413755ebfu},
    {"SurgeGrit0", "SurgeGrit", 48000.0, SurgeAt(0), 0xd57e874f8bb81366u},
    {"SurgeGrit1", "SurgeGrit", 48000.0, SurgeAt(1), 0xa96ddfda0d4ab4a8u},
    {"SurgeGrit2", "SurgeGrit", 48000.0, SurgeAt(2), 0x6e127ed412d6451cu},
    {"SurgeGrit3", "SurgeGrit", 48000.0, SurgeAt(3), 0xed88dd9bcb2fa026u},
    {"SurgeGrit4", "SurgeGrit", 48000.0, SurgeAt(4), 0x161c755810044591u},
    {"SurgeGrit5", "SurgeGrit", 48000.0, SurgeAt(5), 0x60b4075b34f791u},
    {"SurgeGrit6", "SurgeGrit", 48000.0, SurgeAt(6), 0x27b647cba6e05c80u},
    {"SurgeGritNoFilters", "SurgeGrit", 48000.0, SurgeAt(2, 10.0, 21000.0), 0x56bf4391ca2606d8u},
    {"SurgeGritHighPassOnly", "SurgeGrit", 48000.0, SurgeAt(3, 250.0, 21000.0), 0xd746656c89e0f2f4u},
    {"SurgeGritLowPassOnly", "SurgeGrit", 48000.0, SurgeAt(4, 10.0, 2000.0), 0x8321c35cf973da54u},
    {"SurgeGritFactor1", "SurgeGrit", 96000.0, SurgeAt(5), 0x14bf1db241b7cf79u},
    {"SurgeGritLight", "SurgeGrit", 48000.0, {{S::kStatic, 30.0}, {S::kDynamic, 70.0}, {S::kThreshold, -20.0}},
     0x52468f82c735f27u},
    {"SurgeGritSolo", "SurgeGrit", 48000.0, {{S::kHighPass, 300.0}, {S::kLowPass, 3000.0}, {S::kSolo, 1.0}},
     0xc779afa61fbab794u},
    {"Peakform", "Peakform", 48000.0,
     {{P::kInitialClip, -6.0}, {P::kEndClip, -12.0}, {P::kHarmonic, 40.0}, {P::kShape, 80.0}}, 0xc8fb92cfb38da1b9u},
    {"PeakformNoOffset", "Peakform", 44100.0, {{P::kInitialClip, -3.0}, {P::kEndClip, -20.0}, {P::kShape, 50.0}},
     0x21fdcde272f50eb6u},
};

void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.name; }

class SaturationDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(SaturationDigest, OutputBitsStayAsPinned) {
  EXPECT_EQ(Digest(GetParam()), GetParam().digest) << std::hex << "0x" << Digest(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Paths, SaturationDigest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DigestCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace saturationtest
