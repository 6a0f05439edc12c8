/*
 * A scrolling two-column list of preset rows, with names on the left half, tags on the right and a
 * scroll bar on the right edge. value is the scroll fraction 0..1. Layout derives the visible row
 * count and thumb length from the rows and the style's size, and LayoutThumb places the thumb from
 * value. Drawing and hit tests derive the first shown row from value too. Hovering a row whose
 * text overflows its half scrolls it as a marquee.
 */
#include "controls/Quill_ScrollText.h"

#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>

namespace {
// The scroll fraction limited to 0..1; NaN gives 0.
double Fraction(double v) { return v >= 0.0 ? std::min(v, 1.0) : 0.0; }
} // namespace

Quill_ScrollText::Quill_ScrollText(IPlugBase* plug, std::vector<PresetRow>* rows, PixelRect rect, TextStyle* rowStyle,
                                   ArgbColour thumbColour, ArgbColour barColour, IControl* owner)
    : IControl(plug, rect, -1, {BlendSpec::kAlpha, 1.0f}), rows(rows), rowStyle(rowStyle), owner(owner),
      thumbColour(thumbColour), barColour(barColour) {
  SetArea(rect);
}

// ---- layout

void Quill_ScrollText::SetArea(PixelRect rect) {
  drawRect = targetRect = rect;
  // The bar is the last barWidth pixels of the area; the rows stop short of it.
  barRect = {rect.right - barWidth, rect.top, rect.right, rect.bottom};
  Layout();
}

void Quill_ScrollText::UpdateRowCount() {
  const int n = rows ? static_cast<int>(rows->size()) : 0;
  // Lays out again only when the vector's size changed since the last layout.
  if (n != rowCount) Layout();
}

void Quill_ScrollText::Layout() {
  rowCount = rows ? static_cast<int>(rows->size()) : 0;
  rowPitch = (rowStyle ? rowStyle->size : 0) + 2;
  const int fit = rowPitch > 0 ? drawRect.Height() / rowPitch : 0;
  visibleRows = std::max(std::min(fit, rowCount), 0);
  const double shown = rowCount > 0 ? std::clamp(static_cast<double>(visibleRows) / rowCount, 0.0, 1.0) : 0.0;
  // The thumb shrinks with the shown share of rows but never below minThumb: a 200-pixel bar with
  // minThumb 20 showing 10 of 40 rows gives 180 x 0.25 + 20 = 65.
  thumbLength = static_cast<int>((barRect.Height() - minThumb) * shown + minThumb);
  LayoutThumb();
  dirty = redrawRequested = true;
}

void Quill_ScrollText::LayoutThumb() {
  value = Fraction(value);
  const int top = drawRect.top, bottom = drawRect.bottom;
  const int half = thumbLength / 2;
  // The centre travels from half a thumb below the top to half a thumb above the bottom; for top
  // 0, bottom 200, length 64 and value 0.5 it lands at 32 + 136 x 0.5 = 100, giving 68..132.
  const int c = top + half + static_cast<int>(((bottom - half) - (top + half)) * value);
  const int thumbTop = c - half >= top ? std::min(c - half, bottom - thumbLength) : top;
  const int thumbBottom = c + half >= top + thumbLength ? std::min(c + half, bottom) : top + thumbLength;
  thumbRect = {drawRect.right - barWidth, thumbTop, drawRect.right, thumbBottom};
}

int Quill_ScrollText::FirstShownRow() const {
  // With 40 rows, 10 visible and value 0.5 the first shown row is 15; a list that fits gives 0.
  const int first = static_cast<int>((rowCount - visibleRows) * Fraction(value));
  return std::max(first, 0);
}

int Quill_ScrollText::ShownRowCount() const {
  const int live = rows ? static_cast<int>(rows->size()) : 0;
  // Uses the live vector size in case rows shrank since the last layout; null rows give 0, which
  // keeps Draw's loop from running.
  return std::clamp(std::min(visibleRows, live - FirstShownRow()), 0, visibleRows);
}

// ---- rows and selection

int Quill_ScrollText::RowAtPoint(int x, int y, int slot) {
  const int first = FirstShownRow(), mid = Middle();
  for (int k = 0; k < ShownRowCount(); ++k) {
    const int y0 = drawRect.top + 1 + k * rowPitch;
    const PixelRect row{drawRect.left, y0, drawRect.right - barWidth - 1, y0 + rowPitch};
    if (!row.Contains(x, y)) continue;
    // The hit row is split at Middle() into name and tags halves; the half under the point goes to
    // the hover rect for slot 0 and to the selection rect otherwise.
    const PixelRect half = x > mid ? PixelRect{mid, row.top, row.right, row.bottom} : PixelRect{row.left, row.top, mid, row.bottom};
    (slot == 0 ? hoverRect : selectionRect) = half;
    return first + k;
  }
  return -1;
}

const PresetRow* Quill_ScrollText::Selected() const {
  if (!rows || selectedRow < 0 || selectedRow >= static_cast<int>(rows->size())) return nullptr;
  return &(*rows)[static_cast<size_t>(selectedRow)];
}

std::string Quill_ScrollText::SelectedName() const { return Selected() ? Selected()->name : ""; }
std::string Quill_ScrollText::SelectedTags() const { return Selected() ? Selected()->tags : ""; }
int Quill_ScrollText::SelectedId() const { return Selected() ? Selected()->id : -1; }

