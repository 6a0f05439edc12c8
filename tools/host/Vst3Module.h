#pragma once
#include <string>
#include <vector>

#include "sdk/vst3/IPluginFactory.h"

// A VST3 module opened the way a host opens it: dlopen, ModuleEntry, GetPluginFactory; and
// closed with the factory released, ModuleExit and dlclose. Uses the exports only.
class Vst3Module {
public:
  struct ClassEntry {
    vst3::Uid cid;
    int cardinality = 0;
    std::string category, name, subCategories, vendor, version, sdkVersion;
    unsigned classFlags = 0;
    bool hasInfo2 = false;
  };

  Vst3Module() = default;
  ~Vst3Module() { Close(); }
  Vst3Module(const Vst3Module&) = delete;
  Vst3Module& operator=(const Vst3Module&) = delete;

  // The bundle folder of this host's own architecture: a 32-bit host loads only 32-bit code.
#if defined(__x86_64__)
  static constexpr const char* kArchFolder = "x86_64-linux";
#elif defined(__i386__)
  static constexpr const char* kArchFolder = "i386-linux";
#else
#error "bundles are built for x86-64 and i386 only"
#endif

  // Opens a bundle folder (Name.vst3, whose Contents/<kArchFolder>/Name.so is loaded) or a
  // shared object. False with Error() set for a missing bundle, a file that does not load,
  // missing exports, a refused ModuleEntry or no factory.
  bool Open(const std::string& path);
  // Releases the factory, calls ModuleExit and unloads; nothing when not open.
  void Close();

  const std::string& Error() const { return error_; }
  const std::string& LibraryPath() const { return libraryPath_; }
  vst3::IPluginFactory* Factory() const { return factory_; }
  const vst3::PFactoryInfo& FactoryInfo() const { return factoryInfo_; }
  const std::vector<ClassEntry>& Classes() const { return classes_; }
  // The first class of the category, or null.
  const ClassEntry* FindClass(const char* category) const;

  // Where the shared object of a bundle lies: Name.vst3 → Name.vst3/Contents/<kArchFolder>/Name.so.
  static std::string LibraryInBundle(const std::string& bundle);

private:
  void ReadClasses();

  void* handle_ = nullptr;
  bool (*exit_)() = nullptr;
  vst3::IPluginFactory* factory_ = nullptr;
  vst3::PFactoryInfo factoryInfo_{};
  std::vector<ClassEntry> classes_;
  std::string error_, libraryPath_;
};
