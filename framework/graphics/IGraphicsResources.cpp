/*
 * Loads PNG images and fonts once per process through the caches returned by Caches(), and makes
 * cropped or scaled copies of strips. LoadImageStrip looks the image up first, decodes and adds it
 * only on a miss that loads, then registers a strip describing its frames. ReleaseImage frees an
 * image only while no registered strip draws from it. GetCachedFont keys fonts by size,
 * orientation, style and face, creating and adding one on a miss, and stores the result in the
 * style.
 */
#include "framework/graphics/IGraphics.h"

#include "platform/bitmapkit/Resources.h"

#include <cstring>
#include <memory>
#include <strings.h>

// Images and fonts: loaded once per process through the caches.

kit::Bitmap* IGraphics::LoadImageResource(int resourceId, const char* fileName) {
  if (!fileName) return nullptr;
  const char* dot = std::strrchr(fileName, '.');
  // strrchr takes the last dot, so "knob.PNG" loads but "knob.png.bak" or a name without a dot
  // gives nullptr.
  if (!dot || strcasecmp(dot + 1, "png") != 0) return nullptr;
  auto image = std::make_unique<kit::Bitmap>();
  if (!kit::LoadPngResource(resourceId, fileName, *image)) return nullptr;
  // The caller owns the bitmap from here; on a failed load the unique_ptr frees it.
  return image.release();
}

BitmapStrip* IGraphics::LoadImageStrip(int resourceId, const char* resourceName, int frames, bool framesHorizontal) {
  GraphicsCaches& caches = Caches();
  kit::Bitmap* image = caches.images.Find(resourceId, resourceName);
  if (!image) {
    // Decoded outside the cache lock; a failed load is not cached, so the next call retries.
    image = LoadImageResource(resourceId, resourceName);
    if (image) caches.images.Add(resourceId, resourceName, image);
  }
  BitmapStrip strip;
  strip.image = image;
  strip.width = image ? image->Width() : 0;
  strip.height = image ? image->Height() : 0;
  // A frame count of zero or less is treated as one frame.
  strip.frames = frames > 0 ? frames : 1;
  strip.framesHorizontal = framesHorizontal;
  return caches.strips.Register(resourceId, resourceName, strip);
}

void IGraphics::CacheImage(BitmapStrip& strip) { Caches().images.Add(-1, nullptr, strip.image); }

void IGraphics::ReleaseImage(BitmapStrip& strip) {
  if (!strip.image) return;
  GraphicsCaches& caches = Caches();
  if (caches.strips.Uses(strip.image)) return;  // a registered strip still draws from it
  if (caches.images.Release(strip.image)) strip.image = nullptr;
}

BitmapStrip IGraphics::CropBitmap(BitmapStrip& strip, PixelRect rect) {
  BitmapStrip out{nullptr, rect.Width(), rect.Height(), strip.frames, false};
  // No image or an empty rectangle gives an imageless strip of size 0 that keeps the frame count.
  if (!strip.image || rect.Width() <= 0 || rect.Height() <= 0) return {nullptr, 0, 0, strip.frames, false};
  out.image = new kit::Bitmap(rect.Width(), rect.Height());
  kit::Blit(*out.image, *strip.image, 0, 0, rect.left, rect.top, rect.Width(), rect.Height(), 1.0f, kit::kBlitCopy);
  // Added with id -1 and no name, so the image cache holds the copy but no lookup by id finds it.
  CacheImage(out);
  return out;
}

BitmapStrip IGraphics::ScaleBitmap(BitmapStrip& strip, int width, int height) {
  if (!strip.image || width <= 0 || height <= 0) return {nullptr, 0, 0, strip.frames, false};
  BitmapStrip out{new kit::Bitmap(width, height), width, height, strip.frames, false};
  // The whole source, every frame included, is stretched to width by height.
  kit::ScaledBlit(*out.image, *strip.image, 0, 0, width, height, 0.0f, 0.0f, static_cast<float>(strip.width),
                  static_cast<float>(strip.height), 1.0f, kit::kBlitCopy | kit::kBlitFilterBilinear);
  CacheImage(out);
  return out;
}

kit::FontSpec IGraphics::TextFontSpec(const TextStyle& style) {
  kit::FontSpec spec;
  spec.height = style.size;
  // Style 1 is bold (weight 700), style 2 italic at weight 400; any other value is plain.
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
  // Quality and escapement are not in the key, so styles differing only in quality share one font.
  if (kit::Font* font = fonts.Find(style.size, style.orientation, style.style, face)) {
    style.font = font;
    return font;
  }
  spec.escapement = style.orientation * 10;
  // Any quality other than 0, 2 or 3, including 1, is aliased.
  spec.quality = style.quality == 0   ? kit::FontQuality::Default
                 : style.quality == 2 ? kit::FontQuality::Antialiased
                 : style.quality == 3 ? kit::FontQuality::ClearType
                                      : kit::FontQuality::Aliased;
  std::unique_ptr<kit::Font> made = kit::Font::Create(spec);
  // On failure style.font is left as it was.
  if (!made) return nullptr;
  kit::Font* font = fonts.Add(style.size, style.orientation, style.style, face, made.release());
  style.font = font;
  return font;
}

