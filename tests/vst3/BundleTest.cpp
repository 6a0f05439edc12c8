// Loads the built Test.vst3 through dlopen and its exports only, as a host does.
#include <gtest/gtest.h>

#include <cmath>

#include "sdk/vst3/IPlugView.h"
#include "sdk/vst3/MemoryStream.h"
#include "sdk/vst3/ParameterChanges.h"
#include "sdk/vst3/String16.h"
#include "tests/vst3/FloatBlock.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Vst3Module.h"

using namespace vst3;

namespace {

constexpr int kLatency = 32;  // the test plug-in's latency after set-up
constexpr ParamID kGain = 0;
// Gain is the plug-in's first parameter; the bypass and preset parameters carry four-character
// ids.
const ParamID kBypass = FourCC("bpas");
const ParamID kPreset = FourCC("prst");

// Each test opens the built bundle and looks up its audio effect class. A failure ends the test in
// SetUp with the loader's error message.
class Bundle : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(module.Open(QUILL_TEST_BUNDLE)) << module.Error();
    cls = module.FindClass(kVstAudioEffectClass);
    ASSERT_NE(cls, nullptr);
  }

  // An instance set up for stereo blocks of 64 frames.
  bool Ready(PluginInstance& p, bool use64 = false, int block = 64) {
    // The steps short-circuit: the first that fails skips the rest, and the caller prints
    // p.Error().
    return p.Create(*cls) && p.SetChannels(2, 2) && p.Setup(48000., block, use64) && p.Activate();
  }

  // Runs a two-channel signal block by block; returns the left output.
  std::vector<double> Run(PluginInstance& p, const std::vector<double>& input, int block = 64) {
    // Both input channels carry the same signal and the right output is dropped. The last block is
    // shorter: 300 frames in blocks of 64 give four blocks of 64 and one of 44.
    std::vector<double> left(input.size()), right(input.size());
    for (size_t pos = 0; pos < input.size(); pos += static_cast<size_t>(block)) {
      int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), input.size() - pos));
      const double* in[2] = {input.data() + pos, input.data() + pos};
      double* out[2] = {left.data() + pos, right.data() + pos};
      EXPECT_TRUE(p.Process(in, out, n)) << p.Error();
    }
    return left;
  }

  static std::vector<double> Ramp(int frames) {
    std::vector<double> x(static_cast<size_t>(frames));
    // A sawtooth from -0.350 up to 0.349 in steps of 0.001 that repeats every 700 frames, such as
    // -0.35 at frame 0 and 0 at frame 350. Rounding to float makes the samples equal on the 32-bit
    // and 64-bit paths, so exact comparisons hold.
    for (int i = 0; i < frames; ++i) x[static_cast<size_t>(i)] = static_cast<float>(0.001 * ((i % 700) - 350));
    return x;
  }

  // The bytes the component's (processor state) or the controller's getState writes.
  template <typename Side>
  static std::vector<uint8_t> SavedState(Side* side) {
    // The stream holds its own reference until its bytes have been copied out.
    auto* s = new MemoryStream;
    EXPECT_EQ(side->getState(s), kResultOk);
    std::vector<uint8_t> bytes = s->Bytes();
    s->release();
    return bytes;
  }

  Vst3Module module;
  const Vst3Module::ClassEntry* cls = nullptr;
};

} // namespace

TEST_F(Bundle, FactoryAndClassInformation) {
  EXPECT_STREQ(module.FactoryInfo().vendor, "Quill-Audio");
  EXPECT_EQ(module.FactoryInfo().flags, PFactoryInfo::kUnicode);
  ASSERT_EQ(module.Classes().size(), 1u);
  const Vst3Module::ClassEntry& c = module.Classes()[0];
  EXPECT_EQ(c.cid.Word(0), 0xF2AEE70Du);
  EXPECT_EQ(c.cid.Word(1), 0x00DE4F4Eu);
  EXPECT_EQ(c.cid.Word(2), FourCC("Qnlb"));
  EXPECT_EQ(c.cid.Word(3), FourCC("Q7Ts"));
  EXPECT_EQ(c.cardinality, PClassInfo::kManyInstances);
  EXPECT_EQ(c.category, "Audio Module Class");
  EXPECT_EQ(c.name, "Test");
  EXPECT_TRUE(c.hasInfo2);
  EXPECT_EQ(c.subCategories, "Fx");
  EXPECT_EQ(c.vendor, "");
  EXPECT_EQ(c.version, "1.2.0");
  EXPECT_EQ(c.sdkVersion, "VST 3.6.5");
  EXPECT_EQ(c.classFlags, 2u);

  // A second request hands out the same factory with one more reference.
  IPluginFactory* again = module.Factory();
  EXPECT_EQ(again->addRef(), 3u);  // the module's own, the loader's, this one
  EXPECT_EQ(again->release(), 2u);
  PClassInfo plain{};
  // Index 1 is past the only class.
  EXPECT_EQ(again->getClassInfo(1, &plain), kInvalidArgument);
}

