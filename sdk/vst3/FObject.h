#pragma once
#include <atomic>
#include <initializer_list>

#include "sdk/vst3/FUnknown.h"

namespace vst3 {

// Reference-counted object base. A new object holds one reference (its creator's); release
// deletes it when the count reaches 0. isA names the class; isTypeOf also accepts the base
// class names when askBaseClass is set.
class FObject : public FUnknown {
public:
  FObject() = default;
  virtual ~FObject() = default;
  FObject(const FObject&) = delete;
  FObject& operator=(const FObject&) = delete;

  // Answers FUnknown only.
  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  virtual const char* isA() const { return "FObject"; }
  virtual bool isTypeOf(const char* name, bool askBaseClass = true) const;

  uint32 RefCount() const { return refCount_.load(); }

protected:
  // True when name equals own, or (askBaseClass) one of bases.
  static bool NameIn(const char* name, const char* own, bool askBaseClass, std::initializer_list<const char*> bases);

private:
  std::atomic<uint32> refCount_{1};
};

} // namespace vst3
