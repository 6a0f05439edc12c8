/*
 * Declares the records and interfaces that pass between a host and a processor, with each struct
 * pinned to its binary layout by size and offset checks. Where alignment differs, a check takes
 * its first value on 64-bit targets and its second on 32-bit targets. Hosts call IComponent and
 * IAudioProcessor through their vtables, so the order of the pure virtual methods fixes the slot
 * order. ProcessData ties the records together, pointing at the bus buffers, the parameter change
 * lists, the event lists and the process context.
 */
#pragma once
#include "sdk/vst3/FUnknown.h"

// The processor side: component, audio processor, the process records and the queues.
namespace vst3 {

// These values travel as plain int32 arguments across the binary interface, so each must keep the
// number shown.
enum MediaType : int32 { kAudio = 0, kEvent = 1 };
enum BusDirection : int32 { kInput = 0, kOutput = 1 };
enum BusType : int32 { kMain = 0, kAux = 1 };
enum SymbolicSampleSize : int32 { kSample32 = 0, kSample64 = 1 };
enum ProcessMode : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

// Every member is 4- or 2-byte aligned, so nothing is padded: three int32 take bytes 0 to 11, the
// 128 char16 units of name take bytes 12 to 267, and busType and flags end at 276.
struct BusInfo {
  enum : uint32 { kDefaultActive = 1 };
  int32 mediaType;
  int32 direction;
  int32 channelCount;
  String128 name;
  int32 busType;
  uint32 flags;
};
QUILL_VST3_SIZE(BusInfo, 276);
QUILL_VST3_OFFSET(BusInfo, mediaType, 0);
QUILL_VST3_OFFSET(BusInfo, direction, 4);
QUILL_VST3_OFFSET(BusInfo, channelCount, 8);
QUILL_VST3_OFFSET(BusInfo, name, 12);
QUILL_VST3_OFFSET(BusInfo, busType, 268);
QUILL_VST3_OFFSET(BusInfo, flags, 272);

struct RoutingInfo {
  int32 mediaType;
  int32 busIndex;
  int32 channel;
};
QUILL_VST3_SIZE(RoutingInfo, 12);
QUILL_VST3_OFFSET(RoutingInfo, mediaType, 0);
QUILL_VST3_OFFSET(RoutingInfo, busIndex, 4);
QUILL_VST3_OFFSET(RoutingInfo, channel, 8);

// After three int32 (12 bytes), the double aligns to 8 on 64-bit targets, which puts it at 16 with
// 4 bytes of padding. The 32-bit ABI aligns a double in a struct to 4, which puts it at 12 with a
// total of 20.
struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  double sampleRate;
};
QUILL_VST3_SIZE(ProcessSetup, QUILL_VST3_BY_ARCH(24, 20));
QUILL_VST3_OFFSET(ProcessSetup, processMode, 0);
QUILL_VST3_OFFSET(ProcessSetup, symbolicSampleSize, 4);
QUILL_VST3_OFFSET(ProcessSetup, maxSamplesPerBlock, 8);
QUILL_VST3_OFFSET(ProcessSetup, sampleRate, QUILL_VST3_BY_ARCH(16, 12));

// On 64-bit targets, silenceFlags aligns to 8 after the 4-byte numChannels, and the union of two
// pointers follows at 16. Both union members share that one slot, which holds a single pointer to
// per-channel arrays read as float or double.
struct AudioBusBuffers {
  int32 numChannels;
  uint64 silenceFlags;
  union {
    float** channelBuffers32;
    double** channelBuffers64;
  };
};
QUILL_VST3_SIZE(AudioBusBuffers, QUILL_VST3_BY_ARCH(24, 16));
QUILL_VST3_OFFSET(AudioBusBuffers, numChannels, 0);
QUILL_VST3_OFFSET(AudioBusBuffers, silenceFlags, QUILL_VST3_BY_ARCH(8, 4));
QUILL_VST3_OFFSET(AudioBusBuffers, channelBuffers32, QUILL_VST3_BY_ARCH(16, 12));
QUILL_VST3_OFFSET(AudioBusBuffers, channelBuffers64, QUILL_VST3_BY_ARCH(16, 12));

// Two bytes and an int16 pack into 4 bytes, so the chord fills one aligned slot of ProcessContext.
struct Chord {
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};
QUILL_VST3_SIZE(Chord, 4);
QUILL_VST3_OFFSET(Chord, keyNote, 0);
QUILL_VST3_OFFSET(Chord, rootNote, 1);
QUILL_VST3_OFFSET(Chord, chordMask, 2);

