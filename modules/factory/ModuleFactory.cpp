/*
 * Turns a module name into a new module object using one fixed table. Each row pairs a name prefix
 * with a class id and a creator function. FindFactoryRow scans the rows in table order and takes
 * the first row whose prefix starts the name. CreateModule runs that row's creator, and
 * ModuleFactoryRows exposes the whole table in the same order.
 */
#include "modules/core/ModuleFactory.h"

#include "modules/core/OversampleModules.h"
#include "modules/core/SplitMixModules.h"
#include "modules/dynamics/DynamicsModules.h"
#include "modules/eq/EqModules.h"
#include "modules/preamps/PreampModules.h"
#include "modules/saturation/SaturationModules.h"

namespace {

// Each listed class gets its own instantiation, so every row holds a plain function pointer. The
// caller receives the object made with new and decides its lifetime.
template <class T>
Quill_PlugModule* Make() {
  return new T;
}

constexpr ModuleFactoryRow kFactory[] = {
    {"Lucid EQ", ModuleClass::LucidEQ, Make<Quill_PlugModule_LucidEQ>},
    {"Cobalt EQ", ModuleClass::Co_EQ, Make<Quill_PlugModule_Co_EQ>},
    {"Up Sample", ModuleClass::UpSample, Make<Quill_PlugModule_UpSample>},
    {"Down Sample", ModuleClass::DownSample, Make<Quill_PlugModule_DownSample>},
    {"Lucid Gate", ModuleClass::LucidGate, Make<Quill_PlugModule_LucidGate>},
    {"Splitter", ModuleClass::Splitter, Make<Quill_PlugModule_Splitter>},
    {"Mixer", ModuleClass::Mixer, Make<Quill_PlugModule_Mixer>},
    {"Heron Pre", ModuleClass::HERON, Make<Quill_PlugModule_HERON>},
    {"Ember Pre", ModuleClass::EMBER, Make<Quill_PlugModule_EMBER>},
    {"KilnPre", ModuleClass::Kiln, Make<Quill_PlugModule_Kiln>},
    {"Lucid Comp", ModuleClass::LucidCompressor, Make<Quill_PlugModule_LucidCompressor>},
    {"Plover Pre", ModuleClass::PLOVER, Make<Quill_PlugModule_PLOVER>},
    {"Tern Pre", ModuleClass::TERN, Make<Quill_PlugModule_TERN>},
    {"Finch Pre", ModuleClass::FINCH, Make<Quill_PlugModule_FINCH>},
    {"Lark Pre", ModuleClass::LARK, Make<Quill_PlugModule_LARK>},
    {"Vexa", ModuleClass::Vexa, Make<Quill_PlugModule_Vexa>},
    {"Vexo", ModuleClass::Vexo, Make<Quill_PlugModule_Vexo>},
    {"Lumina", ModuleClass::Lumina, Make<Quill_PlugModule_Lumina>},
    {"Lucid HLP", ModuleClass::LucidHLP, Make<Quill_PlugModule_LucidHLP>},
    {"Surge HLP", ModuleClass::SurgeHLP, Make<Quill_PlugModule_SurgeHLP>},
    {"Grit", ModuleClass::Grit, Make<Quill_PlugModule_Grit>},
    {"Voltra", ModuleClass::Voltra, Make<Quill_PlugModule_Voltra>},
    {"Peakform", ModuleClass::Peakform, Make<Quill_PlugModule_Peakform>},
    {"SurgeGrit", ModuleClass::SurgeGrit, Make<Quill_PlugModule_SurgeGrit>},
};

} // namespace

std::span<const ModuleFactoryRow> ModuleFactoryRows() { return kFactory; }

const ModuleFactoryRow* FindFactoryRow(std::string_view name) {
  // Because matching is by prefix, a name may carry extra text after it: "Splitter 2" still finds
  // the "Splitter" row. If one prefix ever starts another, the earlier row wins. An empty name, or
  // one matching no prefix, gives nullptr.
  for (const ModuleFactoryRow& row : kFactory)
    if (name.starts_with(row.prefix)) return &row;
  return nullptr;
}

Quill_PlugModule* CreateModule(std::string_view name) {
  const ModuleFactoryRow* row = FindFactoryRow(name);
  // With no matching row, nullptr comes back and no creator runs.
  return row ? row->create() : nullptr;
}
