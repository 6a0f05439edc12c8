#pragma once
#include <cstdint>
#include <cstring>

#include "sdk/vst3/LayoutCheck.h"

// The binary interface a VST3 host talks through on Linux (x86-64, Itanium C++ ABI):
// base types, result codes, interface ids and the root interfaces. Every interface is a class
// of pure virtual methods with no data and no virtual destructor, so its vtable holds exactly
// the listed methods in order.
namespace vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using tresult = int32_t;
using TBool = uint8_t;
using TChar = char16_t;
using char16 = char16_t;
using String128 = char16_t[128];
using FIDString = const char*;
using TUID = char[16];
using ParamID = uint32_t;
using ParamValue = double;
using SpeakerArrangement = uint64_t;

// Linux result codes: not the Windows COM values.
enum : tresult {
  kNoInterface = -1,
  kResultOk = 0,
  kResultTrue = 0,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6,
};

// A 16-byte id from four 32-bit words; on Linux each word is stored big-endian, w1 first.
struct Uid {
  char bytes[16] = {};

  constexpr Uid() = default;
  constexpr Uid(uint32 w1, uint32 w2, uint32 w3, uint32 w4) {
    const uint32 words[4] = {w1, w2, w3, w4};
    for (int w = 0; w < 4; ++w)
      for (int b = 0; b < 4; ++b) bytes[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
  }
  // Word i (0..3) as the host reads it back.
  constexpr uint32 Word(int i) const {
    uint32 w = 0;
    for (int b = 0; b < 4; ++b) w = (w << 8) | static_cast<uint8>(bytes[i * 4 + b]);
    return w;
  }
  // True when the 16 bytes at id equal this id; a null id never matches.
  bool Matches(const char* id) const { return id && std::memcmp(id, bytes, 16) == 0; }
  void CopyTo(char* out) const { std::memcpy(out, bytes, 16); }
  static Uid FromBytes(const char* id) {
    Uid u;
    if (id) std::memcpy(u.bytes, id, 16);
    return u;
  }
  friend bool operator==(const Uid& a, const Uid& b) { return std::memcmp(a.bytes, b.bytes, 16) == 0; }
};
QUILL_VST3_SIZE(TUID, 16);
QUILL_VST3_SIZE(Uid, 16);
QUILL_VST3_SIZE(String128, 256);
QUILL_VST3_SIZE(TBool, 1);

// Four-character code: the first character is the most significant byte.
constexpr uint32 FourCC(const char (&c)[5]) {
  return (static_cast<uint32>(static_cast<uint8>(c[0])) << 24) | (static_cast<uint32>(static_cast<uint8>(c[1])) << 16) |
         (static_cast<uint32>(static_cast<uint8>(c[2])) << 8) | static_cast<uint32>(static_cast<uint8>(c[3]));
}

class FUnknown {
public:
  virtual tresult queryInterface(const TUID iid, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;
  static constexpr Uid iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
};

class IPluginBase : public FUnknown {
public:
  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;
  static constexpr Uid iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
};

class IBStream : public FUnknown {
public:
  enum SeekMode : int32 { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };
  virtual tresult read(void* buffer, int32 count, int32* done) = 0;
  virtual tresult write(void* buffer, int32 count, int32* done) = 0;
  virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult tell(int64* pos) = 0;
  static constexpr Uid iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};
};

// When iid names interface I (or FUnknown through I), hands out self as I with a reference.
template <typename I>
bool QueryAs(const TUID iid, I* self, void** obj) {
  if (!I::iid.Matches(iid)) return false;
  self->addRef();
  *obj = self;
  return true;
}

// queryInterface of an object implementing First (which also answers FUnknown) and Rest:
// kInvalidArgument for a null obj, kNoInterface (obj null) for any other iid.
template <typename First, typename... Rest, typename T>
tresult QueryInterfaces(T* self, const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (QueryAs<FUnknown>(iid, static_cast<First*>(self), obj) || QueryAs<First>(iid, static_cast<First*>(self), obj) ||
      (QueryAs<Rest>(iid, static_cast<Rest*>(self), obj) || ...))
    return kResultOk;
  *obj = nullptr;
  return kNoInterface;
}

// Drops the reference held in held (if any), clearing the pointer before the release so
// the releasing object never sees it.
template <typename I>
void ReleaseRef(I*& held) {
  if (I* object = held) {
    held = nullptr;
    object->release();
  }
}

// Asks an object for interface I; the caller releases the answer. Null when absent.
template <typename I>
I* QueryInterface(FUnknown* object) {
  if (!object) return nullptr;
  void* out = nullptr;
  if (object->queryInterface(I::iid.bytes, &out) != kResultOk) return nullptr;
  return static_cast<I*>(out);
}

} // namespace vst3
