// The clipper in a chain on a headless editor: the fire display's feed, the lock on the panel,
// and its own state bytes through chain states and copy texts.
#include "modules/ChainFixture.h"

#include "controls/HLineControl.h"
#include "controls/IVUFireDisplay.h"
#include "framework/plug/ByteBuffer.h"
#include "modules/core/ChainState.h"
#include "modules/saturation/SaturationModules.h"

#include <cstring>

namespace modulestest {
namespace {

using P = Quill_PlugModule_Peakform;

class PeakformChainTest : public ChainTest {
protected:
  // Each call appends another Peakform and selects its entry, so a test that calls it twice holds
  // two clippers with separate state. The cast relies on the appended entry being a Peakform.
  P& Add() {
    const int key = Append("Peakform");
    chain->SelectModule(chain->FindEntry(key));
    return static_cast<P&>(Module(key));
  }
  // Writes through the plug at the global index, firstParam plus the module-relative offset, so
  // the change reaches the module by the same path a host value takes.
  void Set(P& m, int offset, double value) { plug.SetValue(m.firstParam + offset, value); }
  // Copies what WriteOwnState puts into a fresh buffer, so two states can be compared with == and
  // printed on failure.
  static std::vector<uint8_t> OwnState(P& m) {
    ByteBuffer b;
    m.WriteOwnState(b);
    return {b.Data(), b.Data() + b.Size()};
  }
  // Samples between the fire display's pushes over n samples of a sine.
  static std::vector<int> PushGaps(P& m, int n) {
    std::vector<int> gaps;
    // `last` starts at the current write index, so only pushes made during this call count. The
    // first gap also includes samples that stood on the counter before the call.
    int last = m.FireDisplay()->writeIndex, since = 0;
    for (int i = 0; i < n; ++i) {
      // The sine has an amplitude of 0.3 and advances 0.05 rad per sample, and it is the same on
      // both channels; outputs go to separate slots and are discarded.
      double l = 0.3 * std::sin(0.05 * i), r = l, outL, outR;
      m.ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
      ++since;
      // A push shows only as a change of writeIndex, so each push is timed to the sample that
      // caused it.
      if (m.FireDisplay()->writeIndex != last) {
        gaps.push_back(since);
        since = 0;
        last = m.FireDisplay()->writeIndex;
      }
    }
    return gaps;
  }
};

TEST_F(PeakformChainTest, TheFireDisplayIsFedEveryQuarterOfThirtyMilliseconds) {
  P& m = Add();
  // Each period is the whole samples in 7.5 ms. At 44100 Hz that is 330.75, so the expected 330
  // shows the fraction is dropped; 48000 gives 360 and 96000 gives 720.
  const std::pair<double, int> cases[] = {{44100.0, 330}, {48000.0, 360}, {96000.0, 720}};
  for (const auto& [rate, period] : cases) {
    m.SetSampleRate(rate);
    // The first gap starts wherever the counter stood at the rate before.
    std::vector<int> gaps = PushGaps(m, 5 * period);
    ASSERT_GE(gaps.size(), 5u) << rate;
    // Gap 0 is skipped because it depends on the previous rate; gaps 1 to 4 must each equal the
    // period.
    EXPECT_EQ(std::vector<int>(gaps.begin() + 1, gaps.begin() + 5), std::vector<int>(4, period)) << rate;
  }
}

TEST_F(PeakformChainTest, AfterARateDropTheCounterPastTheNewPeriodFeedsAtOnce) {
  P& m = Add();
  m.SetSampleRate(96000.0);
  PushGaps(m, 720);   // just fed
  // After the push at 96 kHz, 500 more samples leave 500 on the counter, which is already past the
  // 330-sample period at 44.1 kHz.
  PushGaps(m, 500);   // 500 on the counter
  m.SetSampleRate(44100.0);
  // 1 + 2 * 330 = 661 samples: one to reach the overdue push, then two full periods, giving the
  // gaps {1, 330, 330}.
  const std::vector<int> gaps = PushGaps(m, 1 + 2 * 330);
  EXPECT_EQ(gaps, (std::vector<int>{1, 330, 330}));
}

TEST_F(PeakformChainTest, EqualClipsPushTheTrailToItsStart) {
  P& m = Add();
  Set(m, P::kInitialClip, -6.0);
  Set(m, P::kEndClip, -6.0);
  Set(m, P::kLock, 1.0);
  // The trail is read at writeIndex after 700 samples. With the lock on and the clips equal it
  // reads 0.0, while the unlocked twin below reads 1.0.
  PushGaps(m, 700);
  EXPECT_EQ(double(m.FireDisplay()->trail[m.FireDisplay()->writeIndex]), 0.0);
  // Unlocked, the clip envelope still comes down from 0 dB: the threshold is elsewhere.
  P& other = Add();
  Set(other, P::kInitialClip, -6.0);
  Set(other, P::kEndClip, -6.0);
  PushGaps(other, 700);
  EXPECT_EQ(double(other.FireDisplay()->trail[other.FireDisplay()->writeIndex]), 1.0);
}

TEST_F(PeakformChainTest, TheLockReachesThePanelOnTheEditorsNextRefresh) {
  P& m = Add();
  HLineControl& lines = *m.ThresholdLines();
  ASSERT_EQ(lines.lastLine, 1);
  EXPECT_FALSE(m.FireDisplay()->hidden);
  Set(m, P::kLock, 1.0);  // as a host would, inside a block
  EXPECT_FALSE(m.FireDisplay()->hidden);
  // Until the module actions run and the panel texts refresh, setting the lock leaves the display
  // shown, as the check above shows.
  chain->RunModuleActions();
  chain->RefreshPanelTexts();
  // While locked, End Clip, Attack and Release are greyed. Initial Clip is not in this list
  // because it still moves a locked threshold.
  for (int offset : {P::kEndClip, P::kAttack, P::kRelease}) {
    for (int i = 0; i < editor->ControlCount(); ++i) {
      if (editor->GetControl(i)->paramIdx == m.firstParam + offset) EXPECT_TRUE(editor->GetControl(i)->grayed);
    }
  }
  EXPECT_EQ(m.LockOverlay()->value, 1.0);
  EXPECT_TRUE(m.FireDisplay()->hidden);
  EXPECT_TRUE(lines.lineHidden[1] && lines.lineLocked[1]);
  EXPECT_FALSE(lines.lineHidden[0] || lines.lineLocked[0]);
  // Unlocking reverses every panel change on the next refresh; only Attack is checked for
  // un-greying.
  Set(m, P::kLock, 0.0);
  chain->RunModuleActions();
  chain->RefreshPanelTexts();
  for (int i = 0; i < editor->ControlCount(); ++i) {
    if (editor->GetControl(i)->paramIdx == m.firstParam + P::kAttack) EXPECT_FALSE(editor->GetControl(i)->grayed);
  }
  EXPECT_EQ(m.LockOverlay()->value, 0.0);
  EXPECT_FALSE(m.FireDisplay()->hidden);
  EXPECT_FALSE(lines.lineHidden[1] || lines.lineLocked[1]);
}

TEST_F(PeakformChainTest, OwnStateIsTheMarkerAndTheFireDisplaysSettings) {
  P& m = Add();
  const std::vector<uint8_t> bytes = OwnState(m);
  // 36 bytes: the 20-byte head compared below, then two doubles at offsets 20 and 28, since 20 + 8
  // + 8 = 36.
  ASSERT_EQ(bytes.size(), 36u);
  const uint8_t head[] = {0x00, 0x00, 0x00, 0x00, 0xd0, 0x00, 0xf6, 0xc0,  // -90125.0
                          0xff, 0xff, 0x82, 0x00,                          // end colour
                          0x64, 0x00, 0x00, 0xff,                          // start colour
                          0x7d, 0xff, 0x19, 0x19};                         // line colour
  EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
  double steps = 0.0, size = 0.0;
  // memcpy reads the doubles in host byte order, as they were written.
  std::memcpy(&steps, bytes.data() + 20, 8);
  std::memcpy(&size, bytes.data() + 28, 8);
  EXPECT_EQ(steps, 99.0);
  EXPECT_NEAR(size, 0.8, 1e-12);  // radius 0.4 of the display's height
}

TEST_F(PeakformChainTest, OwnStateTravelsThroughChainStatesAndCopyTexts) {
  P& m = Add();
  // The gradient and line colour are changed so the state differs from a fresh module's, which the
  // EXPECT_NE below confirms.
  m.FireDisplay()->SetGradient({255, 10, 20, 30}, {40, 50, 60, 70}, 42);
  m.FireDisplay()->lineColour = {90, 80, 70, 60};
  const std::vector<uint8_t> changed = OwnState(m);
  ByteBuffer state;
  ASSERT_TRUE(chain->WriteChainState(state));
  // With every module deleted, the read rebuilds the chain, so entry 0 is the restored clipper.
  chain->DeleteAllModules();
  ASSERT_GE(chain->ReadChainState(state, 0), 0);
  P& restored = static_cast<P&>(*chain->EntryAt(0)->module);
  EXPECT_EQ(OwnState(restored), changed);

  P& other = Add();
  EXPECT_NE(OwnState(other), changed);
  ASSERT_TRUE(other.ApplyCopyText(restored.MakeCopyText()));
  EXPECT_EQ(OwnState(other), changed);
}

TEST_F(PeakformChainTest, ABlockCutShortIsRefusedAndChangesNothing) {
  P& m = Add();
  const std::vector<uint8_t> before = OwnState(m);
  P& source = Add();
  source.FireDisplay()->SetGradient({255, 1, 2, 3}, {4, 5, 6, 7}, 9);
  ByteBuffer full;
  source.WriteOwnState(full);
  // Every length from 8 to 35 bytes is short. Each is refused with -1 and leaves m as it was, and
  // the source's colours differ, so a partial apply would show.
  for (int cut = 8; cut < 36; ++cut) {
    ByteBuffer shortBlock;
    shortBlock.PutBytes(full.Data(), cut);
    EXPECT_EQ(m.ReadOwnState(shortBlock, 8), -1) << cut;
    EXPECT_EQ(OwnState(m), before) << cut;
  }
  // Only the whole block is taken; it returns 36 and makes m's state equal the source's.
  EXPECT_EQ(m.ReadOwnState(full, 8), 36);
  EXPECT_EQ(OwnState(m), OwnState(source));
}

TEST_F(PeakformChainTest, MeterViewHidesTheLinesAndHistoriesButNotTheFireDisplay) {
  // The display area is set before the module is added, and once meter view is off the lines are
  // drawn over exactly that area.
  chain->SetDisplayArea({16, 56, 784, 300});
  P& m = Add();
  m.SetMeterView(true);
  EXPECT_TRUE(m.ThresholdLines()->hidden);
  EXPECT_FALSE(m.FireDisplay()->hidden);
  m.SetMeterView(false);
  EXPECT_FALSE(m.ThresholdLines()->hidden);
  EXPECT_EQ(m.ThresholdLines()->drawRect, (PixelRect{16, 56, 784, 300}));
}

} // namespace
} // namespace modulestest
