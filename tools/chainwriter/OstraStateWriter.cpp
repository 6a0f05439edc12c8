// ostra-state-writer OUT.state: the demo's Ostra, holding Vexa with the plug-in oversampled x4
// (FIR), built through the product's own classes.
#include "framework/graphics/IGraphicsWin.h"
#include "modules/core/Quill_PlugModule.h"
#include "products/ostra/Ostra.h"
#include "products/ostra/Quill_OstraSelector.h"
#include "tools/chainwriter/StateWriter.h"

#include <string_view>

int main(int argc, char** argv) {
  return statewriter::Run<Ostra>(argc, argv, "ostra-state-writer", [](Ostra& plug) {
    {
      ScopedLock paint(plug.Editor()->Lock());
      if (plug.Selector()->SetModuleByName("Vexa") < 0) return false;
    }
    statewriter::Set(plug, Ostra::kOversampleMode, static_cast<int>(OstraOversampleMode::FirLight));
    statewriter::Set(plug, Ostra::kOversampleRate, 1.0);  // x4
    plug.EditorTick();
    return plug.Module() && std::string_view(plug.Module()->Name()) == "Vexa";
  });
}
