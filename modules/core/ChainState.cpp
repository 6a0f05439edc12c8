/*
 * Writes a module chain into a byte chunk as one section, checks such a section without touching
 * any module, and rebuilds the chain from it. WriteChainState writes one record per entry in
 * sorted order. Each record holds the category and name texts, then position, routing kind and
 * first parameter index as int32, then the module's own state, then one float64 per parameter,
 * then a module-end marker; a second marker closes the chain. ParseChainSection reads that layout
 * back into ChainRecords and is the only check. ReadChainState parses first, then takes the editor
 * and plug locks, snapshots the current chain and places the new records, putting the snapshot
 * back when placement fails.
 */
#include "modules/core/ChainState.h"

#include "controls/IVUFireDisplay.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/ByteBuffer.h"
#include "framework/plug/IPlugBase.h"
#include "modules/core/ModuleFactory.h"
#include "modules/core/Quill_PlugModSelector.h"

#include <algorithm>
#include <cmath>

bool IsModuleEndMarker(double x) { return std::abs(x - kModuleEndMarker) <= 2.22045e-12; }
bool IsOwnStateMarker(double x) { return std::abs(x - kOwnStateMarker) <= 2.22045e-13; }

// Peakform is the only class with own state here. A display built with a null first argument and a
// 1x1 rect only parses the block; for every other class the -1 makes the caller refuse the record.
int CheckOwnState(ModuleClass cls, const ByteBuffer& chunk, int position) {
  if (cls != ModuleClass::Peakform) return -1;
  // The clipper keeps its fire display's settings block.
  IVUFireDisplay probe(nullptr, PixelRect{0, 0, 1, 1});
  return probe.UnserializeSettings(chunk, position);
}

namespace {

// Reads an int32 length and that many bytes, the length within [least, what remains].
int64_t ReadText(const ByteBuffer& chunk, int64_t p, int32_t least, std::string& text) {
  // Example: with p = 10 and n = 3, the length occupies 10..13, the text 14..16, and 17 is
  // returned.
  int32_t n = 0;
  if (chunk.GetValue(n, p) < 0) return -1;
  p += 4;
  // The limit is compared in 64 bits, so a huge n cannot wrap p + n. A negative n fails the least
  // check, because least is 0 or 1.
  if (n < least || int64_t{n} > int64_t{chunk.Size()} - p) return -1;
  text.assign(reinterpret_cast<const char*>(chunk.Data()) + p, static_cast<size_t>(n));
  return p + n;
}

// Walks the structure the editing rules make; false at the first break.
struct SectionWalk {
  bool split = false, oversampled = false;
  bool Take(ModuleKind kind, RoutingKind routing) {
    switch (kind) {
      case ModuleKind::Splitter:
        if (split) return false;
        split = true;
        return routing == RoutingKind::Split;
      case ModuleKind::Mixer:
        if (!split) return false;
        split = false;
        return routing == RoutingKind::Mix;
      case ModuleKind::UpSampler:
        if (split || oversampled) return false;
        oversampled = true;
        return routing == RoutingKind::Main;
      case ModuleKind::DownSampler:
        if (split || !oversampled) return false;
        oversampled = false;
        return routing == RoutingKind::Main;
      default:
        // Inside a split, an ordinary module must sit on PathA or PathB; outside a split it must
        // sit on Main.
        return split ? routing == RoutingKind::PathA || routing == RoutingKind::PathB : routing == RoutingKind::Main;
    }
  }
  // This is checked once at the chain end, so an unmatched splitter or up-sampler refuses the
  // whole section.
  bool Closed() const { return !split && !oversampled; }
};

} // namespace

int BlockLength(const ModuleIdentity& id) { return std::max(id.paramCount, int32_t{kFirstOwnParam}); }

