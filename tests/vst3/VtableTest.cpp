// Calls each interface through raw vtable slots, as a host compiled elsewhere does, and checks
// that slot n reaches the method declared n-th. Each fake method answers its slot number.
#include <gtest/gtest.h>

#include <functional>

#include "sdk/vst3/IComponent.h"
#include "sdk/vst3/IEditController.h"
#include "sdk/vst3/IPlugView.h"
#include "sdk/vst3/IPluginFactory.h"

using namespace vst3;

namespace {

// Calls entry number slot of the object's vtable directly, skipping C++ virtual dispatch. Under
// the Itanium C++ ABI used on Linux, the first pointer in a polymorphic object is its vtable
// pointer, and a member function takes the object pointer as a hidden first argument. So each
// entry can be called as a free function whose first parameter is I*. A is deduced from the
// arguments, which is why callers cast nulls and literals to the exact parameter types.
template <typename R, typename I, typename... A>
R CallSlot(I* object, int slot, A... args) {
  using Fn = R (*)(I*, A...);
  // Reads the vtable pointer stored at the start of the object.
  void** vtable = *reinterpret_cast<void***>(object);
  // Arguments are passed as Fn declares them. A slot with a reference parameter therefore needs
  // explicit template arguments: deduced from a plain variable, A would be the value type, and a
  // copy would go where the method expects an address.
  return reinterpret_cast<Fn>(vtable[slot])(object, args...);
}

// Supplies the three FUnknown slots that every interface starts with. Their answers 0, 1 and 2 are
// the slot numbers queryInterface, addRef and release should hold. The macro is undefined after
// the fakes so it stays inside them.
#define QUILL_FAKE_UNKNOWN                                            \
  tresult queryInterface(const TUID, void**) override { return 0; } \
  uint32 addRef() override { return 1; }                             \
  uint32 release() override { return 2; }

// Each method answers the slot it should occupy in IComponent's declaration order, counting on
// from the three FUnknown slots. A call through slot n must therefore return n.
struct FakeComponent : IComponent {
  QUILL_FAKE_UNKNOWN
  tresult initialize(FUnknown*) override { return 3; }
  tresult terminate() override { return 4; }
  tresult getControllerClassId(TUID) override { return 5; }
  tresult setIoMode(int32) override { return 6; }
  int32 getBusCount(int32, int32) override { return 7; }
  tresult getBusInfo(int32, int32, int32, BusInfo&) override { return 8; }
  tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return 9; }
  tresult activateBus(int32, int32, int32, TBool) override { return 10; }
  tresult setActive(TBool) override { return 11; }
  tresult setState(IBStream*) override { return 12; }
  tresult getState(IBStream*) override { return 13; }
};

// IAudioProcessor's eight methods answer 3 to 10 in declaration order.
struct FakeProcessor : IAudioProcessor {
  QUILL_FAKE_UNKNOWN
  tresult setBusArrangements(SpeakerArrangement*, int32, SpeakerArrangement*, int32) override { return 3; }
  tresult getBusArrangement(int32, int32, SpeakerArrangement&) override { return 4; }
  tresult canProcessSampleSize(int32) override { return 5; }
  // Returns uint32 rather than tresult; CallSlot<uint32> reads it with the same type on the
  // calling side.
  uint32 getLatencySamples() override { return 6; }
  tresult setupProcessing(ProcessSetup&) override { return 7; }
  tresult setProcessing(TBool) override { return 8; }
  tresult process(ProcessData&) override { return 9; }
  uint32 getTailSamples() override { return 10; }
};

