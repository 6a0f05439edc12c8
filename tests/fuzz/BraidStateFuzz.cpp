// Braid's state chunk reader (Braid::LoadState) from any bytes, on an instance with a chain in
// place.
#include "modules/core/Quill_PlugModSelector.h"
#include "products/braid/Braid.h"
#include "tests/fuzz/StripStateFuzz.h"

namespace {

Braid& World() {
  static Braid* plug = [] {
    ::setenv("APPDATA", fuzz::ScratchFolder().c_str(), 1);
    auto* p = new Braid;  // kept for the whole run
    p->Reset();
    p->Chain()->DropModule(779, 553, "Up Sample");
    p->Chain()->DropModule(779, 553, "Grit");
    return p;
  }();
  return *plug;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Braid& plug = World();
  plug.Reset();  // no fade armed before the read
  return fuzz::CheckStateReader(plug, data, size, [] { return 0; });
}
