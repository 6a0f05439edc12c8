#pragma once
#include <cstdint>
#include <vector>

#include "sdk/vst3/FObject.h"

namespace vst3 {

// A host-side stream over a growable byte block, for state save and restore.
class MemoryStream : public FObject, public IBStream {
public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  // Reads up to count bytes from the position; a short read at the end is kResultOk with
  // fewer bytes done. kInvalidArgument for a negative count or a null buffer.
  tresult read(void* buffer, int32 count, int32* done) override;
  // Writes at the position, growing the block; writing past the end zero-fills the gap.
  tresult write(void* buffer, int32 count, int32* done) override;
  // kInvalidArgument for an unknown mode or a negative target; a target past the end is kept.
  tresult seek(int64 pos, int32 mode, int64* result) override;
  tresult tell(int64* pos) override;

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }
  int64 Position() const { return position_; }
  void Rewind() { position_ = 0; }
  // Makes writes fail after limit bytes in total, as a full disk would (-1 = no limit).
  void SetWriteLimit(int64 limit) { writeLimit_ = limit; }

private:
  std::vector<uint8_t> bytes_;
  int64 position_ = 0;
  int64 writeLimit_ = -1;
};

} // namespace vst3
