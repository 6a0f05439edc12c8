// A non-finite input sample goes into every processing module as silence: it leaves neither
// through the dry part of the mix nor in a state that would carry it into later samples.
#include "support/LoneModule.h"
#include "modules/core/ModuleFactory.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace {

using lone::LonePlug;
using lone::SetParam;

bool Processes(const ModuleIdentity& id) {
  return id.kind != ModuleKind::Splitter && id.kind != ModuleKind::Mixer && id.kind != ModuleKind::UpSampler &&
         id.kind != ModuleKind::DownSampler;
}

// Three samples through a fresh module at the mix: first on both sides, then 0.25 and -0.5 (the
// right side negated).
std::array<double, 6> ThreeSamples(const char* name, double mixPercent, double first) {
  LonePlug plug(48000.0);
  std::unique_ptr<Quill_PlugModule> m(CreateModule(name));
  m->Init({.plug = &plug, .firstParam = lone::kFirst});
  m->SetSampleRate(48000.0);
  SetParam(*m, kParamMix, mixPercent);
  std::array<double, 6> out{};
  const double in[3] = {first, 0.25, -0.5};
  for (int i = 0; i < 3; ++i) {
    const auto [l, r] = lone::Step(*m, in[i], i == 0 ? in[i] : -in[i]);
    out[2 * i] = l;
    out[2 * i + 1] = r;
  }
  return out;
}

TEST(NonFiniteInput, GoesInAsSilenceAtEveryMix) {
  const double kNonFinite[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
  for (const ModuleIdentity& id : kModuleIdentities) {
    if (!Processes(id)) continue;
    for (double mix : {100.0, 50.0}) {
      const std::array<double, 6> silence = ThreeSamples(id.name, mix, 0.0);
      // Modules with noise of their own draw it per instance: those are held to finite outputs.
      const bool repeatable = ThreeSamples(id.name, mix, 0.0) == silence;
      for (double x : kNonFinite) {
        const std::array<double, 6> out = ThreeSamples(id.name, mix, x);
        for (size_t i = 0; i < out.size(); ++i) {
          ASSERT_TRUE(std::isfinite(out[i])) << id.name << " mix " << mix << " input " << x << " output " << i;
          if (repeatable)
            ASSERT_EQ(std::bit_cast<uint64_t>(out[i]), std::bit_cast<uint64_t>(silence[i]))
                << id.name << " mix " << mix << " input " << x << " output " << i << ": " << out[i];
        }
      }
    }
  }
}

}  // namespace
