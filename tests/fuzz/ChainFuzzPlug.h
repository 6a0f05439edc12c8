#pragma once
// The plug of the chain readers' fuzz targets, as the first product builds it: 500 parameters,
// modules from index 9, changes 9..499 forwarded to the chain.
#include "modules/core/Quill_PlugModSelector.h"
#include "tests/graphics/StubHostPlug.h"

namespace fuzz {

class ChainPlug : public StubHostPlug {
public:
  ChainPlug() : StubHostPlug({.params = 500, .channelIO = "2-2", .effectName = "ChainFuzz"}) {}
  void HandleParamChange(int index) override {
    if (chain && index >= 9 && index < 500) chain->DispatchParamChange(index);
  }
  Quill_PlugModSelector* chain = nullptr;
};

} // namespace fuzz
