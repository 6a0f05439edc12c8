#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class GrowString;

// A growable heap block; state chunks, parameter chunks and most owned lists live in one.
// Chunk fields are packed little-endian and read back from a position: a read that does not
// fit returns -1, and every read from -1 fails again.
class ByteBuffer {
public:
  explicit ByteBuffer(int granularity = 4096) : granularity_(granularity > 0 ? granularity : 1) {}
  ~ByteBuffer();
  ByteBuffer(const ByteBuffer& other);
  ByteBuffer& operator=(const ByteBuffer& other);
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;

  // Sets the size to n bytes (negative counts as 0), growing in granularity steps; the
  // allocation shrinks only when allowed and n falls well below it. Returns the data, or
  // nullptr when the size is 0. A failed allocation keeps the old size: compare Size().
  void* Resize(int n, bool allowShrink = false);
  // Takes the other's bytes; a failed resize leaves this buffer empty.
  void CopyFrom(const ByteBuffer& other);
  // Appends the other's bytes; returns the new size.
  int Append(const ByteBuffer& other);
  void Clear() { Resize(0, true); }

  uint8_t* Data() { return data_; }
  const uint8_t* Data() const { return data_; }
  int Size() const { return size_; }
  int Allocated() const { return allocated_; }
  int Granularity() const { return granularity_; }

  // Appends the bytes of one plain value.
  template <typename T>
  bool PutValue(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return PutBytes(&value, static_cast<int>(sizeof(T)));
  }
  // Appends raw bytes; false when the buffer could not grow.
  bool PutBytes(const void* bytes, int count);
  // Appends an int32 length (without the NUL) and the characters.
  bool PutText(const char* text);

  // Copies a value from the position; returns the next position, or -1 (value unchanged)
  // when the position is negative or the value does not fit inside the size.
  template <typename T>
  int GetValue(T& value, int64_t position) const {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!Fits(position, static_cast<int64_t>(sizeof(T)))) return -1;
    std::memcpy(&value, data_ + position, sizeof(T));
    return static_cast<int>(position + static_cast<int64_t>(sizeof(T)));
  }
  // Reads an int32 length n and the text behind it; returns position + 4 + n, or -1 (text
  // unchanged) for a bad position, a negative length or a text that runs past the size, so a
  // cut name is never taken as read. A length of 0 leaves the text as it was.
  int GetText(GrowString& text, int64_t position) const;
  // Copies count raw bytes from the position; -1 when they do not fit.
  int GetBytes(void* bytes, int count, int64_t position) const;

private:
  bool Fits(int64_t position, int64_t count) const {
    return position >= 0 && count >= 0 && position + count <= size_;
  }

  uint8_t* data_ = nullptr;
  int allocated_ = 0;
  int size_ = 0;
  int granularity_ = 4096;
};

// A ByteBuffer viewed as an array of one plain element type.
template <typename T>
class ArrayBuffer {
public:
  explicit ArrayBuffer(int granularity = 4096) : bytes_(granularity) {}

  // Resizes by element count; returns the elements or nullptr when empty or on failure.
  T* Resize(int count, bool allowShrink = false) {
    if (count < 0) count = 0;
    if (static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(T)) > INT32_MAX) return nullptr;
    bytes_.Resize(count * static_cast<int>(sizeof(T)), allowShrink);
    return Get();
  }
  T* Get() { return reinterpret_cast<T*>(bytes_.Data()); }
  const T* Get() const { return reinterpret_cast<const T*>(bytes_.Data()); }
  int Count() const { return bytes_.Size() / static_cast<int>(sizeof(T)); }
  T& operator[](int i) { return Get()[i]; }
  const T& operator[](int i) const { return Get()[i]; }
  ByteBuffer& Bytes() { return bytes_; }
  const ByteBuffer& Bytes() const { return bytes_; }

private:
  ByteBuffer bytes_;
};
