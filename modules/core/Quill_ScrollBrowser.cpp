/*
 * A module browser control: it lists the chain's catalogue entries filtered by a search text,
 * scrolls them with a track, a handle or the wheel, and drops the selected entry on the chain
 * selector by drag or double-click. RebuildList filters the rows, UpdateMetrics derives row pitch,
 * visible rows and handle size, and LayoutRows places the handle and rows from value, the scroll
 * position in 0..1. Draw reads only the rects LayoutRows left, so every change to rows, rects or
 * value passes through one of these first. The drag position that HandleMouseDrag stores decides
 * whether DrawDrag previews a drop.
 */
#include "modules/core/Quill_ScrollBrowser.h"

#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IGraphics.h"
#include "modules/core/Quill_PlugModSelector.h"

#include <algorithm>

namespace {

constexpr size_t kMaxSearch = 256;
constexpr size_t kMaxLabel = 63;
constexpr int kAppendX = 5000;  // right of every tile: the drop appends

// ASCII letters only; other bytes pass unchanged, so the search ignores case only for a..z.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

} // namespace

// The control spans from the search field's top to the list's bottom, so presses on both reach it;
// chain must be non-null, as RebuildList reads its catalogue at once.
Quill_ScrollBrowser::Quill_ScrollBrowser(IPlugBase* plug, PixelRect listRect, PixelRect searchRect,
                                         const TextStyle& style, ArgbColour handleColour, ArgbColour trackColour,
                                         Quill_PlugModSelector* chain)
    : IControl(plug, {listRect.left, searchRect.top, listRect.right, listRect.bottom}), chain_(chain),
      listRect_(listRect), searchRect_(searchRect), handleColour_(handleColour), trackColour_(trackColour) {
  text = style;
  text.align = 0;
  textEntryLength = 50;
  trackRect_ = {listRect.right - scrollBarWidth, listRect.top, listRect.right, listRect.bottom};
  rows_.reserve(20);
  RebuildList("");
}

void Quill_ScrollBrowser::SetRects(PixelRect listRect, PixelRect searchRect) {
  listRect_ = listRect;
  searchRect_ = searchRect;
  drawRect = targetRect = {listRect.left, searchRect.top, listRect.right, listRect.bottom};
  trackRect_ = {listRect.right - scrollBarWidth, listRect.top, listRect.right, listRect.bottom};
  // The rows move, so a kept selection could point at the wrong place.
  selectedRow_ = -1;
  UpdateMetrics();
  MarkDirty(false);
}

void Quill_ScrollBrowser::UpdateMetrics() {
  // Thumbnail then label per row: gap 2, rowHeight 40 and text size 12 give a pitch of 54.
  rowPitch_ = gap + rowHeight + text.size;
  const int count = RowCount();
  // Whole rows only: a list 270 high holds 270 / 54 = 5, capped at the row count.
  visibleRows_ = rowPitch_ > 0 ? std::min(count, listRect_.Height() / rowPitch_) : 0;
  const double share = count > 0 ? std::clamp(double(visibleRows_) / count, 0.0, 1.0) : 0.0;
  // With track 270, minHandleSize 20 and 5 of 20 rows visible: 250 * 0.25 + 20 = 82; an empty list
  // gets the minimum.
  handleSize_ = static_cast<int>((trackRect_.Height() - minHandleSize) * share + minHandleSize);
  LayoutRows();
}

void Quill_ScrollBrowser::RebuildList(const char* search) {
  rows_.clear();
  const std::string u = Upper(search ? search : "");
  const auto& catalogue = chain_->Catalogue();
  for (size_t i = 0; i < catalogue.size(); ++i) {
    const CatalogueEntry& c = catalogue[i];
    // Matched against name and category joined with no separator, so a search may also match
    // across the join.
    if (u.empty() || Upper(c.displayName + c.category).find(u) != std::string::npos)
      rows_.push_back({static_cast<int32_t>(i), c.displayName, c.category, c.thumbnail, {}});
  }
  selectedRow_ = -1;
  UpdateMetrics();
}

