// A module's copy text reader (Quill_PlugModule::ApplyCopyText) from any text, on a module of
// the kind the first input byte picks (every kind, each alone in a chain). A refused text changes nothing of the block; an accepted one round-trips: the
// module's text, applied to itself, gives the same text.
#include "framework/plug/ByteBuffer.h"
#include "modules/core/ModuleIdentity.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "tests/fuzz/ChainFuzzPlug.h"
#include "tests/fuzz/FuzzCheck.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

using fuzz::ChainPlug;
using fuzz::Require;

namespace {

constexpr size_t kKinds = std::size(kModuleIdentities);

// One chain per kind, made when first asked for: the module of that kind in it.
struct World {
  explicit World(ModuleClass cls) : chain(new Quill_PlugModSelector({.plug = &plug})) {
    plug.chain = chain.get();
    const char* name = IdentityOf(cls).name;
    chain->InsertModule(name, -1, -1);
    for (int i = 0; i < chain->EntryCount(); ++i)
      if (chain->EntryAt(i)->name == name) module = chain->EntryAt(i)->module.get();
  }
  ChainPlug plug;
  std::unique_ptr<Quill_PlugModSelector> chain;
  Quill_PlugModule* module = nullptr;
};

World& WorldOf(size_t kind) {
  static std::array<std::unique_ptr<World>, kKinds> worlds;
  if (!worlds[kind]) worlds[kind] = std::make_unique<World>(kModuleIdentities[kind].cls);
  return *worlds[kind];
}

std::vector<double> Block(ChainPlug& plug, Quill_PlugModule& m) {
  std::vector<double> v;
  for (int i = m.firstParam; i < m.endParam; ++i) v.push_back(plug.ParameterAt(i)->Value());
  return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  World& world = WorldOf(data[0] % kKinds);
  Require(world.module != nullptr, "the module is in the chain");
  Quill_PlugModule& m = *world.module;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<double> before = Block(world.plug, m);
  if (!m.ApplyCopyText(text)) {
    Require(Block(world.plug, m) == before, "a refused text changes nothing");
    return 0;
  }
  const std::string made = m.MakeCopyText();
  Require(m.ApplyCopyText(made), "a module takes its own text");
  Require(m.MakeCopyText() == made, "its own text applies to the same settings");
  return 0;
}
