/*
 * Owns the editor's controls and paints them. AddControl and AddBackgroundPanel renumber listIndex
 * to match list positions. CollectDirtyRect unions the rectangles of controls needing a redraw,
 * and PaintRect draws them layer by layer and blits the surface. Plug values reach controls by
 * index or by parameter, including linked parameters, and the prompt path opens a popup menu or
 * text entry whose result returns through ApplyUserValue. HeldPosition keeps a position valid
 * while controls are removed during a walk.
 */
#include "framework/graphics/IGraphics.h"

#include "framework/graphics/IBitmapControl.h"
#include "framework/graphics/IPanelControl.h"
#include "framework/plug/IPlugBase.h"
#include "framework/plug/PlugParam.h"
#include "platform/os/Clipboard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The control list, the paint cycle and the values passed between the plug and the controls.

IGraphics::IGraphics(IPlugBase* plug, int width, int height, int frameRate)
    : plug_(plug), width_(width), height_(height), frameRate_(frameRate > 0 ? frameRate : 120) {}

IGraphics::~IGraphics() {
  delete keyCatcher;
  keyCatcher = nullptr;
  controls_.DeleteAll(true);
}

void IGraphics::CreateDrawSurfaces() { surface_.Resize(width_, height_); }

void IGraphics::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  surface_.Resize(width_, height_);
  // The plug hears the new size only after the surface has been resized to it.
  if (plug_) plug_->ResizeEditor(width, height);
}

bool IGraphics::ReadClipboardText(GrowString& out) {
  const auto text = os::GetClipboardText();
  out.Set(text ? text->c_str() : "");
  // A missing clipboard text leaves out empty and returns false.
  return text.has_value();
}

// ---- controls

int& IGraphics::AddControl(IControl* control) {
  // A null control, or one the list refused, is deleted; the caller gets a reference to a member
  // set to -1.
  if (!control || !controls_.Add(control)) {
    delete control;
    noControlIndex_ = -1;
    return noControlIndex_;
  }
  RenumberControls();
  // The reference is to the control's own listIndex, so it follows later renumbering.
  return control->listIndex;
}

int IGraphics::AddImageControl(int paramIdx, int resourceId, const char* resourceName, int x, int y) {
  BitmapStrip* strip = LoadImageStrip(resourceId, resourceName, 1, false);
  auto* control = new IBitmapControl(plug_, x, y, paramIdx, strip, BlendSpec::kOpaque);
  // The result is the last list position, which is the new control's when the add succeeded.
  if (!controls_.Add(control)) delete control;
  return controls_.Count() - 1;
}

void IGraphics::AddBackgroundPanel(ArgbColour colour) {
  auto* panel = new IPanelControl(plug_, {0, 0, width_, height_}, colour);
  // At the front the panel is drawn first among layer 0, and every other control moves up one,
  // hence the renumbering.
  if (!controls_.Insert(0, panel)) {
    delete panel;
    return;
  }
  RenumberControls();
}

void IGraphics::RenumberControls() {
  for (int i = 0; i < controls_.Count(); ++i) controls_[i]->listIndex = i;
}

int IGraphics::RemoveControl(IControl* control) {
  const int index = control ? controls_.Find(control) : -1;
  if (index >= 0) {
    controls_.Remove(index);
    // The mouse stays with the control it was on; a removed control holds nothing.
    for (int* held : {&captureIndex, &hoverIndex}) {
      // E.g. removing index 2 turns a held 5 into 4 and a held 2 into -1.
      if (*held == index) *held = -1;
      else if (*held > index) --*held;
    }
    // Each active HeldPosition, innermost first, is adjusted the same way.
    for (HeldPosition* h = held_; h; h = h->Outer()) h->OnRemoved(index);
    delete control;
  }
  return controls_.Count() - 1;
}

