/*
 * A growable byte buffer on malloc and realloc that tracks a used size and an allocated size.
 * Resize grows with slack and gives memory back only when a shrink falls well below the
 * allocation. PutBytes and PutText append at the end. GetText and GetBytes read at a given
 * position and return the position after what they read, or -1. Text is stored as a 4-byte length
 * followed by its bytes, with no terminator.
 */
#include "framework/plug/ByteBuffer.h"

#include "framework/plug/GrowString.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
constexpr int64_t kPage = 4096;
constexpr int64_t kMaxStep = 4 * 1024 * 1024;
// Whole pages minus room for the allocator's own header.
constexpr int64_t kAllocatorSlack = 96;
} // namespace

ByteBuffer::~ByteBuffer() { std::free(data_); }

// The granularity is copied before CopyFrom, so the new buffer grows with the source's step.
ByteBuffer::ByteBuffer(const ByteBuffer& other) : granularity_(other.granularity_) { CopyFrom(other); }

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

// The moved-from buffer is left empty and owns nothing.
ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      allocated_(std::exchange(other.allocated_, 0)),
      size_(std::exchange(other.size_, 0)),
      granularity_(other.granularity_) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    allocated_ = std::exchange(other.allocated_, 0);
    size_ = std::exchange(other.size_, 0);
    granularity_ = other.granularity_;
  }
  return *this;
}

void* ByteBuffer::Resize(int n, bool allowShrink) {
  const int64_t want = std::max(n, 0);
  const int64_t alloc = allocated_;
  // The same size with no shrink due needs no reallocation.
  if (want == size_ && !(allowShrink && want < alloc / 2)) return size_ ? data_ : nullptr;

  int64_t threshold = 0;
  if (allowShrink && want < size_) {
    // A shrink reallocates only below the smaller of half the allocation and the allocation minus
    // 4 granularity steps, and never below 1. For example, with 4000 allocated and granularity 256
    // the threshold is 2000, so 1500 reallocates and 2500 keeps the block.
    threshold = std::max<int64_t>(1, std::min(alloc / 2, alloc - 4 * static_cast<int64_t>(granularity_)));
  }

  if (want > alloc || want < threshold) {
    // The growth step is half the wanted size, at least the granularity. With granularity 256,
    // wanting 100 allocates 356.
    int64_t step = std::max<int64_t>(want / 2, granularity_);
    int64_t newAlloc;
    if (want < 1) {
      newAlloc = 0;
    } else if (granularity_ < kPage) {
      newAlloc = want + step;
    } else {
      step = std::clamp<int64_t>(step / kPage * kPage, kPage, kMaxStep);
      // Page-sized steps are rounded down to whole pages, between 4 KiB and 4 MiB. Wanting 10000
      // bytes with granularity 4096 gives step 4096 and an allocation of 12192.
      newAlloc = (want + step + kAllocatorSlack) / kPage * kPage - kAllocatorSlack;
    }
    // An allocation beyond INT32_MAX leaves the buffer as it was; callers detect this because
    // size_ did not change.
    if (newAlloc > INT32_MAX) return size_ ? data_ : nullptr;

    if (newAlloc == 0) {
      std::free(data_);
      data_ = nullptr;
    } else {
      auto* grown = static_cast<uint8_t*>(std::realloc(data_, static_cast<size_t>(newAlloc)));
      // If realloc fails, a fresh block gets the old bytes, up to the wanted size; if that fails
      // too, nothing changes.
      if (!grown) {
        grown = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(newAlloc)));
        if (!grown) return size_ ? data_ : nullptr;
        if (data_) std::memcpy(grown, data_, static_cast<size_t>(std::min<int64_t>(want, size_)));
        std::free(data_);
      }
      data_ = grown;
    }
    allocated_ = static_cast<int>(newAlloc);
  }
  // Bytes added by growing are not initialised.
  size_ = static_cast<int>(want);
  return size_ ? data_ : nullptr;
}

void ByteBuffer::CopyFrom(const ByteBuffer& other) {
  if (this == &other) return;
  Resize(other.size_, true);
  // If the resize could not reach the source's size, the buffer is emptied instead of being left
  // half copied.
  if (size_ != other.size_) {
    Resize(0, true);
    return;
  }
  if (size_) std::memcpy(data_, other.data_, static_cast<size_t>(size_));
}

int ByteBuffer::Append(const ByteBuffer& other) {
  if (this == &other) {
    // Appending the buffer to itself goes through a copy, because growing may move the very bytes
    // being read.
    const ByteBuffer copy(other);
    return Append(copy);
  }
  PutBytes(other.data_, other.size_);
  return size_;
}

bool ByteBuffer::PutBytes(const void* bytes, int count) {
  // A negative count fails, and a count of zero succeeds without writing.
  if (count <= 0) return count == 0;
  const int64_t old = size_;
  if (old + count > INT32_MAX) return false;
  Resize(static_cast<int>(old + count));
  if (size_ != old + count) return false;
  std::memcpy(data_ + old, bytes, static_cast<size_t>(count));
  return true;
}

bool ByteBuffer::PutText(const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  // The length and its 4-byte prefix must together stay within int32.
  if (length > INT32_MAX - 4) return false;
  const int32_t n = static_cast<int32_t>(length);
  return PutValue(n) && PutBytes(text, n);
}

int ByteBuffer::GetText(GrowString& text, int64_t position) const {
  int32_t n = 0;
  // A failed prefix read or a negative length gives -1.
  if (GetValue(n, position) < 0 || n < 0) return -1;
  const int64_t start = position + 4;
  if (!Fits(start, n)) return -1;
  // A length of zero leaves text as it was and returns the position just after the prefix.
  if (n > 0) text.Set(reinterpret_cast<const char*>(data_ + start), n);
  return static_cast<int>(start + n);
}

int ByteBuffer::GetBytes(void* bytes, int count, int64_t position) const {
  // A range outside the stored bytes gives -1 and copies nothing.
  if (!Fits(position, count)) return -1;
  if (count) std::memcpy(bytes, data_ + position, static_cast<size_t>(count));
  return static_cast<int>(position + count);
}
