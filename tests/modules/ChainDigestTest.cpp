// Known digests of what whole chains put out: every output sample and meter tap of a fixed
// signal, bit for bit, in the block's floating-point mode. A faster chain run must not change
// a single bit.
#include "ChainFixture.h"

#include "framework/plug/BlockFloatMode.h"
#include "modules/core/OversampleModules.h"
#include "modules/preamps/PreampModules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace modulestest {
namespace {

constexpr double kRate = 48000.0;
constexpr int kFrames = 1536;
constexpr const char* kFive[] = {"Heron Pre", "Lucid EQ", "Vexa", "Grit", "Peakform"};

// FNV-1a over the bit patterns.
struct Digest {
  uint64_t value = 14695981039346656037ull;
  void Add(double x) {
    uint64_t bits = std::bit_cast<uint64_t>(x);
    for (int i = 0; i < 8; ++i, bits >>= 8) value = (value ^ (bits & 0xFF)) * 1099511628211ull;
  }
};

// Two tones and a little noise from a fixed generator, at a level that drives the modules.
std::vector<double> Signal(int channel) {
  std::vector<double> x(kFrames);
  uint32_t seed = 12345u + 777u * channel;
  const double f = channel == 0 ? 440.0 : 1234.0;
  for (int n = 0; n < kFrames; ++n) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = (seed >> 8) * (1.0 / 16777216.0) - 0.5;
    x[n] = 0.6 * std::sin(2.0 * std::numbers::pi * f * n / kRate) + 0.2 * noise;
  }
  return x;
}

enum class Upsampling { None, Fir, Iir };
enum class Split { None, Inside };

struct DigestCase {
  const char* what;
  Upsampling section = Upsampling::None;
  int ratePosition = 1;  // x4
  int quality = 1;
  std::vector<const char*> modules;
  Split split = Split::None;
  int select = -1;  // entry index to select, -1: the last dropped module stays selected
  int mute = -1;    // entry index to mute
  uint64_t expected = 0;
};

class ChainDigestTest : public ChainTest {
protected:
  ChainDigestTest() {
    plug.StoreSampleRate(kRate);
    plug.Reset();
  }

  void Build(const DigestCase& c) {
    chain->DeleteAllModules();
    int up = -1;
    if (c.section != Upsampling::None) up = Append("Up Sample");
    if (c.split == Split::Inside) {
      Place("Splitter", 553);
      int row = 0;
      for (const char* name : c.modules)
        DropAt(chain->EntryAt(chain->EntryCount() - 1 - (up >= 0))->tileX - 1, row++ % 2 ? kLowerY : kUpperY, name);
    } else {
      for (const char* name : c.modules) Place(name, 553);
    }
    // The common block of every processing module away from unity, so the frame works too.
    for (int i = 0; i < chain->EntryCount(); ++i) {
      const Quill_PlugModule& m = *chain->EntryAt(i)->module;
      if (m.Kind() == ModuleKind::UpSampler || m.Kind() == ModuleKind::DownSampler) continue;
      plug.SetValue(m.firstParam + kParamInGain, 4.0 + i);
      plug.SetValue(m.firstParam + kParamOutGain, -3.0);
      plug.SetValue(m.firstParam + kParamMix, 80.0);
    }
    if (up >= 0) {
      plug.SetValue(Index(up, kParamOversampleMode), c.section == Upsampling::Fir ? 0.0 : 1.0);
      plug.SetValue(Index(up, kParamOversampleRate), c.ratePosition);
      plug.SetValue(Index(up, kParamOversampleQuality), c.quality);
    }
    chain->ApplyPendingReset();
    if (c.select >= 0) chain->SelectModule(chain->EntryAt(c.select));
    if (c.mute >= 0) chain->ToggleMute(chain->EntryAt(c.mute)->key);
    // The preamp's noise would otherwise start from the clock.
    for (int i = 0; i < chain->EntryCount(); ++i)
      if (auto* pre = dynamic_cast<Quill_PlugModule_HERON*>(chain->EntryAt(i)->module.get())) pre->core.engine.Seed(7);
  }

  // Inside the section when there is one (before its down-sampler), else at the end.
  void Place(const char* name, int y) {
    const bool section = chain->EntryCount() > 0 && chain->EntryAt(0)->kind == ModuleKind::UpSampler;
    if (section) AppendInSplit(name, y);
    else Append(name);
  }

