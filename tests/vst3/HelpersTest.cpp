// The helper classes the binding stands on: parameters, buses, the factory, the single
// component object, and the host-side stream and queues.
#include <gtest/gtest.h>

#include "sdk/vst3/CPluginFactory.h"
#include "sdk/vst3/MemoryStream.h"
#include "sdk/vst3/ParameterChanges.h"
#include "sdk/vst3/SingleComponentEffect.h"
#include "sdk/vst3/String16.h"

using namespace vst3;

TEST(Helpers, StepsOfParametersAndLists) {
  Parameter stepped(u"Mode", 1, nullptr, 0., 3);
  Parameter plain(u"Gain", 2);
  struct Case {
    const Parameter& p;
    double normalized;
    double plain;
  };
  const Case cases[] = {{stepped, 0., 0.}, {stepped, 0.24, 0.}, {stepped, 0.26, 1.}, {stepped, 1., 3.},
                        {plain, 0.37, 0.37}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.p.toPlain(c.normalized), c.plain) << c.normalized;
  // The reverse direction divides by the step count, so plain 2 of steps 0..3 gives 2/3.
  EXPECT_DOUBLE_EQ(stepped.toNormalized(2.), 2. / 3.);

  StringListParameter list(u"Bypass", FourCC("bpas"));
  list.appendString(u"off");
  list.appendString(u"on");
  // Two strings give one step, so 0.2 reads as "off" and 0.7 as "on", and "on" parses back to 1.
  EXPECT_EQ(list.getInfo().stepCount, 1);
  String128 text;
  list.toString(0.7, text);
  EXPECT_EQ(std::u16string(text), u"on");
  list.toString(0.2, text);
  EXPECT_EQ(std::u16string(text), u"off");
  double v = -1;
  EXPECT_TRUE(list.fromString(u"on", v));
  EXPECT_DOUBLE_EQ(v, 1.);
  EXPECT_FALSE(list.fromString(u"maybe", v));
  // The base name "Parameter" matches only while base types are included; passing false limits the
  // check to the list's own type.
  EXPECT_TRUE(list.isTypeOf("Parameter"));
  EXPECT_FALSE(list.isTypeOf("Parameter", false));
}

TEST(Helpers, ContainerRefusesDuplicateIds) {
  ParameterContainer c;
  EXPECT_NE(c.addParameter(new Parameter(u"A", 7)), nullptr);
  // A second parameter with an existing id is refused with nullptr and the first one stays under
  // that id.
  EXPECT_EQ(c.addParameter(new Parameter(u"B", 7)), nullptr);
  EXPECT_EQ(c.getParameterCount(), 1);
  EXPECT_EQ(std::u16string(c.getParameter(7)->getInfo().title), u"A");
  // Index 1 is one past the end, and a negative index is refused the same way.
  EXPECT_EQ(c.getParameterByIndex(1), nullptr);
  EXPECT_EQ(c.getParameterByIndex(-1), nullptr);
}

TEST(Helpers, MemoryStreamReadsShortAtEndAndSeeks) {
  MemoryStream s;
  uint8_t data[6] = {1, 2, 3, 4, 5, 6};
  int32 done = 0;
  EXPECT_EQ(s.write(data, 6, &done), kResultOk);
  EXPECT_EQ(done, 6);
  int64 pos = 0;
  // Seeking -2 from the end of six bytes lands at position 4.
  EXPECT_EQ(s.seek(-2, IBStream::kSeekEnd, &pos), kResultOk);
  EXPECT_EQ(pos, 4);
  uint8_t out[8] = {};
  // A read past the end still returns kResultOk and reports only the 2 bytes left.
  EXPECT_EQ(s.read(out, 8, &done), kResultOk);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(out[0], 5);
  // A position before the start, an unknown seek mode (7) and a negative byte count are each
  // rejected with kInvalidArgument.
  EXPECT_EQ(s.seek(-1, IBStream::kSeekSet, &pos), kInvalidArgument);
  EXPECT_EQ(s.seek(0, 7, &pos), kInvalidArgument);
  EXPECT_EQ(s.read(out, -1, &done), kInvalidArgument);
  // Writing past the end fills the gap with zeros.
  s.seek(8, IBStream::kSeekSet, nullptr);
  s.write(data, 1, &done);
  // Writing 1 byte at position 8 of a 6-byte stream grows it to 9, with bytes 6 and 7 zero.
  EXPECT_EQ(s.Bytes().size(), 9u);
  EXPECT_EQ(s.Bytes()[6], 0);
}

