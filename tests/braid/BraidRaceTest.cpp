// Audio blocks on one thread while another edits, loads states, switches A/B and edits the chain
// as the editor and the host's state thread do. Run under ThreadSanitizer too.
#include <atomic>
#include <cmath>
#include <thread>

#include "modules/core/OversampleModules.h"
#include "tests/braid/BraidFixture.h"
#include "tests/support/AllocationCount.h"

using braidtest::BraidTest;

TEST_F(BraidTest, BlocksRaceEditsLoadsAndABSwitches) {
  Append("Grit");
  const std::vector<uint8_t> stateA = State();
  const int up = Append("Up Sample");
  const int first = plug->Chain()->FindEntry(up)->module->firstParam;
  Edit(first + 10, 0);  // FIR x4: a latency of its own
  Edit(first + 11, 1);
  Edit(Braid::kOutGain, -4.0);
  const std::vector<uint8_t> stateB = State();

  AudioThread audio(*this);

  for (int round = 0; round < 40; ++round) {
    Edit(Braid::kInGain, (round % 7) - 3.0);
    Edit(Braid::kDbScale, -10.0 - round);
    Edit(Braid::kBypass, round % 3 == 0);
    Edit(Braid::kMeterView, round % 2);
    Edit(Braid::kABCopy, round % 2);
    Edit(Braid::kABCompare, 1);
    EXPECT_GT(Load(round % 2 ? stateA : stateB), 0);
    if (round % 5 == 0) Append("Peakform");
    Tick();
  }
  EXPECT_EQ(audio.Stop(), 0);
}

// Blocks carrying host Layout, gain and program changes, an editor painting (its tick applies
// what waits) and a host thread changing the layout and loading states: each layout change and
// preset load lands on the painting thread, and no block allocates.
TEST_F(BraidTest, LayoutChangesRaceBlocksAndAPaintingEditor) {
  const std::vector<uint8_t> state = State();
  std::vector<vst3::ParameterChanges*> changes;
  for (int layout = 1; layout <= 4; ++layout) {
    auto* c = new vst3::ParameterChanges;
    vst3::int32 at = 0;
    c->addParameterData(Braid::kLayout, at)->addPoint(0, plug->ParameterAt(Braid::kLayout)->NormalizeValue(layout), at);
    c->addParameterData(Braid::kInGain, at)->addPoint(0, layout / 8.0, at);
    if (layout == 3) c->addParameterData(IPlugVST3::kPresetParamId, at)->addPoint(0, 0.125, at);
    changes.push_back(c);
  }
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0}, paints{0}, blockAllocations{0};
  std::thread audio([&] {
    std::vector<double> inL(256, 0.2), inR(256, -0.2), outL(256), outR(256);
    Process64(inL, inR, outL, outR, changes[0]);  // warm up the paths once
    AllocationCount count;
    for (int i = 0; !stop.load(); ++i) {
      Process64(inL, inR, outL, outR, changes[i % 4]);
      ++blocks;
    }
    blockAllocations = count.Value();
  });
  std::thread editor([&] {
    IGraphicsWin& g = *plug->Editor();
    while (!stop.load()) {
      Tick();  // the view's timer, before the window's own tick
      ScopedLock paint(g.Lock());
      PixelRect dirty;
      if (g.CollectDirtyRect(dirty)) g.PaintRect(dirty);
      ++paints;
    }
  });
  for (int round = 0; round < 40; ++round) {
    HostSet(Braid::kLayout, 1 + round % 4);
    if (round % 8 == 0) {
      EXPECT_GT(Load(state), 0);
    }
    while (paints.load() < round * 2) std::this_thread::yield();
  }
  while (blocks.load() < 20) std::this_thread::yield();
  stop = true;
  audio.join();
  editor.join();
  for (auto* c : changes) c->release();
  EXPECT_EQ(blockAllocations.load(), 0);
  Tick();  // a last tick loads what a last block asked for
  EXPECT_EQ(plug->GetCurrentPresetIndex(), 2);
  const int layout = plug->CurrentLayout();
  EXPECT_GE(layout, 1);
  EXPECT_LE(layout, 4);
  EXPECT_EQ(plug->Editor()->Width(), Braid::GeometryOf(layout).width);
  EXPECT_EQ(plug->Editor()->Height(), Braid::GeometryOf(layout).height);
}

TEST_F(BraidTest, RaceDeferredResetsWithProgramFilesStatesAndPrograms) {
  const int up = Append("Up Sample");
  const int first = plug->Chain()->FindEntry(up)->module->firstParam;
  RaceResetsWithProgramsAndStates(first + kParamOversampleMode, 3, first + kParamOversampleRate, 4, 2000);
}