struct FrameRate {
  uint32 framesPerSecond;
  uint32 flags;
};
QUILL_VST3_SIZE(FrameRate, 8);
QUILL_VST3_OFFSET(FrameRate, framesPerSecond, 0);
QUILL_VST3_OFFSET(FrameRate, flags, 4);

// The state bits mark transport flags and, in the Valid bits, which of the fields below hold data.
struct ProcessContext {
  enum : uint32 {
    kPlaying = 2,
    kCycleActive = 4,
    kRecording = 8,
    kSystemTimeValid = 0x100,
    kProjectTimeMusicValid = 0x200,
    kTempoValid = 0x400,
    kBarPositionValid = 0x800,
    kCycleValid = 0x1000,
    kTimeSigValid = 0x2000,
    kSmpteValid = 0x4000,
    kClockValid = 0x8000,
    kContTimeValid = 0x20000,
    kChordValid = 0x40000,
  };
  // On 64-bit targets, the 4-byte state is followed by 4 bytes of padding, so sampleRate and the
  // nine 8-byte fields start at 8. The fields after them end at 108, which is rounded up to 112 to
  // keep the size a multiple of 8; the 32-bit layout needs no padding and ends at 104.
  uint32 state;
  double sampleRate;
  int64 projectTimeSamples;
  int64 systemTime;
  int64 continousTimeSamples;
  double projectTimeMusic;
  double barPositionMusic;
  double cycleStartMusic;
  double cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};
QUILL_VST3_SIZE(ProcessContext, QUILL_VST3_BY_ARCH(112, 104));
QUILL_VST3_OFFSET(ProcessContext, state, 0);
QUILL_VST3_OFFSET(ProcessContext, sampleRate, QUILL_VST3_BY_ARCH(8, 4));
QUILL_VST3_OFFSET(ProcessContext, projectTimeSamples, QUILL_VST3_BY_ARCH(16, 12));
QUILL_VST3_OFFSET(ProcessContext, systemTime, QUILL_VST3_BY_ARCH(24, 20));
QUILL_VST3_OFFSET(ProcessContext, continousTimeSamples, QUILL_VST3_BY_ARCH(32, 28));
QUILL_VST3_OFFSET(ProcessContext, projectTimeMusic, QUILL_VST3_BY_ARCH(40, 36));
QUILL_VST3_OFFSET(ProcessContext, barPositionMusic, QUILL_VST3_BY_ARCH(48, 44));
QUILL_VST3_OFFSET(ProcessContext, cycleStartMusic, QUILL_VST3_BY_ARCH(56, 52));
QUILL_VST3_OFFSET(ProcessContext, cycleEndMusic, QUILL_VST3_BY_ARCH(64, 60));
QUILL_VST3_OFFSET(ProcessContext, tempo, QUILL_VST3_BY_ARCH(72, 68));
QUILL_VST3_OFFSET(ProcessContext, timeSigNumerator, QUILL_VST3_BY_ARCH(80, 76));
QUILL_VST3_OFFSET(ProcessContext, timeSigDenominator, QUILL_VST3_BY_ARCH(84, 80));
QUILL_VST3_OFFSET(ProcessContext, chord, QUILL_VST3_BY_ARCH(88, 84));
QUILL_VST3_OFFSET(ProcessContext, smpteOffsetSubframes, QUILL_VST3_BY_ARCH(92, 88));
QUILL_VST3_OFFSET(ProcessContext, frameRate, QUILL_VST3_BY_ARCH(96, 92));
QUILL_VST3_OFFSET(ProcessContext, samplesToNextClock, QUILL_VST3_BY_ARCH(104, 100));

// Forward declarations let ProcessData hold pointers to interfaces declared further down.
class IParameterChanges;
class IEventList;

