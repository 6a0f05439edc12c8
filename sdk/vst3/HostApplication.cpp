#include "sdk/vst3/HostApplication.h"

#include "sdk/vst3/String16.h"

namespace vst3 {

tresult HostApplication::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (QueryAs<FUnknown>(iid, static_cast<IHostApplication*>(this), obj) ||
      QueryAs<IHostApplication>(iid, static_cast<IHostApplication*>(this), obj))
    return kResultOk;
  *obj = nullptr;
  return kNoInterface;
}

tresult HostApplication::getName(String128 name) {
  if (!name) return kInvalidArgument;
  WidenCopy(name, 128, name_.c_str());
  return kResultOk;
}

tresult HostApplication::createInstance(TUID, TUID, void** obj) {
  if (obj) *obj = nullptr;
  return kResultFalse;
}

} // namespace vst3