TEST(Helpers, QueuePointsStayInOffsetOrder) {
  ParameterChanges changes;
  int32 index = -1;
  IParamValueQueue* q = changes.addParameterData(3, index);
  EXPECT_EQ(index, 0);
  // Asking again for id 3 returns the same queue rather than adding a second one.
  EXPECT_EQ(changes.addParameterData(3, index), q);
  int32 at = 0;
  q->addPoint(40, 0.7, at);
  q->addPoint(0, 0.2, at);
  // The offset-0 point goes in front of the offset-40 point, and a second point at offset 40
  // replaces the first, leaving two points with 0.8 last.
  q->addPoint(40, 0.8, at);
  ASSERT_EQ(q->getPointCount(), 2);
  int32 offset = 0;
  double value = 0;
  q->getPoint(1, offset, value);
  EXPECT_EQ(offset, 40);
  EXPECT_DOUBLE_EQ(value, 0.8);
  EXPECT_EQ(q->getPoint(2, offset, value), kInvalidArgument);
  // Only one queue exists, so index 1 is out of range.
  EXPECT_EQ(changes.getParameterData(1), nullptr);
}

namespace {

// Counts Effect objects constructed and not yet destroyed; the factory test expects 0 after every
// release.
int gLiveObjects = 0;

// Records which state methods each interface reached.
struct Effect : SingleComponentEffect {
  Effect() { ++gLiveObjects; }
  ~Effect() override { --gLiveObjects; }
  // last records the state call reached: 1 and 2 for the processor side, 3 and 4 for the
  // controller side.
  tresult setProcessorState(IBStream*) override { return last = 1, kResultOk; }
  tresult getProcessorState(IBStream*) override { return last = 2, kResultOk; }
  tresult setControllerState(IBStream*) override { return last = 3, kResultOk; }
  tresult getControllerState(IBStream*) override { return last = 4, kResultOk; }
  int last = 0;
};

// Hands out the new Effect through its IAudioProcessor base; CreateNothing stands for a creator
// that fails.
FUnknown* CreateEffect(void*) { return static_cast<IAudioProcessor*>(new Effect); }
FUnknown* CreateNothing(void*) { return nullptr; }

PClassInfo2 ClassInfo(const Uid& id) {
  PClassInfo2 info{};
  id.CopyTo(info.cid);
  CopyField(info.name, sizeof info.name, "Effect");
  return info;
}

} // namespace

// One object serves both interfaces, yet setState and getState through IComponent reach the
// processor state and through IEditController the controller state.
TEST(Helpers, StateCallsOfTheTwoSidesStayApart) {
  Effect* e = new Effect;
  IComponent* component = e;
  IEditController* controller = e;
  component->setState(nullptr);
  EXPECT_EQ(e->last, 1);
  controller->setState(nullptr);
  EXPECT_EQ(e->last, 3);
  component->getState(nullptr);
  EXPECT_EQ(e->last, 2);
  controller->getState(nullptr);
  EXPECT_EQ(e->last, 4);
  // The cast picks one base so the release call is not ambiguous.
  static_cast<IComponent*>(e)->release();
}