IGraphics::HeldPosition::HeldPosition(IGraphics& graphics, int index)
    : graphics_(graphics), outer_(graphics.held_), index_(index) {
  // HeldPositions form a stack through outer_, so they must end in reverse order for held_ to be
  // restored.
  graphics.held_ = this;
}

IGraphics::HeldPosition::~HeldPosition() { graphics_.held_ = outer_; }

IControl* IGraphics::HeldPosition::Control() const { return gone_ ? nullptr : graphics_.controls_.Get(index_); }

void IGraphics::HeldPosition::Advance() {
  // After the held control was removed, its successor has already moved into index_, so one
  // Advance stays put.
  if (gone_) gone_ = false;
  else ++index_;
}

void IGraphics::HeldPosition::OnRemoved(int removed) {
  if (removed < index_) --index_;
  else if (removed == index_) gone_ = true;
}

// ---- paint cycle

bool IGraphics::CollectDirtyRect(PixelRect& rect) {
  // A host thread may mark controls meanwhile (AAX parameter updates hold this lock).
  ScopedLock lock(lock_);
  bool any = false;
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* c = controls_[i];
    if (!c->NeedsRedraw()) continue;
    any = true;
    const PixelRect& d = c->drawRect;
    // An empty rectangle adds nothing to the union, though its control still counts as needing a
    // redraw.
    if (rect.Empty()) rect = d;
    else if (!d.Empty())
      rect = {std::min(rect.left, d.left), std::min(rect.top, d.top), std::max(rect.right, d.right),
              std::max(rect.bottom, d.bottom)};
  }
  return any;
}

bool IGraphics::PaintRect(PixelRect rect) {
  ScopedLock lock(lock_);
  // With no controls nothing is drawn or blitted and the paint counts as done.
  if (controls_.Count() == 0) return true;
  paintRect = rect;
  int maxLayer = 0;
  // maxLayer grows as higher layers are met, so the pass repeats up to the highest drawLayer;
  // controls on negative layers are never visited.
  for (int layer = 0; layer <= maxLayer; ++layer) {
    for (int i = 0; i < controls_.Count(); ++i) {
      IControl* c = controls_[i];
      if (c->drawLayer != layer) {
        maxLayer = std::max(maxLayer, c->drawLayer);
        continue;
      }
      const PixelRect& d = c->drawRect;
      // A control whose left edge equals the paint rectangle's right edge (or top equals bottom)
      // still counts as overlapping.
      if (!c->hidden && !rect.Empty() && !d.Empty() && rect.right >= d.left && rect.left < d.right &&
          rect.bottom >= d.top && rect.top < d.bottom)
        c->Draw(*this);
      // Every control on the layer is marked clean, drawn or not, so it stays dirty only if a
      // redraw was requested.
      c->MarkClean();
    }
  }
  return BlitToWindow(rect);
}

void IGraphics::MarkAllDirty() {
  for (int i = 0; i < controls_.Count(); ++i) controls_[i]->MarkDirty(false);
}

void IGraphics::SetStrictDrawing(bool on) {
  strictDrawing = on;
  MarkAllDirty();
}

// ---- values

void IGraphics::ApplyPlugValueToControl(int index, double normalised) {
  if (IControl* c = controls_.Get(index)) c->ApplyPlugValue(normalised);
}

bool IGraphics::NormaliseValues(int paramIdx, std::initializer_list<double*> values) const {
  const PlugParam* param = plug_ ? plug_->ParameterAt(paramIdx) : nullptr;
  if (!param) return false;
  for (double* v : values) *v = param->NormalizeValue(*v);
  return true;
}

void IGraphics::ApplyPlugValueToParam(int paramIdx, double value, bool isNormalised) {
  // Plain values are normalised by the parameter first; an unknown parameter drops the update.
  if (!isNormalised && !NormaliseValues(paramIdx, {&value})) return;
  ForEachControl([&](IControl* c) {
    if (c->paramIdx == paramIdx) c->ApplyPlugValue(value);
    // A control both bound to and linking the parameter gets both updates.
    const int link = c->FindLinkedParam(paramIdx);
    if (link >= 0) c->ApplyLinkedPlugValue(link, value);
  });
}

