// Ostra's state chunk reader (Ostra::LoadState) from any bytes, on an instance holding an edited
// module with oversampling on. A refused chunk changes nothing (state bytes, every parameter, the
// module itself, layout, no fade armed); an accepted one round-trips: write, read, write gives
// the same bytes.
#include <vector>

#include "products/ostra/Ostra.h"
#include "products/ostra/Quill_OstraSelector.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzz::Require;

namespace {

struct World {
  World() {
    ::setenv("APPDATA", fuzz::ScratchFolder().c_str(), 1);
    plug = new Ostra;
    plug->Selector()->SetModuleByName("Peakform");  // the module with an own state
    plug->ParameterAt(Ostra::kOversampleMode)->Set(1);
    plug->HandleParamChange(Ostra::kOversampleMode);
    plug->Reset();
  }
  std::vector<uint8_t> Write() {
    ByteBuffer b;
    plug->SaveState(b);
    return fuzz::BytesOf(b);
  }
  std::vector<double> Values() {
    std::vector<double> v;
    for (int i = 0; i < plug->NParams(); ++i) v.push_back(plug->ParameterAt(i)->Value());
    return v;
  }
  Ostra* plug = nullptr;  // kept for the whole run
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  Ostra& plug = *world.plug;
  plug.Reset();  // no fade armed before the read
  plug.EditorTick();
  const std::vector<uint8_t> before = world.Write();
  const std::vector<double> values = world.Values();
  const Quill_PlugModule* module = plug.Module();
  const int layout = plug.CurrentLayout();

  const int end = plug.LoadState(fuzz::ToBuffer(data, size), 0);
  if (end < 0) {
    Require(end == -1, "a refused chunk gives -1");
    Require(world.Write() == before && world.Values() == values && plug.Module() == module &&
                plug.CurrentLayout() == layout && !plug.FadeActive(),
            "a refused chunk changes nothing");
    return 0;
  }
  Require(end <= static_cast<int>(size), "the read stays inside the chunk");
  Require(plug.FadeActive() && plug.CurrentLayout() == layout, "a load fades in and keeps the layout");
  const std::vector<uint8_t> written = world.Write();
  Require(plug.LoadState(fuzz::ToBuffer(written.data(), written.size()), 0) == static_cast<int>(written.size()),
          "what was written reads back whole");
  Require(world.Write() == written, "write, read, write gives the same bytes");
  return 0;
}
