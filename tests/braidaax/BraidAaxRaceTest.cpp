// Audio blocks, the host's automation and chunk restores, and the open editor enter one Braid
// from three threads, as an AAX host drives it. Run under ThreadSanitizer too.
#include <atomic>
#include <thread>

#include "framework/graphics/EditorWindowLink.h"
#include "modules/core/OversampleModules.h"
#include "tests/braidaax/BraidAaxFixture.h"

namespace {

using braidaax::BraidAaxTest;

TEST_F(BraidAaxTest, RaceBlocksAutomationChunksAndEditor) {
  const std::vector<uint8_t> fresh = instance->SaveChunk();
  const std::vector<uint8_t> chain = ChainChunk();
  aaxhost::Editor editor(*host.effect, *instance);
  ASSERT_TRUE(editor.Create());
  std::vector<uint32_t> pixels(Braid::kWidth * Braid::kHeight);
  os::HeadlessCanvas canvas{.width = Braid::kWidth, .height = Braid::kHeight, .pixels = pixels.data()};
  aaxhost::ViewContainer container;
  container.parent = &canvas;

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    FloatBlocks in = braidaax::Noise(2, 512, 7), out(2, 512);
    while (!stop.load()) {
      instance->Render(in.Pointers(), out.Pointers(), 512);
      ++blocks;
    }
  });
  std::thread automation([&] {
    for (int round = 0; round < 30; ++round) {
      instance->Automate("1", (round % 10) / 10.0);
      instance->SetBypass(round % 3 == 0);
      EXPECT_EQ(instance->RestoreChunk(round % 2 ? fresh : chain), AAX_SUCCESS);
      instance->DeliverAutomation();
      instance->CompareChunk(chain);
    }
  });
  editor.Open(container);
  for (int round = 0; round < 60; ++round) {
    {
      ScopedLock paint(Plug().Editor()->Lock());
      Plug().BeginParamEdit(Braid::kOutGain);
      Plug().SetParameterFromGUI(Braid::kOutGain, (round % 7) / 7.0);
      Plug().EndParamEdit(Braid::kOutGain);
    }
    Plug().ServeDeferredWork();
    Plug().EditorTick();
    Plug().GetEditorWindow()->Idle();
  }
  automation.join();
  while (blocks.load() < 20) std::this_thread::yield();
  stop = true;
  audio.join();
  editor.Close();
  instance->DeliverAutomation();
  EXPECT_DOUBLE_EQ(Plug().ParameterAt(Braid::kOutGain)->NormalizedValue(),
                   instance->Effect()->GetParameterByID("2")->GetNormalizedValue());
}

// The host's thread changes an oversampled section's mode and rate (a reset for the deferred work,
// which the binding's worker runs) and sets a chunk or saves and loads a program file: all take
// the editor's lock before the plug lock, as the reset does, so none waits for ever.
TEST_F(BraidAaxTest, RaceDeferredResetsWithChunksAndProgramFiles) {
  const int up = Append("Up Sample");
  const std::vector<uint8_t> chunk = instance->SaveChunk();
  const std::string file = (braidaax::SettingsRoot() / "race.fxp").string();
  for (int round = 0; round < 2000; ++round) {
    HostSet(up + kParamOversampleMode, round % 3);
    HostSet(up + kParamOversampleRate, round / 2 % 4);
    switch (round % 3) {
      case 0: EXPECT_EQ(instance->RestoreChunk(chunk), AAX_SUCCESS); break;
      case 1: EXPECT_TRUE(Plug().SaveFxpFile(file.c_str())); break;
      default: EXPECT_TRUE(Plug().LoadFxpFile(file.c_str())); break;
    }
  }
}

} // namespace
