#include "TestPlug.h"
#include "framework/plug/ABCompare.h"
#include "framework/plug/UndoHistory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr int kUndo = 3;
constexpr int kRedo = 4;

struct UndoFixture : ::testing::Test {
  UndoFixture() : plug(FiveParams()) {
    SetupThree(plug);
    plug.BindGraphics(graphics);
    history.Bind(&plug);
    history.SetButtons(kUndo, kRedo);
  }
  static PlugSetup FiveParams() {
    PlugSetup s;
    s.params = 5;
    return s;
  }
  TestPlug plug;
  FakeGraphics* graphics = new FakeGraphics; // owned by the plug
  UndoHistory history;
};

TEST_F(UndoFixture, FreshHistoryGreysBothButtons) {
  EXPECT_EQ(history.UndoList().size(), 1u);
  EXPECT_EQ(history.RedoList().size(), 1u);
  EXPECT_EQ(history.UndoList().front().param, -1);
  EXPECT_EQ(graphics->Grayed(kUndo), 1);
  EXPECT_EQ(graphics->Grayed(kRedo), 1);
  EXPECT_EQ(history.GroupCounter(), 1);
}

TEST_F(UndoFixture, OneEditIsRecordedWithItsOldValue) {
  plug.SetParameterFromGUI(0, 0.75); // -24..24 -> 12
  history.Push(0, -1);
  ASSERT_EQ(history.UndoList().size(), 2u);
  const UndoEntry& entry = history.UndoList().front();
  EXPECT_EQ(entry.param, 0);
  EXPECT_EQ(entry.newValue, 12.0);
  EXPECT_EQ(entry.oldValue, 1.5);
  EXPECT_EQ(entry.type, kTypeDouble);
  EXPECT_EQ(entry.group, -1);
  EXPECT_EQ(graphics->Grayed(kUndo), 0);
  EXPECT_EQ(graphics->Grayed(kRedo), 1);
  EXPECT_EQ(history.GroupCounter(), 1);

  // The snapshot moved on: the next edit starts from 12.
  plug.SetParameterFromGUI(0, 0.5);
  history.Push(0, -1);
  EXPECT_EQ(history.UndoList().front().oldValue, 12.0);
}

TEST_F(UndoFixture, ExcludedAndOutOfRangeParametersAreNotRecorded) {
  ASSERT_NE(plug.AppendParam(), nullptr); // index 5: appended, not declared
  for (int param : {kUndo, kRedo, -1, 5, 6}) history.Push(param, -1);
  EXPECT_EQ(history.UndoList().size(), 1u);
  EXPECT_TRUE(history.IsExcluded(kUndo));
  EXPECT_FALSE(history.IsExcluded(0));
}