  // The signal one sample at a time (block 0) or in blocks of that length.
  uint64_t RunSignal(int block) {
    const std::vector<double> inL = Signal(0), inR = Signal(1);
    std::vector<double> outL(kFrames), outR(kFrames);
    std::vector<MeterTaps> taps(kFrames);
    BlockFloatMode mode;
    for (int at = 0; at < kFrames; at += std::max(block, 1)) {
      if (block == 0) {
        chain->ProcessChain(&inL[at], &inR[at], &outL[at], &outR[at]);
        chain->GetMeterTaps(&taps[at].inL, &taps[at].inR, &taps[at].outL, &taps[at].outR);
      } else {
        const int n = std::min(block, kFrames - at);
        chain->ProcessBlock(&inL[at], &inR[at], &outL[at], &outR[at], n, &taps[at]);
      }
    }
    Digest d;
    for (int n = 0; n < kFrames; ++n)
      for (double v : {outL[n], outR[n], taps[n].inL, taps[n].inR, taps[n].outL, taps[n].outR}) d.Add(v);
    return d.value;
  }
};

TEST_F(ChainDigestTest, OutputsAndTapsKeepTheirBits) {
  const std::vector<DigestCase> cases = {
      {.what = "empty", .modules = {}, .expected = 6304289875323936164u},
      {.what = "Heron Pre", .modules = {"Heron Pre"}, .expected = 3100493655495899628u},
      {.what = "Lucid EQ", .modules = {"Lucid EQ"}, .expected = 1518657115164989904u},
      {.what = "Vexa", .modules = {"Vexa"}, .expected = 9497234578251523888u},
      {.what = "Grit", .modules = {"Grit"}, .expected = 13195789269018595544u},
      {.what = "Peakform", .modules = {"Peakform"}, .expected = 4699940839858495636u},
      {.what = "five, Grit muted, EQ tapped", .modules = {kFive, kFive + 5}, .select = 1, .mute = 3, .expected = 15185874584344402094u},
      {.what = "FIR x4 light", .section = Upsampling::Fir, .modules = {kFive, kFive + 5}, .expected = 959921947788218158u},
      {.what = "FIR x4 high, up tapped", .section = Upsampling::Fir, .quality = 0, .modules = {kFive, kFive + 5},
       .select = 0, .expected = 13466305215904355053u},
      {.what = "IIR x4 light", .section = Upsampling::Iir, .modules = {kFive, kFive + 5}, .expected = 12376201023354767774u},
      {.what = "IIR x4 high, down tapped", .section = Upsampling::Iir, .quality = 0, .modules = {kFive, kFive + 5},
       .select = 6, .expected = 138044566877661735u},
      {.what = "FIR x2", .section = Upsampling::Fir, .ratePosition = 0, .modules = {"Grit"}, .expected = 6820800124801489846u},
      {.what = "FIR x16 high", .section = Upsampling::Fir, .ratePosition = 3, .quality = 0, .modules = {"Lucid EQ"},
       .expected = 9432873814455332276u},
      {.what = "IIR x2", .section = Upsampling::Iir, .ratePosition = 0, .modules = {"Grit"}, .expected = 15143682182562405016u},
      {.what = "IIR x8 high", .section = Upsampling::Iir, .ratePosition = 2, .quality = 0, .modules = {"Grit"},
       .expected = 11246031316822337345u},
      {.what = "IIR x16", .section = Upsampling::Iir, .ratePosition = 3, .modules = {"Lucid EQ", "Grit"}, .expected = 5684073798165020977u},
      {.what = "split, path B tapped", .modules = {"Grit", "Vexa", "Lucid EQ"}, .split = Split::Inside, .select = 3,
       .expected = 1731218714791189379u},
      {.what = "split inside IIR x2", .section = Upsampling::Iir, .ratePosition = 0,
       .modules = {"Lucid EQ", "Grit", "Peakform"}, .split = Split::Inside, .expected = 8065804080035047596u},
  };
  // Sample by sample, then in blocks shorter and longer than the chain's runs.
  for (const DigestCase& c : cases) {
    for (const int block : {0, 5, 512}) {
      Build(c);
      EXPECT_EQ(RunSignal(block), c.expected) << c.what << " (" << chain->GetModuleNames() << "), block " << block;
    }
  }
}

} // namespace
} // namespace modulestest