// The controller's methods answer slots 3 to 17 in declaration order.
struct FakeController : IEditController {
  QUILL_FAKE_UNKNOWN
  tresult initialize(FUnknown*) override { return 3; }
  tresult terminate() override { return 4; }
  tresult setComponentState(IBStream*) override { return 5; }
  tresult setState(IBStream*) override { return 6; }
  tresult getState(IBStream*) override { return 7; }
  int32 getParameterCount() override { return 8; }
  tresult getParameterInfo(int32, ParameterInfo&) override { return 9; }
  tresult getParamStringByValue(ParamID, ParamValue, String128) override { return 10; }
  tresult getParamValueByString(ParamID, TChar*, ParamValue&) override { return 11; }
  // Returns a double, and the caller reads it with CallSlot<double>. The declared return types
  // must match for the value 12 to arrive intact, since a floating-point result is not returned
  // where an integer result is.
  ParamValue normalizedParamToPlain(ParamID, ParamValue) override { return 12; }
  ParamValue plainParamToNormalized(ParamID, ParamValue) override { return 13; }
  ParamValue getParamNormalized(ParamID) override { return 14; }
  tresult setParamNormalized(ParamID, ParamValue) override { return 15; }
  tresult setComponentHandler(IComponentHandler*) override { return 16; }
  // Answers 17 as a pointer value that is never dereferenced; the caller only converts it back to
  // an integer.
  IPlugView* createView(FIDString) override { return reinterpret_cast<IPlugView*>(17); }
};

// IUnitInfo's methods answer 3 to 14 in declaration order.
struct FakeUnitInfo : IUnitInfo {
  QUILL_FAKE_UNKNOWN
  int32 getUnitCount() override { return 3; }
  tresult getUnitInfo(int32, UnitInfo&) override { return 4; }
  int32 getProgramListCount() override { return 5; }
  tresult getProgramListInfo(int32, ProgramListInfo&) override { return 6; }
  tresult getProgramName(int32, int32, String128) override { return 7; }
  tresult getProgramInfo(int32, int32, const char*, String128) override { return 8; }
  tresult hasProgramPitchNames(int32, int32) override { return 9; }
  tresult getProgramPitchName(int32, int32, int16, String128) override { return 10; }
  int32 getSelectedUnit() override { return 11; }
  tresult selectUnit(int32) override { return 12; }
  tresult getUnitByBus(int32, int32, int32, int32, int32&) override { return 13; }
  tresult setUnitProgramData(int32, int32, IBStream*) override { return 14; }
};

// The view's twelve methods answer 3 to 14 in declaration order.
struct FakeView : IPlugView {
  QUILL_FAKE_UNKNOWN
  tresult isPlatformTypeSupported(FIDString) override { return 3; }
  tresult attached(void*, FIDString) override { return 4; }
  tresult removed() override { return 5; }
  // Takes a float, so the caller must pass 1.f; a deduced double would not match this parameter.
  tresult onWheel(float) override { return 6; }
  tresult onKeyDown(char16, int16, int16) override { return 7; }
  tresult onKeyUp(char16, int16, int16) override { return 8; }
  tresult getSize(ViewRect*) override { return 9; }
  tresult onSize(ViewRect*) override { return 10; }
  tresult onFocus(TBool) override { return 11; }
  tresult setFrame(IPlugFrame*) override { return 12; }
  tresult canResize() override { return 13; }
  tresult checkSizeConstraint(ViewRect*) override { return 14; }
};

// The factory methods come first and getClassInfo2 last, so getClassInfo2 is expected at slot 7.
struct FakeFactory : IPluginFactory2 {
  QUILL_FAKE_UNKNOWN
  tresult getFactoryInfo(PFactoryInfo*) override { return 3; }
  int32 countClasses() override { return 4; }
  tresult getClassInfo(int32, PClassInfo*) override { return 5; }
  tresult createInstance(FIDString, FIDString, void**) override { return 6; }
  tresult getClassInfo2(int32, PClassInfo2*) override { return 7; }
};

// Stream read, write, seek and tell answer 3 to 6.
struct FakeStreamAndQueues : IBStream {
  QUILL_FAKE_UNKNOWN
  tresult read(void*, int32, int32*) override { return 3; }
  tresult write(void*, int32, int32*) override { return 4; }
  tresult seek(int64, int32, int64*) override { return 5; }
  tresult tell(int64*) override { return 6; }
};