TEST_F(UndoFixture, LinkedEditsShareOneGroup) {
  plug.ParameterAt(0)->Set(6.0);
  plug.ParameterAt(1)->Set(1.0);
  plug.ParameterAt(2)->Set(0.0);
  history.Push(0, 1);
  history.Push(1, 1);
  history.Push(2, 0);
  ASSERT_EQ(history.UndoList().size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(history.UndoList()[i].group, 1);
  EXPECT_EQ(history.GroupCounter(), 2);
  // While the group was open the snapshot kept the values from before it.
  EXPECT_EQ(history.UndoList()[2].oldValue, 1.5);
  EXPECT_EQ(history.UndoList()[1].oldValue, 3.0);
  EXPECT_EQ(history.UndoList()[0].oldValue, 1.0);
  EXPECT_EQ(history.SnapshotValue(0), 6.0);
}

TEST_F(UndoFixture, GroupNumbersWrapAfterTheLast) {
  for (int i = 0; i < UndoHistory::kLastGroup + 2; ++i) history.Push(1, 0);
  const auto& list = history.UndoList();
  EXPECT_EQ(list[1].group, UndoHistory::kLastGroup + 1);
  EXPECT_EQ(list[0].group, 1);
  EXPECT_EQ(history.GroupCounter(), 2);
}

TEST_F(UndoFixture, DepthResetsBothLists) {
  history.Push(0, -1);
  history.SetDepth(3);
  EXPECT_EQ(history.Depth(), 3);
  ASSERT_EQ(history.UndoList().size(), 3u);
  ASSERT_EQ(history.RedoList().size(), 3u);
  for (const UndoEntry& e : history.UndoList()) EXPECT_EQ(e.param, -1);
}

TEST(UndoHistoryTest, UnboundHistoryRecordsNothing) {
  UndoHistory history;
  history.Push(0, -1);
  history.UpdateButtons();
  EXPECT_EQ(history.UndoList().size(), 1u);
}

// A plug whose state writer can be made to fail.
class FlakyPlug : public TestPlug {
public:
  bool SaveState(ByteBuffer& chunk) override { return !failSave && TestPlug::SaveState(chunk); }
  bool failSave = false;
};

TEST(ABCompareTest, SidesStoreLoadCopyAndSwitch) {
  FlakyPlug plug;
  SetupThree(plug);
  ABCompare ab;
  ab.Bind(&plug);
  EXPECT_EQ(ab.CurrentSide(), 0);

  // As the products start: both sides hold the initial state.
  EXPECT_TRUE(ab.StoreSide(1, -1));
  EXPECT_TRUE(ab.StoreSide(0, -1));
  EXPECT_EQ(ab.Side(0).Size(), 28);

  // Switch to B after editing A: store A, load B.
  plug.ParameterAt(0)->Set(10.0);
  EXPECT_TRUE(ab.StoreSide(0, 5));
  EXPECT_EQ(ab.LoadSide(1), 28);
  ab.SetCurrentSide(1);
  EXPECT_EQ(plug.ParameterAt(0)->Value(), 1.5);

  // The current side is B now.
  plug.ParameterAt(0)->Set(-4.0);
  EXPECT_TRUE(ab.StoreSide(ABCompare::kCurrentSide, 9));
  EXPECT_EQ(ab.Tag(1), 9);
  EXPECT_EQ(ab.LoadSide(0), 28);
  EXPECT_EQ(plug.ParameterAt(0)->Value(), 10.0);
  EXPECT_EQ(ab.LoadSide(ABCompare::kCurrentSide), 28);
  EXPECT_EQ(plug.ParameterAt(0)->Value(), -4.0);

  // Copying B onto A makes A an exact copy, tag included; then A onto B.
  EXPECT_EQ(ab.CopySide(1), 28);
  EXPECT_EQ(0, std::memcmp(ab.Side(0).Data(), ab.Side(1).Data(), 28));
  EXPECT_EQ(ab.Tag(0), 9);
  plug.ParameterAt(0)->Set(2.0);
  ab.StoreSide(0, 3);
  EXPECT_EQ(ab.CopySide(0), 28);
  EXPECT_EQ(0, std::memcmp(ab.Side(0).Data(), ab.Side(1).Data(), 28));
  EXPECT_EQ(ab.Tag(1), 3);
}

TEST(ABCompareTest, EmptyOrBadSidesAndFailedSavesChangeNothing) {
  FlakyPlug plug;
  SetupThree(plug);
  ABCompare ab;
  EXPECT_FALSE(ab.StoreSide(0));
  EXPECT_EQ(ab.LoadSide(0), -1);
  ab.Bind(&plug);

  plug.changed.clear();
  EXPECT_EQ(ab.LoadSide(1), -1); // never stored: nothing is loaded
  EXPECT_TRUE(plug.changed.empty());
  EXPECT_FALSE(ab.StoreSide(2));
  EXPECT_EQ(ab.LoadSide(-2), -1);

  ASSERT_TRUE(ab.StoreSide(0, 4));
  plug.failSave = true;
  plug.ParameterAt(0)->Set(20.0);
  EXPECT_FALSE(ab.StoreSide(0, 8));
  EXPECT_EQ(ab.Tag(0), 4);
  EXPECT_EQ(ab.LoadSide(0), 28); // still the state stored before
  EXPECT_EQ(plug.ParameterAt(0)->Value(), 1.5);

  ab.SetCurrentSide(7);
  EXPECT_EQ(ab.CurrentSide(), 1);
  ab.SetCurrentSide(-3);
  EXPECT_EQ(ab.CurrentSide(), 0);
}

// A plug whose load stores the current side first, as a reset run by a handler during the load
// does (a product's oversampling change resets and stores its A/B side).
class StoringPlug : public TestPlug {
public:
  int LoadState(const ByteBuffer& chunk, int position) override {
    if (ab) ab->StoreSide(ABCompare::kCurrentSide, -1);
    return TestPlug::LoadState(chunk, position);
  }
  ABCompare* ab = nullptr;
};

TEST(ABCompareTest, ALoadThatStoresTheSideStillReadsTheSideAsStored) {
  StoringPlug plug;
  SetupThree(plug);
  ABCompare ab;
  ab.Bind(&plug);
  ASSERT_TRUE(ab.StoreSide(0, -1));
  plug.ParameterAt(0)->Set(10.0);
  plug.ab = &ab;
  EXPECT_EQ(ab.LoadSide(0), 28);
  EXPECT_EQ(plug.ParameterAt(0)->Value(), 1.5);
}

} // namespace

namespace {

// Host automation changes values under the plug lock while the editor records edits: the
// history must read the values under the same lock.
TEST(UndoHistoryRaceTest, RecordingWhileTheHostAutomates) {
  PlugSetup s;
  s.params = 5;
  TestPlug plug(s);
  plug.recording = false;
  SetupThree(plug);
  UndoHistory history;
  history.Bind(&plug);
  std::thread host([&] {
    for (int i = 0; i < 2000; ++i) {
      ScopedLock lock(plug.PlugLock());
      plug.ParameterAt(0)->Set(i % 48 - 24.0);
      plug.HandleParamChange(0);
    }
  });
  for (int i = 0; i < 2000; ++i) history.Push(0, i % 3 - 1);
  host.join();
  EXPECT_EQ(history.UndoList().size(), 2001u);
  for (const UndoEntry& e : history.UndoList()) {
    if (e.param == 0) {
      ASSERT_TRUE(e.newValue >= -24.0 && e.newValue <= 23.0);
    }
  }
}

} // namespace