TEST_F(Bundle, InterfacesAnswerTheirIdsAndReferencesBalance) {
  IPluginFactory* f = module.Factory();
  void* obj = nullptr;
  // createInstance hands out one reference on the component.
  ASSERT_EQ(f->createInstance(cls->cid.bytes, IComponent::iid.bytes, &obj), kResultOk);
  auto* component = static_cast<IComponent*>(obj);
  FUnknown* identity = QueryInterface<FUnknown>(component);
  ASSERT_NE(identity, nullptr);

  const Uid* ids[] = {&FUnknown::iid,        &IPluginBase::iid,      &IComponent::iid,
                      &IAudioProcessor::iid, &IEditController::iid,  &IEditController2::iid,
                      &IUnitInfo::iid,       &IConnectionPoint::iid};
  for (const Uid* id : ids) {
    void* face = nullptr;
    // Every id listed must answer, and each answer adds a reference that is released in the same
    // pass.
    ASSERT_EQ(component->queryInterface(id->bytes, &face), kResultOk) << id->Word(0);
    ASSERT_NE(face, nullptr);
    // The answer is the object itself: asking it for FUnknown gives the same identity.
    FUnknown* back = QueryInterface<FUnknown>(static_cast<FUnknown*>(face));
    EXPECT_EQ(back, identity) << std::hex << id->Word(0);
    back->release();
    static_cast<FUnknown*>(face)->release();
  }
  // Set to a non-null value first, so the check below proves the failed query cleared it.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(component->queryInterface(IPlugView::iid.bytes, &none), kNoInterface);
  EXPECT_EQ(none, nullptr);

  // An unknown class or interface makes nothing.
  EXPECT_EQ(f->createInstance(Uid(1, 2, 3, 4).bytes, IComponent::iid.bytes, &obj), kNoInterface);
  // The failed call also clears its output.
  EXPECT_EQ(obj, nullptr);

  // The identity holds one reference from QueryInterface and the component holds the one from
  // createInstance, so the counts fall to 1 and then 0.
  EXPECT_EQ(identity->release(), 1u);
  EXPECT_EQ(component->release(), 0u);
}

TEST_F(Bundle, AcceptsMonoAndStereoOnly) {
  PluginInstance p(module);
  ASSERT_TRUE(p.Create(*cls)) << p.Error();
  IAudioProcessor* a = p.Processor();
  struct Case {
    SpeakerArrangement in, out;
    int32 numIns;
    tresult expected;
  };
  // Mono or stereo on both sides is accepted; mixed widths, 5.1 and two input buses are refused.
  // Left plus right given as separate bits counts as stereo.
  const Case cases[] = {
      {speaker::kMono, speaker::kMono, 1, kResultOk},     {speaker::kStereo, speaker::kStereo, 1, kResultOk},
      {speaker::kMono, speaker::kStereo, 1, kResultFalse}, {speaker::kStereo, speaker::kMono, 1, kResultFalse},
      {speaker::k51, speaker::k51, 1, kResultFalse},       {speaker::kStereo, speaker::kStereo, 2, kResultFalse},
      {speaker::kL | speaker::kR, speaker::kStereo, 1, kResultOk},
  };
  for (const Case& c : cases) {
    // Two inputs are always filled so the case that passes numIns of 2 reads valid memory.
    SpeakerArrangement ins[2] = {c.in, c.in}, out = c.out;
    EXPECT_EQ(a->setBusArrangements(ins, c.numIns, &out, 1), c.expected) << std::hex << c.in << " " << c.out;
  }
  // The buses follow the last accepted request.
  SpeakerArrangement mono = speaker::kMono;
  ASSERT_EQ(a->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
  SpeakerArrangement arr = 0;
  EXPECT_EQ(a->getBusArrangement(kOutput, 0, arr), kResultTrue);
  EXPECT_EQ(arr, speaker::kMono);
  BusInfo info{};
  ASSERT_EQ(p.Component()->getBusInfo(kAudio, kInput, 0, info), kResultTrue);
  EXPECT_EQ(info.channelCount, 1);
  EXPECT_EQ(p.Component()->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(p.Component()->getBusCount(kEvent, kInput), 0);
}

TEST_F(Bundle, HostParametersComeFirst) {
  PluginInstance p(module);
  ASSERT_TRUE(p.Create(*cls)) << p.Error();
  std::vector<PluginInstance::ParamRow> rows = p.Parameters();
  // Preset and bypass come first, then the plug-in's four parameters in id order. Mode has flag 0,
  // so it cannot be automated.
  ASSERT_EQ(rows.size(), 6u);
  struct Expect {
    ParamID id;
    const char16_t* title;
    int32 steps, flags;
  };
  const Expect expected[] = {
      {FourCC("prst"), u"Preset", 4, ParameterInfo::kIsProgramChange},
      {kBypass, u"Bypass", 1, ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass},
      {0, u"Gain", 0, ParameterInfo::kCanAutomate},
      {1, u"Mode", 3, 0},
      {2, u"Invert", 1, ParameterInfo::kCanAutomate},
      {3, u"Tone", 0, ParameterInfo::kCanAutomate},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].info.id, expected[i].id) << i;
    EXPECT_EQ(std::u16string(rows[i].info.title), expected[i].title) << i;
    EXPECT_EQ(rows[i].info.stepCount, expected[i].steps) << i;
    EXPECT_EQ(rows[i].info.flags, expected[i].flags) << i;
  }
  // The gain's default of 0.5 reads as 0.0 dB.
  EXPECT_DOUBLE_EQ(rows[2].info.defaultNormalizedValue, 0.5);
  EXPECT_EQ(std::u16string(rows[2].info.units), u"dB");
  EXPECT_EQ(rows[2].text, "0.0");
}

