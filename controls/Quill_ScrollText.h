#pragma once
#include "framework/graphics/IControl.h"

#include <cstdint>
#include <string>
#include <vector>

// One row of the preset list.
struct PresetRow {
  std::string name;
  std::string tags;
  int32_t id = -1;  // the preset's database id
};

// A scrolling two-column list of preset rows (name on the left half, tags on the right) with a
// scroll bar at the right edge, a selected row and a hovered row whose too-long half runs as a
// marquee. value is the scroll fraction: 0 shows the first rows, 1 the last. The owner keeps
// the rows and calls UpdateRowCount after every change of them; the list draws and answers
// only rows the live list holds, so a list that shrank meanwhile is never read past its end.
class Quill_ScrollText : public IControl {
public:
  static constexpr int kMaxDrawnChars = 63;

  // Not bound to a parameter; the layout is computed for the rows there are.
  Quill_ScrollText(IPlugBase* plug, std::vector<PresetRow>* rows, PixelRect rect, TextStyle* rowStyle,
                   ArgbColour thumbColour, ArgbColour barColour, IControl* owner);

  // On the bar away from the thumb: pages up (pointer above the thumb) or down by the part of
  // the list shown; an empty list does not page. On the thumb: nothing (a drag follows).
  // Elsewhere: selects the row under the pointer (-1 for none).
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
  // On the thumb, or once a thumb drag began: value = the pointer's place along the bar.
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) override;
  // value -= 0.05 per notch.
  void HandleWheel(int x, int y, const MouseKeys& keys, int notches) override;
  // A new hovered row or half restarts the marquee; redraws.
  void HandleMouseOver(int x, int y, const MouseKeys& keys) override;
  void HandleMouseLeave() override;
  bool Draw(IGraphics& graphics) override;

  // Recomputes the layout when the list's size differs from rowCount; nothing otherwise.
  void UpdateRowCount();
  // The list takes the rectangle, its bar the right barWidth pixels of it; new layout.
  void SetArea(PixelRect rect);
  // The shown row under the point, or -1. A hit stores its half-row rectangle in hoverRect
  // (slot 0) or selectionRect (slot 1).
  int RowAtPoint(int x, int y, int slot);
  // The selected row's texts; "" when none is selected or the list no longer holds it.
  std::string SelectedName() const;
  std::string SelectedTags() const;
  // The selected row's id; -1 likewise.
  int SelectedId() const;
  // Where menus and text entry anchor on the selected row: part 1 the left half of the list at
  // selectionRect's height, part 2 the right half, any other part selectionRect.
  PixelRect SelectionRect(int part) const;

  std::vector<PresetRow>* rows = nullptr;  // the owner's
  TextStyle* rowStyle = nullptr;           // the owner's
  int32_t selectedRow = -1;
  int32_t rowCount = 0;
  int32_t visibleRows = 0;
  int32_t rowPitch = 0;
  int32_t hoverRow = -1;
  int32_t hoverRightHalf = -1;
  int32_t marqueeOffset = 0;
  bool draggingThumb = false;
  IControl* owner = nullptr;
  ArgbColour thumbColour{};
  ArgbColour barColour{};
  int32_t barWidth = 10;
  int32_t minThumb = 10;
  int32_t thumbLength = 0;
  PixelRect thumbRect{};
  PixelRect barRect{};
  PixelRect hoverRect{};
  PixelRect selectionRect{};
  int32_t marqueeTick = 0;

private:
  // Row count, pitch, rows that fit, thumb length and place; redraw.
  void Layout();
  // value limited to 0..1 and the thumb placed for it.
  void LayoutThumb();
  // Index of the first row shown.
  int FirstShownRow() const;
  // Rows shown that the live list holds.
  int ShownRowCount() const;
  // x where the name half ends.
  int Middle() const { return drawRect.left + (drawRect.right - drawRect.left) / 2; }
  // The selected row while the live list holds it, else nullptr.
  const PresetRow* Selected() const;
  // Draws the text on one line, left-aligned, in the row style.
  void DrawRowText(IGraphics& graphics, const std::string& text, PixelRect rect);
};
