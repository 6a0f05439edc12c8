#include "TestPlug.h"

#include "framework/plug/BlockFloatMode.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include <xmmintrin.h>

namespace {

// A float signal per channel that never repeats within a test: sample n of channel c.
float Signal(int c, int n) { return static_cast<float>((c + 1) * 0.001 * (n + 1)); }

// Runs `total` frames through the float path in host blocks of `hostBlock` frames and returns
// what the host received per output.
std::vector<std::vector<float>> RunFloatBlocks(TestPlug& plug, int nIn, int nOut, int total, int hostBlock,
                                               bool bypass, int start = 0) {
  std::vector<std::vector<float>> out(static_cast<size_t>(nOut));
  std::vector<std::vector<float>> inBlock(static_cast<size_t>(nIn), std::vector<float>(hostBlock));
  std::vector<std::vector<float>> outBlock(static_cast<size_t>(nOut), std::vector<float>(hostBlock));
  for (int done = 0; done < total; done += hostBlock) {
    const int n = std::min(hostBlock, total - done);
    std::vector<float*> in, outs;
    for (int c = 0; c < nIn; ++c) {
      for (int i = 0; i < n; ++i) inBlock[c][i] = Signal(c, start + done + i);
      in.push_back(inBlock[c].data());
    }
    for (int c = 0; c < nOut; ++c) {
      std::fill(outBlock[c].begin(), outBlock[c].end(), 99.0f);
      outs.push_back(outBlock[c].data());
    }
    plug.RunFloat(in.data(), nIn, outs.data(), nOut, n, bypass);
    for (int c = 0; c < nOut; ++c) out[c].insert(out[c].end(), outBlock[c].begin(), outBlock[c].begin() + n);
  }
  return out;
}

TEST(AudioPathTest, BaseProcessCopiesMatchingChannelsAndSilencesTheRest) {
  struct Case {
    const char* channels;
    int nIn, nOut;
  };
  for (const Case& c : {Case{"2-2", 2, 2}, Case{"1-2", 1, 2}, Case{"2-1", 2, 1}}) {
    PlugSetup s;
    s.channels = c.channels;
    TestPlug plug(s);
    for (bool bypass : {false, true}) {
      SCOPED_TRACE(std::string(c.channels) + (bypass ? " bypass" : " render"));
      auto out = RunFloatBlocks(plug, c.nIn, c.nOut, 10, 10, bypass);
      for (int ch = 0; ch < c.nOut; ++ch)
        for (int i = 0; i < 10; ++i) EXPECT_EQ(out[ch][i], ch < c.nIn ? Signal(ch, i) : 0.0f);
    }
  }
}

TEST(AudioPathTest, BypassDelaysByTheLatencyAcrossBlocksAndRestartsOnChange) {
  PlugSetup s;
  s.latency = 5;
  s.blockSize = 16;
  TestPlug plug(s);
  // Host blocks of 7 frames do not line up with the latency or the block size.
  auto out = RunFloatBlocks(plug, 2, 2, 40, 7, true);
  for (int ch = 0; ch < 2; ++ch)
    for (int n = 0; n < 40; ++n) ASSERT_EQ(out[ch][n], n < 5 ? 0.0f : Signal(ch, n - 5)) << ch << ":" << n;

  plug.ChangeLatency(3);
  EXPECT_EQ(plug.GetLatency(), 3);
  out = RunFloatBlocks(plug, 2, 2, 12, 4, true, 40);
  for (int ch = 0; ch < 2; ++ch)
    for (int n = 0; n < 12; ++n) ASSERT_EQ(out[ch][n], n < 3 ? 0.0f : Signal(ch, 40 + n - 3)) << ch << ":" << n;

  // Latency 0 is the plain pass-through again.
  plug.ChangeLatency(0);
  out = RunFloatBlocks(plug, 2, 2, 6, 6, true);
  for (int n = 0; n < 6; ++n) EXPECT_EQ(out[1][n], Signal(1, n));
}

// Products report their real latency from inside the block: below the latency the plug was built
// with, a change must reuse the ring's memory rather than allocate on the audio thread.
TEST(AudioPathTest, LatencyChangesWithinTheRingKeepItsMemory) {
  PlugSetup s;
  s.latency = 4096;
  TestPlug plug(s);
  const LatencyDelay* delay = plug.GetLatencyDelay();
  const int capacity = delay->Capacity();
  EXPECT_GE(capacity, 2 * 4096);
  for (int latency : {64, 0, 5, 4096, 3}) {
    plug.ChangeLatency(latency);
    EXPECT_EQ(delay->Capacity(), capacity) << latency;
  }
  auto out = RunFloatBlocks(plug, 2, 2, 10, 10, true);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(out[1][n], n < 3 ? 0.0f : Signal(1, n - 3));
}

TEST(AudioPathTest, LatencyPathSilencesOutputsWithoutAnInput) {
  PlugSetup s;
  s.channels = "1-2";
  s.latency = 4;
  TestPlug plug(s);
  auto out = RunFloatBlocks(plug, 1, 2, 12, 12, true);
  for (int n = 0; n < 12; ++n) {
    EXPECT_EQ(out[0][n], n < 4 ? 0.0f : Signal(0, n - 4));
    EXPECT_EQ(out[1][n], 0.0f);
  }
}

TEST(AudioPathTest, BlockSizeChangeKeepsOrClearsTheScratchBlocks) {
  TestPlug plug; // block size 16
  std::vector<float> a(16, 0.25f), b(16, -0.5f);
  float* in[] = {a.data(), b.data()};
  {
    ScopedLock lock(plug.PlugLock());
    plug.ConnectInputsFromFloat(0, 2, in, 16);
  }
  plug.ChangeBlockSize(16);
  EXPECT_EQ(plug.InputPointers()[0][15], 0.25);
  EXPECT_EQ(plug.InputPointers()[1][0], -0.5);
  plug.ChangeBlockSize(32);
  EXPECT_EQ(plug.GetBlockSize(), 32);
  for (int i = 0; i < 32; ++i) {
    ASSERT_EQ(plug.InputPointers()[0][i], 0.0);
    ASSERT_EQ(plug.OutputPointers()[1][i], 0.0);
  }
  plug.ChangeBlockSize(-3);
  EXPECT_EQ(plug.GetBlockSize(), 32);
}

// Records what ProcessBlock is handed and writes a distinct value into every output.
class Probe : public TestPlug {
public:
  using TestPlug::TestPlug;
  void ProcessBlock(double** inputs, double** outputs, int frames) override {
    maxFrames = std::max(maxFrames, frames);
    seen.clear();
    for (int c = 0; c < NInChannels(); ++c) seen.push_back(std::vector<double>(inputs[c], inputs[c] + frames));
    for (int c = 0; c < NOutChannels(); ++c)
      for (int i = 0; i < frames; ++i) outputs[c][i] = 10.0 * (c + 1);
  }
  int maxFrames = 0;
  std::vector<std::vector<double>> seen;
};

TEST(AudioPathTest, DisconnectedChannelsReadSilenceAndAreNotCopiedOut) {
  Probe plug;
  // First a block with both inputs, so that the second scratch block holds samples.
  RunFloatBlocks(plug, 2, 2, 8, 8, false);
  ASSERT_EQ(plug.seen[1][0], static_cast<double>(Signal(1, 0)));

  // Now one host input and one host output: the single host pointer goes to channel 0, the
  // second input reads zeros, and the second output reaches no host block.
  std::vector<float> hostIn(8, 0.75f);
  std::vector<float> hostOut(8, 0.0f);
  std::vector<float> untouched(8, 5.0f);
  float* in[] = {hostIn.data(), untouched.data()};
  float* out[] = {hostOut.data(), untouched.data()};
  plug.RunFloat(in, 1, out, 1, 8, false);
  EXPECT_FALSE(plug.IsInChannelConnected(1));
  EXPECT_FALSE(plug.IsOutChannelConnected(1));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(plug.seen[0][i], 0.75);
    EXPECT_EQ(plug.seen[1][i], 0.0);
    EXPECT_EQ(hostOut[i], 10.0f);
    EXPECT_EQ(untouched[i], 5.0f);
  }

