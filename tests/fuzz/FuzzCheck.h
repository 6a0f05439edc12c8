#pragma once
// What the fuzz targets share: a reader's promise that does not hold stops the run, so
// libFuzzer keeps the input that broke it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/plug/ByteBuffer.h"

namespace fuzz {

inline void Require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
  __builtin_trap();
}

inline ByteBuffer ToBuffer(const uint8_t* data, size_t size) {
  ByteBuffer bytes;
  bytes.PutBytes(data, static_cast<int>(size));
  return bytes;
}

inline std::vector<uint8_t> BytesOf(const ByteBuffer& buffer) {
  return {buffer.Data(), buffer.Data() + buffer.Size()};
}

// A folder of this process's own for the readers that take files: in memory where the system
// offers it, removed when the run ends.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::filesystem::path made = base / ("quill-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    std::atexit([] { std::error_code ignored; std::filesystem::remove_all(ScratchFolder(), ignored); });
    return made;
  }();
  return folder;
}

inline void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace fuzz
