#pragma once
#include <vector>

#include "sdk/vst3/FObject.h"
#include "sdk/vst3/IComponent.h"

namespace vst3 {

// Host-side queue of one parameter's points within a block.
class ParamValueQueue : public FObject, public IParamValueQueue {
public:
  explicit ParamValueQueue(ParamID id) : id_(id) {}

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  ParamID getParameterId() override { return id_; }
  int32 getPointCount() override { return static_cast<int32>(points_.size()); }
  // kInvalidArgument outside 0..count-1.
  tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
  // Appends in offset order (a point at an offset already present replaces it).
  tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

private:
  struct Point {
    int32 offset;
    ParamValue value;
  };
  ParamID id_;
  std::vector<Point> points_;
};

// Host-side list of parameter queues handed to process.
class ParameterChanges : public FObject, public IParameterChanges {
public:
  ParameterChanges() = default;
  ~ParameterChanges() override { clear(); }

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  int32 getParameterCount() override { return static_cast<int32>(queues_.size()); }
  // Null outside 0..count-1.
  IParamValueQueue* getParameterData(int32 index) override;
  // The queue of id (made when new), and its index.
  IParamValueQueue* addParameterData(const ParamID& id, int32& index) override;

  // Empties the list for the next block.
  void clear();

private:
  std::vector<ParamValueQueue*> queues_;
};

} // namespace vst3
