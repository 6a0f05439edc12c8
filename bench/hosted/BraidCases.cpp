/*
 * Makers for Braid cases; each lambda captures its arguments by value, so every call builds a
 * fresh rig and applies the same settings again.
 */
#include "BraidRig.h"
#include "hosted/Case.h"

Maker BraidWith(const char* module, std::vector<Setting> settings) {
  return [=](std::string&) {
    auto c = std::make_unique<Hosted<BraidRig>>();
    if (module) c->rig.Append(module);
    // The settings go to the module at index 0.
    for (const Setting& s : settings) c->rig.SetModuleParam(0, s.offset, s.value);
    return c;
  };
}

Maker BraidFirX4(std::vector<const char*> modules, std::vector<Setting> settings) {
  return [=](std::string&) {
    auto c = std::make_unique<Hosted<BraidRig>>();
    c->rig.Oversampled(static_cast<int>(OversampleMode::Fir), modules);
    for (const Setting& s : settings) c->rig.SetModuleParam(1, s.offset, s.value);
    return c;
  };
}
