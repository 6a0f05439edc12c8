// The clipper's fire display reads its 28-byte settings block from a stored chunk
// (IVUFireDisplay::UnserializeSettings) from any bytes. The first input byte (mod 32) is where
// the reader arrives in the chunk; the rest is the chunk.
//
// A block that does not fit answers -1 and changes nothing; a block that fits is read whole,
// its steps within 0..99 and its size within 0.1..1, and what was read writes back and reads
// again to the same settings.
#include <algorithm>
#include <cmath>

#include "controls/IVUFireDisplay.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzz::Require;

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
  if (size == 0) return 0;
  const int position = data[0] % 32;
  const ByteBuffer chunk = fuzz::ToBuffer(data + 1, size - 1);

  IVUFireDisplay fire(nullptr, kRect);
  const int next = fire.UnserializeSettings(chunk, position);
  if (next == -1) {
    Require(SameSettings(fire, IVUFireDisplay(nullptr, kRect)), "a block that does not fit changes nothing");
    return 0;
  }
  Require(next == position + IVUFireDisplay::kSettingsSize, "a block is 28 bytes");
  Require(fire.steps >= 0 && fire.steps <= IVUFireDisplay::kMaxSteps, "steps within 0..99");
  const double sizeFraction = fire.SizeFraction();
  Require(sizeFraction >= 0.1 - 1e-12 && sizeFraction <= 1.0 + 1e-12, "size within 10..100 %");

  ByteBuffer again;
  fire.SerializeSettings(again);
  IVUFireDisplay copy(nullptr, kRect);
  Require(copy.UnserializeSettings(again, 0) == IVUFireDisplay::kSettingsSize && SameSettings(fire, copy),
          "what was read round-trips");
  for (int i = 0; i < 300; ++i) fire.PushLevel(i * 0.01, 1.0);
  Require(fire.writeIndex >= 0 && fire.writeIndex < std::max<int>(fire.steps, 1), "the trail stays in its ring");
  return 0;
}
