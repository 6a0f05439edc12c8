/*
 * Base behaviour of editor controls. Values come from the plug (ApplyPlugValue) or the user
 * (ApplyUserValue, mouse, wheel, prompt), and each change passes through MarkDirty, which clamps
 * it and, for user changes, sends it to the plug. Drawing is governed by two flags: dirty marks a
 * redraw due, and redrawRequested keeps a control dirty through one more MarkClean.
 */
#include "framework/graphics/IControl.h"

#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"

#include <cmath>

IControl::IControl(IPlugBase* plug, PixelRect rect, int paramIdx, BlendSpec blend)
    : plug(plug), drawRect(rect), targetRect(rect), paramIdx(paramIdx), blend(blend) {}

IControl::~IControl() = default;

void IControl::HandleMousePress(int, int, const MouseKeys& keys) {
  if (keys.right) PromptForValue();
}

void IControl::HandleDoubleClick(int, int, const MouseKeys&) {
  if (defaultValue < 0.0) return;
  value = defaultValue;
  MarkDirty(true);
}

void IControl::ApplyPlugValue(double normalised) {
  // A negative defaultValue means none yet, so the first plug value also becomes the default.
  if (defaultValue < 0.0) value = defaultValue = normalised;
  if (normalised != value) {
    value = normalised;
    MarkDirty(false);
    // Setting redrawRequested on top of dirty makes the control survive the next MarkClean and be
    // drawn twice.
    redrawRequested = true;
  }
}

void IControl::ApplyUserValue(double normalised) {
  if (normalised == value) return;
  value = normalised;
  MarkDirty(true);
  redrawRequested = true;
}

void IControl::MoveTo(int x, int y) {
  const int w = drawRect.Width(), h = drawRect.Height();
  drawRect = targetRect = {x, y, x + w, y + h};
}

void IControl::SetBounds(PixelRect rect) {
  drawRect = targetRect = rect;
  dirty = true;
}

void IControl::SetHidden(bool hide) {
  hidden = hide;
  redrawRequested = true;
  MarkDirty(false);
}

void IControl::SetGrayed(bool grey) {
  grayed = grey;
  blend.weight = grey ? 0.25f : 1.0f;
  MarkDirty(false);
}

bool IControl::HitTest(int x, int y) { return targetRect.Contains(x, y); }

void IControl::MarkDirty(bool pushToPlug) {
  // The negated comparison also catches NaN, which fails every comparison, and sets it to clampLo.
  if (!(value >= clampLo)) value = clampLo;
  else if (value > clampHi) value = clampHi;
  dirty = true;
  if (pushToPlug && plug && paramIdx >= 0) plug->SetParameterFromGUI(paramIdx, value);
}

bool IControl::MarkClean() {
  // E.g. a value changed during a paint sets redrawRequested; this keeps dirty true once and
  // clears the request.
  dirty = redrawRequested;
  redrawRequested = false;
  return dirty;
}

void IControl::ApplyLinkedPlugValue(int linkIndex, double normalised) {
  if (linkIndex < 0 || linkIndex >= linkedParams.Count()) return;
  LinkedParam& link = linkedParams[linkIndex];
  if (normalised == link.value) return;
  link.value = normalised;
  MarkDirty(false);
  redrawRequested = true;
}

IGraphics* IControl::Graphics() const {
  // The plug keeps its graphics behind the small link interface; every editor is an IGraphics.
  return plug ? dynamic_cast<IGraphics*>(plug->GetGraphics()) : nullptr;
}

void IControl::PromptForValue() {
  if (paramIdx < 0 || promptDisabled || !plug) return;
  const PlugParam* param = plug->ParameterAt(paramIdx);
  if (!param) return;
  PixelRect rect = drawRect;
  // E.g. a control spanning x 100..160 gets cx 130 and a box from 110 to 150.
  if (param->DisplayTextCount() <= 0) {
    const int cx = static_cast<int>(static_cast<float>(drawRect.left + drawRect.right) * 0.5f);
    const int cy = static_cast<int>(static_cast<float>(drawRect.top + drawRect.bottom) * 0.5f);
    rect = {cx - 20, cy - 8, cx + 20, cy + 8};
  }
  PromptForValueAt(rect);
}

void IControl::PromptForValueAt(PixelRect rect) {
  if (paramIdx < 0 || promptDisabled || !plug) return;
  PlugParam* param = plug->ParameterAt(paramIdx);
  if (!param) return;
  if (IGraphics* g = Graphics()) g->PromptForParamValue(this, param, &rect);
  redrawRequested = true;
}

void IControl::StepByWheel(const MouseKeys& keys, int notches) {
  // The value may leave 0..1 here; MarkDirty clamps it before it is sent.
  value += notches * (keys.shift || keys.ctrl ? 0.001 : 0.01);
  MarkDirty(true);
}

void IControl::AddLinkedParam(int paramIdx) {
  const int n = linkedParams.Count();
  if (!linkedParams.Resize(n + 1)) return;
  linkedParams[n] = {0.0, paramIdx};
}

int IControl::FindLinkedParam(int paramIdx) const {
  for (int i = 0; i < linkedParams.Count(); ++i)
    if (linkedParams[i].paramIdx == paramIdx) return i;
  return -1;
}