// Queue id, point count, getPoint and addPoint answer 3 to 6.
struct FakeQueue : IParamValueQueue {
  QUILL_FAKE_UNKNOWN
  ParamID getParameterId() override { return 3; }
  int32 getPointCount() override { return 4; }
  tresult getPoint(int32, int32&, ParamValue&) override { return 5; }
  tresult addPoint(int32, ParamValue, int32&) override { return 6; }
};

// The two queue getters answer 4 and 5 as pointer values that are never dereferenced.
struct FakeChanges : IParameterChanges {
  QUILL_FAKE_UNKNOWN
  int32 getParameterCount() override { return 3; }
  IParamValueQueue* getParameterData(int32) override { return reinterpret_cast<IParamValueQueue*>(4); }
  IParamValueQueue* addParameterData(const ParamID&, int32&) override { return reinterpret_cast<IParamValueQueue*>(5); }
};

// The handler's edit calls and restartComponent answer 3 to 6.
struct FakeHandler : IComponentHandler {
  QUILL_FAKE_UNKNOWN
  tresult beginEdit(ParamID) override { return 3; }
  tresult performEdit(ParamID, ParamValue) override { return 4; }
  tresult endEdit(ParamID) override { return 5; }
  tresult restartComponent(int32) override { return 6; }
};

// The host application's two methods answer 3 and 4.
struct FakeHostApp : IHostApplication {
  QUILL_FAKE_UNKNOWN
  tresult getName(String128) override { return 3; }
  tresult createInstance(TUID, TUID, void**) override { return 4; }
};

#undef QUILL_FAKE_UNKNOWN

using Slot = std::function<long()>;

// Runs every slot in order and expects entry i to answer i. The vector's index must therefore
// equal the vtable slot, which With arranges by putting the FUnknown entries first. Each mismatch
// is reported with the interface name and slot number, and the loop goes on.
void ExpectSlots(const char* name, const std::vector<Slot>& slots) {
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i](), static_cast<long>(i)) << name << " slot " << i;
}

// Builds the three FUnknown calls for any interface pointer. queryInterface gets null for both its
// id and its out pointer, and the fake reads neither.
template <typename I>
std::vector<Slot> UnknownSlots(I* o) {
  return {[o] { return (long)CallSlot<tresult>(o, 0, (const char*)nullptr, (void**)nullptr); },
          [o] { return (long)CallSlot<uint32>(o, 1); },
          [o] { return (long)CallSlot<uint32>(o, 2); }};
}

// Builds the full list for one interface: the FUnknown entries at 0 to 2, then the interface's own
// entries, which start at slot 3. more is taken by value and appended.
template <typename I>
std::vector<Slot> With(I* o, std::vector<Slot> more) {
  std::vector<Slot> all = UnknownSlots(o);
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

} // namespace

