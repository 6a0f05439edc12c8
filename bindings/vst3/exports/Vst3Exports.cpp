// The module's entry points: what a host finds with dlsym. Everything else stays hidden.
#include <mutex>

#include "bindings/vst3/Vst3Factory.h"
#include "platform/os/ModulePath.h"
#include "sdk/vst3/CPluginFactory.h"

using namespace vst3;

namespace {

std::mutex gModuleMutex;
void* gModuleHandle = nullptr;
int gEntryCount = 0;
// The module keeps one reference of its factory until the last ModuleExit, so every
// GetPluginFactory returns the same object.
CPluginFactory* gFactory = nullptr;

} // namespace

#define QUILL_EXPORT extern "C" __attribute__((visibility("default")))

QUILL_EXPORT bool InitDll() {
  os::SetModuleInstance(gModuleHandle);
  return true;
}

QUILL_EXPORT bool ExitDll() { return true; }

QUILL_EXPORT bool ModuleEntry(void* libraryHandle) {
  std::lock_guard<std::mutex> lock(gModuleMutex);
  if (gEntryCount++ == 0) gModuleHandle = libraryHandle;
  return InitDll();
}

QUILL_EXPORT bool ModuleExit() {
  std::lock_guard<std::mutex> lock(gModuleMutex);
  if (gEntryCount == 0) return false;
  if (--gEntryCount == 0) ReleaseRef(gFactory);
  return ExitDll();
}

QUILL_EXPORT IPluginFactory* GetPluginFactory() {
  std::lock_guard<std::mutex> lock(gModuleMutex);
  if (!gFactory) {
    gFactory = new CPluginFactory(BuildFactoryInfo());
    const Vst3ProductInfo& product = Vst3ProductClass();
    gFactory->registerClass(BuildFactoryClassInfo(ProductClassId(product), product), CreateVst3Instance);
  }
  gFactory->addRef();
  return gFactory;
}
