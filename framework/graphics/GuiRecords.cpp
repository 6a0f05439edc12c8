/*
 * Out-of-line bodies of the rectangle overlap and of the mapping from a blend spec to the kit's
 * blit flags.
 */
#include "framework/graphics/GuiRecords.h"

#include <algorithm>

PixelRect PixelRect::Intersect(const PixelRect& other) const {
  if (Empty() || other.Empty()) return {};
  // Example: {0,0,10,10} and {5,5,20,20} give {5,5,10,10}.
  if (right >= other.left && left < other.right && bottom >= other.top && top < other.bottom)
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  return {};
}

int BlendSpec::ToKitMode(const BlendSpec* spec) {
  if (!spec) return kit::kBlitCopy | kit::kBlitUseSourceAlpha;
  switch (spec->mode) {
    case kOpaque: return kit::kBlitCopy;
    case kAdd: return kit::kBlitAdd | kit::kBlitUseSourceAlpha;
    case kDodge: return kit::kBlitDodge | kit::kBlitUseSourceAlpha;
    default: return kit::kBlitCopy | kit::kBlitUseSourceAlpha;
  }
}
