/*
 * Loads a VST3 shared object with dlopen, checks its three exports, starts the module and collects
 * the factory's class list; Close undoes these steps in reverse. Open calls Close first, so one
 * object can be reopened, and every failure after dlopen unloads the library before returning.
 * ReadClasses takes the extended class info through IPluginFactory2 when the factory offers it and
 * falls back to the basic info class by class.
 */
#include "tools/host/Vst3Module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>

using namespace vst3;

static bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// Factory strings are fixed-size char arrays that may fill their capacity without a terminator;
// strnlen stops at the capacity.
static std::string Field(const char* text, size_t capacity) { return std::string(text, strnlen(text, capacity)); }

// Example on x86-64: "/p/Echo.vst3/" trims to "/p/Echo.vst3", the name becomes "Echo" and the
// result is "/p/Echo.vst3/Contents/x86_64-linux/Echo.so". The size > 1 test keeps a lone "/"
// intact.
std::string Vst3Module::LibraryInBundle(const std::string& bundle) {
  std::string trimmed = bundle;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.find_last_of('/');
  std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  // Requiring more than five characters keeps a name that is exactly ".vst3" as it is.
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".vst3") == 0) name.resize(name.size() - 5);
  return trimmed + "/Contents/" + kArchFolder + "/" + name + ".so";
}

bool Vst3Module::Open(const std::string& path) {
  Close();
  error_.clear();
  if (!Exists(path)) {
    error_ = "cannot open '" + path + "': no such bundle";
    return false;
  }
  // A directory is taken as a bundle; any other existing path is loaded directly as the shared
  // object.
  libraryPath_ = IsDirectory(path) ? LibraryInBundle(path) : path;
  if (!Exists(libraryPath_)) {
    error_ = "'" + path + "' is not a bundle: " + libraryPath_ + " is missing";
    return false;
  }
  // A path without a slash would make dlopen search the library path instead.
  std::string loadPath = libraryPath_.find('/') == std::string::npos ? "./" + libraryPath_ : libraryPath_;
  // RTLD_NOW resolves every symbol at load time, so unresolved symbols fail here; RTLD_LOCAL keeps
  // the plug-in's symbols out of the global namespace.
  handle_ = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = "cannot load '" + libraryPath_ + "': " + (why ? why : "unknown error");
    return false;
  }
  auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle_, "ModuleEntry"));
  auto exitFn = reinterpret_cast<bool (*)()>(dlsym(handle_, "ModuleExit"));
  auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle_, "GetPluginFactory"));
  if (!getFactory || !entry || !exitFn) {
    error_ = "'" + libraryPath_ + "' is not a VST3 module: it does not export " +
             (!getFactory ? "GetPluginFactory" : !entry ? "ModuleEntry" : "ModuleExit");
    dlclose(handle_);
    handle_ = nullptr;
    return false;
  }
  // On refusal exit_ is still null, so ModuleExit is never called for a module whose ModuleEntry
  // failed.
  if (!entry(handle_)) {
    error_ = "'" + libraryPath_ + "' refused to start (ModuleEntry answered false)";
    dlclose(handle_);
    handle_ = nullptr;
    return false;
  }
  exit_ = exitFn;
  factory_ = getFactory();
  // ModuleEntry succeeded and exit_ is set, so Close here also calls ModuleExit before unloading.
  if (!factory_) {
    Close();
    error_ = "'" + libraryPath_ + "' gave no plug-in factory";
    return false;
  }
  ReadClasses();
  return true;
}

void Vst3Module::ReadClasses() {
  classes_.clear();
  // Zeroed so a factory that does not fill the info leaves empty strings, not those of a module
  // opened before.
  std::memset(&factoryInfo_, 0, sizeof factoryInfo_);
  factory_->getFactoryInfo(&factoryInfo_);
  // The reference this returns is released at the end of the method.
  IPluginFactory2* factory2 = QueryInterface<IPluginFactory2>(factory_);
  int count = factory_->countClasses();
  for (int i = 0; i < count; ++i) {
    ClassEntry e;
    PClassInfo2 info2{};
    if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk) {
      e.cid = Uid::FromBytes(info2.cid);
      e.cardinality = info2.cardinality;
      e.category = Field(info2.category, sizeof info2.category);
      e.name = Field(info2.name, sizeof info2.name);
      e.classFlags = info2.classFlags;
      e.subCategories = Field(info2.subCategories, sizeof info2.subCategories);
      e.vendor = Field(info2.vendor, sizeof info2.vendor);
      e.version = Field(info2.version, sizeof info2.version);
      e.sdkVersion = Field(info2.sdkVersion, sizeof info2.sdkVersion);
      e.hasInfo2 = true;
    } else {
      PClassInfo info{};
      // A class whose info cannot be read is skipped, so indices into Classes() need not match the
      // factory's indices.
      if (factory_->getClassInfo(i, &info) != kResultOk) continue;
      e.cid = Uid::FromBytes(info.cid);
      e.cardinality = info.cardinality;
      e.category = Field(info.category, sizeof info.category);
      e.name = Field(info.name, sizeof info.name);
    }
    classes_.push_back(e);
  }
  if (factory2) factory2->release();
}

const Vst3Module::ClassEntry* Vst3Module::FindClass(const char* category) const {
  // Exact string comparison; when several classes share a category the first one listed wins.
  for (const ClassEntry& e : classes_)
    if (e.category == category) return &e;
  return nullptr;
}

void Vst3Module::Close() {
  // The factory is released before ModuleExit and dlclose, since its code lives in the library
  // being unloaded.
  ReleaseRef(factory_);
  if (exit_) {
    exit_();
    exit_ = nullptr;
  }
  if (handle_) {
    dlclose(handle_);
    handle_ = nullptr;
  }
  classes_.clear();
}
