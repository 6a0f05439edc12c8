// The state side of IPlugBase: the parameter chunk, preset slots and program files.
#include "framework/plug/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kProgramVersion = 1;
constexpr int kProgramNameSize = 28;
// The header is seven four-byte words (tag, byte size, kind, program version, unique id, plug
// version, parameter count) followed by the 28-byte name at 28, so 28 + 28 = 56. In the plain form
// the parameter values start at 56. In the chunk form the chunk length sits at 56 and the chunk
// itself at 60.
constexpr int kValuesOffset = 56;
constexpr int kChunkSizeOffset = 56;
constexpr int kChunkOffset = 60;
// The framework's own header in front of an opaque chunk (written little-endian).
constexpr int32_t kChunkMagic = 0x70666674;
constexpr int32_t kChunkVersion = 0x00010000;
// Larger files are not program files.
constexpr long kMaxProgramFileSize = 64L * 1024 * 1024;

// Most significant byte first: 0x01020304 is written as 01 02 03 04, whatever the machine's own
// byte order.
bool PutBigEndian(ByteBuffer& out, uint32_t v) {
  const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  return out.PutBytes(bytes, 4);
}

bool PutFourCC(ByteBuffer& out, const char* code) { return out.PutBytes(code, 4); }

// Reads without a bounds check, so callers must first make sure position + 4 fits in the buffer;
// LoadFxpFile checks the size before each read.
uint32_t GetBigEndian(const ByteBuffer& in, int position) {
  const uint8_t* p = in.Data() + position;
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A failed seek or tell, or a size above the limit, gives false. An empty file gives true with an
// empty buffer. The limit keeps the size cast to int exact, and the Size check catches a Resize
// that could not allocate.
bool ReadWholeFile(const char* path, ByteBuffer& out) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size >= 0 && size <= kMaxProgramFileSize && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    out.Resize(static_cast<int>(size));
    ok = out.Size() == size && (size == 0 || std::fread(out.Data(), 1, static_cast<size_t>(size), file) ==
                                                 static_cast<size_t>(size));
  }
  std::fclose(file);
  return ok;
}

// Writes beside the target first, so a failed write never destroys an existing file.
bool WriteWholeFile(const char* path, const ByteBuffer& bytes) {
  // rename replaces the target only after the whole write and the close have succeeded; a close
  // failure counts, since it can report unflushed data.
  const std::string temp = std::string(path) + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.Data(), 1, static_cast<size_t>(bytes.Size()), file) ==
            static_cast<size_t>(bytes.Size());
  ok = (std::fclose(file) == 0) && ok;
  ok = ok && std::rename(temp.c_str(), path) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

} // namespace

bool IPlugBase::SerializeParams(ByteBuffer& chunk) {
  TraceLog("IPlugBase::SerializeParams", __LINE__, "");
  EditorThenPlugLock lock(*this);
  const int32_t n = NParams();
  bool ok = chunk.PutValue(n);
  for (int i = 0; ok && i < n; ++i) ok = chunk.PutValue(params_[i]->Value());
  return ok && chunk.Size() > 0;
}

// Reads a count, then up to min(count, NParams()) values, and returns the position after the last
// value read, or a negative one if the chunk ran short. A chunk with count 5 for a plug with 3
// parameters leaves two values unread. NaN values are skipped, others are clamped to the range,
// and every parameter is then announced, changed or not.
int IPlugBase::UnserializeParams(const ByteBuffer& chunk, int position) {
  TraceLog("IPlugBase::UnserializeParams", __LINE__, "");
  EditorThenPlugLock lock(*this);
  HostEditsMuted quiet;
  const int n = NParams();
  int32_t count = 0;
  int next = chunk.GetValue(count, position);
  const int toRead = next < 0 ? 0 : std::min<int>(count, n);
  for (int i = 0; i < toRead; ++i) {
    double value = 0.0;
    next = chunk.GetValue(value, next);
    if (next < 0) break; // a short chunk leaves this and later parameters as they are
    PlugParam* param = params_[i];
    if (std::isnan(value)) continue;
    param->Set(std::clamp(value, param->Min(), param->Max()));
  }
  for (int i = 0; i < n; ++i) HandleParamChange(i);
  return next;
}

