/*
 * Asks the table function for its rows and count, then registers them with the bitmap kit.
 */
#include "resources/ModuleResources.h"

namespace resources {

bool InstallTable(const kit::Resource* (*table)(int& count)) {
  int count = 0;
  const kit::Resource* rows = table(count);
  return kit::RegisterResources(rows, count);
}

bool InstallModuleResources() { return InstallTable(ModuleResources); }

} // namespace resources
