// Ostra's state chunk reader (Ostra::LoadState) from any bytes, on an instance holding an edited
// module with oversampling on; a refused chunk also keeps the module itself.
#include "products/ostra/Ostra.h"
#include "products/ostra/Quill_OstraSelector.h"
#include "tests/fuzz/StripStateFuzz.h"

namespace {

Ostra& World() {
  static Ostra* plug = [] {
    ::setenv("APPDATA", fuzz::ScratchFolder().c_str(), 1);
    auto* p = new Ostra;  // kept for the whole run
    p->Selector()->SetModuleByName("Peakform");  // the module with an own state
    p->ParameterAt(Ostra::kOversampleMode)->Set(1);
    p->HandleParamChange(Ostra::kOversampleMode);
    p->Reset();
    return p;
  }();
  return *plug;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Ostra& plug = World();
  plug.Reset();  // no fade armed before the read
  plug.ServeDeferredWork();
  plug.EditorTick();
  return fuzz::CheckStateReader(plug, data, size, [&plug] { return plug.Module(); });
}