TEST_F(Bundle, QueueAppliesOnlyItsLastPoint) {
  PluginInstance p(module);
  ASSERT_TRUE(Ready(p)) << p.Error();
  EXPECT_EQ(p.Latency(), static_cast<uint32>(kLatency));
  // Three points at offsets 0, 10 and 40 in the first block. Only the last, 0.625, is applied, and
  // it holds from frame 0 onward.
  p.QueueParameter(kGain, 0.9, 0);
  p.QueueParameter(kGain, 0.2, 10);
  p.QueueParameter(kGain, 0.625, 40);  // +6 dB
  std::vector<double> in = Ramp(512);
  std::vector<double> out = Run(p, in);
  EXPECT_DOUBLE_EQ(p.Controller()->getParamNormalized(kGain), 0.625);
  // 6 dB as a factor: 10^(6/20), about 1.995. Output frame i + 32 must be input frame i times that
  // factor, within 1e-6 after rounding to float.
  const double gain = std::pow(10., 6. / 20.);
  for (size_t i = 0; i + kLatency < in.size(); ++i)
    ASSERT_NEAR(out[i + kLatency], static_cast<float>(in[i] * gain), 1e-6) << i;
}

TEST_F(Bundle, SampleSizesGiveTheSameAudio) {
  PluginInstance p32(module), p64(module);
  ASSERT_TRUE(Ready(p32, false)) << p32.Error();
  ASSERT_TRUE(Ready(p64, true)) << p64.Error();
  for (PluginInstance* p : {&p32, &p64}) p->QueueParameter(kGain, 0.4);
  std::vector<double> in = Ramp(1000);
  std::vector<double> a = Run(p32, in), b = Run(p64, in);
  // Both outputs are compared after rounding to float, frame by frame.
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(static_cast<float>(a[i]), static_cast<float>(b[i])) << i;
  // Ramp frame 5 is -0.345, so a nonzero output here rules out two silent outputs agreeing.
  EXPECT_NE(a[kLatency + 5], 0.);
}

TEST_F(Bundle, BypassDelaysByTheLatency) {
  for (bool use64 : {false, true}) {
    PluginInstance p(module);
    ASSERT_TRUE(Ready(p, use64)) << p.Error();
    p.QueueParameter(kGain, 0.0);  // would silence a processed signal to -24 dB
    // Just above one half, and it reads back as 1.
    p.QueueParameter(kBypass, 0.51);
    std::vector<double> in = Ramp(300);
    std::vector<double> out = Run(p, in, 50);
    EXPECT_DOUBLE_EQ(p.Controller()->getParamNormalized(kBypass), 1.);
    // A bypassed block keeps the 32-frame latency: 32 silent frames, then the input unchanged.
    // Blocks of 50 do not line up with the announced 64.
    for (int i = 0; i < kLatency; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], 0.) << i;
    for (size_t i = 0; i + kLatency < in.size(); ++i) ASSERT_EQ(out[i + kLatency], in[i]) << i << " 64: " << use64;
  }
}