// Five int32 take 20 bytes. On 64-bit targets, the first pointer aligns to 24 and seven 8-byte
// pointers end at 80; on 32-bit targets they follow at 20 and end at 48.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};
QUILL_VST3_SIZE(ProcessData, QUILL_VST3_BY_ARCH(80, 48));
QUILL_VST3_OFFSET(ProcessData, processMode, 0);
QUILL_VST3_OFFSET(ProcessData, symbolicSampleSize, 4);
QUILL_VST3_OFFSET(ProcessData, numSamples, 8);
QUILL_VST3_OFFSET(ProcessData, numInputs, 12);
QUILL_VST3_OFFSET(ProcessData, numOutputs, 16);
QUILL_VST3_OFFSET(ProcessData, inputs, QUILL_VST3_BY_ARCH(24, 20));
QUILL_VST3_OFFSET(ProcessData, outputs, QUILL_VST3_BY_ARCH(32, 24));
QUILL_VST3_OFFSET(ProcessData, inputParameterChanges, QUILL_VST3_BY_ARCH(40, 28));
QUILL_VST3_OFFSET(ProcessData, outputParameterChanges, QUILL_VST3_BY_ARCH(48, 32));
QUILL_VST3_OFFSET(ProcessData, inputEvents, QUILL_VST3_BY_ARCH(56, 36));
QUILL_VST3_OFFSET(ProcessData, outputEvents, QUILL_VST3_BY_ARCH(64, 40));
QUILL_VST3_OFFSET(ProcessData, processContext, QUILL_VST3_BY_ARCH(72, 44));

// Speaker bits and the arrangements the binding names.
namespace speaker {
// Each speaker is one bit, so an arrangement is the OR of its speakers; kMono uses the kM bit, not
// kC.
inline constexpr SpeakerArrangement kL = 0x1, kR = 0x2, kC = 0x4, kLfe = 0x8, kLs = 0x10, kRs = 0x20;
inline constexpr SpeakerArrangement kS = 0x100, kM = 0x80000;
inline constexpr SpeakerArrangement kEmpty = 0;
inline constexpr SpeakerArrangement kMono = kM;
inline constexpr SpeakerArrangement kStereo = kL | kR;
inline constexpr SpeakerArrangement k30Music = kL | kR | kS;
inline constexpr SpeakerArrangement kAmbi1stOrder = 0xF00000;
inline constexpr SpeakerArrangement k50 = kL | kR | kC | kLs | kRs;
inline constexpr SpeakerArrangement k51 = k50 | kLfe;
// Number of speakers (set bits) of an arrangement.
constexpr int32 Count(SpeakerArrangement a) {
  int32 n = 0;
  // a &= a - 1 clears the lowest set bit, so the loop runs once per speaker: k51 (0x3F) gives 6,
  // kMono gives 1, and kAmbi1stOrder (0xF00000) gives 4.
  for (; a; a &= a - 1) ++n;
  return n;
}
} // namespace speaker

// Through IPluginBase, these slots follow queryInterface, addRef, release, initialize and
// terminate.
class IComponent : public IPluginBase {
public:
  virtual tresult getControllerClassId(TUID classId) = 0;
  virtual tresult setIoMode(int32 mode) = 0;
  virtual int32 getBusCount(int32 type, int32 dir) = 0;
  virtual tresult getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus) = 0;
  virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult activateBus(int32 type, int32 dir, int32 index, TBool state) = 0;
  virtual tresult setActive(TBool state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  static constexpr Uid iid{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};
};

// Derives from FUnknown directly, so its first slot follows the three FUnknown slots.
class IAudioProcessor : public FUnknown {
public:
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                     int32 numOuts) = 0;
  virtual tresult getBusArrangement(int32 dir, int32 index, SpeakerArrangement& arr) = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 getLatencySamples() = 0;
  virtual tresult setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult setProcessing(TBool state) = 0;
  virtual tresult process(ProcessData& data) = 0;
  virtual uint32 getTailSamples() = 0;
  static constexpr Uid iid{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};
};

class IParamValueQueue : public FUnknown {
public:
  virtual ParamID getParameterId() = 0;
  virtual int32 getPointCount() = 0;
  virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
  static constexpr Uid iid{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};
};

class IParameterChanges : public FUnknown {
public:
  virtual int32 getParameterCount() = 0;
  virtual IParamValueQueue* getParameterData(int32 index) = 0;
  // The queue returned here and by getParameterData is a bare interface pointer; nothing shown
  // adds a reference to it.
  virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
  static constexpr Uid iid{0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D};
};

// Events are not read by this binding; the record stays opaque.
struct Event;

class IEventList : public FUnknown {
public:
  virtual int32 getEventCount() = 0;
  // Event stays incomplete here, so callers pass a reference they obtained elsewhere.
  virtual tresult getEvent(int32 index, Event& e) = 0;
  virtual tresult addEvent(Event& e) = 0;
  static constexpr Uid iid{0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44};
};

} // namespace vst3
