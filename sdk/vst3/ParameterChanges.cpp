/*
 * Implements the host-side change lists. ParameterChanges holds one ParamValueQueue per parameter
 * id, and each queue keeps its points sorted by sample offset, with no two points at the same
 * offset.
 */
#include "sdk/vst3/ParameterChanges.h"

namespace vst3 {

tresult ParamValueQueue::queryInterface(const TUID iid, void** obj) {
  return QueryInterfaces<IParamValueQueue>(this, iid, obj);
}

tresult ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return kInvalidArgument;
  sampleOffset = points_[static_cast<size_t>(index)].offset;
  value = points_[static_cast<size_t>(index)].value;
  return kResultOk;
}

tresult ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  // The scan stops at the first point at or after the offset: with 0 and 64 present, 32 is
  // inserted at index 1, and adding 64 again then replaces index 2.
  size_t i = 0;
  while (i < points_.size() && points_[i].offset < sampleOffset) ++i;
  if (i < points_.size() && points_[i].offset == sampleOffset)
    points_[i].value = value;
  else
    points_.insert(points_.begin() + static_cast<long>(i), Point{sampleOffset, value});
  index = static_cast<int32>(i);
  return kResultOk;
}

tresult ParameterChanges::queryInterface(const TUID iid, void** obj) {
  return QueryInterfaces<IParameterChanges>(this, iid, obj);
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= getParameterCount()) return nullptr;
  return queues_[static_cast<size_t>(index)];
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  // The linear search reuses an id's queue, so each id appears once; a new queue's creation
  // reference is held by the list until clear releases it.
  for (size_t i = 0; i < queues_.size(); ++i)
    if (queues_[i]->getParameterId() == id) {
      index = static_cast<int32>(i);
      return queues_[i];
    }
  queues_.push_back(new ParamValueQueue(id));
  index = static_cast<int32>(queues_.size() - 1);
  return queues_.back();
}

void ParameterChanges::clear() {
  for (ParamValueQueue* q : queues_) q->release();
  queues_.clear();
}

} // namespace vst3