TEST(Helpers, FactoryCreatesByClassIdAndBalancesReferences) {
  PFactoryInfo info{};
  CopyField(info.vendor, sizeof info.vendor, "Vendor");
  auto* factory = new CPluginFactory(info);
  const Uid good{1, 2, 3, 4}, empty{5, 6, 7, 8};
  EXPECT_TRUE(factory->registerClass(ClassInfo(good), CreateEffect));
  // A class id already registered is refused, so the count below is 2.
  EXPECT_FALSE(factory->registerClass(ClassInfo(good), CreateEffect));
  EXPECT_TRUE(factory->registerClass(ClassInfo(empty), CreateNothing));
  EXPECT_EQ(factory->countClasses(), 2);

  // obj starts non-null so the test can see a failed create clear it.
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance(Uid{9, 9, 9, 9}.bytes, IComponent::iid.bytes, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(factory->createInstance(empty.bytes, IComponent::iid.bytes, &obj), kNoInterface);
  EXPECT_EQ(factory->createInstance(good.bytes, IPlugView::iid.bytes, &obj), kNoInterface);
  // Unknown class, a creator returning null and an interface the effect lacks all give
  // kNoInterface, and no Effect stays alive.
  EXPECT_EQ(gLiveObjects, 0);

  ASSERT_EQ(factory->createInstance(good.bytes, IComponent::iid.bytes, &obj), kResultOk);
  auto* component = static_cast<IComponent*>(obj);
  IEditController* controller = QueryInterface<IEditController>(component);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(QueryInterface<IUnitInfo>(component), nullptr);
  // The query added a reference, so releasing the controller leaves 1 and the component release
  // frees the object.
  EXPECT_EQ(controller->release(), 1u);
  EXPECT_EQ(component->release(), 0u);
  EXPECT_EQ(gLiveObjects, 0);

  PClassInfo plain{};
  // With two classes, index 2 is out of range.
  EXPECT_EQ(factory->getClassInfo(2, &plain), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo(0, &plain), kResultOk);
  EXPECT_STREQ(plain.name, "Effect");
  EXPECT_EQ(factory->release(), 0u);
}

TEST(Helpers, BusActivationAndArrangements) {
  Effect* e = new Effect;
  e->addAudioInput(u"In", speaker::kStereo);
  e->addAudioOutput(u"Out", speaker::kMono);
  BusInfo info{};
  ASSERT_EQ(e->getBusInfo(kAudio, kOutput, 0, info), kResultTrue);
  // The mono output bus reports one channel.
  EXPECT_EQ(info.channelCount, 1);
  EXPECT_EQ(info.direction, kOutput);
  EXPECT_EQ(std::u16string(info.name), u"Out");
  EXPECT_EQ(e->getBusInfo(kAudio, kOutput, 1, info), kInvalidArgument);
  EXPECT_EQ(e->getBusInfo(kEvent, kInput, 0, info), kInvalidArgument);
  // There is no input bus at index 3, and no event buses at all.
  EXPECT_EQ(e->activateBus(kAudio, kInput, 3, 1), kInvalidArgument);
  EXPECT_EQ(e->getBusCount(kEvent, kInput), 0);
  SpeakerArrangement arr = 0;
  EXPECT_EQ(e->getBusArrangement(kInput, 0, arr), kResultTrue);
  EXPECT_EQ(arr, speaker::kStereo);
  static_cast<IComponent*>(e)->release();
}

TEST(Helpers, TextConversions) {
  char16_t wide[4];
  // Four slots hold three characters and the terminator; the return is the count copied.
  EXPECT_EQ(WidenCopy(wide, 4, "abcdef"), 3);
  EXPECT_EQ(std::u16string(wide), u"abc");
  char narrow[8];
  // Each code unit becomes one byte, so é stays the single byte 0xE9 rather than two UTF-8 bytes.
  NarrowCopy(narrow, sizeof narrow, u"\u00e9t\u00e9");
  EXPECT_STREQ(narrow, "\xe9t\xe9");
  // A character outside the 16-bit range arrives as a surrogate pair and comes out as four UTF-8
  // bytes.
  EXPECT_EQ(ToUtf8(u"gr\u00fc\u00df \U0001F3B5"), "gr\xc3\xbc\xc3\x9f \xf0\x9f\x8e\xb5");
  EXPECT_EQ(FromUtf8("gr\xc3\xbc\xc3\x9f \xf0\x9f\x8e\xb5"), u"gr\u00fc\u00df \U0001F3B5");
  // A sequence cut short at the end becomes the replacement character U+FFFD.
  EXPECT_EQ(FromUtf8("a\xc3"), u"a\uFFFD");
  char field[6];
  std::memset(field, 'x', sizeof field);
  CopyField(field, sizeof field, "ab");
  // CopyField zero-fills the rest of the field after the copied text.
  EXPECT_EQ(0, std::memcmp(field, "ab\0\0\0\0", 6));
}