bool IPlugBase::MatchesState(const double* values, int valueCount, int first) {
  if (!values || first < 0) return false;
  EditorThenPlugLock lock(*this);
  for (int i = 0; i < NParams(); ++i) {
    // Widened so a large first cannot overflow. Too few values means no match, but a plug with no
    // parameters matches any non-null values.
    if (static_cast<int64_t>(first) + i >= valueCount) return false;
    if (!SameStateValue(params_[i]->Value(), values[first + i])) return false;
  }
  return true;
}

bool IPlugBase::ActivatePreset(int index) {
  EditorThenPlugLock lock(*this);
  PresetSlot* slot = PresetAt(index);
  if (!slot) return false;
  bool ok = false;
  if (slot->initialized) {
    // The state the plug holds already is not loaded again: nothing changes, nobody is told.
    ByteBuffer current;
    ok = (SaveState(current) && current.Size() == slot->chunk.Size() &&
          std::memcmp(current.Data(), slot->chunk.Data(), static_cast<size_t>(current.Size())) == 0) ||
         LoadState(slot->chunk, 0) > 0;
  } else {
    // A new slot is named one past the number of preset names containing "user preset": with "user
    // preset 1" and "user preset 2" present it becomes "user preset 3".
    int users = 0;
    for (int i = 0; i < NPresets(); ++i)
      if (std::strstr(presets_[i]->name, "user preset")) ++users;
    ByteBuffer state;
    ok = SaveState(state);
    if (ok) {
      slot->initialized = true;
      std::snprintf(slot->name, PresetSlot::kNameSize, "%s %d", "user preset", users + 1);
      slot->chunk = std::move(state);
    }
  }
  // The listeners run also when an initialized slot already matched and nothing was loaded.
  if (ok) {
    currentPreset_ = index;
    OnPresetActivated();
    PushParamsToEditor();
  }
  return ok;
}

void IPlugBase::ModifyCurrentPreset(const char* name) {
  EditorThenPlugLock lock(*this);
  PresetSlot* slot = PresetAt(currentPreset_);
  if (!slot) return;
  // The SaveState result is ignored, so a failed save leaves whatever it wrote, possibly nothing.
  // An empty or null name keeps the old one.
  slot->chunk.Clear();
  TraceLog("IPlugBase::ModifyCurrentPreset", __LINE__, "%d", currentPreset_);
  SaveState(slot->chunk);
  if (name && *name) CopyBoundedText(slot->name, PresetSlot::kNameSize, name);
}

bool IPlugBase::SaveFxpFile(const char* path) {
  if (!path || !*path) return false;
  ByteBuffer file;
  {
    // The file is built under the lock and written to disk only after the lock is released.
    EditorThenPlugLock lock(*this);
    char name[kProgramNameSize] = {};
    if (const PresetSlot* slot = PresetAt(currentPreset_))
      std::memcpy(name, slot->name, strnlen(slot->name, kProgramNameSize - 1));
    bool ok = true;
    ByteBuffer chunk;
    if (stateInChunks_) {
      // The magic and version go in front of the state so LoadFxpFile can tell this header apart
      // and skip it. The size field counts the chunk plus the 60 header bytes.
      ok = chunk.PutValue(kChunkMagic) && chunk.PutValue(kChunkVersion) && SaveState(chunk);
      ok = ok && PutFourCC(file, "CcnK") && PutBigEndian(file, static_cast<uint32_t>(chunk.Size() + kChunkOffset)) &&
           PutFourCC(file, "FPCh");
    } else {
      ok = PutFourCC(file, "CcnK") && PutBigEndian(file, 0) && PutFourCC(file, "FxCk");
    }
    ok = ok && PutBigEndian(file, kProgramVersion) && PutBigEndian(file, static_cast<uint32_t>(uniqueId_)) &&
         PutBigEndian(file, static_cast<uint32_t>(GetVersionNumber(true))) &&
         PutBigEndian(file, static_cast<uint32_t>(NParams())) && file.PutBytes(name, kProgramNameSize);
    if (stateInChunks_) {
      ok = ok && PutBigEndian(file, static_cast<uint32_t>(chunk.Size())) && file.PutBytes(chunk.Data(), chunk.Size());
    } else {
      for (int i = 0; ok && i < NParams(); ++i) {
        // Plain-form values are normalized, stored as the big-endian bit pattern of a float.
        const float value = static_cast<float>(params_[i]->NormalizedValue());
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        ok = PutBigEndian(file, bits);
      }
    }
    if (!ok) return false;
  }
  return WriteWholeFile(path, file);
}

