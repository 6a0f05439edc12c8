#pragma once
#include "platform/bitmapkit/Bitmap.h"

namespace kit {

// One resource embedded in the module: PNG images of the interface, keyed by a numeric id and
// the path the code names them by (each product embeds its own rows next to the shared ones, and
// ids repeat between them).
struct Resource {
  int id = 0;
  const char* type = "";   // "PNG"
  const char* path = "";   // the name the code uses, "resources/img/..."
  const unsigned char* data = nullptr;
  int size = 0;
};

// Makes a table of resources known to the module; registering the same table twice adds it once.
// The table must outlive the module (it is static data). At most 16 tables; false beyond that.
bool RegisterResources(const Resource* table, int count);
// Forgets every registered table (tests).
void ClearResources();
// The first registered resource of that id, type (case-insensitive) and path (exact), or nullptr.
const Resource* FindResource(int id, const char* type, const char* path);
// Decodes the PNG resource of that id and path into out; false when it is missing or not a
// valid PNG.
bool LoadPngResource(int id, const char* path, Bitmap& out);

} // namespace kit