// Each lambda captures the interface pointer by value and any out-parameter local by reference.
// ExpectSlots runs the lambdas before those locals leave scope.
TEST(Vtable, ProcessorSideSlots) {
  FakeComponent c;
  IComponent* ic = &c;
  // Zeroed locals give the reference parameters something to bind to; the fakes never read them.
  BusInfo bus{};
  RoutingInfo r{};
  // Slots 8 and 9 name every template argument so that BusInfo and RoutingInfo travel by
  // reference. Slot 5 passes a null pointer for the TUID parameter, an array type that decays to a
  // pointer. Plain 0 deduces int, and (TBool)1 matches the TBool parameters.
  ExpectSlots("IComponent",
              With(ic, {[=] { return (long)CallSlot<tresult>(ic, 3, (FUnknown*)nullptr); },
                        [=] { return (long)CallSlot<tresult>(ic, 4); },
                        [=] { return (long)CallSlot<tresult>(ic, 5, (char*)nullptr); },
                        [=] { return (long)CallSlot<tresult>(ic, 6, 0); },
                        [=] { return (long)CallSlot<int32>(ic, 7, 0, 0); },
                        [=, &bus] { return (long)CallSlot<tresult, IComponent, int32, int32, int32, BusInfo&>(ic, 8, 0, 0, 0, bus); },
                        [=, &r] { return (long)CallSlot<tresult, IComponent, RoutingInfo&, RoutingInfo&>(ic, 9, r, r); },
                        [=] { return (long)CallSlot<tresult>(ic, 10, 0, 0, 0, (TBool)1); },
                        [=] { return (long)CallSlot<tresult>(ic, 11, (TBool)1); },
                        [=] { return (long)CallSlot<tresult>(ic, 12, (IBStream*)nullptr); },
                        [=] { return (long)CallSlot<tresult>(ic, 13, (IBStream*)nullptr); }}));

  FakeProcessor p;
  IAudioProcessor* ip = &p;
  // Out target for getBusArrangement's reference parameter.
  SpeakerArrangement arr = 0;
  ProcessSetup setup{};
  ProcessData data{};
  // Slot 3 passes two null arrays, each with a count of 0. Slots 4, 7 and 9 spell out their
  // reference parameter types. Slots 6 and 10 read a uint32 return.
  ExpectSlots("IAudioProcessor",
              With(ip, {[=] { return (long)CallSlot<tresult>(ip, 3, (SpeakerArrangement*)nullptr, 0, (SpeakerArrangement*)nullptr, 0); },
                        [=, &arr] { return (long)CallSlot<tresult, IAudioProcessor, int32, int32, SpeakerArrangement&>(ip, 4, 0, 0, arr); },
                        [=] { return (long)CallSlot<tresult>(ip, 5, 0); },
                        [=] { return (long)CallSlot<uint32>(ip, 6); },
                        [=, &setup] { return (long)CallSlot<tresult, IAudioProcessor, ProcessSetup&>(ip, 7, setup); },
                        [=] { return (long)CallSlot<tresult>(ip, 8, (TBool)1); },
                        [=, &data] { return (long)CallSlot<tresult, IAudioProcessor, ProcessData&>(ip, 9, data); },
                        [=] { return (long)CallSlot<uint32>(ip, 10); }}));
}

