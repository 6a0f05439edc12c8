#include "framework/graphics/IGraphics.h"

#include "framework/graphics/HostViewContainer.h"
#include "framework/graphics/IBitmapControl.h"
#include "framework/graphics/IPanelControl.h"
#include "framework/plug/IPlugBase.h"
#include "framework/plug/PlugParam.h"
#include "framework/plug/UndoHistory.h"
#include "platform/bitmapkit/Resources.h"
#include "platform/os/Clipboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <strings.h>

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
  if (plug_) plug_->ResizeEditor(width, height);
}

bool IGraphics::ReadClipboardText(GrowString& out) {
  const auto text = os::GetClipboardText();
  out.Set(text ? text->c_str() : "");
  return text.has_value();
}

bool IGraphics::MeasureText(TextStyle& style, const char* text, PixelRect& rect) {
  return DrawTextInRect(style, text, rect, true, false);
}

// ---- controls

int& IGraphics::AddControl(IControl* control) {
  if (!control || !controls_.Add(control)) {
    delete control;
    noControlIndex_ = -1;
    return noControlIndex_;
  }
  RenumberControls();
  return control->listIndex;
}

int IGraphics::AddImageControl(int paramIdx, int resourceId, const char* resourceName, int x, int y) {
  BitmapStrip* strip = LoadImageStrip(resourceId, resourceName, 1, false);
  auto* control = new IBitmapControl(plug_, x, y, paramIdx, strip, BlendSpec::kOpaque);
  if (!controls_.Add(control)) delete control;
  return controls_.Count() - 1;
}

void IGraphics::AddBackgroundPanel(ArgbColour colour) {
  auto* panel = new IPanelControl(plug_, {0, 0, width_, height_}, colour);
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
      if (*held == index) *held = -1;
      else if (*held > index) --*held;
    }
    delete control;
  }
  return controls_.Count() - 1;
}

// ---- images and fonts

kit::Bitmap* IGraphics::LoadImageResource(int resourceId, const char* fileName) {
  if (!fileName) return nullptr;
  const char* dot = std::strrchr(fileName, '.');
  if (!dot || strcasecmp(dot + 1, "png") != 0) return nullptr;
  auto image = std::make_unique<kit::Bitmap>();
  if (!kit::LoadPngResource(resourceId, *image)) return nullptr;
  return image.release();
}

BitmapStrip* IGraphics::LoadImageStrip(int resourceId, const char* resourceName, int frames, bool framesHorizontal) {
  GraphicsCaches& caches = Caches();
  kit::Bitmap* image = caches.images.Find(resourceId);
  if (!image) {
    // Decoded outside the cache lock; a failed load is not cached, so the next call retries.
    image = LoadImageResource(resourceId, resourceName);
    if (image) caches.images.Add(resourceId, image);
  }
  BitmapStrip strip;
  strip.image = image;
  strip.width = image ? image->Width() : 0;
  strip.height = image ? image->Height() : 0;
  strip.frames = frames > 0 ? frames : 1;
  strip.framesHorizontal = framesHorizontal;
  return caches.strips.Register(resourceId, resourceName, strip);
}

void IGraphics::CacheImage(BitmapStrip& strip) { Caches().images.Add(-1, strip.image); }

void IGraphics::ReleaseImage(BitmapStrip& strip) {
  if (!strip.image) return;
  GraphicsCaches& caches = Caches();
  if (caches.strips.Uses(strip.image)) return;  // a registered strip still draws from it
  if (caches.images.Release(strip.image)) strip.image = nullptr;
}

BitmapStrip IGraphics::CropBitmap(BitmapStrip& strip, PixelRect rect) {
  BitmapStrip out{nullptr, rect.Width(), rect.Height(), strip.frames, false};
  if (!strip.image || rect.Width() <= 0 || rect.Height() <= 0) return {nullptr, 0, 0, strip.frames, false};
  out.image = new kit::Bitmap(rect.Width(), rect.Height());
  kit::Blit(*out.image, *strip.image, 0, 0, rect.left, rect.top, rect.Width(), rect.Height(), 1.0f, kit::kBlitCopy);
  CacheImage(out);
  return out;
}

