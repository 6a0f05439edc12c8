/*
 * Builds Ostra cases: every call makes a fresh rig in the chosen mode, then applies the captured
 * settings.
 */
#include "OstraRig.h"
#include "hosted/Case.h"

Maker OstraWith(const char* module, bool firX4, std::vector<Setting> settings) {
  const OstraOversampleMode mode = firX4 ? OstraOversampleMode::FirLight : OstraOversampleMode::Off;
  return [=](std::string&) {
    auto c = std::make_unique<Hosted<OstraRig>>(module, static_cast<int>(mode), 1);  // rate position 1: x4
    for (const Setting& s : settings) c->rig.SetModuleParam(s.offset, s.value);
    return c;
  };
}
