// The demo's chain file, written at build time by the product's own classes, still loads whole:
// a preamp, Lucid EQ, Vexa, Grit and Peakform inside a x4 FIR up/down pair, and it sounds.
#include <cmath>
#include <numbers>

#include "modules/core/OversampleModules.h"
#include "sdk/vst3/MemoryStream.h"
#include "tests/braid/BraidFixture.h"
#include "tools/host/PluginInstance.h"

using braidtest::BraidTest;

TEST_F(BraidTest, DemoChainFileLoadsWholeAndSounds) {
  std::vector<uint8_t> processor, controller;
  ASSERT_TRUE(ReadStateFile(QUILL_DEMO_CHAIN_FILE, processor, controller));
  auto* stream = new vst3::MemoryStream(processor);
  ASSERT_EQ(static_cast<vst3::IComponent*>(plug)->setState(stream), vst3::kResultOk);
  stream->release();

  Quill_PlugModSelector& chain = *plug->Chain();
  const char* expected[] = {"Up Sample", "Heron Pre", "Lucid EQ", "Vexa", "Grit", "Peakform", "Down Sample"};
  ASSERT_EQ(chain.EntryCount(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < chain.EntryCount(); ++i) EXPECT_EQ(chain.EntryAt(i)->name, expected[i]) << i;
  const Quill_PlugModule& up = *chain.EntryAt(0)->module;
  EXPECT_EQ(up.Param(kParamOversampleMode)->Value(), static_cast<double>(OversampleMode::Fir));
  EXPECT_EQ(up.Param(kParamOversampleRate)->Value(), 1.0);  // x4

  // One second of a 440 Hz sine at -12 dB comes out finite and audible.
  std::vector<double> l(48000), r(48000);
  for (size_t i = 0; i < l.size(); ++i) l[i] = r[i] = 0.25 * std::sin(2 * std::numbers::pi * 440.0 * i / kRate);
  const auto [outL, outR] = Run(l, r);
  double peak = 0.0;
  for (size_t i = 0; i < outL.size(); ++i) {
    ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i])) << i;
    peak = std::max({peak, std::fabs(outL[i]), std::fabs(outR[i])});
  }
  EXPECT_GT(peak, 0.01);
  plug->EditorTick();
  EXPECT_GT(plug->GetLatency(), 0);

  // Saved again, the state is the file's.
  auto* saved = new vst3::MemoryStream;
  static_cast<vst3::IComponent*>(plug)->getState(saved);
  EXPECT_EQ(saved->Bytes(), processor);
  saved->release();
}
