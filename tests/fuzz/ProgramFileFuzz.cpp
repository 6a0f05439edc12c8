// The program file (IPlugBase::LoadFxpFile) read from any bytes: by a plug that keeps its state
// in chunks and by one that keeps a value per parameter, or by Braid or Ostra (built once per
// product, chosen by QUILL_FUZZ_BRAID or QUILL_FUZZ_OSTRA). A refused file changes nothing
// (state, preset slots, current preset); an accepted one round-trips (save, load, save gives the
// same file), and a product then processes audio that stays finite and bounded.
#include "tests/fuzz/FuzzAudio.h"
#include "tests/fuzz/FuzzCheck.h"
#if defined(QUILL_FUZZ_BRAID)
#include "products/braid/Braid.h"
using Product = Braid;
#elif defined(QUILL_FUZZ_OSTRA)
#include "products/ostra/Ostra.h"
using Product = Ostra;
#else
#include "tests/plug/TestPlug.h"
#endif

using fuzz::Require;

namespace {

// Everything a program file may change.
struct Snapshot {
  std::vector<uint8_t> state;
  int current = 0;
  std::vector<std::string> slots;  // initialised flag, name, chunk bytes

  explicit Snapshot(IPlugBase& plug) : current(plug.GetCurrentPresetIndex()) {
    ByteBuffer chunk;
    Require(plug.SaveState(chunk), "a plug saves its state");
    state = fuzz::BytesOf(chunk);
    for (int i = 0; i < plug.NPresets(); ++i) {
      const PresetSlot* slot = plug.PresetAt(i);
      slots.push_back(std::string(slot->initialized ? "1" : "0") + slot->name + '\0' +
                      std::string(reinterpret_cast<const char*>(slot->chunk.Data()), slot->chunk.Size()));
    }
  }
  bool operator==(const Snapshot&) const = default;
};

// Loads the input; on success saves, loads and saves again.
bool LoadAndRoundTrip(IPlugBase& plug, const std::filesystem::path& input, const std::filesystem::path& saved) {
  const Snapshot before(plug);
  if (!plug.LoadFxpFile(input.c_str())) {
    Require(Snapshot(plug) == before, "a refused program file changes nothing");
    return false;
  }
  Require(plug.SaveFxpFile(saved.c_str()), "a loaded program saves");
  const std::vector<uint8_t> first = fuzz::ReadFile(saved);
  Require(plug.LoadFxpFile(saved.c_str()), "a saved program file loads");
  Require(plug.SaveFxpFile(saved.c_str()), "a loaded program saves");
  Require(fuzz::ReadFile(saved) == first, "save, load, save gives the same file");
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path input = fuzz::ScratchFolder() / "input.fxp";
  static const std::filesystem::path saved = fuzz::ScratchFolder() / "saved.fxp";
  fuzz::WriteFile(input, data, size);
#if defined(QUILL_FUZZ_BRAID) || defined(QUILL_FUZZ_OSTRA)
  // One instance for the run, put back to its first state before each input.
  static Product& plug = [] () -> Product& {
    ::setenv("APPDATA", fuzz::ScratchFolder().c_str(), 1);  // a product reads its settings
    auto* p = new Product;
    p->Reset();
    return *p;
  }();
  static const std::vector<uint8_t> first = [] {
    ByteBuffer b;
    plug.SaveState(b);
    return fuzz::BytesOf(b);
  }();
  Require(plug.LoadState(fuzz::ToBuffer(first.data(), first.size()), 0) == static_cast<int>(first.size()),
          "the first state loads");
  if (LoadAndRoundTrip(plug, input, saved)) fuzz::CheckPlugBlocks(plug);
#else
  for (const bool chunks : {true, false}) {
    TestPlug plug(PlugSetup{.chunks = chunks});
    plug.recording = false;
    SetupThree(plug);
    LoadAndRoundTrip(plug, input, saved);
  }
#endif
  return 0;
}
