// State restores from another thread never land inside an audio block.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sdk/vst3/HostApplication.h"
#include "sdk/vst3/MemoryStream.h"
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
  AudioBusBuffers inBus{}, outBus{};
  inBus.numChannels = outBus.numChannels = 1;
  inBus.channelBuffers32 = ins;
  outBus.channelBuffers32 = outs;
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 64;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  int mixedBlocks = 0;
  for (int block = 0; block < 2000; ++block) {
    ASSERT_EQ(plug->process(data), kResultOk);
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
