/*
 * Finds the file that holds this code by asking dladdr about one of its own functions, and keeps
 * the module's instance handle in an atomic.
 */
#include "platform/os/ModulePath.h"

#include <atomic>
#include <dlfcn.h>

namespace os {
namespace {
std::atomic<void*> gModuleInstance{nullptr};
}

std::string ModuleFilePath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&ModuleFilePath), &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

void SetModuleInstance(void* handle) { gModuleInstance.store(handle); }
void* ModuleInstance() { return gModuleInstance.load(); }

} // namespace os
