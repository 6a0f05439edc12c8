/*
 * Backs the editor's three process-wide caches with linear searches over pointer lists, each list
 * under its own lock. Deleting an entry frees the image, font or strip copy it owns. So a failed
 * add, a rejected duplicate font and a release all end with that object freed.
 */
#include "framework/graphics/GraphicsCaches.h"

#include <cstring>

GraphicsCaches& Caches() {
  // All three caches are built on the first call and destroyed together when the module unloads.
  static GraphicsCaches caches;
  return caches;
}

kit::Bitmap* ImageCache::Find(int resourceId, const char* resourceName) {
  // nullptr maps to "", the same text Add stores, so a lookup with nullptr finds an entry added
  // with nullptr.
  const char* name = resourceName ? resourceName : "";
  ScopedLock hold(lock_);
  for (int i = 0; i < entries_.Count(); ++i)
    if (entries_[i]->resourceId == resourceId && entries_[i]->resourceName == name) return entries_[i]->image;
  return nullptr;
}

void ImageCache::Add(int resourceId, const char* resourceName, kit::Bitmap* image) {
  if (!image) return;
  ScopedLock hold(lock_);
  for (int i = 0; i < entries_.Count(); ++i)
    if (entries_[i]->image == image) return;  // kept once, freed once
  auto* entry = new ImageCacheEntry{resourceId, resourceName ? resourceName : "", image};
  // Deleting the entry also deletes the image, so the cache frees the image even when it cannot
  // keep it.
  if (!entries_.Add(entry)) delete entry;
}

bool ImageCache::Release(const kit::Bitmap* image) {
  if (!image) return false;
  ImageCacheEntry* found = nullptr;
  {
    ScopedLock hold(lock_);
    for (int i = 0; i < entries_.Count(); ++i)
      if (entries_[i]->image == image) {
        found = entries_[i];
        entries_.Remove(i);
        break;
      }
  }
  // The entry was taken out under the lock and is deleted after the lock is released. The image
  // goes with it.
  if (!found) return false;
  delete found;
  return true;
}

int ImageCache::Count() {
  ScopedLock hold(lock_);
  return entries_.Count();
}

kit::Font* FontCache::Find(int size, int orientation, int style, const char* face) {
  ScopedLock hold(lock_);
  for (int i = 0; i < entries_.Count(); ++i) {
    const FontCacheEntry* e = entries_[i];
    if (e->size == size && e->orientation == orientation && e->style == style &&
        std::strncmp(e->face, face, sizeof(e->face)) == 0)
      return e->font;
  }
  return nullptr;
}

kit::Font* FontCache::Add(int size, int orientation, int style, const char* face, kit::Font* font) {
  if (!font) return nullptr;
  ScopedLock hold(lock_);
  // The key is checked again under the lock, so a key added twice keeps only the first font.
  if (kit::Font* existing = Find(size, orientation, style, face)) {
    delete font;
    return existing;
  }
  auto* entry = new FontCacheEntry{size, orientation, style, {}, font};
  // The face array starts zeroed and at most 35 characters are copied, so the face always ends
  // with a terminator.
  std::strncpy(entry->face, face, sizeof(entry->face) - 1);
  if (!entries_.Add(entry)) {
    delete entry;
    return nullptr;
  }
  return font;
}

int FontCache::Count() {
  ScopedLock hold(lock_);
  return entries_.Count();
}

BitmapStrip* BitmapRegistry::Register(int resourceId, const char* resourceName, const BitmapStrip& strip) {
  const char* name = resourceName ? resourceName : "";
  // The name and strip copies are made before the lock is taken, so the lock covers only the
  // append.
  auto* entry = new RegisteredStrip{resourceId, new char[std::strlen(name) + 1], new BitmapStrip(strip)};
  std::strcpy(entry->resourceName, name);
  ScopedLock hold(lock_);
  if (!entries_.Add(entry)) {
    delete entry;
    return nullptr;
  }
  return entry->strip;
}

bool BitmapRegistry::Uses(const kit::Bitmap* image) {
  ScopedLock hold(lock_);
  for (int i = 0; i < entries_.Count(); ++i)
    if (entries_[i]->strip->image == image) return true;
  return false;
}

int BitmapRegistry::Count() {
  ScopedLock hold(lock_);
  return entries_.Count();
}

// Matches the pointer that Register returned, not the caller's original strip.
const char* BitmapRegistry::NameOf(const BitmapStrip* strip) {
  ScopedLock hold(lock_);
  for (int i = 0; i < entries_.Count(); ++i)
    if (entries_[i]->strip == strip) return entries_[i]->resourceName;
  return nullptr;
}