  // Ranges beyond the existing channels are cut.
  plug.MarkInputsConnected(1, 50, true);
  plug.MarkOutputsConnected(-3, 4, true);
  EXPECT_TRUE(plug.IsInChannelConnected(1));
  EXPECT_TRUE(plug.IsOutChannelConnected(0));
}

TEST(AudioPathTest, LongHostBlocksRunInBlockSizedSlices) {
  PlugSetup s;
  s.blockSize = 16;
  Probe probe(s);
  RunFloatBlocks(probe, 2, 2, 50, 50, false);
  EXPECT_EQ(probe.maxFrames, 16);
  ASSERT_EQ(probe.seen[0].size(), 2u); // the last slice of 50 = 16 + 16 + 16 + 2
  EXPECT_EQ(probe.seen[0][1], static_cast<double>(Signal(0, 49)));

  s.latency = 5;
  TestPlug plug(s);
  for (bool bypass : {false, true}) {
    auto out = RunFloatBlocks(plug, 2, 2, 50, 50, bypass);
    const int delay = bypass ? 5 : 0;
    for (int n = 0; n < 50; ++n) ASSERT_EQ(out[1][n], n < delay ? 0.0f : Signal(1, n - delay)) << n;
    plug.ChangeLatency(5); // restart from silence for the next round
  }
}

