// What the VST3 module exports know of the product: its class and its instance factory.
#include <mutex>
#include <new>

#include "bindings/vst3/Vst3Factory.h"
#include "products/ostra/Ostra.h"

const Vst3ProductInfo& Vst3ProductClass() {
  static constexpr Vst3ProductInfo kClass{"Ostra", MakeFourCC("Q7Os"), MakeFourCC("Qnlb"), "1.2.0"};
  return kClass;
}

IPlugVST3* CreatePlugInstance() {
  static std::mutex creation;
  std::lock_guard<std::mutex> lock(creation);
  return new (std::nothrow) Ostra;
}
