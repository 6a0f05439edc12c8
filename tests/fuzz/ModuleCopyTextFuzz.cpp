// A module's copy text reader (Quill_PlugModule::ApplyCopyText) from any text, on a chain with
// one module of each kind the first input byte picks. A refused text changes nothing of the
// block; an accepted one round-trips: the module's text, applied to itself, gives the same text.
#include "framework/plug/ByteBuffer.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "tests/fuzz/ChainFuzzPlug.h"
#include "tests/fuzz/FuzzCheck.h"

#include <string>
#include <vector>

using fuzz::ChainPlug;
using fuzz::Require;

namespace {

constexpr const char* kModules[] = {"Vexa", "Splitter", "Up Sample", "Peakform", "Grit"};

struct World {
  World() : chain(new Quill_PlugModSelector({.plug = &plug})) {
    plug.chain = chain.get();
    for (const char* name : kModules) chain->InsertModule(name, -1, -1);
  }
  ChainPlug plug;
  std::unique_ptr<Quill_PlugModSelector> chain;
};

std::vector<double> Block(ChainPlug& plug, Quill_PlugModule& m) {
  std::vector<double> v;
  for (int i = m.firstParam; i < m.endParam; ++i) v.push_back(plug.ParameterAt(i)->Value());
  return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  if (size == 0) return 0;
  Quill_PlugModule* m = nullptr;
  for (int i = 0; i < world.chain->EntryCount(); ++i)
    if (world.chain->EntryAt(i)->name == kModules[data[0] % std::size(kModules)]) m = world.chain->EntryAt(i)->module.get();
  Require(m != nullptr, "the module is in the chain");
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<double> before = Block(world.plug, *m);
  if (!m->ApplyCopyText(text)) {
    Require(Block(world.plug, *m) == before, "a refused text changes nothing");
    return 0;
  }
  const std::string made = m->MakeCopyText();
  Require(m->ApplyCopyText(made), "a module takes its own text");
  Require(m->MakeCopyText() == made, "its own text applies to the same settings");
  return 0;
}
