#pragma once
#include "framework/graphics/IControl.h"
#include "framework/plug/GrowString.h"

#include <string>
#include <vector>

class Quill_PlugModSelector;

// One listed module.
struct BrowserRow {
  int32_t catalogueIndex = 0;
  std::string displayName;
  std::string category;
  BitmapStrip* thumbnail = nullptr;  // the catalogue's
  PixelRect rect{};
};

// The module browser: a scrolling list of the catalogue, thumbnail and "name: category" per row,
// filtered by a search text. A row dragged onto the chain strip is dropped there (onto a tile it
// replaces that module), onto the panel area or double-clicked it is appended. The scroll
// position is the control's value. Editor thread only.
class Quill_ScrollBrowser : public IControl {
public:
  // The style is copied with left alignment; the list is built with no search text.
  Quill_ScrollBrowser(IPlugBase* plug, PixelRect listRect, PixelRect searchRect, const TextStyle& style,
                      ArgbColour handleColour, ArgbColour trackColour, Quill_PlugModSelector* chain);

  // New places: the control spans the search rectangle's top to the list's bottom; the track
  // is the list's rightmost scroll-bar width; the selection is cleared.
  void SetRects(PixelRect listRect, PixelRect searchRect);
  // Pitch, visible rows and handle size from the row height, gap and font size; then LayoutRows.
  void UpdateMetrics();
  // The catalogue entries whose upper-case name and category, joined without a separator,
  // contain the upper-case search; all of them for an empty search. Clears the selection.
  void RebuildList(const char* search);
  // The position clamped (0 when every row fits), the handle and the row rectangles.
  void LayoutRows();
  // The first row holding (x, y) strictly inside the list's height; -1 when none.
  int RowAt(int x, int y) const;

  // Search box: text entry; track: a page up or down per press; a row: selects it.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // Drops the selected row on the strip or the panel area; nothing over the list.
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
  // A scroll drag follows the pointer; a row drag records the pointer.
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) override;
  // Appends the row (the selected one when in the track).
  void HandleDoubleClick(int x, int y, const MouseKeys& keys) override;
  // 0.05 of the list per notch, positive toward the top.
  void HandleWheel(int x, int y, const MouseKeys& keys, int notches) override;
  // The committed search text (up to 256 characters) rebuilds the list.
  void AcceptEnteredText(const char* text) override;
  bool Draw(IGraphics& g) override;

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const BrowserRow& Row(int index) const { return rows_[index]; }
  int VisibleRows() const { return visibleRows_; }
  int RowPitch() const { return rowPitch_; }
  int HandleSize() const { return handleSize_; }
  PixelRect HandleRect() const { return handleRect_; }
  PixelRect TrackRect() const { return trackRect_; }
  int SelectedRow() const { return selectedRow_; }

  int32_t rowHeight = 75;
  int32_t gap = 10;
  int32_t scrollBarWidth = 10;
  int32_t minHandleSize = 10;

private:
  void DrawDrag(IGraphics& g, BrowserRow& row);
  void Append(int y);

  Quill_PlugModSelector* chain_ = nullptr;
  PixelRect listRect_{}, searchRect_{}, trackRect_{}, handleRect_{};
  ArgbColour handleColour_{}, trackColour_{};
  std::vector<BrowserRow> rows_;
  int32_t visibleRows_ = 0;
  int32_t rowPitch_ = 0;
  int32_t handleSize_ = 0;
  int32_t selectedRow_ = -1;
  int32_t dragX_ = -1, dragY_ = -1;
  bool scrolling_ = false;
  GrowString searchText_;
  std::string shownSearch_;
};