TEST(Vtable, ControllerSideSlots) {
  FakeController c;
  IEditController* e = &c;
  // Locals for getParameterInfo's record, the String128 buffer used by the string calls, and
  // getParamValueByString's double out value.
  ParameterInfo info{};
  String128 text{};
  double v = 0;
  // Slot 10 passes the String128 buffer as a char16_t pointer, the decayed form of its array
  // parameter, while slot 11 names TChar* and double& explicitly. Slots 12 to 14 return double.
  // Slot 17 returns a pointer, which goes through intptr_t before it becomes a long.
  ExpectSlots("IEditController",
              With(e, {[=] { return (long)CallSlot<tresult>(e, 3, (FUnknown*)nullptr); },
                       [=] { return (long)CallSlot<tresult>(e, 4); },
                       [=] { return (long)CallSlot<tresult>(e, 5, (IBStream*)nullptr); },
                       [=] { return (long)CallSlot<tresult>(e, 6, (IBStream*)nullptr); },
                       [=] { return (long)CallSlot<tresult>(e, 7, (IBStream*)nullptr); },
                       [=] { return (long)CallSlot<int32>(e, 8); },
                       [=, &info] { return (long)CallSlot<tresult, IEditController, int32, ParameterInfo&>(e, 9, 0, info); },
                       [=, &text] { return (long)CallSlot<tresult>(e, 10, (ParamID)0, 0.5, (char16_t*)text); },
                       [=, &text, &v] { return (long)CallSlot<tresult, IEditController, ParamID, TChar*, double&>(e, 11, 0, text, v); },
                       [=] { return (long)CallSlot<double>(e, 12, (ParamID)0, 0.5); },
                       [=] { return (long)CallSlot<double>(e, 13, (ParamID)0, 0.5); },
                       [=] { return (long)CallSlot<double>(e, 14, (ParamID)0); },
                       [=] { return (long)CallSlot<tresult>(e, 15, (ParamID)0, 0.5); },
                       [=] { return (long)CallSlot<tresult>(e, 16, (IComponentHandler*)nullptr); },
                       [=] { return (long)reinterpret_cast<intptr_t>(CallSlot<IPlugView*>(e, 17, (const char*)"editor")); }}));

  // IUnitInfo needs a unit record, a program list record and an int32 out value for getUnitByBus.
  FakeUnitInfo u;
  IUnitInfo* iu = &u;
  UnitInfo unit{};
  ProgramListInfo list{};
  int32 id = 0;
  // Slot 10 passes (int16)60 so that the deduced type matches the 16-bit parameter. Slot 8 passes
  // a short C string as its const char* argument, and slot 13 names all five parameter types to
  // pass id by reference.
  ExpectSlots("IUnitInfo",
              With(iu, {[=] { return (long)CallSlot<int32>(iu, 3); },
                        [=, &unit] { return (long)CallSlot<tresult, IUnitInfo, int32, UnitInfo&>(iu, 4, 0, unit); },
                        [=] { return (long)CallSlot<int32>(iu, 5); },
                        [=, &list] { return (long)CallSlot<tresult, IUnitInfo, int32, ProgramListInfo&>(iu, 6, 0, list); },
                        [=, &text] { return (long)CallSlot<tresult>(iu, 7, 0, 0, (char16_t*)text); },
                        [=, &text] { return (long)CallSlot<tresult>(iu, 8, 0, 0, (const char*)"a", (char16_t*)text); },
                        [=] { return (long)CallSlot<tresult>(iu, 9, 0, 0); },
                        [=, &text] { return (long)CallSlot<tresult>(iu, 10, 0, 0, (int16)60, (char16_t*)text); },
                        [=] { return (long)CallSlot<int32>(iu, 11); },
                        [=] { return (long)CallSlot<tresult>(iu, 12, 0); },
                        [=, &id] { return (long)CallSlot<tresult, IUnitInfo, int32, int32, int32, int32, int32&>(iu, 13, 0, 0, 0, 0, id); },
                        [=] { return (long)CallSlot<tresult>(iu, 14, 0, 0, (IBStream*)nullptr); }}));

  FakeHandler h;
  IComponentHandler* ih = &h;
  // The ParamID casts make A deduce the declared parameter type instead of int. restartComponent's
  // flag argument is ignored by the fake.
  ExpectSlots("IComponentHandler",
              With(ih, {[=] { return (long)CallSlot<tresult>(ih, 3, (ParamID)0); },
                        [=] { return (long)CallSlot<tresult>(ih, 4, (ParamID)0, 0.5); },
                        [=] { return (long)CallSlot<tresult>(ih, 5, (ParamID)0); },
                        [=] { return (long)CallSlot<tresult>(ih, 6, 8); }}));

  FakeHostApp a;
  IHostApplication* ia = &a;
  // getName gets the shared String128 buffer as a char16_t pointer; createInstance gets three null
  // pointers.
  ExpectSlots("IHostApplication",
              With(ia, {[=, &text] { return (long)CallSlot<tresult>(ia, 3, (char16_t*)text); },
                        [=] { return (long)CallSlot<tresult>(ia, 4, (char*)nullptr, (char*)nullptr, (void**)nullptr); }}));
}

