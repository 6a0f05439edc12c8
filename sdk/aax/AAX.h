#pragma once
#include <cstdint>
#include <cstddef>
#include <cstring>

// The plain types, codes and host interfaces an AAX plug-in meets. Results are int32 codes;
// four-character codes are big-endian numbers ("Q7Br" = 0x51374272).

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CParamID = const char*;
using AAX_CSampleRate = float;
using AAX_EStemFormat = int32_t;

// Result codes.
inline constexpr AAX_Result AAX_SUCCESS = 0;
inline constexpr AAX_Result AAX_ERROR_INVALID_PARAMETER_ID = -20001;
inline constexpr AAX_Result AAX_ERROR_INVALID_ARGUMENT = -20002;
inline constexpr AAX_Result AAX_ERROR_NULL_OBJECT = -20004;
inline constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_INDEX = -20006;
inline constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_ID = -20007;
inline constexpr AAX_Result AAX_ERROR_UNIMPLEMENTED = -20013;
// The plug-in's reader refused the chunk's data; nothing was restored.
inline constexpr AAX_Result AAX_ERROR_PLUGIN_CHUNK_REJECTED = -20040;
// A module that still has live objects cannot be unloaded.
inline constexpr AAX_Result AAX_ERROR_MODULE_IN_USE = -20041;

// Component property ids.
namespace AAX_eProperty {
inline constexpr int32_t ManufacturerID = 11;
inline constexpr int32_t ProductID = 12;
inline constexpr int32_t PlugInID_Native = 13;
inline constexpr int32_t PlugInID_AudioSuite = 14;
inline constexpr int32_t InputStemFormat = 51;
inline constexpr int32_t OutputStemFormat = 52;
inline constexpr int32_t LatencyContribution = 56;
inline constexpr int32_t CanBypass = 60;
} // namespace AAX_eProperty

// Stem formats: a layout number in the upper 16 bits, the channel count in the lower 16.
namespace AAX_eStemFormat {
inline constexpr AAX_EStemFormat Mono = 0x1;
inline constexpr AAX_EStemFormat Stereo = 0x10002;
inline constexpr AAX_EStemFormat LCR = 0x20003;
inline constexpr AAX_EStemFormat Quad = 0x40004;
inline constexpr AAX_EStemFormat Surround_5_0 = 0x50005;
inline constexpr AAX_EStemFormat Surround_5_1 = 0x60006;
inline constexpr AAX_EStemFormat Surround_6_1 = 0x80007;
inline constexpr AAX_EStemFormat Surround_7_1_DTS = 0xC0008;
inline constexpr AAX_EStemFormat None = static_cast<AAX_EStemFormat>(0xFF9C0000u);
} // namespace AAX_eStemFormat
constexpr int32_t AAX_STEM_FORMAT_CHANNEL_COUNT(AAX_EStemFormat format) { return format & 0xFFFF; }

inline constexpr int32_t AAX_eMIDINodeType_Transport = 3;
inline constexpr int32_t AAX_eProcPtrID_Create_EffectParameters = 0;
inline constexpr int32_t AAX_eProcPtrID_Create_EffectGUI = 1;

enum class AAX_EParameterType : int32_t { Discrete = 0, Continuous = 1 };
enum class AAX_EUpdateSource : int32_t { Unspecified = 0, Automation = 1, Chunk = 3 };

// The SDK version the module reports.
inline constexpr uint64_t AAX_SDK_VERSION = 0x0002030000000000ull;

struct AAX_Point {
  float vert = 0.f;
  float horz = 0.f;
};

// The host's chunk record: a 56-byte header, then fSize bytes of data.
struct AAX_SPlugInChunk {
  int32_t fSize = 0;
  int32_t fVersion = 0;
  AAX_CTypeID fManufacturerID = 0;
  AAX_CTypeID fProductID = 0;
  AAX_CTypeID fPlugInID = 0;
  AAX_CTypeID fChunkID = 0;
  char fName[32] = {};
  char fData[1];
};
static_assert(offsetof(AAX_SPlugInChunk, fChunkID) == 20 && offsetof(AAX_SPlugInChunk, fData) == 56);
inline constexpr int32_t AAX_CHUNK_HEADER_SIZE = 56;

// The host's transport of the current block.
class AAX_ITransport {
public:
  virtual ~AAX_ITransport() = default;
  virtual AAX_Result GetCurrentTempo(double* bpm) const = 0;
  virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
  virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
  virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;
  virtual AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* startTick, int64_t* endTick) const = 0;
  virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* sample) const = 0;
};
inline constexpr int64_t AAX_TICKS_PER_QUARTER = 960000;

// What a render context's MIDI-node field points at.
class AAX_IMIDINode {
public:
  virtual ~AAX_IMIDINode() = default;
  virtual AAX_ITransport* GetTransport() = 0;
};

// The host's side of one effect instance.
class AAX_IController {
public:
  virtual ~AAX_IController() = default;
  virtual AAX_Result GetSampleRate(AAX_CSampleRate* rate) const = 0;
  virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const = 0;
  virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const = 0;
  virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
};

// The host's automation: gestures and value requests it answers later through
// UpdateParameterNormalizedValue.
class AAX_IAutomationDelegate {
public:
  virtual ~AAX_IAutomationDelegate() = default;
  virtual AAX_Result TouchParameter(AAX_CParamID id) = 0;
  virtual AAX_Result PostSetValueRequest(AAX_CParamID id, double normalized) = 0;
  virtual AAX_Result ReleaseParameter(AAX_CParamID id) = 0;
};

// The host's window for an editor.
class AAX_IViewContainer {
public:
  virtual ~AAX_IViewContainer() = default;
  // The native parent the editor opens in.
  virtual void* GetPtr() = 0;
  virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
  virtual AAX_Result SetViewSize(const AAX_Point& size) = 0;
  // AAX_SUCCESS when the host handled the press; anything else leaves it to the plug-in.
  virtual AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) = 0;
};
