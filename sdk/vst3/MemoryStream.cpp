/*
 * Implements MemoryStream's read, write, seek and tell over its byte vector and one shared
 * position, which seek may move past the end.
 */
#include "sdk/vst3/MemoryStream.h"

#include <cstring>

namespace vst3 {

tresult MemoryStream::queryInterface(const TUID iid, void** obj) {
  return QueryInterfaces<IBStream>(this, iid, obj);
}

tresult MemoryStream::read(void* buffer, int32 count, int32* done) {
  if (done) *done = 0;
  if (count < 0 || (count > 0 && !buffer)) return kInvalidArgument;
  int64 size = static_cast<int64>(bytes_.size());
  // A position at or past the end gives n = 0, so the read succeeds with nothing done.
  int64 n = position_ >= size ? 0 : size - position_;
  if (n > count) n = count;
  if (n > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  if (done) *done = static_cast<int32>(n);
  return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 count, int32* done) {
  if (done) *done = 0;
  if (count < 0 || (count > 0 && !buffer)) return kInvalidArgument;
  int64 n = count;
  // With limit 10, position 8 and count 5, n becomes 2: two bytes are written, done is 2 and the
  // result is kResultFalse.
  if (writeLimit_ >= 0 && position_ + n > writeLimit_) n = writeLimit_ > position_ ? writeLimit_ - position_ : 0;
  if (n < count && n == 0) return kResultFalse;
  if (position_ + n > static_cast<int64>(bytes_.size())) bytes_.resize(static_cast<size_t>(position_ + n), 0);
  if (n > 0) std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(n));
  position_ += n;
  if (done) *done = static_cast<int32>(n);
  return n == count ? kResultOk : kResultFalse;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  // An unknown mode gives base -1 and is refused; from the end of 10 bytes, pos -3 lands on 7.
  int64 base = mode == kSeekSet ? 0 : mode == kSeekCur ? position_ : mode == kSeekEnd ? static_cast<int64>(bytes_.size()) : -1;
  if (base < 0 || base + pos < 0) return kInvalidArgument;
  position_ = base + pos;
  if (result) *result = position_;
  return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
  if (!pos) return kInvalidArgument;
  *pos = position_;
  return kResultOk;
}

} // namespace vst3
