/*
 * Gives each window a pixel framebuffer and an update region, stored as a list of possibly
 * overlapping rectangles in client coordinates. InvalidateRect appends clipped rectangles and
 * ValidateRect cuts them away. BeginPaint hands out the framebuffer with the region's bounding box
 * and empties the region, which is what stops PumpMessages from painting that window again.
 * ComposeWindow flattens a window and its visible descendants into one image for reading back.
 */
#include "platform/os/Window.h"

#include "platform/os/WindowSystem.h"

#include <algorithm>
#include <vector>

// Framebuffers, update regions and the paint calls.

namespace os {

using namespace detail;

namespace {

// Beyond this many pieces an update region becomes its bounding box.
constexpr size_t kMaxRegionRects = 64;

// The comparisons are strict, so rectangles that only touch at an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
  return b.left < a.right && b.right > a.left && b.top < a.bottom && b.bottom > a.top;
}

// Empty pieces are skipped, so an empty or all-empty list yields a default Rect.
Rect Bounds(const std::vector<Rect>& rects) {
  Rect r;
  bool first = true;
  for (const auto& p : rects) {
    if (p.IsEmpty()) continue;
    if (first) {
      r = p;
      first = false;
    } else {
      r = {std::min(r.left, p.left), std::min(r.top, p.top), std::max(r.right, p.right), std::max(r.bottom, p.bottom)};
    }
  }
  return r;
}

// The parts of a that b does not cover.
void Subtract(const Rect& a, const Rect& b, std::vector<Rect>& out) {
  if (!Overlap(a, b)) {
    out.push_back(a);
    return;
  }
  // Splits the result into up to four pieces: full-width bands above and below b, and side bands
  // limited to the rows both share, so the pieces never overlap. For example, a=(0,0,10,10) and
  // b=(3,3,6,6) give (0,0,10,3), (0,6,10,10), (0,3,3,6) and (6,3,10,6).
  const int top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
  if (b.top > a.top) out.push_back({a.left, a.top, a.right, b.top});
  if (b.bottom < a.bottom) out.push_back({a.left, b.bottom, a.right, a.bottom});
  if (b.left > a.left) out.push_back({a.left, top, b.left, bottom});
  if (b.right < a.right) out.push_back({b.right, top, a.right, bottom});
}

// A window being destroyed no longer shows, even if its style still says visible.
bool Shows(const WindowRecord& w) { return (w.style & WS_VISIBLE) && !w.destroying; }

bool HasVisibleChild(WindowHandle window) {
  for (auto& [h, w] : Sys().windows)
    if (w->parent == window && Shows(*w)) return true;
  return false;
}

// Draws the visible children of window into out, the window's corner at origin.
void DrawChildren(WindowHandle window, Framebuffer& out, Point origin) {
  for (auto& [h, w] : Sys().windows) {
    if (w->parent != window || !Shows(*w)) continue;
    const Point at{origin.x + w->x, origin.y + w->y};
    const Framebuffer& fb = w->framebuffer;
    // Clips the child to the target, so children partly outside it are cut. The copy offsets map
    // target rows back to child rows.
    const Rect r = Clip({at.x, at.y, at.x + fb.width, at.y + fb.height}, {0, 0, out.width, out.height});
    for (int y = r.top; y < r.bottom; ++y)
      std::copy_n(fb.pixels.begin() + static_cast<ptrdiff_t>(y - at.y) * fb.width + (r.left - at.x), r.Width(),
                  out.pixels.begin() + static_cast<ptrdiff_t>(y) * out.width + r.left);
    // Recurses with the child's position as the new origin, so grandchildren nest. Later entries
    // in the window map paint over earlier ones.
    DrawChildren(w->handle, out, at);
  }
}

} // namespace

// --- Framebuffer ---

uint32_t Framebuffer::Pixel(int x, int y) const {
  // Coordinates outside the buffer read as 0.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

void Framebuffer::Fill(uint32_t argb) { std::fill(pixels.begin(), pixels.end(), argb); }

int Framebuffer::CopyFrom(const uint32_t* source, int sourceWidth, int sourceHeight, int sourceStride, Rect rect) {
  if (!source) return 0;
  // Clipped to both this buffer and the source, so one rectangle names the same pixels in each.
  // Source rows are sourceStride pixels apart, and the return value is the number of pixels
  // copied.
  const Rect r = Clip(Clip(rect, {0, 0, width, height}), {0, 0, sourceWidth, sourceHeight});
  if (r.IsEmpty()) return 0;
  for (int y = r.top; y < r.bottom; ++y)
    std::copy_n(source + static_cast<ptrdiff_t>(y) * sourceStride + r.left, r.Width(),
                pixels.begin() + static_cast<ptrdiff_t>(y) * width + r.left);
  return r.Width() * r.Height();
}

// --- Painting ---

bool InvalidateRect(WindowHandle window, const Rect* rect, bool /*erase*/) {
  auto* w = Find(window);
  if (!w) return false;
  // A null rect means the whole client area.
  const Rect r = rect ? Clip(*rect, ClientArea(*w)) : ClientArea(*w);
  // An invalidation that falls entirely outside the client area is a successful no-op.
  if (r.IsEmpty()) return true;
  w->updateRegion.push_back(r);
  // Past 64 pieces the list collapses to a single bounding box. That box may cover more than was
  // invalidated, but it keeps the list short.
  if (w->updateRegion.size() > kMaxRegionRects) w->updateRegion = {Bounds(w->updateRegion)};
  return true;
}

bool ValidateRect(WindowHandle window, const Rect* rect) {
  auto* w = Find(window);
  if (!w) return false;
  if (!rect) {
    w->updateRegion.clear();
    return true;
  }
  std::vector<Rect> rest;
  // Each piece is cut by rect on its own. Because pieces may overlap, the result can overlap too.
  for (const auto& r : w->updateRegion) Subtract(r, *rect, rest);
  std::erase_if(rest, [](const Rect& r) { return r.IsEmpty(); });
  w->updateRegion = std::move(rest);
  return true;
}

bool GetUpdateRect(WindowHandle window, Rect& rect, bool /*erase*/) {
  auto* w = Find(window);
  // Reports only the bounding box, and returns false when nothing needs painting.
  rect = w ? Bounds(w->updateRegion) : Rect{};
  return !rect.IsEmpty();
}

bool UpdateWindow(WindowHandle window) {
  auto* w = Find(window);
  if (!w) return false;
  // Sends WM_PAINT directly, bypassing the queue, and only when something is invalid.
  if (!w->updateRegion.empty()) SendMessage(window, WM_PAINT, 0, 0);
  return true;
}

PaintContext BeginPaint(WindowHandle window) {
  auto* w = Find(window);
  if (!w) return {};
  // The paint rectangle is the region's bounds, taken before the region is cleared.
  PaintContext context{window, &w->framebuffer, Bounds(w->updateRegion)};
  w->updateRegion.clear();
  return context;
}

void EndPaint(const PaintContext&) {}

const Framebuffer* GetWindowFramebuffer(WindowHandle window) {
  auto* w = Find(window);
  return w ? &w->framebuffer : nullptr;
}

const Framebuffer* ComposeWindow(WindowHandle window, Framebuffer& scratch) {
  auto* w = Find(window);
  if (!w) return nullptr;
  // Without visible children, the window's own buffer is returned with no copy.
  if (!HasVisibleChild(window)) return &w->framebuffer;
  // The returned pointer is valid only as long as scratch. scratch is overwritten with the
  // window's pixels before the children are drawn onto it.
  scratch = w->framebuffer;
  DrawChildren(window, scratch, {0, 0});
  return &scratch;
}

} // namespace os
