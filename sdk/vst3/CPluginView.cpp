/*
 * Reports and stores the view rectangle: onSize takes any rectangle unchecked, and ignores a null
 * one while still returning kResultTrue.
 */
#include "sdk/vst3/CPluginView.h"

namespace vst3 {

tresult CPluginView::queryInterface(const TUID iid, void** obj) {
  return QueryInterfaces<IPlugView>(this, iid, obj);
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