TEST(AudioPathTest, NoBlockSizeGivesSilence) {
  PlugSetup s;
  s.blockSize = 0;
  Probe plug(s);
  auto out = RunFloatBlocks(plug, 2, 2, 8, 8, false);
  EXPECT_EQ(plug.maxFrames, 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[0][i], 0.0f);
}

// Records the floating-point mode each slice of a block runs in, and whether a denormal reads
// as zero there.
class ModeProbe : public TestPlug {
public:
  using TestPlug::TestPlug;
  void ProcessBlock(double** inputs, double** outputs, int frames) override {
    volatile double denormal = 1e-310;
    modes.push_back(BlockFloatMode::Current());
    readsAsZero.push_back(denormal * 1.0 == 0.0);
    TestPlug::ProcessBlock(inputs, outputs, frames);
  }
  std::vector<uint32_t> modes;
  std::vector<bool> readsAsZero;
};

// Every binding's blocks flush denormals, so a recursive filter fed silence never goes slow,
// whatever mode the host's thread runs in; the host gets its own mode back.
TEST(AudioPathTest, BlocksRunInTheBlockFloatModeAndTheHostsModeReturns) {
  const uint32_t hostDefault = BlockFloatMode::Current();
  // A host thread rounding upward with denormals kept.
  const uint32_t roundingUp = (hostDefault & ~0xE040u) | 0x4000u;
  for (uint32_t hostMode : {hostDefault, roundingUp}) {
    for (bool useDouble : {false, true}) {
      SCOPED_TRACE(std::to_string(hostMode) + (useDouble ? " double" : " float"));
      PlugSetup s;
      s.blockSize = 16;
      ModeProbe plug(s);
      std::vector<float> floats(40, 0.5f);
      std::vector<double> doubles(40, 0.5);
      float* floatIo[] = {floats.data(), floats.data()};
      double* doubleIo[] = {doubles.data(), doubles.data()};
      _mm_setcsr(hostMode);
      if (useDouble) plug.RunDouble(doubleIo, 2, doubleIo, 2, 40, false);
      else plug.RunFloat(floatIo, 2, floatIo, 2, 40, false);
      const uint32_t after = BlockFloatMode::Current();
      _mm_setcsr(hostDefault);
      EXPECT_EQ(after & 0xFFC0u, hostMode & 0xFFC0u);
      ASSERT_EQ(plug.modes.size(), 3u); // 16 + 16 + 8
      for (size_t i = 0; i < plug.modes.size(); ++i) {
        EXPECT_EQ(plug.modes[i] & 0xFFC0u, BlockFloatMode::kBlockControl) << i;
        EXPECT_TRUE(plug.readsAsZero[i]) << i;
      }
    }
  }
}

