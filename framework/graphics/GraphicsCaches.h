#pragma once
#include "framework/graphics/GuiRecords.h"
#include "framework/plug/PointerList.h"
#include "platform/os/ScopedLock.h"

#include <cstdint>
#include <string>

// Entries are handled by pointer only; deleting one frees what it owns.

// The three process-wide caches of the editor: images by resource id and path, fonts by their
// key, and every strip handed out. Each has its own lock, held only while its list is searched or
// changed; no cache lock is held while another is taken.

struct ImageCacheEntry {
  int32_t resourceId = -1;         // -1 for derived images (crops, scaled copies)
  std::string resourceName;        // "" for derived images
  kit::Bitmap* image = nullptr;    // owned
  ~ImageCacheEntry() { delete image; }
};

struct FontCacheEntry {
  int32_t size = 0;
  int32_t orientation = 0;
  int32_t style = 0;
  char face[36] = {};
  kit::Font* font = nullptr;       // owned
  ~FontCacheEntry() { delete font; }
};

struct RegisteredStrip {
  int32_t resourceId = -1;
  char* resourceName = nullptr;    // owned copy of the caller's text
  BitmapStrip* strip = nullptr;    // owned
  ~RegisteredStrip() {
    delete strip;
    delete[] resourceName;
  }
};

class ImageCache {
public:
  ~ImageCache() { entries_.DeleteAll(true); }
  // The image of the first entry with this id and name (nullptr counts as ""), or nullptr. Two
  // products' images under one id are two entries.
  kit::Bitmap* Find(int resourceId, const char* resourceName);
  // Appends; the cache owns the image from now on. nullptr images are not kept.
  void Add(int resourceId, const char* resourceName, kit::Bitmap* image);
  // Removes the entry of the image and deletes it; false when it was not cached.
  bool Release(const kit::Bitmap* image);
  int Count();

private:
  CriticalSection lock_;
  PointerList<ImageCacheEntry> entries_;
};

class FontCache {
public:
  ~FontCache() { entries_.DeleteAll(true); }
  // The font for (size, orientation, style, face), or nullptr.
  kit::Font* Find(int size, int orientation, int style, const char* face);
  // Appends the font under its key; the cache owns it. When another thread added the same key
  // meanwhile, that font wins, the new one is deleted and the cached one returned.
  kit::Font* Add(int size, int orientation, int style, const char* face, kit::Font* font);
  int Count();

private:
  CriticalSection lock_;
  PointerList<FontCacheEntry> entries_;
};

class BitmapRegistry {
public:
  ~BitmapRegistry() { entries_.DeleteAll(true); }
  // Keeps a copy of the strip and of the name; returns the kept strip (nullptr when out of memory).
  BitmapStrip* Register(int resourceId, const char* resourceName, const BitmapStrip& strip);
  // True when a registered strip draws from the image.
  bool Uses(const kit::Bitmap* image);
  int Count();
  // The name registered with the strip, or nullptr.
  const char* NameOf(const BitmapStrip* strip);

private:
  CriticalSection lock_;
  PointerList<RegisteredStrip> entries_;
};

// The caches of this module, made on first use and freed when the module unloads, in the
// reverse order of creation: fonts, then images, then strips.
struct GraphicsCaches {
  BitmapRegistry strips;
  ImageCache images;
  FontCache fonts;
};
GraphicsCaches& Caches();
