// Binary facts a host relies on: record sizes and field offsets, ids, result codes.
#include <gtest/gtest.h>

#include <cstddef>

#include "sdk/vst3/IComponent.h"
#include "sdk/vst3/IEditController.h"
#include "sdk/vst3/IPlugView.h"
#include "sdk/vst3/IPluginFactory.h"

using namespace vst3;

// One layout check: the label printed when it fails, the measured sizeof or offsetof, and the
// number the host expects. Both numbers are size_t, so EXPECT_EQ compares them without any sign
// conversion.
struct FieldCase {
  // Names the record or field in the failure message, so a single wrong entry in the long table
  // below can be found at once.
  const char* field;
  size_t actual;
  size_t expected;
};

// Records holding 8-byte members or pointers differ between x86-64 and i386.
TEST(Layout, RecordSizesAndOffsets) {
  // Whole-record sizes catch changed trailing padding, and offsets catch a field that moved while
  // the total stayed the same. A single number means the same value is expected on both
  // architectures. A QUILL_VST3_BY_ARCH pair gives the larger, 8-byte-pointer value first:
  // ProcessData is 80 bytes there and 48 with 4-byte pointers. Example: ProcessSetup.sampleRate
  // sits at 16 on x86-64 but at 12 on i386, where an 8-byte member inside a record is aligned only
  // to 4. The same rule makes ProcessSetup 24 bytes against 20.
  const FieldCase cases[] = {
      {"sizeof PFactoryInfo", sizeof(PFactoryInfo), 452},
      {"PFactoryInfo.url", offsetof(PFactoryInfo, url), 64},
      {"PFactoryInfo.email", offsetof(PFactoryInfo, email), 320},
      {"PFactoryInfo.flags", offsetof(PFactoryInfo, flags), 448},
      {"sizeof PClassInfo", sizeof(PClassInfo), 116},
      {"PClassInfo.cardinality", offsetof(PClassInfo, cardinality), 16},
      {"PClassInfo.category", offsetof(PClassInfo, category), 20},
      {"PClassInfo.name", offsetof(PClassInfo, name), 52},
      {"sizeof PClassInfo2", sizeof(PClassInfo2), 440},
      {"PClassInfo2.classFlags", offsetof(PClassInfo2, classFlags), 116},
      {"PClassInfo2.subCategories", offsetof(PClassInfo2, subCategories), 120},
      {"PClassInfo2.vendor", offsetof(PClassInfo2, vendor), 248},
      {"PClassInfo2.version", offsetof(PClassInfo2, version), 312},
      {"PClassInfo2.sdkVersion", offsetof(PClassInfo2, sdkVersion), 376},
      {"sizeof BusInfo", sizeof(BusInfo), 276},
      {"BusInfo.name", offsetof(BusInfo, name), 12},
      {"BusInfo.busType", offsetof(BusInfo, busType), 268},
      {"BusInfo.flags", offsetof(BusInfo, flags), 272},
      {"sizeof RoutingInfo", sizeof(RoutingInfo), 12},
      {"sizeof ParameterInfo", sizeof(ParameterInfo), 792},
      {"ParameterInfo.title", offsetof(ParameterInfo, title), 4},
      {"ParameterInfo.shortTitle", offsetof(ParameterInfo, shortTitle), 260},
      {"ParameterInfo.units", offsetof(ParameterInfo, units), 516},
      {"ParameterInfo.stepCount", offsetof(ParameterInfo, stepCount), 772},
      {"ParameterInfo.defaultNormalizedValue", offsetof(ParameterInfo, defaultNormalizedValue), 776},
      {"ParameterInfo.unitId", offsetof(ParameterInfo, unitId), 784},
      {"ParameterInfo.flags", offsetof(ParameterInfo, flags), 788},
      {"sizeof UnitInfo", sizeof(UnitInfo), 268},
      {"UnitInfo.programListId", offsetof(UnitInfo, programListId), 264},
      {"sizeof ProgramListInfo", sizeof(ProgramListInfo), 264},
      {"ProgramListInfo.programCount", offsetof(ProgramListInfo, programCount), 260},
      {"sizeof ViewRect", sizeof(ViewRect), 16},
      {"sizeof ProcessSetup", sizeof(ProcessSetup), QUILL_VST3_BY_ARCH(24, 20)},
      {"ProcessSetup.sampleRate", offsetof(ProcessSetup, sampleRate), QUILL_VST3_BY_ARCH(16, 12)},
      {"sizeof AudioBusBuffers", sizeof(AudioBusBuffers), QUILL_VST3_BY_ARCH(24, 16)},
      {"AudioBusBuffers.silenceFlags", offsetof(AudioBusBuffers, silenceFlags), QUILL_VST3_BY_ARCH(8, 4)},
      {"AudioBusBuffers.channelBuffers32", offsetof(AudioBusBuffers, channelBuffers32), QUILL_VST3_BY_ARCH(16, 12)},
      {"AudioBusBuffers.channelBuffers64", offsetof(AudioBusBuffers, channelBuffers64), QUILL_VST3_BY_ARCH(16, 12)},
      {"sizeof ProcessData", sizeof(ProcessData), QUILL_VST3_BY_ARCH(80, 48)},
      {"ProcessData.numOutputs", offsetof(ProcessData, numOutputs), 16},
      {"ProcessData.inputs", offsetof(ProcessData, inputs), QUILL_VST3_BY_ARCH(24, 20)},
      {"ProcessData.outputs", offsetof(ProcessData, outputs), QUILL_VST3_BY_ARCH(32, 24)},
      {"ProcessData.inputParameterChanges", offsetof(ProcessData, inputParameterChanges), QUILL_VST3_BY_ARCH(40, 28)},
      {"ProcessData.outputParameterChanges", offsetof(ProcessData, outputParameterChanges), QUILL_VST3_BY_ARCH(48, 32)},
      {"ProcessData.inputEvents", offsetof(ProcessData, inputEvents), QUILL_VST3_BY_ARCH(56, 36)},
      {"ProcessData.outputEvents", offsetof(ProcessData, outputEvents), QUILL_VST3_BY_ARCH(64, 40)},
      {"ProcessData.processContext", offsetof(ProcessData, processContext), QUILL_VST3_BY_ARCH(72, 44)},
      {"sizeof ProcessContext", sizeof(ProcessContext), QUILL_VST3_BY_ARCH(112, 104)},
      {"ProcessContext.sampleRate", offsetof(ProcessContext, sampleRate), QUILL_VST3_BY_ARCH(8, 4)},
      {"ProcessContext.projectTimeSamples", offsetof(ProcessContext, projectTimeSamples), QUILL_VST3_BY_ARCH(16, 12)},
      {"ProcessContext.continousTimeSamples", offsetof(ProcessContext, continousTimeSamples), QUILL_VST3_BY_ARCH(32, 28)},
      {"ProcessContext.projectTimeMusic", offsetof(ProcessContext, projectTimeMusic), QUILL_VST3_BY_ARCH(40, 36)},
      {"ProcessContext.tempo", offsetof(ProcessContext, tempo), QUILL_VST3_BY_ARCH(72, 68)},
      {"ProcessContext.timeSigNumerator", offsetof(ProcessContext, timeSigNumerator), QUILL_VST3_BY_ARCH(80, 76)},
      {"ProcessContext.chord", offsetof(ProcessContext, chord), QUILL_VST3_BY_ARCH(88, 84)},
      {"ProcessContext.smpteOffsetSubframes", offsetof(ProcessContext, smpteOffsetSubframes), QUILL_VST3_BY_ARCH(92, 88)},
      {"ProcessContext.frameRate", offsetof(ProcessContext, frameRate), QUILL_VST3_BY_ARCH(96, 92)},
      {"ProcessContext.samplesToNextClock", offsetof(ProcessContext, samplesToNextClock), QUILL_VST3_BY_ARCH(104, 100)},
      {"sizeof ContextMenuItem", sizeof(ContextMenuItem), 264},
      {"ContextMenuItem.tag", offsetof(ContextMenuItem, tag), 256},
      {"sizeof TUID", sizeof(TUID), 16},
      {"sizeof String128", sizeof(String128), 256},
      {"sizeof TBool", sizeof(TBool), 1},
  };
  // EXPECT_EQ does not stop the test, so every case is checked even after one fails, and each
  // failure is labelled with its field.
  for (const FieldCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.field;
}

// Pins the numeric tresult values, which the test name ties to the Linux build. kResultOk and
// kResultTrue are both 0, so a comparison against either one accepts the same results.
TEST(Layout, LinuxResultCodes) {
  const std::pair<tresult, tresult> codes[] = {{kNoInterface, -1}, {kResultOk, 0},     {kResultTrue, 0},
                                               {kResultFalse, 1},  {kInvalidArgument, 2}, {kNotImplemented, 3},
                                               {kInternalError, 4}, {kNotInitialized, 5}, {kOutOfMemory, 6}};
  // Each pair is unpacked by value, and the named constant is compared with the literal beside it.
  for (auto [code, value] : codes) EXPECT_EQ(code, value);
}

// An interface id is four words, each stored big-endian, w1 first.
TEST(Layout, InterfaceIdBytes) {
  // All 16 bytes of the factory interface id, in the order they sit in memory. Comparing raw bytes
  // rather than words checks the storage order itself.
  const unsigned char factory[16] = {0x7A, 0x4D, 0x81, 0x1C, 0x52, 0x11, 0x4A, 0x1F,
                                     0xAE, 0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F};
  EXPECT_EQ(0, std::memcmp(IPluginFactory::iid.bytes, factory, 16));
  // FUnknown's id is checked byte for byte in the same way as the factory id.
  const unsigned char unknown[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  EXPECT_EQ(0, std::memcmp(FUnknown::iid.bytes, unknown, 16));

  // Each id is checked at its first and last word only. The name labels a failure.
  struct IdCase {
    const char* name;
    // A reference to the interface's static iid, so nothing is copied; the static object outlives
    // the array.
    const Uid& id;
    uint32 w1, w4;
  };
  const IdCase ids[] = {
      {"IComponent", IComponent::iid, 0xE831FF31, 0x25697802},
      {"IAudioProcessor", IAudioProcessor::iid, 0x42043F99, 0x9AAEC33D},
      {"IEditController", IEditController::iid, 0xDCD7BBE3, 0x979C759E},
      {"IEditController2", IEditController2::iid, 0x7F4EFE59, 0xAFB63038},
      {"IUnitInfo", IUnitInfo::iid, 0x3D4BD6B5, 0xA5EB92C1},
      {"IConnectionPoint", IConnectionPoint::iid, 0x70A4156F, 0xAA60D8D1},
      {"IComponentHandler", IComponentHandler::iid, 0x93A0BEA3, 0xC1E46AC6},
      {"IComponentHandler3", IComponentHandler3::iid, 0x69F11617, 0x7B6EBBAB},
      {"IHostApplication", IHostApplication::iid, 0x58E595CC, 0x36A664E5},
      {"IBStream", IBStream::iid, 0xC3BF6EA2, 0x1EE33E9B},
      {"IParameterChanges", IParameterChanges::iid, 0xA4779663, 0x466FEB9D},
      {"IParamValueQueue", IParamValueQueue::iid, 0x01263A18, 0x4686F9BA},
      {"IPlugView", IPlugView::iid, 0x5BC32507, 0x2B755B29},
      {"IPlugFrame", IPlugFrame::iid, 0x367FAF01, 0xED0882A3},
      {"IPluginBase", IPluginBase::iid, 0x22888DDB, 0x08190625},
      {"IPluginFactory2", IPluginFactory2::iid, 0x0007B650, 0xF00B2ABB},
  };
  for (const IdCase& c : ids) {
    EXPECT_EQ(c.id.Word(0), c.w1) << c.name;
    EXPECT_EQ(c.id.Word(3), c.w4) << c.name;
    // bytes[0] must equal the top byte of w1. That is what "big-endian, w1 first" means. Word(0)
    // alone could pass whatever byte order Word reassembles, so this line ties the word to the
    // stored bytes.
    EXPECT_EQ(static_cast<uint8>(c.id.bytes[0]), c.w1 >> 24) << c.name;
  }
}

// FourCC puts the first character in the most significant byte: 'p' is 0x70, and it leads
// 0x70727374.
TEST(Layout, FourCharacterCodesAndSpeakers) {
  EXPECT_EQ(FourCC("prst"), 0x70727374u);
  EXPECT_EQ(FourCC("bpas"), 0x62706173u);
  // Exact mask values are pinned apart from the channel counts below, so a mask that changed but
  // kept its count still fails.
  EXPECT_EQ(speaker::kMono, 0x80000u);
  EXPECT_EQ(speaker::kStereo, 0x3u);
  // Each arrangement is paired with the channel count that speaker::Count must return; kEmpty
  // gives 0.
  const std::pair<SpeakerArrangement, int> counts[] = {
      {speaker::kEmpty, 0}, {speaker::kMono, 1}, {speaker::kStereo, 2}, {speaker::k30Music, 3},
      {speaker::kAmbi1stOrder, 4}, {speaker::k50, 5}, {speaker::k51, 6}};
  // std::hex prints a failing arrangement as a hexadecimal mask, matching how the masks are
  // written above.
  for (auto [arr, n] : counts) EXPECT_EQ(speaker::Count(arr), n) << std::hex << arr;
}
