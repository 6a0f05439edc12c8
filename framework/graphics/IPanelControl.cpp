/*
 * Fills the control's draw rectangle with its one colour.
 */
#include "framework/graphics/IPanelControl.h"

#include "framework/graphics/IGraphics.h"

bool IPanelControl::Draw(IGraphics& graphics) {
  graphics.FillRectangle(colour, drawRect, &blend);
  return true;
}
