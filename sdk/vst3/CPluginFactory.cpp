/*
 * Keeps a mutex-guarded registry of classes, each a PClassInfo2 record with its creation function
 * and context, and answers the host's factory queries from it. Registration refuses a class whose
 * 16 id bytes match one already stored. find does no locking of its own, and each caller shown
 * takes the mutex before using it. createInstance copies the function out under the lock and
 * creates the object only after the lock is dropped.
 */
#include "sdk/vst3/CPluginFactory.h"

#include <cstring>

namespace vst3 {

bool CPluginFactory::registerClass(const PClassInfo2& info, CreateFunction create, void* context) {
  if (!create) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& e : classes_)
    if (std::memcmp(e.info.cid, info.cid, sizeof(TUID)) == 0) return false;
  classes_.push_back(Entry{info, create, context});
  return true;
}

tresult CPluginFactory::queryInterface(const TUID iid, void** obj) {
  return QueryInterfaces<IPluginFactory2, IPluginFactory>(this, iid, obj);
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (!info) return kInvalidArgument;
  *info = info_;
  return kResultOk;
}

int32 CPluginFactory::countClasses() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int32>(classes_.size());
}

const CPluginFactory::Entry* CPluginFactory::find(int32 index) const {
  if (index < 0 || index >= static_cast<int32>(classes_.size())) return nullptr;
  return &classes_[static_cast<size_t>(index)];
}

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  if (!info) return kInvalidArgument;
  std::lock_guard<std::mutex> lock(mutex_);
  const Entry* e = find(index);
  if (!e) return kInvalidArgument;
  std::memcpy(info->cid, e->info.cid, sizeof(TUID));
  info->cardinality = e->info.cardinality;
  std::memcpy(info->category, e->info.category, sizeof info->category);
  std::memcpy(info->name, e->info.name, sizeof info->name);
  return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (!info) return kInvalidArgument;
  std::lock_guard<std::mutex> lock(mutex_);
  const Entry* e = find(index);
  if (!e) return kInvalidArgument;
  *info = e->info;
  return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid) return kInvalidArgument;
  CreateFunction create = nullptr;
  void* context = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Entry& e : classes_)
      if (std::memcmp(e.info.cid, cid, sizeof(TUID)) == 0) {
        create = e.create;
        context = e.context;
        break;
      }
  }
  if (!create) return kNoInterface;
  // Runs outside the lock, so a creation function that calls back into the factory does not block
  // on mutex_.
  FUnknown* object = create(context);
  if (!object) return kNoInterface;
  tresult result = object->queryInterface(iid, obj);
  // The new object starts at one reference. A successful query raises it to two, and this release
  // leaves the caller with exactly one. After a failed query, this release drops the only one.
  object->release();  // the creation's reference; the query added the caller's
  if (result != kResultOk) {
    *obj = nullptr;
    return kNoInterface;
  }
  return kResultOk;
}

} // namespace vst3
