#pragma once
#include <memory>
#include <vector>

#include "bindings/aax/AaxDescription.h"
#include "bindings/aax/IPlugAAX.h"
#include "sdk/aax/host/AaxTestHost.h"

// The product linked into the test described and created in this process through the same host
// classes that drive a loaded module, so tests can also look inside the instance.
template <class Plugin>
class InProcessEffect {
public:
  InProcessEffect() {
    DescribeEffect(&collection, AaxProductEffect());
    effect = collection.Effect(AaxProductEffect().effectId);
  }

  std::unique_ptr<aaxhost::Instance> Make(int channels = 2) {
    auto instance = std::make_unique<aaxhost::Instance>(*effect, *aaxhost::ComponentFor(*effect, channels));
    if (!instance->Create()) return nullptr;
    return instance;
  }

  static Plugin& Plug(aaxhost::Instance& instance) {
    return static_cast<Plugin&>(*static_cast<AAX_CIPlugParameters*>(instance.Effect()));
  }

  AAX_CCollection collection;
  const AAX_CEffectDescriptor* effect = nullptr;
};

// A module loaded, started and registered; effect stays null when any step failed.
struct LoadedAaxModule {
  LoadedAaxModule(const char* path, const char* effectId) {
    if (module.Load(path) && module.Startup() == AAX_SUCCESS && module.Register() == AAX_SUCCESS)
      effect = module.Collection().Effect(effectId);
  }
  aaxhost::Module module;
  const AAX_CEffectDescriptor* effect = nullptr;
};

// Host float blocks of a channel count and length.
struct FloatBlocks {
  FloatBlocks(int channels, int frames, float fill = 0.f)
      : data(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), fill)) {
    for (auto& channel : data) pointers.push_back(channel.data());
  }
  float* const* Pointers() { return pointers.data(); }
  std::vector<std::vector<float>> data;
  std::vector<float*> pointers;
};
