#include "framework/graphics/IGraphics.h"

#include "framework/graphics/HostViewContainer.h"
#include "framework/plug/IPlugBase.h"
#include "framework/plug/UndoHistory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

// Mouse and key events from the window, handed to the controls.

int IGraphics::FindTarget(int x, int y, bool hovering) {
  for (int i = controls_.Count() - 1; i >= 0; --i) {
    IControl* c = controls_[i];
    if (!c->hidden && (!c->grayed || (hovering && c->hoverWhenGrayed)) && c->HitTest(x, y)) return i;
  }
  return -1;
}

template <typename Handle> void IGraphics::ForwardToControlsBeneath(int skip, int x, int y, Handle handle) {
  HeldPosition skipped(*this, skip);
  ForEachControl([&](IControl* c) {
    if (c != skipped.Control() && !c->hidden && !c->passThroughMouse && c->targetRect.Contains(x, y)) handle(c);
  });
}

int IGraphics::CapturedOrTarget(int x, int y) { return captureIndex >= 0 ? captureIndex : FindTarget(x, y); }

template <typename Handle> void IGraphics::HandleOrForward(int index, int x, int y, Handle handle) {
  IControl* target = controls_[index];
  if (target->passThroughMouse) ForwardToControlsBeneath(index, x, y, handle);
  else handle(target);
}

void IGraphics::DropCapture() {
  captureIndex = -1;
  lastX = lastY = -1;
}

void IGraphics::BeginEdit(int paramIdx) {
  editParam_ = paramIdx;
  if (plug_) plug_->BeginParamEdit(paramIdx);
}

void IGraphics::EndEdit(bool recordUndo) {
  const int param = editParam_;
  if (param < 0) return;
  editParam_ = -1;
  if (recordUndo && historyEnabled && history) history->Push(param, -1);
  if (plug_) plug_->EndParamEdit(param);
}

int IGraphics::NewClickTarget(int x, int y) {
  // A click without the release of the last press (capture lost): close that edit first.
  EndEdit(false);
  DropCapture();
  return FindTarget(x, y);
}

void IGraphics::CaptureAt(int index, int x, int y) {
  captureIndex = index;
  lastX = x;
  lastY = y;
}

void IGraphics::DispatchMousePress(int x, int y, MouseKeys& keys) {
  IPlugBase::UserGesture gesture;  // what the user does here may reach the host as edits
  ScopedLock lock(lock_);
  const int index = NewClickTarget(x, y);
  if (index < 0) return;
  IControl* target = controls_[index];
  CaptureAt(index, x, y);
  const int param = target->paramIdx;
  if (param >= 0 && keys.right && plug_ && plug_->GetPluginFormat() == kFormatVST3) {
    DropCapture();
    plug_->ShowHostParamMenu(param, x, y);
    return;
  }
  if (param >= 0 && hostViewContainer) {
    uint32_t modifiers = (keys.shift ? IHostViewContainer::kShift : 0u) | (keys.alt ? IHostViewContainer::kAlt : 0u) |
                         (keys.ctrl ? IHostViewContainer::kCtrl : 0u);
    modifiers |= hostViewContainer->GetModifiers();
    if (keys.right) modifiers |= IHostViewContainer::kRightButton;
    char id[33];
    std::snprintf(id, sizeof(id), "%i", param + 1);
    if (hostViewContainer->HandleParameterMouseDown(id, modifiers) == 0) return;
  }
  if (param >= 0) BeginEdit(param);
  HandleOrForward(index, x, y, [&](IControl* c) { c->HandleMousePress(x, y, keys); });
}

void IGraphics::DispatchMouseRelease(int x, int y, MouseKeys& keys) {
  IPlugBase::UserGesture gesture;  // what the user does here may reach the host as edits
  ScopedLock lock(lock_);
  const int index = CapturedOrTarget(x, y);
  DropCapture();
  IControl* target = controls_.Get(index);
  if (!target) {
    EndEdit(false);
    return;
  }
  // The handler may remove (and delete) its own control: what comes after reads only these.
  const int param = target->paramIdx;
  const bool passThrough = target->passThroughMouse;
  HeldPosition released(*this, index);
  target->HandleMouseRelease(x, y, keys);
  if (param < 0) {
    EndEdit(false);
    return;
  }
  if (!passThrough) {
    EndEdit(editParam_ == param);
    return;
  }
  ForwardToControlsBeneath(released.Control() ? released.Index() : -1, x, y,
                           [&](IControl* c) { c->HandleMouseRelease(x, y, keys); });
  EndEdit(false);
}

