/*
 * Runs a settings panel that opens over the editor. AddItem and AddInfoLine put hidden controls
 * into the graphics' list and into items. A press toggles value between closed and open and
 * resizes the control. On the first open frame, Draw saves every control's pass-through flag, sets
 * the flags, and pulls outside values into the parameters. Those flags are written back by a
 * close, whether by press or by a frame that finds the panel closed or hidden.
 */
#include "controls/Quill_GlobalSettings.h"

#include "controls/ControlSupport.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ITextControl.h"
#include "framework/plug/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Plug-in format names by PluginFormat number.
constexpr const char* kFormatNames[] = {"VST", "VST3", "Audio Units", "RTAS", "AAX"};

const char* FormatName(int format) {
  // Any number outside the table, such as -1 when there is no plug, reads "Unknown".
  return format >= 0 && format < static_cast<int>(std::size(kFormatNames)) ? kFormatNames[format] : "Unknown";
}

} // namespace

Quill_GlobalSettings::Quill_GlobalSettings(IPlugBase* plug, int paramIdx, int originX, int originY,
                                           PixelRect buttonRect, PixelRect panelRect, ArgbColour panelColour,
                                           const TextStyle& style, ZeroHub* hub)
    : IControl(plug, panelRect, paramIdx, {BlendSpec::kAlpha, 1.0f}), ZeroObject(hub), panelRect(panelRect),
      buttonRect(buttonRect), panelColour(panelColour), originX(originX), originY(originY) {
  // Although built with the panel rectangle, the control starts covering only the button.
  drawRect = targetRect = buttonRect;
  value = 0.0;
  // The panel takes the mouse itself; MakeInert leaves this flag alone.
  passThroughMouse = false;
  text = style;
  items.reserve(20);
}

std::string Quill_GlobalSettings::InfoLineText(InfoLineKind kind, const char* text) const {
  switch (kind) {
    case InfoLineKind::Version: {
      char version[IPlugBase::kVersionTextSize] = {};
      if (plug) plug->FormatVersionText(version);
      return std::string("Effect Version: ") + version;
    }
    case InfoLineKind::Host: return std::string("DAW Host: ") + HostDisplayName(plug ? plug->GetHostId() : kHostUninit);
    case InfoLineKind::Format: return std::string("Plugin Format: ") + FormatName(plug ? plug->GetPluginFormat() : -1);
    case InfoLineKind::Arch: return std::string("Arch: ") + IPlugBase::GetArchText();
    case InfoLineKind::FreeText: break;
  }
  // FreeText shows the given text, or nothing for null.
  return text ? text : "";
}

int Quill_GlobalSettings::AddInfoLine(int x, int y, InfoLineKind kind, const char* text) {
  IGraphics* graphics = Graphics();
  if (!graphics) return -1;
  // The line is 250 pixels wide and the text size plus 4 high.
  auto* line = new ITextControl(plug, {x, y, x + 250, y + this->text.size + 4}, this->text,
                                InfoLineText(kind, text).c_str());
  const int index = graphics->AddControl(line);
  // When the graphics refuse the line, it is not recorded as an item.
  if (index < 0) return -1;
  PanelItem item;
  item.control = line;
  item.x = x;
  item.y = y;
  items.push_back(item);
  line->SetHidden(true);
  return index;
}

int Quill_GlobalSettings::AddItem(IControl* control, const char* caption, double* valuePtr) {
  PanelItem fresh;
  fresh.paramIdx = control ? control->paramIdx : -1;
  fresh.valuePtr = valuePtr;
  const int index = AttachCaptioned(Graphics(), items, control, caption, text, fresh);
  // The control is hidden only when it ended up an item.
  if (control && IsItem(control)) control->SetHidden(true);
  return index;
}

void Quill_GlobalSettings::SetArea(int x, int y, PixelRect buttonRect) {
  panelRect = {x, y, x + panelRect.Width(), y + panelRect.Height()};
  this->buttonRect = drawRect = targetRect = buttonRect;
  for (PanelItem& item : items) {
    // Example: origin (100, 50) moves a control at (130, 80) to (30, 30), along with its caption.
    item.control->MoveTo(item.control->drawRect.left - originX, item.control->drawRect.top - originY);
    item.x -= originX;
    item.y -= originY;
    item.captionRect = ShiftedRect(item.captionRect, -originX, -originY);
  }
  // Zeroing the origin makes a second call move nothing.
  originX = originY = 0;
}