BitmapStrip IGraphics::ScaleBitmap(BitmapStrip& strip, int width, int height) {
  if (!strip.image || width <= 0 || height <= 0) return {nullptr, 0, 0, strip.frames, false};
  BitmapStrip out{new kit::Bitmap(width, height), width, height, strip.frames, false};
  kit::ScaledBlit(*out.image, *strip.image, 0, 0, width, height, 0.0f, 0.0f, static_cast<float>(strip.width),
                  static_cast<float>(strip.height), 1.0f, kit::kBlitCopy | kit::kBlitFilterBilinear);
  CacheImage(out);
  return out;
}

kit::FontSpec IGraphics::TextFontSpec(const TextStyle& style) {
  kit::FontSpec spec;
  spec.height = style.size;
  spec.weight = style.style == 1 ? 700 : 400;
  spec.italic = style.style == 2;
  // The face field need not end in a zero.
  spec.face.assign(style.face, strnlen(style.face, sizeof(style.face)));
  return spec;
}

kit::Font* IGraphics::GetCachedFont(TextStyle& style) {
  kit::FontSpec spec = TextFontSpec(style);
  const char* face = spec.face.c_str();
  FontCache& fonts = Caches().fonts;
  if (kit::Font* font = fonts.Find(style.size, style.orientation, style.style, face)) {
    style.font = font;
    return font;
  }
  spec.escapement = style.orientation * 10;
  spec.quality = style.quality == 0   ? kit::FontQuality::Default
                 : style.quality == 2 ? kit::FontQuality::Antialiased
                 : style.quality == 3 ? kit::FontQuality::ClearType
                                      : kit::FontQuality::Aliased;
  std::unique_ptr<kit::Font> made = kit::Font::Create(spec);
  if (!made) return nullptr;
  kit::Font* font = fonts.Add(style.size, style.orientation, style.style, face, made.release());
  style.font = font;
  return font;
}

bool IGraphics::DrawTextInRect(TextStyle& style, const char* text, PixelRect& rect, bool measureOnly, bool singleLine) {
  if (!text || !*text) return true;
  kit::Font* font = style.font ? style.font : GetCachedFont(style);
  if (!font) return false;
  unsigned flags = singleLine ? (kit::kTextSingleLine | kit::kTextWordBreak | kit::kTextWordEllipsis) : kit::kTextNoClip;
  if (style.colour.alpha < 255) flags |= kit::kTextUseColourAlpha;
  if (style.align == 1) flags |= kit::kTextCenter;
  else if (style.align == 2) flags |= kit::kTextRight;
  if (!measureOnly) {
    kit::TextRect r{rect.left, rect.top, rect.right, rect.bottom};
    // The colour goes with the call: the font is shared by every editor of the process.
    font->DrawText(&surface_, text, -1, r, flags, style.colour.Packed());
    return true;
  }
  kit::TextRect r{0, 0, 0, 0};
  font->DrawText(nullptr, text, -1, r, flags | kit::kTextCalcRect);
  const int w = r.right, h = r.bottom;
  // Sums in 64 bits, held in the int range: the rectangle may lie anywhere.
  auto toInt = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  switch (style.align) {
    case 1: {
      const float middle = -0.5f * static_cast<float>(static_cast<int64_t>(rect.left) + rect.right);
      rect.left = toInt(-(w / 2) - static_cast<int64_t>(middle));
      rect.right = toInt(static_cast<int64_t>(rect.left) + w);
      break;
    }
    case 2: rect.left = toInt(static_cast<int64_t>(rect.right) - w); break;
    default: rect.right = toInt(static_cast<int64_t>(rect.left) + w); break;
  }
  rect.bottom = toInt(static_cast<int64_t>(rect.top) + h);
  return true;
}

// ---- drawing

