/*
 * Keeps a fixed array of up to 16 registered resource tables under one mutex. FindResource scans
 * the tables in registration order, so an earlier table wins when id, type and path repeat.
 * LoadPngResource decodes the match through DecodePng.
 */
#include "platform/bitmapkit/Resources.h"

#include "platform/bitmapkit/Png.h"

#include <cstring>
#include <mutex>
#include <strings.h>

namespace kit {
namespace {

struct Table {
  const Resource* entries = nullptr;
  int count = 0;
};
constexpr int kMaxTables = 16;

std::mutex& TablesLock() {
  static std::mutex lock;
  return lock;
}
Table g_tables[kMaxTables];
int g_tableCount = 0;

} // namespace

bool RegisterResources(const Resource* table, int count) {
  if (!table || count <= 0) return false;
  std::lock_guard<std::mutex> hold(TablesLock());
  // Tables are matched by address, not contents, so registering a table again changes nothing and
  // still reports success.
  for (int i = 0; i < g_tableCount; ++i)
    if (g_tables[i].entries == table) return true;
  if (g_tableCount >= kMaxTables) return false;
  g_tables[g_tableCount++] = {table, count};
  return true;
}

void ClearResources() {
  std::lock_guard<std::mutex> hold(TablesLock());
  // Only the count is reset; later registrations overwrite the old slots.
  g_tableCount = 0;
}

const Resource* FindResource(int id, const char* type, const char* path) {
  if (!type || !path) return nullptr;
  std::lock_guard<std::mutex> hold(TablesLock());
  for (int t = 0; t < g_tableCount; ++t)
    for (int i = 0; i < g_tables[t].count; ++i) {
      const Resource& r = g_tables[t].entries[i];
      if (r.id == id && strcasecmp(r.type, type) == 0 && std::strcmp(r.path, path) == 0) return &r;
    }
  return nullptr;
}

bool LoadPngResource(int id, const char* path, Bitmap& out) {
  const Resource* r = FindResource(id, "PNG", path);
  return r && DecodePng(r->data, static_cast<size_t>(r->size), out);
}

} // namespace kit