void Quill_GlobalSettings::SetHidden(bool hide) {
  for (PanelItem& item : items) item.control->SetHidden(hide);
}

void Quill_GlobalSettings::HandleMousePress(int x, int y, const MouseKeys& keys) {
  if (value < 0.5) {
    value = 1.0;
    SetHidden(false);  // the items
    // Covering both panel and button lets a press anywhere on the open panel reach this control.
    drawRect = targetRect = UnionRect(panelRect, buttonRect);
    drawLayer = 2;
  } else {
    for (PanelItem& item : items)
      if (item.control->targetRect.Contains(x, y)) {
        item.control->HandleMousePress(x, y, keys);
        return;
      }
    Close();
  }
  // Every control is redrawn, as the panel covers or uncovers them.
  if (IGraphics* graphics = Graphics()) graphics->MarkAllDirty();
  MarkDirty(true);
}

void Quill_GlobalSettings::Close() {
  value = 0.0;
  SetHidden(true);  // the items
  drawLayer = 0;
  // Flags are written back only when MakeInert recorded them.
  if (inert) RestoreMouseFlags();
  drawRect = targetRect = buttonRect;
}

void Quill_GlobalSettings::MakeInert() {
  IGraphics* graphics = Graphics();
  if (!graphics) return;
  savedMouseFlags.clear();
  for (int i = 0; i < graphics->ControlCount(); ++i) {
    IControl* control = graphics->GetControl(i);
    // Every control is recorded, this one and the items too, so RestoreMouseFlags can give each
    // its own flag back; Draw clears the items' flags again.
    savedMouseFlags.push_back({control, control->passThroughMouse});
    if (control != this) control->passThroughMouse = true;
  }
  inert = true;
}

bool Quill_GlobalSettings::IsItem(const IControl* control) const {
  return std::any_of(items.begin(), items.end(), [&](const PanelItem& item) { return item.control == control; });
}

void Quill_GlobalSettings::RestoreMouseFlags() {
  // By control, not by position: a control the graphics deleted meanwhile is skipped, and a flag
  // that is no longer the one the panel left (items clear, others pass) belongs to someone else
  // now, such as a control added while the panel was open.
  if (IGraphics* graphics = Graphics())
    for (const SavedMouseFlag& saved : savedMouseFlags)
      if (IndexInGraphics(*graphics, saved.control) >= 0 &&
          saved.control->passThroughMouse == !IsItem(saved.control))
        saved.control->passThroughMouse = saved.passThroughMouse;
  savedMouseFlags.clear();
  inert = false;
}

void Quill_GlobalSettings::CopyOutsideValues() {
  if (!plug) return;
  ScopedLock lock(plug->PlugLock());
  for (PanelItem& item : items) {
    PlugParam* param = plug->ParameterAt(item.paramIdx);
    if (!param) continue;
    // A non-finite outside value is skipped; a finite one is clamped, so 12 in a 0..10 parameter
    // becomes 10.
    if (item.valuePtr && std::isfinite(*item.valuePtr))
      param->Set(std::min(std::max(*item.valuePtr, param->Min()), param->Max()));
    // The item shows the parameter's value whether or not an outside value was written.
    item.control->ApplyPlugValue(param->NormalizedValue());
  }
}

bool Quill_GlobalSettings::Draw(IGraphics& graphics) {
  // Restoring here as well gives the mouse back when the panel is closed or hidden without a
  // press.
  if (value < 0.5 || hidden) {
    drawLayer = 0;
    if (inert) RestoreMouseFlags();
    return true;
  }
  // inert marks the first open frame, so saving and copying happen once per opening.
  if (!inert) {
    MakeInert();
    CopyOutsideValues();
  }
  drawLayer = 2;
  graphics.FillRectangle(panelColour, panelRect);
  for (PanelItem& item : items) {
    DrawCaption(graphics, text, item);
    // Items are set to take the mouse every frame, undoing MakeInert for them.
    item.control->passThroughMouse = false;
    item.control->Draw(graphics);
  }
  redrawRequested = true;
  return true;
}