bool IPlugBase::LoadFxpFile(const char* path) {
  if (!path || !*path) return false;
  ByteBuffer file;
  if (!ReadWholeFile(path, file) || file.Size() < kValuesOffset) return false;
  const uint8_t* bytes = file.Data();
  // Only the tag, the program version and the unique id are checked. The byte size and plug
  // version fields are not read.
  if (std::memcmp(bytes, "CcnK", 4) != 0 || GetBigEndian(file, 12) != kProgramVersion ||
      GetBigEndian(file, 16) != static_cast<uint32_t>(uniqueId_))
    return false;
  char name[kProgramNameSize + 1] = {};
  std::memcpy(name, bytes + 28, kProgramNameSize);

  EditorThenPlugLock lock(*this);
  // A chunk-form file opened by a plug that does not keep its state in chunks fails the kind check
  // below and is rejected.
  if (std::memcmp(bytes + 8, "FPCh", 4) == 0 && stateInChunks_) {
    if (file.Size() < kChunkOffset) return false;
    // Read as signed, so a length of 2^31 or more turns negative and is refused.
    const int64_t chunkSize = static_cast<int32_t>(GetBigEndian(file, kChunkSizeOffset));
    if (chunkSize < 0 || kChunkOffset + chunkSize > file.Size()) return false;
    // The state reader sees the chunk and nothing behind it.
    file.Resize(static_cast<int>(kChunkOffset + chunkSize));
    int position = kChunkOffset;
    int32_t magic = 0;
    // Skips the magic and version when present. A chunk without them is handed to LoadState as it
    // stands, from offset 60.
    if (file.GetValue(magic, position) > 0 && magic == kChunkMagic) position += 8;
    ByteBuffer previous;
    const bool saved = SaveState(previous);
    // A rejected chunk restores the state saved just before, if that save worked.
    if (LoadState(file, position) <= 0) {
      if (saved) LoadState(previous, 0);
      return false;
    }
  } else if (std::memcmp(bytes + 8, "FxCk", 4) == 0) {
    const int32_t count = static_cast<int32_t>(GetBigEndian(file, 24));
    if (count < 0) return false;
    const int n = std::min(count, NParams());
    if (kValuesOffset + 4LL * n > file.Size()) return false;
    for (int i = 0; i < n; ++i) {
      const uint32_t bits = GetBigEndian(file, kValuesOffset + 4 * i);
      float value = 0.0f;
      std::memcpy(&value, &bits, 4);
      params_[i]->SetFromNormalized(value);
    }
    for (int i = 0; i < n; ++i) HandleParamChange(i);
  } else {
    return false;
  }
  // The loaded state becomes the current slot's chunk under the file's name. ActivatePreset then
  // finds it equal to the plug's state and does not load it again.
  ModifyCurrentPreset(name);
  ActivatePreset(currentPreset_);
  ReportPresetChange();
  return true;
}