int ParseChainSection(const ByteBuffer& chunk, int position, ParamPool pool, std::vector<ChainRecord>* out) {
  std::vector<ChainRecord> records;
  SectionWalk walk;
  int64_t p = position;
  double next = 0.0;
  // This float64 is only peeked, because p is not advanced. If it is not the chain-end marker, the
  // same bytes are read again as the category length.
  if (chunk.GetValue(next, p) < 0) return -1;
  while (!IsModuleEndMarker(next)) {
    ChainRecord r;
    if ((p = ReadText(chunk, p, 0, r.category)) < 0) return -1;
    if ((p = ReadText(chunk, p, 1, r.name)) < 0) return -1;
    const ModuleFactoryRow* row = FindFactoryRow(r.name);
    // The row must carry exactly the stored text as its class name, so only a class's own name is
    // accepted.
    if (!row || r.name != IdentityOf(row->cls).name) return -1;
    r.cls = row->cls;
    const ModuleIdentity& id = IdentityOf(r.cls);
    if (chunk.GetValue(r.position, p) < 0 || chunk.GetValue(r.routing, p + 4) < 0 || chunk.GetValue(r.first, p + 8) < 0)
      return -1;
    p += 12;
    if (!walk.Take(id.kind, static_cast<RoutingKind>(r.routing))) return -1;

    // The block lies in the pool and clear of the others, as InsertModule places a given block.
    const int64_t first = r.first;
    // Example: with pool [9, 500) and a block length of 20, first = 480 fits because it ends at
    // 500, while 481 is refused.
    if (first < pool.start || first + BlockLength(id) > pool.end) return -1;
    for (const ChainRecord& before : records) {
      const int64_t f = before.first, end = f + BlockLength(IdentityOf(before.cls));
      // Half-open overlap test: blocks [9, 29) and [29, 49) touch but do not overlap.
      if (first < end && f < first + BlockLength(id)) return -1;
    }

    double x = 0.0;
    if (chunk.GetValue(x, p) < 0) return -1;
    // ownState points past the 8-byte marker, and the class check returns where the values begin.
    // Without a marker, x is already the first value and p stays put.
    if (IsOwnStateMarker(x)) {
      r.ownState = static_cast<int32_t>(p + 8);
      const int after = CheckOwnState(r.cls, chunk, r.ownState);
      if (after < 0) return -1;
      p = after;
    }
    r.values = static_cast<int32_t>(p);
    // The count runs to the module-end marker and may differ from the class's ParamCount;
    // PlaceRecords applies only the smaller of the two.
    for (;;) {
      if (chunk.GetValue(x, p) < 0) return -1;
      p += 8;
      if (IsModuleEndMarker(x)) break;
      ++r.valueCount;
    }
    records.push_back(std::move(r));
    if (chunk.GetValue(next, p) < 0) return -1;
  }
  if (!walk.Closed()) return -1;
  if (out) *out = std::move(records);
  // p still points at the chain-end marker itself, not past it.
  return static_cast<int>(p);
}

// Takes the graphics lock, then the plug lock, and sorts and lays out the entries first, so the
// stored positions follow the entry order.
bool Quill_PlugModSelector::WriteChainState(ByteBuffer& chunk) {
  ScopedLock paint(Editor() ? &Editor()->Lock() : nullptr);  // the layout moves tiles and panels
  ScopedLock lock(plug->PlugLock());
  SortEntries();
  LayoutTiles();
  for (ChainEntry& e : entries_) {
    Quill_PlugModule& m = *e.module;
    chunk.PutText(e.category.c_str());
    chunk.PutText(e.name.c_str());
    chunk.PutValue(int32_t{e.position});
    chunk.PutValue(static_cast<int32_t>(m.GetRoutingKind()));
    chunk.PutValue(int32_t{m.firstParam});
    // What the module writes here must be either its own-state marker with its block or nothing at
    // all, or ParseChainSection refuses the record.
    m.WriteOwnState(chunk);
    for (int i = m.firstParam; i < m.firstParam + m.ParamCount(); ++i) {
      const PlugParam* param = plug->ParameterAt(i);
      // A missing parameter is stored as 0.0, so the value count still equals ParamCount.
      chunk.PutValue(param ? param->Value() : 0.0);
    }
    chunk.PutValue(kModuleEndMarker);
  }
  chunk.PutValue(kModuleEndMarker);
  return true;
}

