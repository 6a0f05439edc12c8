#pragma once
#include "platform/bitmapkit/Resources.h"

namespace resources {

// The embedded shared interface images (id, "PNG", path, bytes), in manifest order.
const kit::Resource* ModuleResources(int& count);
// Makes a table known to the bitmap kit; call when the module loads. Calling again is harmless.
bool InstallTable(const kit::Resource* (*table)(int& count));
bool InstallModuleResources();

// The first product's own images (library resources_braid), embedded next to the shared ones.
const kit::Resource* BraidResources(int& count);
// The second product's own images (library resources_ostra).
const kit::Resource* OstraResources(int& count);

} // namespace resources
