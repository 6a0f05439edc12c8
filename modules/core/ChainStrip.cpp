// The chain host as the editor's tile strip: images, overlay faders and drawing.
#include "controls/Quill_Fader_NOBitmap.h"
#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"
#include "framework/plug/PlugParam.h"
#include "modules/core/ChainStripShared.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cstring>

using namespace chainstrip;

namespace {

struct StripImageRow {
  int id;
  const char* path;
};
// In the order of Quill_PlugModSelector::StripImage.
constexpr StripImageRow kStripImages[] = {
    {121, "resources/img/21-Solo.png"}, {120, "resources/img/20-Mute.png"}, {122, "resources/img/22-Del.png"},
    {117, "resources/img/17-Prev.png"}, {118, "resources/img/18-Next.png"},
};

// Used when the previous-button image or its bitmap is missing.
constexpr int kDefaultButtonWidth = 16;

constexpr ArgbColour kBoxColour = ColourRust;
constexpr ArgbColour kAccentColour = ColourAccent;
constexpr ArgbColour kMutedBorder = ColourAccent64;
constexpr ArgbColour kSoloFill = ColourAccent127;
constexpr ArgbColour kFaintFill = ColourAccent38;
constexpr ArgbColour kCrossColour = ColourSignal125;
constexpr ArgbColour kLineColour = ColourSignal200;

// Overlay faders: input gain, output gain (vertical) and mix (horizontal), with their value
// text left, right and above.
struct OverlayRow {
  bool horizontal;
  int textPlacement;
  int paramOffset;
};
// paramOffset is added to the module's firstParam: with firstParam 40, the input fader binds 42,
// output 43 and mix 45. The row order matches places in ShowOverlays.
constexpr OverlayRow kOverlayRows[] = {{false, 3, 2}, {false, 4, 3}, {true, 1, 5}};

// Example: {10, 10, 20, 20} grown by 2 gives {8, 8, 22, 22}.
PixelRect Grow(PixelRect r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// The part of rect between left and right; empty when nothing is left.
PixelRect ClipX(PixelRect r, const PixelRect& inner) {
  // Only columns are cut and rows are kept. Example: {0, 5, 30, 9} against left 10 and right 100
  // gives {10, 5, 30, 9}.
  r.left = std::max(r.left, inner.left);
  r.right = std::min(r.right, inner.right);
  return r.left < r.right ? r : PixelRect{};
}

// A 2-pixel antialiased line cut to the columns of inner; nothing when it lies outside.
void ClippedLine(IGraphics& g, const PixelRect& inner, float x1, float y1, float x2, float y2) {
  // The ends are ordered by x, so one slope serves both clips; a vertical line gets slope 0.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const float lo = float(inner.left), hi = float(inner.right);
  if (x2 < lo || x1 > hi) return;
  const float slope = x2 > x1 ? (y2 - y1) / (x2 - x1) : 0.0f;
  // Example: for (0, 0)-(20, 10) with lo = 10, the slope is 0.5, so the start moves to (10, 5).
  if (x1 < lo) {
    y1 += (lo - x1) * slope;
    x1 = lo;
  }
  if (x2 > hi) {
    y2 -= (x2 - hi) * slope;
    x2 = hi;
  }
  g.DrawThickLine(kLineColour, x1, y1, x2, y2, 1, nullptr, true);
}

} // namespace

// Records now as the last scroll, so a drag right after building waits kDragScrollMs before edge
// scrolling. Without an editor, neither images nor faders are made.
void Quill_PlugModSelector::BuildStrip() {
  lastScrollTime_ = os::TickCount();
  IGraphics* g = Editor();
  if (!g) return;
  for (size_t i = 0; i < stripImages_.size(); ++i)
    stripImages_[i] = g->LoadImageStrip(kStripImages[i].id, kStripImages[i].path, 2, false);
  for (size_t i = 0; i < overlays_.size(); ++i) {
    const OverlayRow& row = kOverlayRows[i];
    // Each fader starts hidden and is added to the editor; ShowOverlays later places and binds it.
    // overlays_ must hold no more slots than kOverlayRows.
    auto* fader = new Quill_Fader_NOBitmap(plug, {}, 6, 2, -1, {200, 40, 20, 0}, kAccentColour, kAccentColour,
                                           row.horizontal);
    fader->valueTextPlacement = row.textPlacement;
    fader->text = text;
    fader->SetHidden(true);
    g->AddControl(fader);
    overlays_[i] = fader;
  }
}

int Quill_PlugModSelector::ButtonWidth() const {
  const BitmapStrip* prev = stripImages_[kPrevImage];
  // The previous button's frame width sets the width of both buttons.
  return prev && prev->image ? prev->FrameWidth() : kDefaultButtonWidth;
}

// Matches the tile or the icon row under it, three icons wide; the first entry in entry order
// wins.
ChainEntry* Quill_PlugModSelector::TileUnder(int x, int y) {
  for (ChainEntry& e : entries_) {
    const PixelRect& r = e.tileRect;
    if (r.Contains(x, y) || PixelRect{r.left, r.bottom, r.left + 3 * kIconSize, r.bottom + kIconSize}.Contains(x, y))
      return &e;
  }
  return nullptr;
}

Quill_Fader_NOBitmap* Quill_PlugModSelector::OverlayAt(int x, int y) const {
  for (Quill_Fader_NOBitmap* f : overlays_)
    if (f && !f->hidden && f->targetRect.Contains(x, y)) return f;
  return nullptr;
}

void Quill_PlugModSelector::BindOverlay(Quill_Fader_NOBitmap& fader, int paramIdx) {
  fader.paramIdx = paramIdx;
  // The fader takes the parameter's normalized value; a missing parameter leaves the fader's value
  // unchanged.
  if (PlugParam* p = plug->ParameterAt(paramIdx)) fader.value = p->NormalizedValue();
}

// Routing modules never get overlays. Any other call, including show false, key -1 or an unknown
// key, hides all faders.
void Quill_PlugModSelector::ShowOverlays(bool show, int key) {
  const ChainEntry* e = key >= 0 ? FindEntry(key) : nullptr;
  if (show && e && !IsRoutingModule(e->module->Kind())) {
    const PixelRect& t = e->tileRect;
    const PixelRect& s = drawRect;
    // The mix fader is 12 px tall: below a PathA tile (from t.bottom + 5 to + 17), and above any
    // other tile.
    const int mixBottom = e->routing == RoutingKind::PathA ? t.bottom + 17 : t.top - 5;
    // Both gain faders span the strip height less 10 px at each end, 10 to 22 px outside the
    // tile's sides.
    const PixelRect places[] = {
        {t.left - 22, s.top + 10, t.left - 10, s.bottom - 10},
        {t.right + 10, s.top + 10, t.right + 22, s.bottom - 10},
        {t.left - 5, mixBottom - 12, t.right + 5, mixBottom},
    };
    for (size_t i = 0; i < overlays_.size(); ++i) {
      Quill_Fader_NOBitmap* f = overlays_[i];
      if (!f) continue;
      f->SetArea(places[i]);
      BindOverlay(*f, e->module->firstParam + kOverlayRows[i].paramOffset);
      f->SetHidden(false);
      // Shown faders draw on layer 1; hiding puts them back on layer 0.
      f->drawLayer = 1;
      f->MarkDirty(false);
    }
    overlayShown_ = true;
    return;
  }
  for (Quill_Fader_NOBitmap* f : overlays_) {
    if (!f) continue;
    f->SetHidden(true);
    f->drawLayer = 0;
  }
  overlayShown_ = false;
}

bool Quill_PlugModSelector::Draw(IGraphics& g) {
  // The strip rises to layer 1 while a tile is dragged. An empty chain draws nothing, not even the
  // buttons.
  drawLayer = dragging_ ? 1 : 0;
  if (entries_.empty()) return true;
  const int bw = ButtonWidth();
  const PixelRect& s = drawRect;
  const int frames[] = {prevFrame_, nextFrame_};
  const int lefts[] = {s.left, s.right - bw};
  for (int i = 0; i < 2; ++i)
    if (BitmapStrip* b = stripImages_[kPrevImage + i])
      g.DrawFrame(*b, {lefts[i], s.top, lefts[i] + bw, s.top + b->FrameHeight()}, frames[i]);
  // A held button presses again every half second of frames.
  if (prevFrame_ == 2 || nextFrame_ == 2) {
    // At 60 frames per second, every 30th frame presses again; a rate below 2 presses every frame.
    // When both buttons read pressed, previous wins.
    if (++repeatCount_ >= std::max(1, g.FrameRate() / 2)) {
      repeatCount_ = 0;
      if (prevFrame_ == 2) PressPrevious();
      else PressNext();
    }
  }
  // inner spans the editor's full height but only the columns between the buttons, less the gap.
  const PixelRect inner{s.left + bw + kButtonGap, 0, s.right - bw - kButtonGap, g.Height()};
  for (const ChainEntry& e : entries_) DrawTile(g, e, inner);
  DrawConnections(g, inner);
  return true;
}

void Quill_PlugModSelector::DrawTile(IGraphics& g, const ChainEntry& e, const PixelRect& inner) {
  const Quill_PlugModule& m = *e.module;
  const ModuleState state = m.State();
  const PixelRect box = Grow(e.tileRect, 2);
  const PixelRect clippedBox = ClipX(box, inner);
  if (clippedBox.Empty()) return;
  const PixelRect tile = ClipX(e.tileRect, inner);
  g.FillRectangle(kBoxColour, clippedBox);

  const bool selected = &m == SelectedModule();
  TextStyle label = text;
  auto classic = [&](ArgbColour colour) {
    std::strncpy(label.face, "ClassicVGA", sizeof label.face - 1);
    label.colour = colour;
    label.align = 1;
    label.style = 0;
  };
  // A dragged, selected tile above or below the strip is crossed out, and nothing else of it is
  // drawn.
  if (dragging_ && e.key == dragKey_ && selected && (e.tileY < drawRect.top || e.tileY > drawRect.bottom)) {
    // About to be deleted: crossed out.
    g.FillRectangle(kAccentColour, clippedBox);
    const BlendSpec plain{};
    g.DrawThickLine(kCrossColour, box.left, box.top, box.right, box.bottom, 1, &plain, true);
    g.DrawThickLine(kCrossColour, box.left, box.bottom, box.right, box.top, 1, &plain, true);
    return;
  }
  // Priority: solo key, then muted, then selected, then normal. Only muted and selected tiles
  // switch the label to the classic face.
  if (e.key == SoloKey()) {
    g.DrawRectBorder(kAccentColour, ClipX(Grow(box, 2), inner), 2);
    g.FillRectangle(kSoloFill, tile);
  } else if (IsMuted(state)) {
    g.DrawRectBorder(kMutedBorder, ClipX(Grow(box, 2), inner), 2);
    g.FillRectangle(kFaintFill, tile);
    classic(kSoloFill);
  } else if (selected) {
    g.FillRectangle(kAccentColour, clippedBox);
    classic(kBoxColour);
  } else {
    g.DrawRectBorder(kAccentColour, ClipX(Grow(box, 2), inner), 2);
    g.FillRectangle(kFaintFill, tile);
  }
  // Text is not clipped to the paint area: a tile cut by the buttons shows no label.
  if (tile == e.tileRect) {
    PixelRect textRect = e.tileRect;
    g.DrawTextInRect(label, e.label.c_str(), textRect, false, true);
  }

  // Icons under the tile: mute (blinking while muted) and solo for processing modules, delete.
  if (overlayShown_ || (e.key != hoveredKey_ && state == ModuleState::Normal)) return;
  const PixelRect saved = g.paintRect;
  // The paint area is narrowed to inner so icons cannot cover the buttons, and it is restored
  // after the icons.
  g.paintRect = g.paintRect.Intersect(inner);
  const bool routing = IsRoutingModule(m.Kind());
  // A muted module's mute icon blinks: frame 2 in even seconds, nothing in odd ones.
  const bool evenSecond = (os::TickCount() / 1000) % 2 == 0;
  auto icon = [&](StripImage image, int slot, int frame) {
    if (BitmapStrip* b = stripImages_[image]) {
      const int x = e.tileRect.left + slot * kIconSize, y = e.tileRect.bottom;
      g.DrawFrame(*b, {x, y, x + kIconSize, y + kIconSize}, frame);
    }
  };
  if (!routing) {
    if (!IsMuted(state)) icon(kMuteImage, 0, 1);
    else if (evenSecond) icon(kMuteImage, 0, 2);
    icon(kSoloImage, 1, state == ModuleState::Soloed ? 2 : 1);
  }
  icon(kDeleteImage, 2, 1);
  g.paintRect = saved;
}

// Walks the entries in order, keeping for each path the point where its last line ended; a line is
// drawn only from a point that is set.
void Quill_PlugModSelector::DrawConnections(IGraphics& g, const PixelRect& inner) {
  // Main path at mid-height, path A along the tops, path B along the bottoms; both end in the mixer.
  struct Point {
    float x = 0, y = 0;
    bool set = false;
  };
  Point main, a, b;
  auto join = [&](Point& from, float x, float y) {
    if (from.set) ClippedLine(g, inner, from.x, from.y, x, y);
  };
  for (const ChainEntry& e : entries_) {
    const PixelRect& t = e.tileRect;
    const float mid = (t.top + t.bottom) * 0.5f;
    const ModuleKind k = e.module->Kind();
    if (k == ModuleKind::Mixer) {
      // The mixer closes both branch paths at its left corners and restarts the main path from its
      // right edge.
      join(a, t.left, t.top);
      join(b, t.left, t.bottom);
      a.set = b.set = false;
      main = {float(t.right), mid, true};
    } else if (e.routing == RoutingKind::PathA && a.set) {
      join(a, t.left, t.top);
      a = {float(t.right), float(t.top), true};
    } else if (e.routing == RoutingKind::PathB && b.set) {
      join(b, t.left, t.bottom);
      b = {float(t.right), float(t.bottom), true};
    } else {
      join(main, t.left, mid);
      main = {float(t.right), mid, true};
      // A splitter opens both branches at its right corners and unsets main, so no main line
      // crosses the split.
      if (k == ModuleKind::Splitter) {
        a = {float(t.right), float(t.top), true};
        b = {float(t.right), float(t.bottom), true};
        main.set = false;
      }
    }
  }
}
