/*
 * Answers a plugin's host queries: getName fills the caller's 128-unit buffer from the stored
 * name, and every createInstance request is refused with obj set to null.
 */
#include "sdk/vst3/HostApplication.h"

#include "sdk/vst3/String16.h"

namespace vst3 {

tresult HostApplication::queryInterface(const TUID iid, void** obj) {
  return QueryInterfaces<IHostApplication>(this, iid, obj);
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
