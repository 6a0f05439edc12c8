// State restores from another thread never land inside an audio block.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "sdk/vst3/HostApplication.h"
#include "sdk/vst3/MemoryStream.h"
#include "sdk/vst3/ParameterChanges.h"
#include "sdk/vst3/String16.h"
#include "tests/vst3/FloatBlock.h"
#include "tests/vst3plugin/TestPlugin.h"

using namespace vst3;

TEST(BindingRace, StateRestoresWaitForWholeBlocks) {
  auto* plug = new TestPlugin;
  auto* host = new HostApplication;
  ASSERT_EQ(plug->initialize(static_cast<IHostApplication*>(host)), kResultOk);
  ProcessSetup setup{kRealtime, kSample32, 64, 48000.};
  ASSERT_EQ(plug->setupProcessing(setup), kResultOk);

  // Two processor states: gain 0 dB and gain +6 dB.
  std::vector<uint8_t> states[2];
  for (int k = 0; k < 2; ++k) {
    plug->ParameterAt(TestPlugin::kGain)->Set(k * 6.0);
    auto* s = new MemoryStream;
    ASSERT_EQ(static_cast<IComponent*>(plug)->getState(s), kResultOk);
    states[k] = s->Bytes();
    s->release();
  }

  std::atomic<bool> done{false};
  std::thread restorer([&] {
    for (int i = 0; !done.load(); ++i) {
      auto* s = new MemoryStream(states[i % 2]);
      static_cast<IComponent*>(plug)->setState(s);
      s->release();
    }
  });

  float in[64], out[64];
  for (float& x : in) x = 1.f;
  float* ins[1] = {in};
  float* outs[1] = {out};
  FloatBlock block64(1, ins, outs, 64);
  int mixedBlocks = 0;
  for (int block = 0; block < 2000; ++block) {
    ASSERT_EQ(plug->process(block64.data), kResultOk);
    // After the first block the delay holds only ones, so a block shows one gain throughout.
    if (block > 0)
      for (int i = 1; i < 64; ++i)
        if (out[i] != out[0]) ++mixedBlocks;
  }
  done = true;
  restorer.join();
  EXPECT_EQ(mixedBlocks, 0);

  plug->terminate();
  EXPECT_EQ(static_cast<IComponent*>(plug)->release(), 0u);
  host->release();
}

// Hosts ask the controller side for the bypass value on their interface thread while the
// audio thread applies bypass changes.
TEST(BindingRace, BypassReadsWhileBlocksChangeIt) {
  auto* plug = new TestPlugin;
  ASSERT_EQ(plug->initialize(nullptr), kResultOk);
  ProcessSetup setup{kRealtime, kSample32, 32, 48000.};
  ASSERT_EQ(plug->setupProcessing(setup), kResultOk);

  std::atomic<bool> done{false};
  std::atomic<int> nonBinary{0};
  std::thread ui([&] {
    while (!done.load()) {
      const double v = plug->getParamNormalized(IPlugVST3::kBypassParamId);
      if (v != 0. && v != 1.) ++nonBinary;
    }
  });

  float in[32] = {}, out[32];
  float* ins[1] = {in};
  float* outs[1] = {out};
  FloatBlock block32(1, ins, outs, 32);
  for (int block = 0; block < 1000; ++block) {
    auto* changes = new ParameterChanges;
    int32 index = 0;
    changes->addParameterData(IPlugVST3::kBypassParamId, index)->addPoint(0, block % 2, index);
    block32.data.inputParameterChanges = changes;
    ASSERT_EQ(plug->process(block32.data), kResultOk);
    changes->release();
  }
  done = true;
  ui.join();
  EXPECT_EQ(nonBinary.load(), 0);
  EXPECT_TRUE(plug->IsBypassed());  // the last block asked for bypass
  plug->terminate();
  EXPECT_EQ(static_cast<IComponent*>(plug)->release(), 0u);
}

// A chain change renames parameters on the host's thread (the records are rewritten) while the
// host's interface thread reads them: each record read is whole, the old one or the new one.
TEST(BindingRace, ParameterRecordsReadWhileARefreshRewritesThem) {
  auto* plug = new TestPlugin;
  ASSERT_EQ(plug->initialize(nullptr), kResultOk);
  const std::string units[] = {plug->ParameterAt(TestPlugin::kTone)->Label(), "first units", "units after the change"};
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, torn{0};
  std::thread ui([&] {
    const int32 count = plug->getParameterCount();
    while (!done.load()) {
      for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        if (plug->getParameterInfo(i, info) != kResultTrue || info.id != TestPlugin::kTone) continue;
        const std::string text = ToUtf8(info.units);
        if (std::find(std::begin(units), std::end(units), text) == std::end(units)) ++torn;
        ++reads;
      }
    }
  });
  for (int round = 0; round < 400 || reads.load() < 50; ++round) {
    {
      ScopedLock lock(plug->PlugLock());
      plug->ParameterAt(TestPlugin::kTone)->SetLabel(units[1 + round % 2].c_str());
    }
    plug->RefreshHostParameterInfo();
  }
  done = true;
  ui.join();
  EXPECT_EQ(torn.load(), 0);
  plug->terminate();
  EXPECT_EQ(static_cast<IComponent*>(plug)->release(), 0u);
}
