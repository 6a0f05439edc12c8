// Audio blocks on one thread while another edits, loads states, switches A/B and edits the chain
// as the editor and the host's state thread do. Run under ThreadSanitizer too.
#include <atomic>
#include <cmath>
#include <thread>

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

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0}, blockAllocations{0};
  std::thread audio([&] {
    std::vector<double> inL(256), inR(256), outL(256), outR(256);
    for (int i = 0; i < 256; ++i) inL[i] = inR[i] = std::sin(i * 0.1) * 0.3;
    AllocationCount count;  // nothing else on this thread allocates
    while (!stop.load()) {
      Process64(inL, inR, outL, outR);
      ++blocks;
    }
    blockAllocations = count.Value();
  });

  for (int round = 0; round < 40; ++round) {
    Edit(Braid::kInGain, (round % 7) - 3.0);
    Edit(Braid::kDbScale, -10.0 - round);
    Edit(Braid::kBypass, round % 3 == 0);
    Edit(Braid::kMeterView, round % 2);
    Edit(Braid::kABCopy, round % 2);
    Edit(Braid::kABCompare, 1);
    EXPECT_GT(Load(round % 2 ? stateA : stateB), 0);
    if (round % 5 == 0) Append("Peakform");
    plug->EditorTick();
  }
  while (blocks.load() < 20) std::this_thread::yield();
  stop = true;
  audio.join();
  EXPECT_EQ(blockAllocations.load(), 0);
}
