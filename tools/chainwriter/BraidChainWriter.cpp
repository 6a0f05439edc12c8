// braid-chain-writer OUT.state: the demo's Braid chain (a preamp, Lucid EQ, Vexa, Grit and
// Peakform inside a x4 FIR up/down pair), built through the product's own classes so the demo
// never carries hand-made state bytes.
#include "framework/graphics/IGraphicsWin.h"
#include "modules/core/OversampleModules.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "products/braid/Braid.h"
#include "tools/chainwriter/StateWriter.h"

namespace {

constexpr const char* kInside[] = {"Heron Pre", "Lucid EQ", "Vexa", "Grit", "Peakform"};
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

const ChainEntry* Find(Braid& plug, const char* name) {
  Quill_PlugModSelector& chain = *plug.Chain();
  for (int i = 0; i < chain.EntryCount(); ++i)
    if (chain.EntryAt(i)->name == name) return chain.EntryAt(i);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  return statewriter::Run<Braid>(argc, argv, "braid-chain-writer", [](Braid& plug) {
    bool ok = Drop(plug, "Up Sample", false);
    for (const char* name : kInside) ok = ok && Drop(plug, name, true);
    const ChainEntry* up = Find(plug, "Up Sample");
    if (!ok || !up || !Find(plug, "Down Sample")) return false;
    statewriter::Set(plug, up->module->firstParam + kParamOversampleMode, static_cast<int>(OversampleMode::Fir));
    statewriter::Set(plug, up->module->firstParam + kParamOversampleRate, kRateX4);
    return true;
  });
}
