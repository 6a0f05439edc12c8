// Blocks run on an audio thread while the editor thread edits, mutes and solos the chain.
#include "ChainFixture.h"

#include "framework/plug/ByteBuffer.h"
#include "tests/support/AllocationCount.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace modulestest {
namespace {

// Checks first that AllocationCount counts what its own thread allocates, so a zero later is
// meaningful.
TEST_F(ChainTest, RaceBlocksRunWhileTheEditorEditsAndSolos) {
  {
    // The counter sees what its thread allocates.
    AllocationCount probeCount;
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(probeCount.Value(), 1);
  }

  const int eq = Append("Lucid EQ");
  Append("Splitter");
  const int upper = AppendInSplit("Grit", kUpperY);
  AppendInSplit("Vexo", kLowerY);
  Append("Up Sample");
  // 1 answers every delete prompt so each DeleteModule in the loop goes through.
  editor->messageBoxAnswer = 1;

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::atomic<int> blockAllocations{0};
  // The audio thread runs 64-frame blocks under the plug lock; its counter sees only the
  // allocations those blocks make.
  std::thread audio([&] {
    AllocationCount count;  // nothing else on this thread allocates
    double inL[64], inR[64], outL[64], outR[64];
    for (int i = 0; i < 64; ++i) inL[i] = inR[i] = 0.25;
    double* in[] = {inL, inR};
    double* out[] = {outL, outR};
    // The loop keeps going after stop until 50 blocks have run, so the block count holds however
    // fast the editor loop ends.
    while (!stop.load() || blocks.load() < 50) {
      {
        ScopedLock lock(plug.PlugLock());
        plug.ProcessBlock(in, out, 64);
      }
      blocks.fetch_add(1);
    }
    blockAllocations = count.Value();
  });
  // Each round adds a module and deletes it again, and 200 solo and mute toggles are even, so the
  // chain ends as built.
  for (int round = 0; round < 200; ++round) {
    chain->ToggleSolo(upper);
    chain->ToggleMute(eq);
    // SetValue takes the plug lock and forwards the change to the chain, as the host does.
    plug.SetValue(Index(upper, kParamInGain), round % 12);
    const int added = Append(round % 2 ? "Vexa" : "Heron Pre");
    chain->SelectModule(chain->EntryAt(round % chain->EntryCount()));
    chain->DeleteModule(added);
    chain->SetBypass(round % 3 == 0);
  }
  stop.store(true);
  audio.join();
  EXPECT_GE(blocks.load(), 50);
  EXPECT_EQ(blockAllocations.load(), 0);
  EXPECT_EQ(chain->GetModuleNames(), "Lucid EQ,Splitter,Grit,Vexo,Mixer,Up Sample,Down Sample");
}

TEST_F(ChainTest, RaceARestoreWhileBlocksRunAndTheEditorPaintsAndClicks) {
  Append("Lucid EQ");
  Append("Splitter");
  AppendInSplit("Grit", kUpperY);
  AppendInSplit("Vexo", kLowerY);
  Append("Up Sample");
  ByteBuffer first, second;
  chain->WriteChainState(first);
  chain->DeleteAllModules();
  Append("Vexa");
  Append("Up Sample");
  AppendInSplit("Peakform", 553);
  chain->WriteChainState(second);

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    // Only the first sample of each channel is set; the rest are zero.
    double inL[32] = {0.25}, inR[32] = {-0.25}, outL[32], outR[32];
    double* in[] = {inL, inR};
    double* out[] = {outL, outR};
    while (!stop.load()) {
      ScopedLock lock(plug.PlugLock());
      plug.ProcessBlock(in, out, 32);
    }
  });
  std::thread painter([&] {
    MouseKeys keys{.left = true};
    for (int round = 0; !stop.load(); ++round) {
      {
        // Marking and painting happen under the editor lock, as its timer does.
        ScopedLock paint(editor->Lock());  // the editor's timer: mark, then paint
        editor->MarkAllDirty();
        editor->PaintRect({0, 0, 800, 600});
      }
      // Clicks cycle over x 250..749 and y 300..589, across the panel and the strip.
      const int x = 250 + (round * 37) % 500, y = 300 + (round * 53) % 290;
      editor->DispatchMousePress(x, y, keys);
      editor->DispatchMouseRelease(x, y, keys);
    }
  });
  for (int round = 0; round < 60; ++round) {
    const ByteBuffer& state = round % 2 ? second : first;
    // The restores alternate first/second; round 59 is odd, so the chain ends as the second state.
    ASSERT_EQ(chain->ReadChainState(state, 0), state.Size() - 8);
  }
  stop.store(true);
  audio.join();
  painter.join();
  EXPECT_EQ(chain->GetModuleNames(), "Vexa,Up Sample,Peakform,Down Sample");
}

TEST_F(ChainTest, AutomatingTheOversampleRateInBlocksAllocatesNothing) {
  const int up = Append("Up Sample");
  AppendInSplit("Grit", 553);
  plug.SetValue(Index(up, 10), 0);  // FIR
  double inL[32], inR[32], outL[32], outR[32];
  for (int i = 0; i < 32; ++i) inL[i] = inR[i] = std::sin(0.1 * i);
  double* in[] = {inL, inR};
  double* out[] = {outL, outR};
  AllocationCount count;
  for (int block = 0; block < 24; ++block) {
    ScopedLock lock(plug.PlugLock());
    // block / 8 % 2 gives FIR for blocks 0–7, IIR for 8–15 and FIR again for 16–23, while block %
    // 4 steps the rate each block.
    plug.SetValue(Index(up, 10), block / 8 % 2);           // mode FIR / IIR
    plug.SetValue(Index(up, 11), block % 4);               // x2 .. x16
    plug.ProcessBlock(in, out, 32);
  }
  EXPECT_EQ(count.Value(), 0);
  // Block 23 sets rate index 23 % 4 = 3, which is x16.
  EXPECT_EQ(chain->ValuesPerSample(), 16);
}

} // namespace
} // namespace modulestest
