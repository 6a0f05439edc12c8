/*
 * Backs the headless editor. It paints the whole editor into its surface, records blits, message
 * boxes and menus instead of showing them, and answers them from fields the caller sets.
 */
#include "framework/graphics/IGraphicsHeadless.h"

#include "platform/bitmapkit/Png.h"

bool IGraphicsHeadless::DrawAll() {
  // The surface is made on the first DrawAll only; later calls reuse it.
  if (Surface().Empty()) CreateDrawSurfaces();
  MarkAllDirty();
  return PaintRect({0, 0, Width(), Height()});
}

bool IGraphicsHeadless::WritePng(const std::string& path) const {
  return !Surface().Empty() && kit::WritePngFile(Surface(), path);
}

bool IGraphicsHeadless::BlitToWindow(PixelRect rect) {
  // No window exists; each blit is only counted and remembered.
  lastBlit = rect;
  ++blitCount;
  return true;
}

int IGraphicsHeadless::ShowMessageBox(const char* text, const char*, int) {
  // A null text is recorded as an empty string.
  messages.emplace_back(text ? text : "");
  return messageBoxAnswer;
}

ChoiceMenu* IGraphicsHeadless::ShowPopupMenu(ChoiceMenu& menu, PixelRect rect) {
  lastMenuRect = rect;
  // Only top-level labels are collected, and they are recorded even when nothing is chosen.
  menuLabels.clear();
  GrowString label;
  for (int i = 0; i < menu.ItemCount(); ++i) {
    menu.ItemLabel(i, label);
    menuLabels.emplace_back(label.Get());
  }
  if (menuAnswer < 0) return nullptr;
  return menu.ResolveCommand(menuAnswer);
}

void IGraphicsHeadless::OpenTextEntry(IControl* control, TextStyle&, PixelRect rect, const char* initialText,
                                      PlugParam* param) {
  // A null control is ignored, and so is a second request while an entry is open; the first entry
  // is kept.
  if (!control || entryOpen) return;
  entryOpen = true;
  entryControl = control;
  entryParam = param;
  entryRect = rect;
  entryText = initialText ? initialText : "";
}

bool IGraphicsHeadless::CommitEntry(const char* text) {
  if (!entryOpen) return false;
  // Only the open flag is cleared; entryControl, entryParam and entryText keep their values after
  // the commit.
  entryOpen = false;
  CommitTextEntry(entryControl, entryParam, text);
  return true;
}

kit::Bitmap* IGraphicsHeadless::LoadImageResource(int resourceId, const char* fileName) {
  // Failed loads are counted too.
  ++imageLoads;
  return IGraphics::LoadImageResource(resourceId, fileName);
}
