#include "resources/ModuleResources.h"

namespace resources {

// Written by tools/imagegen into the build folder.
extern const kit::Resource kModuleResources[];
extern const int kModuleResourceCount;

const kit::Resource* ModuleResources(int& count) {
  count = kModuleResourceCount;
  return kModuleResources;
}

bool InstallModuleResources() { return kit::RegisterResources(kModuleResources, kModuleResourceCount); }

} // namespace resources
