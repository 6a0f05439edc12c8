// Host automation inside audio blocks while the editor thread paints and refreshes the panels:
// the lock's greying and the side-chain control ranges wait for the editor.
#include "modules/ChainFixture.h"

#include "modules/saturation/SaturationModules.h"
#include "tests/support/AllocationCount.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace modulestest {
namespace {

using P = Quill_PlugModule_Peakform;
using S = Quill_PlugModule_SurgeGrit;

TEST_F(ChainTest, RaceAutomatingLockAndSideChainInBlocksWhileTheEditorDraws) {
  chain->SetDisplayArea({16, 56, 784, 300});
  const int clipper = Append("Peakform");
  const int surge = Append("SurgeGrit");
  Append("Grit");
  chain->SelectModule(chain->FindEntry(clipper));

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::atomic<int> blockAllocations{0};
  std::thread audio([&] {
    AllocationCount count;
    double inL[64], inR[64], outL[64], outR[64];
    double* in[] = {inL, inR};
    double* out[] = {outL, outR};
    for (int block = 0; !stop.load() || block < 200; ++block) {
      for (int i = 0; i < 64; ++i) inL[i] = inR[i] = 0.9 * std::sin(0.07 * (64 * block + i));
      {
        ScopedLock lock(plug.PlugLock());
        IPlugBase::AudioBlockScope inBlock(plug);
        plug.SetValue(Index(clipper, P::kLock), block % 3 == 0 ? 1.0 : 0.0);
        plug.SetValue(Index(surge, S::kHighPass), 10.0 + block % 40 * 50.0);
        plug.SetValue(Index(surge, S::kLowPass), 21000.0 - block % 30 * 500.0);
        plug.ProcessBlock(in, out, 64);
      }
      blocks.fetch_add(1);
    }
    blockAllocations = count.Value();
  });
  for (int round = 0; round < 300; ++round) {
    ScopedLock paint(editor->Lock());  // the editor's timer: refresh, mark, then paint
    chain->RunModuleActions();
    chain->RefreshPanelTexts();
    editor->MarkAllDirty();
    editor->PaintRect({0, 0, 800, 600});
    if (round % 50 == 25) chain->SelectModule(chain->FindEntry(round % 100 == 25 ? surge : clipper));
  }
  stop.store(true);
  audio.join();
  EXPECT_GE(blocks.load(), 200);
  EXPECT_EQ(blockAllocations.load(), 0);
  // Once the editor comes by, the panel shows the last state.
  chain->RunModuleActions();
  chain->RefreshPanelTexts();
  const P& m = static_cast<const P&>(Module(clipper));
  EXPECT_EQ(m.LockOverlay()->value, m.Locked() ? 1.0 : 0.0);
}

} // namespace
} // namespace modulestest
