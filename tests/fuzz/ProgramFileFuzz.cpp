// The program file (IPlugBase::LoadFxpFile) read from any bytes, by a plug that keeps its state
// in chunks and by one that keeps a value per parameter. A refused file changes nothing (state,
// preset slots, current preset); an accepted one round-trips: save, load, save gives the same file.
#include "tests/fuzz/FuzzCheck.h"
#include "tests/plug/TestPlug.h"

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

void Check(bool chunks, const std::filesystem::path& input, const std::filesystem::path& saved) {
  TestPlug plug(PlugSetup{.chunks = chunks});
  plug.recording = false;
  SetupThree(plug);
  const Snapshot before(plug);
  if (!plug.LoadFxpFile(input.c_str())) {
    Require(Snapshot(plug) == before, "a refused program file changes nothing");
    return;
  }
  Require(plug.SaveFxpFile(saved.c_str()), "a loaded program saves");
  const std::vector<uint8_t> first = fuzz::ReadFile(saved);
  Require(plug.LoadFxpFile(saved.c_str()), "a saved program file loads");
  Require(plug.SaveFxpFile(saved.c_str()), "a loaded program saves");
  Require(fuzz::ReadFile(saved) == first, "save, load, save gives the same file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path input = fuzz::ScratchFolder() / "input.fxp";
  static const std::filesystem::path saved = fuzz::ScratchFolder() / "saved.fxp";
  fuzz::WriteFile(input, data, size);
  Check(true, input, saved);
  Check(false, input, saved);
  return 0;
}
