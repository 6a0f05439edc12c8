// Braid's audio through the AAX render call: both components, long blocks, the host's bypass,
// the transport, and the same output as Braid.vst3 for the same chain and input.
#include "tests/braidaax/BraidAaxFixture.h"
#include "tests/support/AllocationCount.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Vst3Module.h"

namespace {

using braidaax::BraidAaxTest;
using braidaax::Noise;
using braidaax::RenderInBlocks;

constexpr float kUntouched = 7.f;

// A fresh Braid passes its input: on the mono component only channel 0 is the host's.
TEST_F(BraidAaxTest, StereoAndMonoPassAFreshInstance) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    auto made = host.Make(channels);
    ASSERT_EQ(made->Channels(), channels);
    FloatBlocks in = Noise(channels, 1024, 1), out(channels, 1024, kUntouched);
    made->Render(in.Pointers(), out.Pointers(), 1024);
    EXPECT_EQ(out.data, in.data);
  }
}

// With a chain, one 4096-sample block gives the same bits as four of 1024.
TEST_F(BraidAaxTest, LongBlockEqualsItsSlicesBitForBit) {
  const std::vector<uint8_t> chunk = ChainChunk();
  auto whole = host.Make(), sliced = host.Make();
  ASSERT_EQ(whole->RestoreChunk(chunk), AAX_SUCCESS);
  ASSERT_EQ(sliced->RestoreChunk(chunk), AAX_SUCCESS);
  FloatBlocks in = Noise(2, 8192, 2);
  const FloatBlocks a = RenderInBlocks(*whole, in, 4096), b = RenderInBlocks(*sliced, in, 1024);
  EXPECT_EQ(a.data, b.data);
  EXPECT_NE(a.data, in.data);
}

// Several contexts in one call: the one whose field 7 is empty is skipped, the other renders.
TEST_F(BraidAaxTest, ContextWithoutEffectIsSkipped) {
  auto empty = host.Make();
  FloatBlocks in = Noise(2, 256, 3), outs[2] = {{2, 256, kUntouched}, {2, 256, kUntouched}};
  aaxhost::Instance* instances[] = {empty.get(), instance.get()};
  for (int i = 0; i < 2; ++i) instances[i]->SetBuffers(in.Pointers(), outs[i].Pointers(), 256);
  std::memset(empty->PrivateBlock(AAX_CIPlugParameters::kEffectField), 0, sizeof(void*));
  aaxhost::Instance::RenderTogether(instances);
  for (const auto& channel : outs[0].data)
    for (float sample : channel) ASSERT_EQ(sample, kUntouched);
  EXPECT_EQ(outs[1].data, in.data);
}

// The host's bypass passes the input through the chain's latency, which the host was told.
TEST_F(BraidAaxTest, HostBypassDelaysByTheLatency) {
  ASSERT_EQ(instance->RestoreChunk(ChainChunk()), AAX_SUCCESS);
  Plug().ServeDeferredWork();
  Plug().EditorTick();  // the chain's latency is reported outside the blocks
  const int latency = Plug().GetLatency();
  ASSERT_GT(latency, 0);
  EXPECT_EQ(instance->controller.latency.load(), latency);
  ASSERT_EQ(instance->SetBypass(true), AAX_SUCCESS);
  FloatBlocks in = Noise(2, latency + 2048, 4);
  const FloatBlocks out = RenderInBlocks(*instance, in, 1024);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < latency + 2048; ++i)
      ASSERT_EQ(out.data[c][i], i < latency ? 0.f : in.data[c][i - latency]) << c << " " << i;
}

TEST_F(BraidAaxTest, TransportTicksBecomeQuarterNotes) {
  instance->transport.ticks = 960000;
  instance->transport.tempo = 97.5;
  FloatBlocks in(2, 16), out(2, 16);
  instance->Render(in.Pointers(), out.Pointers(), 16);
  TransportInfo info;
  Plug().HostTransport(&info);
  EXPECT_EQ(info.quarterNotePosition, 1.0);
  EXPECT_EQ(info.tempo, 97.5);
}

// The chain renders with the host's bypass on and off, on long blocks, without allocating.
TEST_F(BraidAaxTest, RenderAllocatesNothing) {
  ASSERT_EQ(instance->RestoreChunk(ChainChunk()), AAX_SUCCESS);
  Plug().ServeDeferredWork();
  Plug().EditorTick();
  FloatBlocks in = Noise(2, 3000, 5), out(2, 3000);
  instance->SetBuffers(in.Pointers(), out.Pointers(), 3000);
  instance->transport.playing = true;
  void* contexts[] = {instance->Context()};
  const AAX_CProcessProc process = aaxhost::ComponentFor(*host.effect, 2)->process;
  AllocationCount count;
  for (int block = 0; block < 4; ++block) {
    process(contexts, contexts + 1);
    instance->Effect()->GetParameter(0)->UpdateNormalizedValue(block % 2);
  }
  EXPECT_EQ(count.Value(), 0);
}

// The loaded Braid.aaxplugin and Braid.vst3, given the same chunk and input in blocks of 512,
// give the same output.
TEST_F(BraidAaxTest, LoadedModuleRendersAsTheVst3Bundle) {
  const std::vector<uint8_t> record = ChainChunk();
  const std::vector<uint8_t> state = braidaax::ChunkData(record);
  ASSERT_FALSE(state.empty());
  constexpr int kFrames = 24000, kBlock = 512;
  FloatBlocks in = Noise(2, kFrames, 6);

  LoadedAaxModule loaded(QUILL_BRAID_AAX_MODULE, "com.Quill-Audio.aax.Braid");
  ASSERT_NE(loaded.effect, nullptr);
  FloatBlocks aax(2, 0);
  {
    aaxhost::Instance braid(*loaded.effect, *aaxhost::ComponentFor(*loaded.effect, 2));
    ASSERT_TRUE(braid.Create());
    ASSERT_EQ(braid.RestoreChunk(record), AAX_SUCCESS);
    aax = RenderInBlocks(braid, in, kBlock);
  }

  Vst3Module module;
  ASSERT_TRUE(module.Open(QUILL_BRAID_BUNDLE)) << module.Error();
  const Vst3Module::ClassEntry* cls = module.FindClass(vst3::kVstAudioEffectClass);
  ASSERT_NE(cls, nullptr);
  PluginInstance vst(module);
  ASSERT_TRUE(vst.Create(*cls) && vst.SetChannels(2, 2) && vst.Setup(48000., kBlock, false) && vst.Activate())
      << vst.Error();
  ASSERT_TRUE(vst.LoadState(braidaax::Vst3State(state), {})) << vst.Error();
  std::vector<double> inL(in.data[0].begin(), in.data[0].end()), inR(in.data[1].begin(), in.data[1].end());
  std::vector<double> outL(kFrames), outR(kFrames);
  for (int at = 0; at < kFrames; at += kBlock) {
    const double* ins[2] = {inL.data() + at, inR.data() + at};
    double* outs[2] = {outL.data() + at, outR.data() + at};
    ASSERT_TRUE(vst.Process(ins, outs, std::min(kBlock, kFrames - at))) << vst.Error();
  }
  int differing = 0;
  for (int i = 0; i < kFrames; ++i)
    differing += static_cast<float>(outL[i]) != aax.data[0][i] || static_cast<float>(outR[i]) != aax.data[1][i];
  EXPECT_EQ(differing, 0);
  EXPECT_NE(aax.data, in.data);
}

} // namespace
