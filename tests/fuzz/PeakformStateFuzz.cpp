// The clipper module's own-state reader (Quill_PlugModule_Peakform::ReadOwnState) from any
// bytes, on a module with its panel (so the block lands in its fire display). The first input
// byte (mod 40) is where the reader arrives in the chunk; the rest is the chunk.
//
// A refused block answers -1 and leaves the module's own state bytes as they were; an accepted
// one is 28 bytes long, and what the module writes afterwards reads into another clipper to the
// same bytes.
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/plug/ByteBuffer.h"
#include "modules/saturation/PeakformModule.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/graphics/StubHostPlug.h"

#include <memory>
#include <vector>

using fuzz::BytesOf;
using fuzz::Require;

namespace {

struct Rig {
  Rig() {
    editor = new IGraphicsHeadless(&plug, 800, 600);
    plug.BindGraphics(editor);
    for (auto* m : {&first, &second}) {
      *m = std::make_unique<Quill_PlugModule_Peakform>();
      (*m)->Init({.plug = &plug, .graphics = editor, .firstParam = m == &first ? 10 : 40, .panelX = 250, .panelY = 321});
    }
  }
  StubHostPlug plug{{.params = 100, .channelIO = "2-2", .effectName = "PeakformFuzz"}};
  IGraphicsHeadless* editor = nullptr;  // owned by the plug
  std::unique_ptr<Quill_PlugModule_Peakform> first, second;
};

std::vector<uint8_t> OwnState(Quill_PlugModule_Peakform& m) {
  ByteBuffer b;
  m.WriteOwnState(b);
  return BytesOf(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig rig;
  if (size == 0) return 0;
  const int position = data[0] % 40;
  const ByteBuffer chunk = fuzz::ToBuffer(data + 1, size - 1);
  Quill_PlugModule_Peakform& m = *rig.first;
  const std::vector<uint8_t> before = OwnState(m);
  const int next = m.ReadOwnState(chunk, position);
  if (next == -1) {
    Require(OwnState(m) == before, "a refused block changes nothing");
    return 0;
  }
  Require(next == position + 28, "an accepted block is 28 bytes");
  ByteBuffer written;
  m.WriteOwnState(written);
  Require(written.Size() == 36, "the own state is 36 bytes");
  Require(rig.second->ReadOwnState(written, 8) == 36, "the written block reads back");
  Require(OwnState(*rig.second) == BytesOf(written), "and gives the same bytes");
  return 0;
}
