// Audio blocks, the host's automation and chunk restores, and the open editor enter one Braid
// from three threads, as an AAX host drives it. Run under ThreadSanitizer too.
#include <atomic>
#include <thread>

#include "framework/graphics/EditorWindowLink.h"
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

} // namespace