TEST(Vtable, FactoryViewAndStreamSlots) {
  FakeFactory f;
  IPluginFactory2* ifa = &f;
  // Slot 5 is getClassInfo and slot 7 is getClassInfo2; both get null record pointers, which the
  // fake never writes.
  ExpectSlots("IPluginFactory2",
              With(ifa, {[=] { return (long)CallSlot<tresult>(ifa, 3, (PFactoryInfo*)nullptr); },
                         [=] { return (long)CallSlot<int32>(ifa, 4); },
                         [=] { return (long)CallSlot<tresult>(ifa, 5, 0, (PClassInfo*)nullptr); },
                         [=] { return (long)CallSlot<tresult>(ifa, 6, (const char*)nullptr, (const char*)nullptr, (void**)nullptr); },
                         [=] { return (long)CallSlot<tresult>(ifa, 7, 0, (PClassInfo2*)nullptr); }}));

  FakeView v;
  IPlugView* iv = &v;
  // Slots 7 and 8 pass a char16_t and two int16 values so that the deduced types match the key
  // handlers' parameters. Slot 6 passes a float for onWheel.
  ExpectSlots("IPlugView",
              With(iv, {[=] { return (long)CallSlot<tresult>(iv, 3, (const char*)"X"); },
                        [=] { return (long)CallSlot<tresult>(iv, 4, (void*)nullptr, (const char*)"X"); },
                        [=] { return (long)CallSlot<tresult>(iv, 5); },
                        [=] { return (long)CallSlot<tresult>(iv, 6, 1.f); },
                        [=] { return (long)CallSlot<tresult>(iv, 7, (char16_t)'a', (int16)0, (int16)0); },
                        [=] { return (long)CallSlot<tresult>(iv, 8, (char16_t)'a', (int16)0, (int16)0); },
                        [=] { return (long)CallSlot<tresult>(iv, 9, (ViewRect*)nullptr); },
                        [=] { return (long)CallSlot<tresult>(iv, 10, (ViewRect*)nullptr); },
                        [=] { return (long)CallSlot<tresult>(iv, 11, (TBool)1); },
                        [=] { return (long)CallSlot<tresult>(iv, 12, (IPlugFrame*)nullptr); },
                        [=] { return (long)CallSlot<tresult>(iv, 13); },
                        [=] { return (long)CallSlot<tresult>(iv, 14, (ViewRect*)nullptr); }}));

  FakeStreamAndQueues s;
  IBStream* is = &s;
  // Read and write get a null buffer with size 0, and seek gets an int64 position so that the
  // 64-bit parameter is passed at its full width.
  ExpectSlots("IBStream",
              With(is, {[=] { return (long)CallSlot<tresult>(is, 3, (void*)nullptr, 0, (int32*)nullptr); },
                        [=] { return (long)CallSlot<tresult>(is, 4, (void*)nullptr, 0, (int32*)nullptr); },
                        [=] { return (long)CallSlot<tresult>(is, 5, (int64)0, 0, (int64*)nullptr); },
                        [=] { return (long)CallSlot<tresult>(is, 6, (int64*)nullptr); }}));

  FakeQueue q;
  IParamValueQueue* iq = &q;
  int32 offset = 0;
  double value = 0;
  // getPoint's two reference outputs and addPoint's index output are named explicitly, so offset
  // and value go by address.
  ExpectSlots("IParamValueQueue",
              With(iq, {[=] { return (long)CallSlot<ParamID>(iq, 3); },
                        [=] { return (long)CallSlot<int32>(iq, 4); },
                        [=, &offset, &value] { return (long)CallSlot<tresult, IParamValueQueue, int32, int32&, double&>(iq, 5, 0, offset, value); },
                        [=, &offset] { return (long)CallSlot<tresult, IParamValueQueue, int32, double, int32&>(iq, 6, 0, 0.5, offset); }}));

  // The slot checks run on a local fake in the same way as for the other interfaces.
  FakeChanges ch;
  IParameterChanges* ic = &ch;
  ParamID pid = 0;
  // Slot 5 names const ParamID& and int32& so that pid and offset go by reference, as
  // addParameterData declares them.
  ExpectSlots("IParameterChanges",
              With(ic, {[=] { return (long)CallSlot<int32>(ic, 3); },
                        [=] { return (long)reinterpret_cast<intptr_t>(CallSlot<IParamValueQueue*>(ic, 4, 0)); },
                        [=, &pid, &offset] {
                          // The returned pointer is turned back into an integer so that its value
                          // 5 can be compared as the slot number.
                          return (long)reinterpret_cast<intptr_t>(
                              CallSlot<IParamValueQueue*, IParameterChanges, const ParamID&, int32&>(ic, 5, pid, offset));
                        }}));
}
