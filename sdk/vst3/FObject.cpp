/*
 * Implements the base reference count, where the release that brings the atomic count to 0 deletes
 * the object, and the name test behind isTypeOf.
 */
#include "sdk/vst3/FObject.h"

#include <cstring>

namespace vst3 {

tresult FObject::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (QueryAs<FUnknown>(iid, this, obj)) return kResultOk;
  *obj = nullptr;
  return kNoInterface;
}

uint32 FObject::addRef() { return ++refCount_; }

uint32 FObject::release() {
  // Tests the value the atomic decrement returned, not a fresh read, so of two concurrent releases
  // from a count of 2 only one sees 0 and deletes.
  uint32 left = --refCount_;
  if (left == 0) delete this;
  return left;
}

bool FObject::isTypeOf(const char* name, bool askBaseClass) const {
  return NameIn(name, "FObject", askBaseClass, {});
}

bool FObject::NameIn(const char* name, const char* own, bool askBaseClass, std::initializer_list<const char*> bases) {
  if (!name) return false;
  if (std::strcmp(name, own) == 0) return true;
  if (!askBaseClass) return false;
  for (const char* b : bases)
    if (std::strcmp(name, b) == 0) return true;
  return false;
}

} // namespace vst3
