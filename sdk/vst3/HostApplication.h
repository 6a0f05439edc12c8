#pragma once
#include <string>

#include "sdk/vst3/FObject.h"
#include "sdk/vst3/IEditController.h"

namespace vst3 {

// The host context a host hands to initialize: its name, and no objects to create.
class HostApplication : public FObject, public IHostApplication {
public:
  explicit HostApplication(const char* name = "quill-host") : name_(name ? name : "") {}

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  // The name widened to UTF-16 (at most 127 units).
  tresult getName(String128 name) override;
  // No host objects are offered: kResultFalse and obj null.
  tresult createInstance(TUID cid, TUID iid, void** obj) override;

private:
  std::string name_;
};

} // namespace vst3