void Quill_ScrollBrowser::LayoutRows() {
  value = std::clamp(value, 0.0, 1.0);
  // When every row fits there is nothing to scroll, so the list stays at its top.
  if (visibleRows_ >= RowCount()) value = 0.0;
  const int top = listRect_.top, bottom = listRect_.bottom, h = handleSize_;
  // The handle's centre runs from top + h/2 at value 0 to bottom - h/2 at value 1.
  const int c = static_cast<int>(top + h / 2 + (bottom - h / 2 - (top + h / 2)) * value);
  handleRect_ = {trackRect_.left, std::clamp(c - h / 2, top, std::max(top, bottom - h)), trackRect_.right,
                 std::clamp(c + h / 2, std::min(top + h, bottom), bottom)};
  // Rows shift up by the overflow times value: 20 rows * 54 = 1080 in a list 270 high at value 1
  // start at top - 810, so the last ends at bottom.
  int y = static_cast<int>(top + (bottom - top - RowCount() * rowPitch_) * value);
  for (BrowserRow& row : rows_) {
    row.rect = {listRect_.left, y, listRect_.right - scrollBarWidth, y + rowHeight};
    y = row.rect.bottom + gap + text.size;
  }
}

int Quill_ScrollBrowser::RowAt(int x, int y) const {
  // Strict bounds: a point on the list's top or bottom edge hits no row.
  if (y <= listRect_.top || y >= listRect_.bottom) return -1;
  for (int i = 0; i < RowCount(); ++i)
    if (rows_[i].rect.Contains(x, y)) return i;
  return -1;
}

void Quill_ScrollBrowser::HandleMousePress(int x, int y, const MouseKeys& keys) {
  if (keys.right) return;
  if (searchRect_.Contains(x, y)) {
    // The entered text comes back through AcceptEnteredText.
    if (IGraphics* g = Graphics()) g->OpenTextEntry(this, text, searchRect_, shownSearch_.c_str(), nullptr);
  } else if (trackRect_.Contains(x, y)) {
    scrolling_ = true;
    // An empty list has no pages.
    const double page = RowCount() > 0 ? double(visibleRows_) / RowCount() : 0.0;
    // Pages by the visible fraction; LayoutRows clamps any overshoot.
    if (y < handleRect_.top) value -= page;
    else if (y >= handleRect_.bottom) value += page;
    LayoutRows();
  } else {
    scrolling_ = false;
    // A click elsewhere selects (or clears with -1); the drop itself waits for the release.
    selectedRow_ = RowAt(x, y);
  }
  MarkDirty(false);
}

void Quill_ScrollBrowser::HandleMouseDrag(int x, int y, int, int, const MouseKeys&) {
  if (scrolling_) {
    const int height = listRect_.Height();
    // The pointer's place in the list height becomes the value directly; LayoutRows clamps it.
    value = height > 0 ? double(y - listRect_.top) / height : 0.0;
    LayoutRows();
  }
  // Stored even when not scrolling: Draw uses it to preview the drop.
  dragX_ = x;
  dragY_ = y;
  MarkDirty(false);
}

void Quill_ScrollBrowser::HandleMouseRelease(int x, int y, const MouseKeys&) {
  scrolling_ = false;
  if (selectedRow_ >= 0 && selectedRow_ < RowCount()) {
    // Copied: the drop may show a message box, and nothing here should be read through it.
    const std::string name = rows_[selectedRow_].displayName;
    // On the tile strip the module goes in at the pointer; elsewhere in the chain panel it is
    // appended. A release outside both drops nothing.
    if (chain_->drawRect.Contains(x, y)) chain_->DropModule(x, y, name.c_str());
    else if (chain_->PanelRect().Contains(x, y)) chain_->DropModule(kAppendX, y, name.c_str());
  }
  // Negative coordinates stop Draw from painting the drag preview.
  dragX_ = dragY_ = -1;
  drawLayer = 0;
  MarkDirty(false);
}

void Quill_ScrollBrowser::HandleDoubleClick(int x, int y, const MouseKeys&) {
  // A double-click on the track keeps the earlier selection.
  if (!trackRect_.Contains(x, y)) selectedRow_ = RowAt(x, y);
  Append(y);
}

void Quill_ScrollBrowser::Append(int y) {
  if (selectedRow_ < 0 || selectedRow_ >= RowCount()) return;
  const std::string name = rows_[selectedRow_].displayName;
  chain_->DropModule(kAppendX, y, name.c_str());
  selectedRow_ = -1;
  MarkDirty(false);
}

void Quill_ScrollBrowser::HandleWheel(int, int, const MouseKeys&, int notches) {
  // Each notch moves 5% of the range; positive notches scroll towards the top.
  value -= notches * 0.05;
  LayoutRows();
  MarkDirty(false);
}

void Quill_ScrollBrowser::AcceptEnteredText(const char* entered) {
  std::string s = entered ? entered : "";
  if (s.size() > kMaxSearch) s.resize(kMaxSearch);
  searchText_.Set(s.c_str());
  shownSearch_ = s;
  RebuildList(s.c_str());
  MarkDirty(false);
}