// A process with memory across calls, so slicing and block order show in the result.
class Shaper : public TestPlug {
public:
  using TestPlug::TestPlug;
  void ProcessBlock(double** inputs, double** outputs, int frames) override {
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < frames; ++i) {
        state[c] = 0.9 * state[c] + 0.1 * std::tanh(3.0 * inputs[c][i]);
        outputs[c][i] = state[c] - 0.25 * inputs[c][i];
      }
    }
  }
  double state[2] = {0.0, 0.0};
};

TEST(AudioPathTest, FloatAndDoubleHostBuffersGiveIdenticalResults) {
  constexpr int kTotal = 100;
  for (bool bypass : {false, true}) {
    PlugSetup s;
    s.latency = 5;
    s.blockSize = 16;
    Shaper floatPlug(s), doublePlug(s);
    const auto floats = RunFloatBlocks(floatPlug, 2, 2, kTotal, 37, bypass);

    std::vector<std::vector<double>> in(2, std::vector<double>(37)), out(2, std::vector<double>(37));
    std::vector<std::vector<float>> got(2);
    for (int done = 0; done < kTotal; done += 37) {
      const int n = std::min(37, kTotal - done);
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i) in[c][i] = Signal(c, done + i);
      double* ins[] = {in[0].data(), in[1].data()};
      double* outs[] = {out[0].data(), out[1].data()};
      doublePlug.RunDouble(ins, 2, outs, 2, n, bypass);
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i) got[c].push_back(static_cast<float>(out[c][i]));
    }
    EXPECT_EQ(got, floats) << (bypass ? "bypass" : "render");
  }
}

TEST(AudioPathTest, DoubleHostProcessingInPlace) {
  PlugSetup s;
  s.latency = 3;
  TestPlug plug(s);
  // Hosts may hand the same block as input and output.
  std::vector<double> left(10), right(10);
  for (int i = 0; i < 10; ++i) {
    left[i] = i + 1;
    right[i] = -(i + 1);
  }
  double* io[] = {left.data(), right.data()};
  plug.RunDouble(io, 2, io, 2, 10, true);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(left[i], i < 3 ? 0.0 : i - 2);
    EXPECT_EQ(right[i], i < 3 ? 0.0 : -(i - 2));
  }
}

// The editor thread sets parameters while the audio thread runs blocks: every block must see
// one value from its first sample to its last.
class SteadyCheck : public TestPlug {
public:
  using TestPlug::TestPlug;
  void ProcessBlock(double** inputs, double** outputs, int frames) override {
    const double atStart = ParameterAt(0)->Value();
    for (int i = 0; i < frames; ++i) {
      double v = ParameterAt(0)->Value();
      if (v != atStart) ++changedInsideBlock;
      for (int c = 0; c < 2; ++c) outputs[c][i] = inputs[c][i] * v;
    }
    ++blocks;
  }
  int changedInsideBlock = 0;
  int blocks = 0;
};

TEST(AudioPathRaceTest, EditorChangesNeverLandInsideABlock) {
  PlugSetup s;
  s.blockSize = 64;
  SteadyCheck plug(s);
  plug.recording = false;
  plug.ParameterAt(0)->SetupDouble({.name = "Gain", .defaultValue = 0.0, .min = 0.0, .max = 1.0, .step = 0.001});

  constexpr int kEdits = 2000;
  std::atomic<bool> editing{true};
  std::thread editor([&] {
    for (int k = 0; k < kEdits; ++k) {
      plug.SetParameterFromGUI(0, (k % 1000) / 1000.0);
      std::this_thread::yield();
    }
    editing = false;
  });
  std::vector<float> in(64, 0.5f), out0(64), out1(64);
  float* ins[] = {in.data(), in.data()};
  float* outs[] = {out0.data(), out1.data()};
  // Blocks run until the editor is done; a host leaves gaps between blocks, so do we.
  int blocks = 0;
  while (editing.load() || blocks < 100) {
    plug.RunFloat(ins, 2, outs, 2, 64, false);
    ++blocks;
    std::this_thread::yield();
  }
  editor.join();

  ScopedLock lock(plug.PlugLock());
  EXPECT_EQ(plug.blocks, blocks);
  EXPECT_EQ(plug.changedInsideBlock, 0);
  EXPECT_EQ(plug.changes, kEdits);
}

} // namespace
