// Every module kind before, inside and after every section kind, the chain built by drops in
// every insertion order, saved, restored and saved again: in process and through the bundle.
#include <cstdlib>
#include <fstream>

#include "tests/braid/BraidFixture.h"
#include "tests/modules/ChainShapes.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Vst3Module.h"

using braidtest::BraidTest;
using braidtest::ProcessorState;
using chainshapes::Section;

// QUILL_CHAIN_CORPUS=<folder> also writes one state per kind and section there (the insertion
// order that gives the blocks out of chain order), the seeds of the state fuzz target.
TEST_F(BraidTest, EveryChainShapeReloadsByteIdenticalInProcessAndThroughTheBundle) {
  Vst3Module module;
  ASSERT_TRUE(module.Open(QUILL_BRAID_BUNDLE)) << module.Error();
  const Vst3Module::ClassEntry* cls = module.FindClass(vst3::kVstAudioEffectClass);
  ASSERT_NE(cls, nullptr);
  PluginInstance instance(module);
  ASSERT_TRUE(instance.Create(*cls) && instance.SetChannels(2, 2) && instance.Setup(48000., 512, false) &&
              instance.Activate())
      << instance.Error();

  Quill_PlugModSelector& chain = *plug->Chain();
  chainshapes::ShapeBuilder builder(chain, [&](int x, int y, const char* name) {
    ScopedLock paint(plug->Editor()->Lock());
    chain.DropModule(x, y, name);
  });
  const char* corpus = std::getenv("QUILL_CHAIN_CORPUS");
  for (const std::string& kind : chainshapes::ModuleKinds(chain)) {
    for (Section s : {Section::UpDown, Section::SplitMix, Section::Nested}) {
      const auto orders = chainshapes::InsertionOrders(s);
      for (size_t o = 0; o < orders.size(); ++o) {
        const std::string what = kind + ", " + chainshapes::SectionName(s) + ", order " + std::to_string(o);
        {
          ScopedLock paint(plug->Editor()->Lock());
          chain.DeleteAllModules();
        }
        builder.Build(s, kind, orders[o], o % 2 == 1);
        ASSERT_EQ(chain.GetModuleNames(), chainshapes::ExpectedNames(s, kind)) << what;
        const std::vector<uint8_t> saved = State();
        ASSERT_EQ(Load(saved), static_cast<int>(saved.size())) << what;
        ASSERT_EQ(State(), saved) << what;

        const std::vector<uint8_t> processor = ProcessorState(static_cast<vst3::IComponent*>(plug));
        std::vector<uint8_t> hostProcessor, hostController;
        ASSERT_TRUE(instance.LoadState(processor, {})) << what << ": " << instance.Error();
        ASSERT_TRUE(instance.SaveState(hostProcessor, hostController)) << what;
        ASSERT_EQ(hostProcessor, processor) << what;

        if (corpus && o + 1 == orders.size()) {
          std::string file = kind + "-" + chainshapes::SectionName(s);
          for (char& c : file)
            if (c == ' ' || c == '/') c = '_';
          std::ofstream(std::string(corpus) + "/" + file + ".bin", std::ios::binary)
              .write(reinterpret_cast<const char*>(saved.data()), static_cast<std::streamsize>(saved.size()));
        }
      }
    }
  }
}