bool IGraphics::DrawFrame(BitmapStrip& strip, PixelRect dest, int frame, const BlendSpec* blend) {
  int srcX = 0, srcY = 0;
  if (strip.frames >= 2 && frame >= 2) {
    if (strip.framesHorizontal)
      srcX = static_cast<int>(static_cast<double>(strip.width) * (frame - 1) / strip.frames + 0.5);
    else
      srcY = static_cast<int>(static_cast<double>(strip.height) * (frame - 1) / strip.frames + 0.5);
  }
  return DrawImageRegion(strip, dest, srcX, srcY, blend);
}

bool IGraphics::DrawImageRegion(BitmapStrip& strip, PixelRect dest, int srcX, int srcY, const BlendSpec* blend) {
  if (!strip.image) return false;
  PixelRect clip = dest.Intersect(paintRect);
  if (clip.Empty()) return true;
  // Only the part on the surface is blitted; the source offset is taken in 64 bits, since the
  // rectangles may lie anywhere in the int range, and one beyond it misses every image.
  clip = {std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, surface_.Width()),
          std::min(clip.bottom, surface_.Height())};
  if (clip.right <= clip.left || clip.bottom <= clip.top) return true;
  const int64_t fromX = static_cast<int64_t>(clip.left) + srcX - dest.left;
  const int64_t fromY = static_cast<int64_t>(clip.top) + srcY - dest.top;
  constexpr int64_t kLo = std::numeric_limits<int>::min(), kHi = std::numeric_limits<int>::max();
  if (fromX < kLo || fromX > kHi || fromY < kLo || fromY > kHi) return true;
  kit::Blit(surface_, *strip.image, clip.left, clip.top, static_cast<int>(fromX), static_cast<int>(fromY),
            clip.Width(), clip.Height(), BlendSpec::GetWeight(blend), BlendSpec::ToKitMode(blend));
  return true;
}

bool IGraphics::FillRectangle(ArgbColour colour, PixelRect rect, const BlendSpec* blend) {
  // Limited to the surface before the size is taken: a rectangle may span more than an int holds.
  const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  const int right = std::min(rect.right, surface_.Width()), bottom = std::min(rect.bottom, surface_.Height());
  if (right > left && bottom > top)
    kit::FillRect(surface_, left, top, right - left, bottom - top, colour.Packed(), BlendSpec::GetWeight(blend),
                  BlendSpec::ToKitMode(blend));
  return true;
}

bool IGraphics::FillCircle(ArgbColour colour, int cx, int cy, float radius, const BlendSpec* blend, bool antialias) {
  kit::FillCircle(surface_, static_cast<float>(cx), static_cast<float>(cy), radius, colour.Packed(),
                  BlendSpec::GetWeight(blend), BlendSpec::ToKitMode(blend), antialias);
  return true;
}

bool IGraphics::DrawRectOutline(ArgbColour colour, PixelRect r) {
  const kit::Pixel c = colour.Packed();
  kit::Line(surface_, r.left, r.top, r.right, r.top, c, 1.0f, kit::kBlitCopy, false);
  kit::Line(surface_, r.left, r.bottom, r.right, r.bottom, c, 1.0f, kit::kBlitCopy, false);
  kit::Line(surface_, r.left, r.top, r.left, r.bottom, c, 1.0f, kit::kBlitCopy, false);
  kit::Line(surface_, r.right, r.top, r.right, r.bottom, c, 1.0f, kit::kBlitCopy, false);
  return true;
}

bool IGraphics::DrawRectBorder(ArgbColour colour, PixelRect rect, int thickness) {
  constexpr int kLo = std::numeric_limits<int>::min(), kHi = std::numeric_limits<int>::max();
  for (int i = 0; i < thickness; ++i) {
    DrawRectOutline(colour, rect);
    // An edge at the end of the int range cannot move in; that rectangle is off the surface.
    if (rect.left == kHi || rect.top == kHi || rect.right == kLo || rect.bottom == kLo) break;
    rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  }
  return true;
}

bool IGraphics::DrawLine(ArgbColour colour, float x1, float y1, float x2, float y2, const BlendSpec* blend,
                         bool antialias) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return true;
  auto trunc = [](float v) { return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f)); };
  kit::Line(surface_, trunc(x1), trunc(y1), trunc(x2), trunc(y2), colour.Packed(), BlendSpec::GetWeight(blend),
            BlendSpec::ToKitMode(blend), antialias);
  return true;
}

