/*
 * A check box drawn from colours: each click toggles its value, and Draw shows the tick when the
 * value is above 0.5.
 */
#include "controls/Quill_CheckBox.h"

#include "controls/ControlSupport.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"

Quill_CheckBox::Quill_CheckBox(IPlugBase* plug, PixelRect rect, int paramIdx, ArgbColour boxColour,
                               ArgbColour frameColour, ArgbColour tickColour)
    : IControl(plug, rect, paramIdx), boxColour(boxColour), frameColour(frameColour), tickColour(tickColour) {
  if (const PlugParam* param = BoundParam(*this)) value = param->Value();
}

void Quill_CheckBox::HandleMousePress(int, int, const MouseKeys&) {
  // Example: 0.3 and 0.5 become 1 and 0.7 becomes 0, so a value that is not exactly 0 or 1 still
  // toggles.
  value = value <= 0.5 ? 1.0 : 0.0;
  MarkDirty(true);
}

bool Quill_CheckBox::Draw(IGraphics& graphics) {
  graphics.FillRectangle(boxColour, drawRect);
  graphics.DrawRectBorder(frameColour, drawRect, frameThickness);
  if (value > 0.5) graphics.FillRectangle(tickColour, GrownRect(drawRect, -(frameThickness + 1)));
  return true;
}
