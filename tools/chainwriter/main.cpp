// braid-chain-writer OUT.state: builds the demo's Braid chain through the product's own classes
// (a preamp, Lucid EQ, Vexa, Grit and Peakform inside a x4 up/down pair) and writes it as a
// quill-host state file, so the demo never carries hand-made state bytes.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/graphics/IGraphicsWin.h"
#include "modules/core/OversampleModules.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "products/braid/Braid.h"
#include "sdk/vst3/HostApplication.h"
#include "sdk/vst3/MemoryStream.h"
#include "tools/host/PluginInstance.h"

namespace {

constexpr const char* kInside[] = {"Heron Pre", "Lucid EQ", "Vexa", "Grit", "Peakform"};
constexpr int kUpSampleFir = static_cast<int>(OversampleMode::Fir);
constexpr int kRateX4 = 1;  // positions 0-3 are x2, x4, x8, x16

constexpr int kStripRight = 779, kMiddleY = 553;

// Drops a module as the editor does: at the strip's end, or inside the last section (just left of
// its closing tile). The up-sampler brings its down-sampler.
bool Drop(Braid& plug, const char* name, bool inside) {
  ScopedLock paint(plug.Editor()->Lock());
  Quill_PlugModSelector& chain = *plug.Chain();
  const int before = chain.EntryCount();
  const int x = inside && before > 0 ? chain.EntryAt(before - 1)->tileX - 1 : kStripRight;
  chain.DropModule(x, kMiddleY, name);
  return chain.EntryCount() > before;
}

ChainEntry* Find(Braid& plug, const char* name) {
  Quill_PlugModSelector& chain = *plug.Chain();
  for (int i = 0; i < chain.EntryCount(); ++i)
    if (chain.EntryAt(i)->name == name) return chain.EntryAt(i);
  return nullptr;
}

void Set(Braid& plug, int index, double value) {
  ScopedLock lock(plug.PlugLock());
  plug.ParameterAt(index)->Set(value);
  plug.HandleParamChange(index);
}

// The processor's or the controller's state, as a host asks for it.
template <class Part>
std::vector<uint8_t> Written(Part* part) {
  auto* s = new vst3::MemoryStream;
  part->getState(s);
  std::vector<uint8_t> bytes = s->Bytes();
  s->release();
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: braid-chain-writer OUT.state\n");
    return 2;
  }
  // A scratch per-user folder: the writer must not read or write the builder's own settings.
  char folder[] = "/tmp/braid-chain-writer-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  setenv("APPDATA", folder, 1);

  int code = 0;
  {
    auto* plug = new Braid;
    auto* host = new vst3::HostApplication("braid-chain-writer");
    plug->initialize(static_cast<vst3::IHostApplication*>(host));
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 512, 48000.0};
    plug->setupProcessing(setup);
    plug->setActive(true);

    bool ok = Drop(*plug, "Up Sample", false);
    for (const char* name : kInside) ok = ok && Drop(*plug, name, true);
    const ChainEntry* up = Find(*plug, "Up Sample");
    ok = ok && up && Find(*plug, "Down Sample");
    if (ok) {
      Set(*plug, up->module->firstParam + kParamOversampleMode, kUpSampleFir);
      Set(*plug, up->module->firstParam + kParamOversampleRate, kRateX4);
      const std::vector<uint8_t> processor = Written(static_cast<vst3::IComponent*>(plug));
      const std::vector<uint8_t> controller = Written(static_cast<vst3::IEditController*>(plug));
      ok = !processor.empty() && WriteStateFile(argv[1], processor, controller);
    }
    if (!ok) {
      std::fprintf(stderr, "braid-chain-writer: could not build or write the chain to %s\n", argv[1]);
      code = 1;
    }
    plug->setActive(false);
    plug->terminate();
    static_cast<vst3::IComponent*>(plug)->release();
    host->release();
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return code;
}