template <typename Apply> void IGraphics::ForEachBoundControl(int paramIdx, Apply apply) {
  ForEachControl([&](IControl* c) {
    if (c->paramIdx == paramIdx) apply(c);
  });
}

void IGraphics::ApplyUserValueToParam(int paramIdx, double normalised) {
  ForEachBoundControl(paramIdx, [&](IControl* c) { c->ApplyUserValue(normalised); });
}

void IGraphics::ClampParamControls(int paramIdx, double lo, double hi, bool isNormalised) {
  if (!isNormalised && !NormaliseValues(paramIdx, {&lo, &hi})) return;
  ForEachBoundControl(paramIdx, [&](IControl* c) {
    c->clampLo = lo;
    c->clampHi = hi;
  });
}

void IGraphics::SetParamControlsGrayed(int paramIdx, bool grayed) {
  ForEachBoundControl(paramIdx, [&](IControl* c) { c->SetGrayed(grayed); });
}

void IGraphics::SetParamControlsHidden(int paramIdx, bool hidden) {
  ForEachBoundControl(paramIdx, [&](IControl* c) { c->SetHidden(hidden); });
}

void IGraphics::PromptForParamValue(IControl* control, PlugParam* param, PixelRect* rect) {
  if (!control || !param || !rect) return;
  // Enums, and bools with display texts, get a popup menu; anything else gets a text entry filled
  // with the current value.
  const bool useMenu = param->Type() == kTypeEnum || (param->Type() == kTypeBool && param->DisplayTextCount() > 0);
  if (useMenu) {
    char current[PlugParam::kValueTextSize];
    param->FormatValueText(param->Value(), false, current, true, sizeof(current));
    ChoiceMenu menu;
    for (int i = 0; i < param->DisplayTextCount(); ++i) {
      const char* text = param->DisplayTextAt(i);
      // The entry whose text equals the current value's text is ticked.
      menu.AddTextItem(text, -1, std::strcmp(text, current) == 0 ? ChoiceMenuItem::kTicked : 0);
    }
    // Display texts need not be numbered 0, 1, 2..: the chosen entry carries its own value.
    int chosenValue = 0;
    ChoiceMenu* chosen = ShowPopupMenu(menu, *rect);
    // Only a choice from this menu inside the display-text range is applied; anything else changes
    // nothing.
    if (chosen == &menu && chosen->chosenIndex >= 0 && chosen->chosenIndex < param->DisplayTextCount()) {
      param->DisplayTextAt(chosen->chosenIndex, &chosenValue);
      control->ApplyUserValue(param->NormalizeValue(chosenValue));
    }
    return;
  }
  char current[PlugParam::kValueTextSize];
  param->FormatValueText(param->Value(), false, current, false, sizeof(current));
  OpenTextEntry(control, control->text, *rect, current, param);
}

void IGraphics::CommitTextEntry(IControl* control, PlugParam* param, const char* text) {
  if (!control) return;
  if (!text) text = "";
  if (!param) {
    control->AcceptEnteredText(text);
    return;
  }
  double value = 0.0;
  if (param->Type() == kTypeBool || param->Type() == kTypeEnum) {
    int v = 0;
    // Text matching no display text leaves the value 0.
    if (param->ValueForDisplayText(text, &v)) value = v;
  } else {
    char* end = nullptr;
    value = std::strtod(text, &end);
    // Text that is not a number, or gives an infinite or NaN value, becomes 0; e.g. "-3.5dB"
    // parses as -3.5.
    if (end == text || !std::isfinite(value)) value = 0.0;
    // A parameter with negated display takes the entered number as its negation.
    if (param->NegateDisplay()) value = -value;
  }
  control->ApplyUserValue(param->NormalizeValue(value));
}