bool IGraphics::DrawLineBlended(ArgbColour colour, int x1, int y1, int x2, int y2, float weight) {
  kit::Line(surface_, x1, y1, x2, y2, colour.Packed(), weight, kit::kBlitCopy, false);
  return true;
}

bool IGraphics::DrawThickLine(ArgbColour colour, float x1, float y1, float x2, float y2, int count,
                              const BlendSpec* blend, bool antialias) {
  DrawLine(colour, x1, y1, x2, y2, blend, antialias);
  const bool flat = std::abs(x2 - x1) > std::abs(y2 - y1);
  for (int i = 0; i < count; ++i) {
    if (flat) { y1 += 1.0f; y2 += 1.0f; }
    else { x1 += 1.0f; x2 += 1.0f; }
    DrawLine(colour, x1, y1, x2, y2, blend, antialias);
  }
  return false;
}

bool IGraphics::DrawHorizontalLine(ArgbColour colour, int y, int x1, int x2) {
  return DrawLineBlended(colour, x1, y, x2, y, 1.0f);
}
bool IGraphics::DrawHorizontalLineBlended(ArgbColour colour, int y, int x1, int x2, float weight) {
  return DrawLineBlended(colour, x1, y, x2, y, weight);
}
bool IGraphics::DrawVerticalLine(ArgbColour colour, int x, int y1, int y2) {
  return DrawLineBlended(colour, x, y1, x, y2, 1.0f);
}
bool IGraphics::DrawVerticalLineBlended(ArgbColour colour, int x, int y1, int y2, float weight) {
  return DrawLineBlended(colour, x, y1, x, y2, weight);
}
bool IGraphics::DrawVerticalLineWithMode(ArgbColour colour, int x, int y1, int y2, float weight, int kitMode) {
  kit::Line(surface_, x, y1, x, y2, colour.Packed(), weight, kitMode, false);
  return true;
}

bool IGraphics::DrawValueCurve(ArgbColour colour, int xOrigin, const float* values, int count, float width) {
  if (!values || count <= 0) return true;
  const kit::Pixel c = colour.Packed();
  auto line = [&](float a, float b, float p, float q) { kit::FLine(surface_, a, b, p, q, c, 1.0f, kit::kBlitCopy); };
  float px = 0, py = 0, pox = 0, poy = 0, dy = 0;
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(xOrigin + i), y = values[i];
    if (i + 1 < count) dy = values[i + 1] - y;  // the last point keeps the slope before it
    const float k = width / std::sqrt(1.0f + dy * dy);
    const float ox = x - dy * k, oy = y + k;
    if (i >= 1) {
      line(px, py, x, y);
      const float m = std::max({std::abs(x - px), std::abs(ox - pox), std::abs(y - py), std::abs(oy - poy)});
      // Bounded so a wild value cannot make the fill walk for ever.
      const int n = std::isfinite(m) ? static_cast<int>(std::min(4.0f * m, 65536.0f)) : 0;
      for (int t = 0; t <= n; ++t) {
        const float s = m > 0.0f ? t / (m * 4.0f) : 0.0f;
        line((1 - s) * px + s * x, (1 - s) * py + s * y, (1 - s) * pox + s * ox, (1 - s) * poy + s * oy);
      }
      line(pox, poy, ox, oy);
    }
    px = x; py = y; pox = ox; poy = oy;
  }
  return true;
}

// ---- mouse and keys

int IGraphics::FindTarget(int x, int y) {
  for (int i = controls_.Count() - 1; i >= 0; --i) {
    IControl* c = controls_[i];
    if (!c->hidden && !c->grayed && c->HitTest(x, y)) return i;
  }
  return -1;
}

template <typename Handle> void IGraphics::ForwardToControlsBeneath(IControl* skip, int x, int y, Handle handle) {
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* c = controls_[i];
    if (c != skip && !c->hidden && !c->passThroughMouse && c->targetRect.Contains(x, y)) handle(c);
  }
}

