// libFuzzer target: the clipper's fire display reads its settings block from a stored chunk.
// The first input byte (mod 32) is where the reader arrives in the chunk; the rest is the chunk.
#include "controls/IVUFireDisplay.h"
#include "framework/plug/ByteBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr PixelRect kRect{0, 0, 340, 40};

bool SameSettings(const IVUFireDisplay& a, const IVUFireDisplay& b) {
  if (a.steps != b.steps || !(a.lineColour == b.lineColour)) return false;
  for (int i = 0; i <= a.steps; ++i)
    if (!(a.gradient[static_cast<size_t>(i)] == b.gradient[static_cast<size_t>(i)])) return false;
  return std::abs(a.SizeFraction() - b.SizeFraction()) < 1e-12;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const int position = data[0] % 32;
  ByteBuffer chunk;
  chunk.PutBytes(data + 1, static_cast<int>(size - 1));

  IVUFireDisplay fire(nullptr, kRect);
  const int next = fire.UnserializeSettings(chunk, position);
  if (next == -1) {
    // A block that does not fit changes nothing.
    if (!SameSettings(fire, IVUFireDisplay(nullptr, kRect))) std::abort();
    return 0;
  }
  if (next != position + IVUFireDisplay::kSettingsSize) std::abort();
  if (fire.steps < 0 || fire.steps > IVUFireDisplay::kMaxSteps) std::abort();
  const double sizeFraction = fire.SizeFraction();
  if (!(sizeFraction >= 0.1 - 1e-12 && sizeFraction <= 1.0 + 1e-12)) std::abort();

  // What was read writes back and reads again to the same settings.
  ByteBuffer again;
  fire.SerializeSettings(again);
  IVUFireDisplay copy(nullptr, kRect);
  if (copy.UnserializeSettings(again, 0) != IVUFireDisplay::kSettingsSize || !SameSettings(fire, copy)) std::abort();
  for (int i = 0; i < 300; ++i) fire.PushLevel(i * 0.01, 1.0);
  if (fire.writeIndex < 0 || fire.writeIndex >= std::max<int>(fire.steps, 1)) std::abort();
  return 0;
}
