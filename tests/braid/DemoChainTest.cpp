// The demo's chain file, written at build time by the product's own classes, still loads whole:
// a preamp, Lucid EQ, Vexa, Grit and Peakform inside a x4 FIR up/down pair, and it sounds.
#include <stdlib.h>

#include <cmath>
#include <numbers>

#include "modules/core/OversampleModules.h"
#include "sdk/vst3/MemoryStream.h"
#include "tests/braid/BraidFixture.h"
#include "tests/vst3/HostProgram.h"
#include "tools/host/AudioFile.h"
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
  Tick();
  EXPECT_GT(plug->GetLatency(), 0);

  // Saved again, the state is the file's.
  auto* saved = new vst3::MemoryStream;
  static_cast<vst3::IComponent*>(plug)->getState(saved);
  EXPECT_EQ(saved->Bytes(), processor);
  saved->release();
}

// The preamp's hiss and jitter are seeded from the clock; with QUILL_RANDOM_SEED two runs of the
// chain through quill-host give the same samples, and without it they differ.
TEST(DemoChain, FixedSeedRepeatsTheNoise) {
  ScratchFolder files;
  ASSERT_TRUE(files.Ok());
  auto render = [&](const char* name) {
    const std::string out = files.Path(name);
    const HostResult r = RunHostProgram(QUILL_HOST_PROGRAM, std::string("--plugin ") + QUILL_BRAID_BUNDLE +
                                                                " --load-state " + QUILL_DEMO_CHAIN_FILE +
                                                                " --signal " + out);
    EXPECT_EQ(r.code, 0) << r.output;
    AudioData audio;
    std::string error;
    EXPECT_TRUE(ReadAudioFile(out, audio, error)) << error;
    return audio.channels;
  };
  ::setenv("QUILL_RANDOM_SEED", "3", 1);
  const auto first = render("first.wav"), second = render("second.wav");
  ::unsetenv("QUILL_RANDOM_SEED");
  const auto free = render("free.wav");
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, free);
}
