#include "sdk/vst3/CPluginView.h"

namespace vst3 {

tresult CPluginView::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (QueryAs<FUnknown>(iid, static_cast<IPlugView*>(this), obj) ||
      QueryAs<IPlugView>(iid, static_cast<IPlugView*>(this), obj))
    return kResultOk;
  *obj = nullptr;
  return kNoInterface;
}

tresult CPluginView::getSize(ViewRect* size) {
  if (!size) return kInvalidArgument;
  *size = rect_;
  return kResultTrue;
}

tresult CPluginView::onSize(ViewRect* newSize) {
  if (newSize) rect_ = *newSize;
  return kResultTrue;
}

} // namespace vst3
