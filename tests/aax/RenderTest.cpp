/*
 * Tests rendering of the in-process test instance, whose output should be the input delayed by
 * kLatency samples times the gain. Each test builds instances from an InProcessHost and fills
 * FloatBlocks buffers, often with Noise. Results are checked through ExpectDelayed or by exact
 * equality of the sample vectors. The cases cover mono and stereo components, long blocks against
 * slices, bad lengths, a context whose effect field is cleared, host bypass, the transport copy
 * and a separately loaded module.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/aax/AaxFixture.h"

namespace {

constexpr int kLatency = AaxTestPlugin::kLatency;
// Outputs are prefilled with this value, so a render that writes nothing leaves every sample at
// it.
constexpr float kUntouched = 7.f;  // what the host's output holds before a block

// out = in delayed by the latency, times the gain.
void ExpectDelayed(const std::vector<float>& in, const std::vector<float>& out, double gain, int delay) {
  // The delay line starts zeroed, so the first delay samples must be 0. After that, sample i must
  // equal input i − delay times the gain, within 1e-6, since float buffers surround double
  // processing.
  for (size_t i = 0; i < out.size(); ++i) {
    const double expected = i < static_cast<size_t>(delay) ? 0.0 : in[i - static_cast<size_t>(delay)] * gain;
    ASSERT_NEAR(out[i], expected, 1e-6) << i;
  }
}

TEST(AaxRender, StereoAndMonoComponents) {
  InProcessHost host;
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    auto instance = host.Make(channels);
    ASSERT_EQ(instance->Channels(), channels);
    // Parameter "1" is the gain, and its −24 to +24 dB range puts normalised 0.75 at −24 + 0.75 ×
    // 48 = +12 dB.
    ASSERT_EQ(instance->Automate("1", 0.75), AAX_SUCCESS);  // +12 dB
    FloatBlocks in = Noise(channels, 256, 1), out(channels, 256, kUntouched);
    instance->Render(in.Pointers(), out.Pointers(), 256);
    const double gain = std::pow(10.0, 12.0 / 20.0);
    for (int c = 0; c < channels; ++c) ExpectDelayed(in.data[c], out.data[c], gain, kLatency);
  }
}

// A long block runs in 1024-sample slices with the same result as the host's own slices.
TEST(AaxRender, LongBlockEqualsItsSlicesBitForBit) {
  InProcessHost host;
  auto whole = host.Make(), sliced = host.Make();
  FloatBlocks in = Noise(2, 4096, 2), a(2, 4096), b(2, 4096);
  whole->Render(in.Pointers(), a.Pointers(), 4096);
  // Four 1024-sample calls go to a second instance, whose delay line carries its state from one
  // slice to the next.
  for (int offset = 0; offset < 4096; offset += 1024) {
    float* ins[2] = {in.data[0].data() + offset, in.data[1].data() + offset};
    float* outs[2] = {b.data[0].data() + offset, b.data[1].data() + offset};
    sliced->Render(ins, outs, 1024);
  }
  EXPECT_EQ(a.data, b.data);
  ExpectDelayed(in.data[0], a.data[0], 1.0, kLatency);
}

TEST(AaxRender, MissingOrNegativeLengthRendersNothing) {
  InProcessHost host;
  auto instance = host.Make();
  FloatBlocks in = Noise(2, 64, 3), out(2, 64, kUntouched);
  // Zero and negative lengths must leave every output sample at kUntouched.
  for (int32_t frames : {0, -1, -4096}) {
    instance->Render(in.Pointers(), out.Pointers(), frames);
    for (const auto& channel : out.data)
      for (float sample : channel) ASSERT_EQ(sample, kUntouched) << frames;
  }
}

// Several contexts per call: the one whose field 7 is empty is skipped, the others render.
TEST(AaxRender, ContextWithoutEffectIsSkipped) {
  InProcessHost host;
  auto first = host.Make(), empty = host.Make(), last = host.Make();
  FloatBlocks in = Noise(2, 128, 4), outs[3] = {{2, 128, kUntouched}, {2, 128, kUntouched}, {2, 128, kUntouched}};
  aaxhost::Instance* instances[] = {first.get(), empty.get(), last.get()};
  for (int i = 0; i < 3; ++i) instances[i]->SetBuffers(in.Pointers(), outs[i].Pointers(), 128);
  // Zeroes the pointer-sized effect field in the middle instance's private block. RenderTogether
  // then passes all three contexts in one process call.
  std::memset(empty->PrivateBlock(AAX_CIPlugParameters::kEffectField), 0, sizeof(void*));
  aaxhost::Instance::RenderTogether(instances);
  ExpectDelayed(in.data[1], outs[0].data[1], 1.0, kLatency);
  ExpectDelayed(in.data[1], outs[2].data[1], 1.0, kLatency);
  for (float sample : outs[1].data[0]) ASSERT_EQ(sample, kUntouched);
}

// The host's bypass passes the input through the latency; the plug-in's process does not run.
TEST(AaxRender, BypassDelaysByTheLatency) {
  InProcessHost host;
  auto instance = host.Make();
  AaxTestPlugin& plug = InProcessHost::Plug(*instance);
  plug.ServeDeferredWork();  // the latency reaches the host after its call
  EXPECT_EQ(instance->controller.latency.load(), kLatency);
  // Normalised 1.0 sets the gain to +24 dB, so unity-gain output below can only come from the
  // host's bypass path.
  ASSERT_EQ(instance->Automate("1", 1.0), AAX_SUCCESS);
  ASSERT_EQ(instance->SetBypass(true), AAX_SUCCESS);
  // transportReads grows only in ProcessBlock, so an unchanged count after the render shows the
  // plug-in's process never ran.
  const int processed = plug.transportReads;
  FloatBlocks in = Noise(2, 512, 5), out(2, 512);
  instance->Render(in.Pointers(), out.Pointers(), 512);
  EXPECT_EQ(plug.transportReads, processed);
  ExpectDelayed(in.data[0], out.data[0], 1.0, kLatency);
  ExpectDelayed(in.data[1], out.data[1], 1.0, kLatency);
}

TEST(AaxRender, TransportIsCopiedAtEachBlock) {
  InProcessHost host;
  auto instance = host.Make();
  AaxTestPlugin& plug = InProcessHost::Plug(*instance);
  aaxhost::Transport& t = instance->transport;
  t = {};
  t.tempo = 97.5;
  t.numerator = 7;
  t.denominator = 8;
  t.playing = true;
  // The expectations below imply 960000 ticks per quarter note: ticks 960000 gives position 1.0,
  // loop start 480000 gives 0.5 and loop end 3840000 gives 4.0.
  t.ticks = 960000;
  t.looping = true;
  t.loopStart = 480000;
  t.loopEnd = 4 * 960000;
  // A sample count above 32 bits: samplePosition must carry the full value, while
  // HostSamplePosition answers 5, the low 32 bits.
  t.sample = (int64_t{1} << 32) + 5;
  // Preset so the later check shows that the block's copy leaves this field as it was.
  plug.lastTransport.lastBarPosition = 3.0;
  FloatBlocks in(2, 16), out(2, 16);
  instance->Render(in.Pointers(), out.Pointers(), 16);
  const TransportInfo& info = plug.lastTransport;
  EXPECT_EQ(info.tempo, 97.5);
  EXPECT_EQ(info.numerator, 7);
  EXPECT_EQ(info.denominator, 8);
  EXPECT_TRUE(info.playing);
  EXPECT_EQ(info.quarterNotePosition, 1.0);
  EXPECT_EQ(info.lastBarPosition, 3.0);
  EXPECT_TRUE(info.cycling);
  EXPECT_EQ(info.cycleStart, 0.5);
  EXPECT_EQ(info.cycleEnd, 4.0);
  EXPECT_EQ(info.samplePosition, static_cast<double>((int64_t{1} << 32) + 5));
  // After the block the host's object may be gone: queries answer from the copy.
  t.tempo = 0.0;
  EXPECT_EQ(plug.HostTempo(), 97.5);
  EXPECT_EQ(plug.HostSamplePosition(), 5);
  int numerator = 0, denominator = 0;
  plug.HostTimeSignature(&numerator, &denominator);
  EXPECT_EQ(numerator, 7);
  EXPECT_EQ(denominator, 8);
}

// End to end through the loaded module: the same output as the in-process instance.
TEST(AaxRender, LoadedModuleRendersLikeTheInstanceHere) {
  LoadedTestModule loaded;
  const AAX_CEffectDescriptor* effect = loaded.effect;
  ASSERT_NE(effect, nullptr);
  InProcessHost host;
  auto here = host.Make();
  FloatBlocks in = Noise(2, 3000, 6), a(2, 3000), b(2, 3000);
  {
    aaxhost::Instance loaded(*effect, *aaxhost::ComponentFor(*effect, 2));
    ASSERT_TRUE(loaded.Create());
    for (aaxhost::Instance* i : {&loaded, here.get()}) {
      // Both instances get the same settings: gain at normalised 0.3, which is −24 + 0.3 × 48 =
      // −9.6 dB, and parameter "3", the polarity switch, turned on.
      ASSERT_EQ(i->Automate("1", 0.3), AAX_SUCCESS);
      ASSERT_EQ(i->Automate("3", 1.0), AAX_SUCCESS);
    }
    loaded.Render(in.Pointers(), a.Pointers(), 3000);
    here->Render(in.Pointers(), b.Pointers(), 3000);
  }
  EXPECT_EQ(a.data, b.data);
  EXPECT_EQ(loaded.module.CanUnloadNow(), AAX_SUCCESS);
}

} // namespace