int IGraphics::CapturedOrTarget(int x, int y) { return captureIndex >= 0 ? captureIndex : FindTarget(x, y); }

template <typename Handle> void IGraphics::HandleOrForward(IControl* target, int x, int y, Handle handle) {
  if (target->passThroughMouse) ForwardToControlsBeneath(target, x, y, handle);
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

void IGraphics::DispatchMousePress(int x, int y, MouseKeys& keys) {
  // A press without the release of the last one (capture lost): close that edit first.
  EndEdit(false);
  DropCapture();
  const int index = FindTarget(x, y);
  if (index < 0) return;
  IControl* target = controls_[index];
  captureIndex = index;
  lastX = x;
  lastY = y;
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
  HandleOrForward(target, x, y, [&](IControl* c) { c->HandleMousePress(x, y, keys); });
}

void IGraphics::DispatchMouseRelease(int x, int y, MouseKeys& keys) {
  const int index = CapturedOrTarget(x, y);
  DropCapture();
  IControl* target = controls_.Get(index);
  if (!target) {
    EndEdit(false);
    return;
  }
  target->HandleMouseRelease(x, y, keys);
  if (target->paramIdx < 0) {
    EndEdit(false);
    return;
  }
  if (!target->passThroughMouse) {
    EndEdit(editParam_ == target->paramIdx);
    return;
  }
  ForwardToControlsBeneath(target, x, y, [&](IControl* c) { c->HandleMouseRelease(x, y, keys); });
  EndEdit(false);
}

void IGraphics::DispatchMouseDrag(int x, int y, MouseKeys& keys) {
  IControl* target = captureIndex >= 0 ? controls_.Get(captureIndex) : nullptr;
  if (!target) return;
  const int dx = x - lastX, dy = y - lastY;
  if (dx == 0 && dy == 0) return;
  lastX = x;
  lastY = y;
  HandleOrForward(target, x, y, [&](IControl* c) { c->HandleMouseDrag(x, y, dx, dy, keys); });
}

bool IGraphics::DispatchDoubleClick(int x, int y, MouseKeys& keys) {
  EndEdit(false);
  DropCapture();
  const int index = FindTarget(x, y);
  if (index < 0) return false;
  IControl* target = controls_[index];
  if (target->doubleClickAsPress) {
    captureIndex = index;
    lastX = x;
    lastY = y;
    target->HandleMousePress(x, y, keys);
    return true;
  }
  if (target->passThroughMouse) {
    ForwardToControlsBeneath(target, x, y, [&](IControl* c) { c->HandleDoubleClick(x, y, keys); });
    return false;
  }
  // A reset is an edit of its own: the host sees it as one gesture, the history as one step.
  if (target->paramIdx >= 0) BeginEdit(target->paramIdx);
  target->HandleDoubleClick(x, y, keys);
  EndEdit(true);
  return false;
}

void IGraphics::DispatchWheel(int x, int y, MouseKeys& keys, int notches) {
  const int index = CapturedOrTarget(x, y);
  IControl* target = controls_.Get(index);
  if (!target) return;
  HandleOrForward(target, x, y, [&](IControl* c) { c->HandleWheel(x, y, keys, notches); });
}

bool IGraphics::DispatchMouseOver(int x, int y, MouseKeys& keys) {
  if (!mouseOverEnabled) return false;
  int index = captureIndex;
  if (index < 0 || !controls_.Get(index)) {
    index = -1;
    for (int i = controls_.Count() - 1; i >= 0; --i) {
      IControl* c = controls_[i];
      if (!c->hidden && (!c->grayed || c->hoverWhenGrayed) && c->HitTest(x, y)) {
        index = i;
        break;
      }
    }
  }
  if (index < 0) return true;
  lastX = x;
  lastY = y;
  controls_[index]->HandleMouseOver(x, y, keys);
  if (hoverIndex >= 0 && hoverIndex != index)
    if (IControl* old = controls_.Get(hoverIndex)) old->HandleMouseLeave();
  hoverIndex = index;
  return true;
}

void IGraphics::DispatchMouseLeave() {
  for (int i = 0; i < controls_.Count(); ++i) controls_[i]->HandleMouseLeave();
  hoverIndex = -1;
}

bool IGraphics::DispatchKey(int x, int y, int key) {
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
  ForwardToControlsBeneath(sender, ix, iy, [&](IControl* c) {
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

// ---- paint cycle

bool IGraphics::CollectDirtyRect(PixelRect& rect) {
  bool any = false;
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* c = controls_[i];
    if (!c->NeedsRedraw()) continue;
    any = true;
    const PixelRect& d = c->drawRect;
    if (rect.Empty()) rect = d;
    else if (!d.Empty())
      rect = {std::min(rect.left, d.left), std::min(rect.top, d.top), std::max(rect.right, d.right),
              std::max(rect.bottom, d.bottom)};
  }
  return any;
}

bool IGraphics::PaintRect(PixelRect rect) {
  if (controls_.Count() == 0) return true;
  paintRect = rect;
  int maxLayer = 0;
  for (int layer = 0; layer <= maxLayer; ++layer) {
    for (int i = 0; i < controls_.Count(); ++i) {
      IControl* c = controls_[i];
      if (c->drawLayer != layer) {
        maxLayer = std::max(maxLayer, c->drawLayer);
        continue;
      }
      const PixelRect& d = c->drawRect;
      if (!c->hidden && !rect.Empty() && !d.Empty() && rect.right >= d.left && rect.left < d.right &&
          rect.bottom >= d.top && rect.top < d.bottom)
        c->Draw(*this);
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

void IGraphics::ApplyPlugValueToParam(int paramIdx, double value, bool isNormalised) {
  if (!isNormalised) {
    const PlugParam* param = plug_ ? plug_->ParameterAt(paramIdx) : nullptr;
    if (!param) return;
    value = param->NormalizeValue(value);
  }
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* c = controls_[i];
    if (c->paramIdx == paramIdx) c->ApplyPlugValue(value);
    const int link = c->FindLinkedParam(paramIdx);
    if (link >= 0) c->ApplyLinkedPlugValue(link, value);
  }
}

template <typename Apply> void IGraphics::ForEachBoundControl(int paramIdx, Apply apply) {
  for (int i = 0; i < controls_.Count(); ++i)
    if (controls_[i]->paramIdx == paramIdx) apply(controls_[i]);
}

void IGraphics::ApplyUserValueToParam(int paramIdx, double normalised) {
  ForEachBoundControl(paramIdx, [&](IControl* c) { c->ApplyUserValue(normalised); });
}

void IGraphics::ClampParamControls(int paramIdx, double lo, double hi, bool isNormalised) {
  if (!isNormalised) {
    const PlugParam* param = plug_ ? plug_->ParameterAt(paramIdx) : nullptr;
    if (!param) return;
    lo = param->NormalizeValue(lo);
    hi = param->NormalizeValue(hi);
  }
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
  const bool useMenu = param->Type() == kTypeEnum || (param->Type() == kTypeBool && param->DisplayTextCount() > 0);
  if (useMenu) {
    char current[PlugParam::kValueTextSize];
    param->FormatValueText(param->Value(), false, current, true, sizeof(current));
    ChoiceMenu menu;
    for (int i = 0; i < param->DisplayTextCount(); ++i) {
      const char* text = param->DisplayTextAt(i);
      menu.AddTextItem(text, -1, std::strcmp(text, current) == 0 ? ChoiceMenuItem::kTicked : 0);
    }
    // Display texts need not be numbered 0, 1, 2..: the chosen entry carries its own value.
    int chosenValue = 0;
    ChoiceMenu* chosen = ShowPopupMenu(menu, *rect);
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
    if (param->ValueForDisplayText(text, &v)) value = v;
  } else {
    char* end = nullptr;
    value = std::strtod(text, &end);
    if (end == text || !std::isfinite(value)) value = 0.0;
    if (param->NegateDisplay()) value = -value;
  }
  control->ApplyUserValue(param->NormalizeValue(value));
}