bool Quill_ScrollBrowser::Draw(IGraphics& g) {
  g.FillRectangle(trackColour_, trackRect_);
  // Drawn only when the handle is shorter than the list.
  if (handleRect_.Height() < listRect_.Height()) g.FillRectangle(handleColour_, handleRect_);
  const int top = listRect_.top, bottom = listRect_.bottom, labelDepth = gap + text.size;
  for (BrowserRow& row : rows_) {
    const PixelRect& r = row.rect;
    if (r.bottom <= top || r.top >= bottom) continue;
    std::string label = row.displayName + ": " + row.category;
    if (label.size() > kMaxLabel) label.resize(kMaxLabel);
    PixelRect labelRect{listRect_.left + 4, r.top + rowHeight + 1, listRect_.right - scrollBarWidth,
                        r.top + rowHeight + labelDepth};
    // Fully visible rows get thumbnail and label; rows cut at the top get the cropped thumbnail
    // and label; rows cut at the bottom get only the thumbnail's part above the bottom.
    if (r.top >= top && r.bottom <= bottom) {
      if (row.thumbnail) g.DrawFrame(*row.thumbnail, r, 1);
      g.DrawTextInRect(text, label.c_str(), labelRect, false, true);
    } else if (r.top < top) {
      if (row.thumbnail && row.thumbnail->image) {
        // Only the part below the list top.
        BitmapStrip cut = g.CropBitmap(*row.thumbnail, {0, top - r.top, r.Width() - 2, rowHeight});
        g.DrawFrame(cut, {r.left, top, r.left + cut.FrameWidth(), top + cut.FrameHeight()}, 1);
        g.ReleaseImage(cut);
      }
      g.DrawTextInRect(text, label.c_str(), labelRect, false, true);
    } else if (row.thumbnail) {
      g.DrawImageRegion(*row.thumbnail, {r.left, r.top, r.right, bottom}, 0, 0);
    }
  }
  if (selectedRow_ >= 0 && selectedRow_ < RowCount()) {
    const PixelRect& r = rows_[selectedRow_].rect;
    // The border is clamped so it never draws outside the list.
    g.DrawRectBorder(ColourAccent,
                     {r.left, std::clamp(r.top - 1, top, bottom), trackRect_.left,
                      std::clamp(r.bottom + labelDepth + 1, top, bottom)},
                     3);
    // Preview only once a drag has put the pointer at positive coordinates and the handle is not
    // being dragged.
    if (dragX_ >= 1 && dragY_ >= 1 && !scrolling_) DrawDrag(g, rows_[selectedRow_]);
    else drawLayer = 0;
  } else {
    drawLayer = 0;
  }
  if (!shownSearch_.empty()) {
    PixelRect r = searchRect_;
    g.DrawTextInRect(text, shownSearch_.c_str(), r, false, true);
  }
  return true;
}

void Quill_ScrollBrowser::DrawDrag(IGraphics& g, BrowserRow& row) {
  drawLayer = 2;
  // The preview draws over other controls, so the whole view is redrawn.
  g.MarkAllDirty();
  const PixelRect& strip = chain_->drawRect;
  const PixelRect panel = chain_->PanelRect();
  if (strip.Contains(dragX_, dragY_)) {
    const bool onTile = chain_->HitTestTile(dragX_, dragY_) >= 0;
    // Stronger highlight when the pointer is over a tile.
    g.FillRectangle(onTile ? ColourAccent191 : ColourAccent38,
                    {strip.left - 5, strip.top - 2, strip.right + 5, strip.bottom + 2});
  } else if (panel.Contains(dragX_, dragY_) && row.thumbnail && row.thumbnail->image) {
    BitmapStrip scaled = g.ScaleBitmap(*row.thumbnail, panel.Width(), panel.Height());
    g.DrawImageRegion(scaled, panel, 1, 2);
    g.ReleaseImage(scaled);
  }
  if (!row.thumbnail) return;
  const int w = row.rect.Width(), h = row.rect.Height();
  const BlendSpec blend{BlendSpec::kAdd, 0.85f};
  // The thumbnail follows the pointer, centred on it, added at 0.85.
  g.DrawFrame(*row.thumbnail, {dragX_ - w / 2, dragY_ - h / 2, dragX_ - w / 2 + w, dragY_ - h / 2 + h}, 1, &blend);
}