TEST_F(Bundle, StatesRoundTripByteExact) {
  PluginInstance a(module), b(module);
  ASSERT_TRUE(Ready(a)) << a.Error();
  ASSERT_TRUE(Ready(b)) << b.Error();
  a.QueueParameter(kGain, 0.3);
  a.QueueParameter(3, 0.9);
  a.QueueParameter(kBypass, 1.);
  Run(a, Ramp(64));
  std::vector<uint8_t> processor, controller;
  ASSERT_TRUE(a.SaveState(processor, controller));
  // Both sides: int32 length, the chunk, int32 bypass flag.
  EXPECT_EQ(processor, controller);
  ASSERT_GT(controller.size(), 8u);
  // The first four bytes, read little-endian, hold the size minus 8: 4 bytes for the length and 4
  // for the bypass flag.
  EXPECT_EQ(controller[0] | controller[1] << 8 | controller[2] << 16 | controller[3] << 24,
            static_cast<int>(controller.size() - 8));
  // A little-endian 1 has 1 in the flag's first byte and 0 in its last, so together they give 1.
  EXPECT_EQ(controller.back() | controller[controller.size() - 4], 1);

  // After loading, the second instance must write back the same bytes on both sides.
  ASSERT_TRUE(b.LoadState(processor, controller)) << b.Error();
  EXPECT_EQ(SavedState(b.Component()), processor);
  EXPECT_EQ(SavedState(b.Controller()), controller);
  EXPECT_DOUBLE_EQ(b.Controller()->getParamNormalized(kBypass), 1.);
}

// A host that keeps only the component's state: bypass switched on in a block, the state saved,
// then given to a fresh instance before or after its set-up (setState, then setComponentState).
TEST_F(Bundle, BypassComesBackWithTheComponentState) {
  PluginInstance a(module);
  ASSERT_TRUE(Ready(a)) << a.Error();
  a.QueueParameter(kGain, 0.0);  // would bring a processed signal down by 24 dB
  a.QueueParameter(kBypass, 1.);
  Run(a, Ramp(64));
  const std::vector<uint8_t> processor = SavedState(a.Component());

  for (bool beforeSetup : {true, false}) {
    PluginInstance b(module);
    ASSERT_TRUE(b.Create(*cls) && b.SetChannels(2, 2)) << b.Error();
    if (beforeSetup) {
      // No controller bytes are given, so only the component's state is loaded.
      ASSERT_TRUE(b.LoadState(processor, {})) << b.Error();
    }
    ASSERT_TRUE(b.Setup(48000., 64, false) && b.Activate()) << b.Error();
    if (!beforeSetup) {
      ASSERT_TRUE(b.LoadState(processor, {})) << b.Error();
    }
    EXPECT_DOUBLE_EQ(b.Controller()->getParamNormalized(kBypass), 1.) << beforeSetup;
    EXPECT_DOUBLE_EQ(b.Controller()->getParamNormalized(kGain), 0.) << beforeSetup;
    std::vector<double> in = Ramp(300);
    std::vector<double> out = Run(b, in);
    // Gain 0 would lower a processed signal by 24 dB, so output equal to the delayed input proves
    // the bypass came back.
    for (size_t i = 0; i + kLatency < in.size(); ++i) ASSERT_EQ(out[i + kLatency], in[i]) << i << " " << beforeSetup;
  }
}

// A host writing its bypass and preset switches on the controller side reads them back at once,
// and the next block follows the bypass.
TEST_F(Bundle, ControllerSideBypassAndPresetWritesAreKept) {
  PluginInstance p(module);
  ASSERT_TRUE(Ready(p)) << p.Error();
  IEditController* c = p.Controller();
  struct Case {
    ParamID id;
    double value, readBack;
  };
  // Bypass snaps to 0 or 1 around one half, while preset values are kept as written. The last case
  // leaves bypass on for the run below.
  const Case cases[] = {{kBypass, 1., 1.}, {kBypass, 0.3, 0.}, {kPreset, 0.75, 0.75}, {kPreset, 0., 0.}, {kBypass, 0.8, 1.}};
  for (const Case& k : cases) {
    EXPECT_EQ(c->setParamNormalized(k.id, k.value), kResultOk) << k.id << " " << k.value;
    EXPECT_DOUBLE_EQ(c->getParamNormalized(k.id), k.readBack) << k.id << " " << k.value;
  }
  p.QueueParameter(kGain, 0.0);
  std::vector<double> in = Ramp(300);
  std::vector<double> out = Run(p, in);
  for (size_t i = 0; i + kLatency < in.size(); ++i) ASSERT_EQ(out[i + kLatency], in[i]) << i;
}