PixelRect Quill_ScrollText::SelectionRect(int part) const {
  const int split = (drawRect.left + drawRect.right) / 2;
  // Parts 1 and 2 are the halves of the whole area at the selected row's height, with the right
  // one running over the bar.
  if (part == 1) return {drawRect.left, selectionRect.top, split, selectionRect.bottom};
  if (part == 2) return {split, selectionRect.top, drawRect.right, selectionRect.bottom};
  return selectionRect;
}

// ---- mouse

void Quill_ScrollText::HandleMousePress(int x, int y, const MouseKeys&) {
  if (!barRect.Contains(x, y)) {
    // Outside the bar a press selects the hit row, or clears the selection with -1 on a miss.
    selectedRow = RowAtPoint(x, y, 1);
    return;
  }
  if (thumbRect.Contains(x, y) || rowCount <= 0) return;
  const double page = static_cast<double>(visibleRows) / rowCount;
  // A press on the bar off the thumb pages by the shown share toward the click; LayoutThumb then
  // limits value to 0..1.
  value += y < thumbRect.top ? -page : page;
  LayoutThumb();
}

void Quill_ScrollText::HandleMouseRelease(int, int, const MouseKeys&) { draggingThumb = false; }

void Quill_ScrollText::HandleMouseDrag(int x, int y, int, int, const MouseKeys&) {
  // A drag must start on the thumb, but then follows the pointer anywhere until the release.
  if (!thumbRect.Contains(x, y) && !draggingThumb) return;
  draggingThumb = true;
  const int height = barRect.bottom - barRect.top;
  value = height != 0 ? static_cast<double>(y - barRect.top) / height : 0.0;
  LayoutThumb();
}

void Quill_ScrollText::HandleWheel(int, int, const MouseKeys&, int notches) {
  // Each notch moves 0.05 of the range; positive notches scroll toward the top.
  value -= 0.05 * notches;
  LayoutThumb();
}

void Quill_ScrollText::HandleMouseOver(int x, int y, const MouseKeys&) {
  const int row = RowAtPoint(x, y, 0);
  const int right = x > Middle() ? 1 : 0;
  if (row != hoverRow || right != hoverRightHalf) {
    hoverRow = row;
    hoverRightHalf = right;
    marqueeOffset = 0;
  }
  MarkDirty(false);
}

void Quill_ScrollText::HandleMouseLeave() {
  hoverRow = hoverRightHalf = -1;
  marqueeOffset = marqueeTick = 0;
  MarkDirty(false);
}

// ---- drawing

void Quill_ScrollText::DrawRowText(IGraphics& graphics, const std::string& text, PixelRect rect) {
  TextStyle style = *rowStyle;
  style.align = 0;
  graphics.DrawTextInRect(style, text.c_str(), rect, false, true);
}

bool Quill_ScrollText::Draw(IGraphics& graphics) {
  const int first = FirstShownRow(), mid = Middle(), textRight = drawRect.right - barWidth;
  for (int k = 0; rowStyle && k < ShownRowCount(); ++k) {
    const int index = first + k;
    const PresetRow& row = (*rows)[static_cast<size_t>(index)];
    const int y0 = drawRect.top + 1 + k * rowPitch, y1 = y0 + rowPitch;
    if (index == selectedRow) graphics.FillRectangle(ColourAccent127, {drawRect.left, y0, textRight, y1});
    const PixelRect nameRect{drawRect.left, y0, mid, y1}, tagsRect{mid + 1, y0, textRight, y1};
    bool nameDrawn = false, tagsDrawn = false;
    if (index == hoverRow) {
      const bool onTags = hoverRightHalf != 0;
      const std::string& text = onTags ? row.tags : row.name;
      if (!onTags && text.empty()) continue;
      // The marquee advances one character every 10 draws and wraps once the offset passes five
      // short of the end: a 20-character text cycles offsets 0 to 15.
      if (++marqueeTick >= 10) {
        marqueeTick = 0;
        ++marqueeOffset;
      }
      if (marqueeOffset > static_cast<int>(text.size()) - 5) marqueeOffset = 0;
      const PixelRect half = onTags ? tagsRect : nameRect;
      TextStyle style = *rowStyle;
      style.align = 0;
      PixelRect measured = half;
      graphics.MeasureText(style, text.c_str(), measured);
      if (measured.Width() > half.Width()) {
        // Only text wider than its half scrolls, with two spaces appended before the cut.
        DrawRowText(graphics, (text + "  ").substr(static_cast<size_t>(marqueeOffset), text.size()), half);
        (onTags ? tagsDrawn : nameDrawn) = true;
      }
    }
    if (!nameDrawn) DrawRowText(graphics, row.name.substr(0, kMaxDrawnChars), nameRect);
    if (!tagsDrawn) DrawRowText(graphics, row.tags.substr(0, kMaxDrawnChars), tagsRect);
  }
  graphics.FillRectangle(barColour, barRect);
  // The thumb is drawn only when it is shorter than the area, so a list that fits shows the bare
  // bar.
  if (thumbLength < drawRect.Height()) graphics.FillRectangle(thumbColour, thumbRect);
  return true;
}
