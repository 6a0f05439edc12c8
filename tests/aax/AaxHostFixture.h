#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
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

// Channels of uniform noise in [-amplitude, amplitude), the same for a seed.
inline FloatBlocks Noise(int channels, int frames, unsigned seed, float amplitude = 1.f) {
  FloatBlocks blocks(channels, frames);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-amplitude, amplitude);
  for (auto& channel : blocks.data)
    for (float& sample : channel) sample = value(random);
  return blocks;
}

// The text a host parameter shows at a normalized position.
inline std::string TextAt(const AAX_IParameter& p, double x) {
  std::string text;
  p.GetNormalizedValueString(x, &text);
  return text;
}

// What the host should see of one parameter; a null text is not checked.
struct HostParamRow {
  const char* id;
  const char* name;
  int32_t steps;
  AAX_EParameterType type;
  bool automatable;
  double defaultPosition;
  double position;
  const char* text;
};

inline void ExpectHostParameter(const AAX_CEffectParameters& effect, const HostParamRow& row) {
  SCOPED_TRACE(row.id);
  const AAX_IParameter* p = effect.GetParameterByID(row.id);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Name(), row.name);
  EXPECT_EQ(p->GetNumberOfSteps(), row.steps);
  EXPECT_EQ(p->GetType(), row.type);
  EXPECT_EQ(p->Automatable(), row.automatable);
  EXPECT_NEAR(p->GetNormalizedDefaultValue(), row.defaultPosition, 1e-12);
  if (row.text) {
    EXPECT_EQ(TextAt(*p, row.position), row.text);
  }
}

// With every object released: the module may unload, shuts down and is unloaded.
inline void ExpectUnloads(aaxhost::Module& module) {
  EXPECT_EQ(module.CanUnloadNow(), AAX_SUCCESS);
  EXPECT_EQ(module.Shutdown(), AAX_SUCCESS);
  module.Unload();
  EXPECT_FALSE(module.Loaded());
}
