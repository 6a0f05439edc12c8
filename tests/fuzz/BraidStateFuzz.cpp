// Braid's state chunk reader (Braid::LoadState) from any bytes, on an instance with a chain in
// place. A refused chunk changes nothing (state bytes, every parameter, layout, no fade armed);
// an accepted one round-trips: write, read, write gives the same bytes.
#include <vector>

#include "modules/core/Quill_PlugModSelector.h"
#include "products/braid/Braid.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzz::Require;

namespace {

struct World {
  World() {
    ::setenv("APPDATA", fuzz::ScratchFolder().c_str(), 1);
    plug = new Braid;
    plug->Reset();
    plug->Chain()->DropModule(779, 553, "Up Sample");
    plug->Chain()->DropModule(779, 553, "Grit");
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
  Braid* plug = nullptr;  // kept for the whole run
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  Braid& plug = *world.plug;
  plug.Reset();  // no fade armed before the read
  const std::vector<uint8_t> before = world.Write();
  const std::vector<double> values = world.Values();
  const int layout = plug.CurrentLayout();

  const int end = plug.LoadState(fuzz::ToBuffer(data, size), 0);
  if (end < 0) {
    Require(end == -1, "a refused chunk gives -1");
    Require(world.Write() == before && world.Values() == values && plug.CurrentLayout() == layout &&
                !plug.FadeActive(),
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