int Quill_PlugModSelector::CheckChainState(const ByteBuffer& chunk, int position) const {
  return ParseChainSection(chunk, position, {poolStart_, poolEnd_}, nullptr);
}

int Quill_PlugModSelector::ReadChainState(const ByteBuffer& chunk, int position) {
  std::vector<ChainRecord> records;
  // The whole chunk is parsed before any lock or change, so a malformed section leaves the chain
  // as it was.
  const int end = ParseChainSection(chunk, position, {poolStart_, poolEnd_}, &records);
  if (end < 0) return -1;

  // Modules come and go with their controls: painting and dispatch wait (graphics lock first).
  ScopedLock paint(Editor() ? &Editor()->Lock() : nullptr);
  ScopedLock lock(plug->PlugLock());
  ByteBuffer before;
  // The snapshot uses the same layout, so it can be parsed and placed like any chunk.
  WriteChainState(before);
  restoring_ = true;
  const bool whole = PlaceRecords(chunk, records);
  if (!whole) {
    // The chain as it was comes back, its values applied as the caller would have.
    std::vector<ChainRecord> old;
    ParseChainSection(before, 0, {poolStart_, poolEnd_}, &old);
    PlaceRecords(before, old);
    for (const ChainRecord& r : old)
      for (int i = 0; i < r.valueCount; ++i) DispatchParamChange(r.first + i);
    plug->Reset();
  }
  restoring_ = false;
  // After a rollback the result is still -1, although the old chain is back.
  return whole ? end : -1;
}

// Clears the chain and inserts record k at index k, with its stored first parameter. If any insert
// fails, all modules are deleted again and false is returned with an empty chain.
bool Quill_PlugModSelector::PlaceRecords(const ByteBuffer& chunk, const std::vector<ChainRecord>& records) {
  DeleteAllModules();
  for (size_t k = 0; k < records.size(); ++k) {
    const ChainRecord& r = records[k];
    const int key = InsertModule(r.name.c_str(), static_cast<int>(k), r.first);
    ChainEntry* e = key < 0 ? nullptr : FindEntry(key);
    if (!e) {
      DeleteAllModules();
      return false;
    }
    e->category = r.category;
    Quill_PlugModule& m = *e->module;
    m.routing = static_cast<RoutingKind>(r.routing);
    if (m.routing == RoutingKind::PathA) e->tileY = drawRect.top;
    if (m.routing == RoutingKind::PathB) e->tileY = drawRect.bottom;
    if (r.ownState >= 0) m.ReadOwnState(chunk, r.ownState);
    const int n = std::min(r.valueCount, m.ParamCount());
    for (int i = 0; i < n; ++i) {
      double x = 0.0;
      // Value i lies at values + 8 * i. Stored values beyond ParamCount are ignored, and
      // parameters past valueCount keep their current values.
      chunk.GetValue(x, int64_t{r.values} + 8 * i);
      PlugParam* param = plug->ParameterAt(m.firstParam + i);
      if (!param || std::isnan(x)) continue;  // NaN keeps the default
      // Each value is clamped to its parameter's range before it is set and pushed to the editor.
      x = std::clamp(x, param->Min(), param->Max());
      param->Set(x);
      if (IGraphics* g = Editor()) g->ApplyPlugValueToParam(m.firstParam + i, x, false);
    }
  }
  // ChainLoaded runs only after every record is placed, followed by sorting, routing, layout and a
  // full repaint.
  for (ChainEntry& e : entries_) e.module->ChainLoaded();
  SortEntries();
  RouteByRows();
  LayoutTiles();
  if (IGraphics* g = Editor()) g->MarkAllDirty();
  return true;
}
