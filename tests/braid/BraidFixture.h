#pragma once
// A Braid instance as a host holds it (the shared hosted-instance fixture), with the chain's own
// helpers.
#include <algorithm>
#include <filesystem>

#include "modules/core/Quill_PlugModSelector.h"
#include "products/braid/Braid.h"
#include "sdk/vst3/MemoryStream.h"
#include "tests/support/HostedPlugTest.h"

namespace braidtest {

using quilltest::Buffer;
using quilltest::Bytes;
using quilltest::SettingsRoot;

inline std::filesystem::path SettingsFile() { return SettingsRoot() / "Quill-Audio" / "Braid_CONFIG.xml"; }

// The instance's processor state as a host keeps it.
inline std::vector<uint8_t> ProcessorState(vst3::IComponent* component) {
  auto* stream = new vst3::MemoryStream;
  component->getState(stream);
  std::vector<uint8_t> bytes = stream->Bytes();
  stream->release();
  return bytes;
}

class BraidTest : public quilltest::HostedPlugTest<Braid> {
protected:
  // A host's Layout value: the editor applies it at its next tick.
  void HostLayout(int layout) {
    HostSet(Braid::kLayout, layout);
    Tick();
  }
  // Appends a module at the end of the chain by its name (a section start brings its end), as a
  // drop in the editor does.
  int Append(const char* name) {
    ScopedLock paint(plug->Editor()->Lock());
    Quill_PlugModSelector& chain = *plug->Chain();
    chain.DropModule(779, 553, name);
    int key = -1;
    for (int i = 0; i < chain.EntryCount(); ++i)
      if (chain.EntryAt(i)->name == name) key = std::max(key, chain.EntryAt(i)->key);
    return key;
  }
};

} // namespace braidtest
