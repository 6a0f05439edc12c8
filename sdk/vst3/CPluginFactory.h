#pragma once
#include <mutex>
#include <vector>

#include "sdk/vst3/FObject.h"
#include "sdk/vst3/IPluginFactory.h"

namespace vst3 {

// Creates one object of a class; returns it with one reference, or null.
using CreateFunction = FUnknown* (*)(void* context);

// The module's class factory: factory information and a registry of classes.
class CPluginFactory : public FObject, public IPluginFactory2 {
public:
  explicit CPluginFactory(const PFactoryInfo& info) : info_(info) {}

  // Adds a class; false for a null function or a class id already registered.
  bool registerClass(const PClassInfo2& info, CreateFunction create, void* context = nullptr);

  // FUnknown, IPluginFactory and IPluginFactory2.
  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override;
  // kInvalidArgument for a null record or an index outside the classes.
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;
  // Creates the class cid and asks the new object for iid. kNoInterface (obj null) for an
  // unknown class, an object that lacks the interface, or a creation that made nothing.
  tresult createInstance(FIDString cid, FIDString iid, void** obj) override;

  const char* isA() const override { return "CPluginFactory"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override {
    return NameIn(name, "CPluginFactory", askBaseClass, {"FObject"});
  }

private:
  struct Entry {
    PClassInfo2 info;
    CreateFunction create;
    void* context;
  };
  const Entry* find(int32 index) const;

  PFactoryInfo info_;
  mutable std::mutex mutex_;  // registry only; never held while an instance is created
  std::vector<Entry> classes_;
};

} // namespace vst3