TEST_F(Bundle, DamagedStatesAreRefusedAndChangeNothing) {
  PluginInstance p(module);
  ASSERT_TRUE(Ready(p)) << p.Error();
  p.QueueParameter(kGain, 0.8);
  Run(p, Ramp(64));
  const std::vector<uint8_t> processor = SavedState(p.Component());
  const std::vector<uint8_t> controller = SavedState(p.Controller());

  // A valid state of other values, then damaged copies of it.
  PluginInstance other(module);
  ASSERT_TRUE(Ready(other)) << other.Error();
  other.QueueParameter(kGain, 0.1);
  Run(other, Ramp(64));
  const std::vector<uint8_t> saved = SavedState(other.Component());
  // The chunk alone: the 4-byte length and the 4-byte bypass flag are stripped.
  const std::vector<uint8_t> good(saved.begin() + 4, saved.end() - 4);  // its chunk
  std::vector<uint8_t> shortChunk(good.begin(), good.end() - 3);
  std::vector<uint8_t> foreign = good;
  foreign[0] ^= 0xFF;

  // Writes the length as four little-endian bytes, then the chunk, then a bypass flag of 1 if
  // asked for.
  auto frame = [](int32 length, const std::vector<uint8_t>& chunk, bool withBypass) {
    std::vector<uint8_t> out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32>(length) >> (8 * i)));
    out.insert(out.end(), chunk.begin(), chunk.end());
    if (withBypass) out.insert(out.end(), {1, 0, 0, 0});
    return out;
  };
  const int32 n = static_cast<int32>(good.size());
  // The frame without a flag is 4 bytes short of the saved state, which confirms the layout
  // assumed above.
  ASSERT_EQ(frame(n, good, false).size() + 4, saved.size());
  // Lengths of zero, negative, too large and huge; a missing flag; a short chunk with a matching
  // length; a foreign chunk; a 2-byte and an empty stream; and bare chunks with no framing at all.
  const std::vector<uint8_t> badStates[] = {
      frame(0, good, true),          frame(-5, good, true),          frame(n + 100, good, true),
      frame(n, good, false),         frame(n - 3, shortChunk, true), frame(n, foreign, true),
      frame(0x7FFFFFFF, good, true), {1, 0},                         {},
      good,                          shortChunk,                     foreign,  // bare chunks
  };
  // Every reader of the state: the component's, the controller's and the component's state handed
  // to the controller.
  for (const std::vector<uint8_t>& bad : badStates) {
    for (int side = 0; side < 3; ++side) {
      auto* s = new MemoryStream(bad);
      const tresult r = side == 0   ? p.Component()->setState(s)
                        : side == 1 ? p.Controller()->setState(s)
                                    : p.Controller()->setComponentState(s);
      EXPECT_EQ(r, kResultFalse) << bad.size() << " bytes, side " << side;
      s->release();
    }
  }
  // After every refusal both sides still write the state saved before, and bypass stays off.
  EXPECT_EQ(SavedState(p.Component()), processor);
  EXPECT_EQ(SavedState(p.Controller()), controller);
  EXPECT_DOUBLE_EQ(p.Controller()->getParamNormalized(kBypass), 0.);
}

TEST_F(Bundle, LongBlocksAreProcessedInSlices) {
  PluginInstance p(module);
  ASSERT_TRUE(Ready(p, false, 64)) << p.Error();
  // The host announced 64 frames and sends 1000: the plug-in must not overflow its buffers.
  std::vector<float> in(1000), out(1000, 9.f);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(Ramp(1000)[i]);
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {out.data(), out.data()};
  FloatBlock block(2, ins, outs, 1000);
  EXPECT_EQ(p.Processor()->process(block.data), kResultOk);
  // With gain at its default of 0 dB, every frame of the 1000 must be the input delayed by 32,
  // including those past the announced 64.
  for (size_t i = 0; i + kLatency < in.size(); ++i) ASSERT_EQ(out[i + kLatency], in[i]) << i;
}
