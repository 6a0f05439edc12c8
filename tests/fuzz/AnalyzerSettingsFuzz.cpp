// The analyzer panel reads its 24-byte settings block (FFTWaveSwitcher::UnserializeSettings)
// from any bytes. The first input byte (mod 32) is where the reader arrives in the chunk; the
// rest is the chunk.
//
// A block that fits is read whole and writes back byte for byte (a size outside the set as
// 4096 with Kaiser-Bessel). A cut block answers -1 and applies exactly the fields it holds:
// what the panel writes afterwards is the fresh block with those leading bytes replaced (fresh
// flags, size and window, colours field by field). A position outside the chunk changes nothing.
#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/FFTWaveSwitcher.h"
#include "controls/SpectrumEngine.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzz::Require;

namespace {

constexpr PixelRect kRect{0, 0, 200, 100};

std::vector<uint8_t> Written(const FFTWaveSwitcher& s) {
  ByteBuffer out;
  s.SerializeSettings(out);
  return fuzz::BytesOf(out);
}

FFTWaveSwitcher* Fresh() {
  return new FFTWaveSwitcher(nullptr, -1, kRect, {201, 255, 165, 0}, 4096, 0.06, 1.0, -1, false, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::vector<uint8_t> freshBlock = [] {
    FFTWaveSwitcher* fresh = Fresh();
    std::vector<uint8_t> block = Written(*fresh);
    delete fresh;
    return block;
  }();
  const int position = data[0] % 32;
  const ByteBuffer chunk = fuzz::ToBuffer(data + 1, size - 1);
  const int available = std::max(0, chunk.Size() - position);

  FFTWaveSwitcher* panel = Fresh();
  const int next = panel->UnserializeSettings(chunk, position);
  const std::vector<uint8_t> written = Written(*panel);
  std::vector<uint8_t> want = freshBlock;
  if (position < chunk.Size()) {
    // Whole fields only: 4 flags of 1 byte, then 4-byte fields.
    int held = std::min(available, 4);
    for (int end = 8; end <= 24 && end <= available; end += 4) held = end;
    std::memcpy(want.data(), chunk.Data() + position, static_cast<size_t>(held));
    if (held >= 8) {
      int32_t n = 0;
      std::memcpy(&n, want.data() + 4, 4);
      if (!SpectrumEngine::ValidSize(n)) {
        const int32_t size4096 = 4096, kaiser = 5;
        std::memcpy(want.data() + 4, &size4096, 4);
        std::memcpy(want.data() + 8, &kaiser, 4);
      }
    }
    for (int k = 0; k < 4 && k < held; ++k) want[static_cast<size_t>(k)] = want[static_cast<size_t>(k)] != 0;
  }
  Require(written == want, "the fields held are applied, the rest kept");
  if (available >= FFTWaveSwitcher::kSettingsSize) {
    Require(next == position + FFTWaveSwitcher::kSettingsSize, "a whole block answers the position after it");
    FFTWaveSwitcher* copy = Fresh();
    ByteBuffer again;
    panel->SerializeSettings(again);
    Require(copy->UnserializeSettings(again, 0) == FFTWaveSwitcher::kSettingsSize && Written(*copy) == written,
            "what was read round-trips");
    delete copy;
  } else {
    Require(next == -1, "a cut block answers -1");
  }
  delete panel;
  return 0;
}