void IGraphics::DispatchMouseDrag(int x, int y, MouseKeys& keys) {
  IPlugBase::UserGesture gesture;  // what the user does here may reach the host as edits
  ScopedLock lock(lock_);
  if (!controls_.Get(captureIndex)) return;
  const int dx = x - lastX, dy = y - lastY;
  if (dx == 0 && dy == 0) return;
  lastX = x;
  lastY = y;
  HandleOrForward(captureIndex, x, y, [&](IControl* c) { c->HandleMouseDrag(x, y, dx, dy, keys); });
}

bool IGraphics::DispatchDoubleClick(int x, int y, MouseKeys& keys) {
  IPlugBase::UserGesture gesture;  // what the user does here may reach the host as edits
  ScopedLock lock(lock_);
  const int index = NewClickTarget(x, y);
  if (index < 0) return false;
  IControl* target = controls_[index];
  if (target->doubleClickAsPress) {
    CaptureAt(index, x, y);
    target->HandleMousePress(x, y, keys);
    return true;
  }
  if (target->passThroughMouse) {
    ForwardToControlsBeneath(index, x, y, [&](IControl* c) { c->HandleDoubleClick(x, y, keys); });
    return false;
  }
  // A reset is an edit of its own: the host sees it as one gesture, the history as one step.
  if (target->paramIdx >= 0) BeginEdit(target->paramIdx);
  target->HandleDoubleClick(x, y, keys);
  EndEdit(true);
  return false;
}

void IGraphics::DispatchWheel(int x, int y, MouseKeys& keys, int notches) {
  IPlugBase::UserGesture gesture;  // what the user does here may reach the host as edits
  ScopedLock lock(lock_);
  const int index = CapturedOrTarget(x, y);
  if (!controls_.Get(index)) return;
  HandleOrForward(index, x, y, [&](IControl* c) { c->HandleWheel(x, y, keys, notches); });
}

bool IGraphics::DispatchMouseOver(int x, int y, MouseKeys& keys) {
  ScopedLock lock(lock_);
  if (!mouseOverEnabled) return false;
  const int index = controls_.Get(captureIndex) ? captureIndex : FindTarget(x, y, true);
  if (index < 0) return true;
  lastX = x;
  lastY = y;
  HeldPosition over(*this, index);
  controls_[index]->HandleMouseOver(x, y, keys);
  // Both positions followed any removal the handler made; from here on hoverIndex does.
  const int previous = std::exchange(hoverIndex, over.Control() ? over.Index() : -1);
  if (previous >= 0 && previous != hoverIndex)
    if (IControl* old = controls_.Get(previous)) old->HandleMouseLeave();
  return true;
}

void IGraphics::DispatchMouseLeave() {
  ScopedLock lock(lock_);
  ForEachControl([](IControl* c) { c->HandleMouseLeave(); });
  hoverIndex = -1;
}

bool IGraphics::DispatchKey(int x, int y, int key) {
  IPlugBase::UserGesture gesture;  // what the user does here may reach the host as edits
  ScopedLock lock(lock_);
  const int index = CapturedOrTarget(x, y);
  IControl* target = controls_.Get(index);
  if (target && index >= 1) return target->HandleKey(x, y, key);
  return keyCatcher ? keyCatcher->HandleKey(x, y, key) : false;
}

void IGraphics::ForwardMouseEvent(IControl* sender, double x, double y, MouseKeys* keys, int kind, double dx,
                                  double dy, double notches) {
  auto toInt = [](double v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e9, 1.0e9)) : 0; };
  const int ix = toInt(x), iy = toInt(y), idx = toInt(dx), idy = toInt(dy), n = toInt(notches);
  MouseKeys none;
  const MouseKeys& k = keys ? *keys : none;
  ForwardToControlsBeneath(controls_.Find(sender), ix, iy, [&](IControl* c) {
    switch (kind) {
      case kMousePress: c->HandleMousePress(ix, iy, k); break;
      case kMouseRelease: c->HandleMouseRelease(ix, iy, k); break;
      case kMouseDrag: c->HandleMouseDrag(ix, iy, idx, idy, k); break;
      case kMouseDoubleClick: c->HandleDoubleClick(ix, iy, k); break;
      case kMouseWheel: c->HandleWheel(ix, iy, k, n); break;
      case kMouseOver: c->HandleMouseOver(ix, iy, k); break;
      case kMouseLeave: c->HandleMouseLeave(); break;
      default: break;
    }
  });
}

void IGraphics::ReleaseMouseCapture() {
  captureIndex = -1;
  lastX = -1;
}
