#pragma once
#include "platform/bitmapkit/Resources.h"

namespace resources {

// The embedded interface images (id, "PNG", path, bytes), in manifest order.
const kit::Resource* ModuleResources(int& count);
// Makes them known to the bitmap kit; call when the module loads. Calling again is harmless.
bool InstallModuleResources();

} // namespace resources
