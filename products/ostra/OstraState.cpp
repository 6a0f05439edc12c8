// The state chunk: header, analyzer settings, the module (name, own state, values), marker,
// parameters 0..8.
#include "products/ostra/Ostra.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "controls/FFTWaveSwitcher.h"
#include "framework/graphics/IGraphicsWin.h"
#include "modules/core/ChainState.h"
#include "products/ostra/Quill_OstraSelector.h"

namespace {

bool IsKept(double x) { return IsModuleEndMarker(x) || std::isnan(x); }

// The module's command buttons are never pressed by a state: Copy, Paste and the two A/B ones.
bool IsModuleButton(int offset) { return offset >= kParamCopy && offset <= kParamABCopy; }

} // namespace

bool Ostra::SaveState(ByteBuffer& chunk) {
  EditorThenPlugLock lock(*this);
  AppendStateHeader(chunk, GetVersionNumber(true));
  analyzer_->SerializeSettings(chunk);
  Module()->AppendValues(chunk);
  chunk.PutValue(kModuleEndMarker);
  for (int i = 0; i < kStateParams; ++i) chunk.PutValue(ParameterAt(i)->Value());
  return true;
}

int Ostra::CheckState(const ByteBuffer& chunk, int position, StateShape& shape) {
  int pos = SkipStateHeader(chunk, position);
  if (pos < 0) return -1;
  shape.analyzer = pos;
  shape.module = pos + FFTWaveSwitcher::kSettingsSize;
  int32_t n = 0;
  pos = chunk.GetValue(n, shape.module);
  if (pos < 0 || n < 1 || int64_t{n} > int64_t{chunk.Size()} - pos) return -1;
  const auto cls = Quill_OstraSelector::ClassOf({reinterpret_cast<const char*>(chunk.Data()) + pos, size_t(n)});
  if (!cls) return -1;
  shape.name = pos;
  shape.nameLength = n;
  pos += n;
  double x = 0.0;
  shape.ownState = -1;
  if (chunk.GetValue(x, pos) >= 0 && IsOwnStateMarker(x)) {
    shape.ownState = pos + 8;
    if ((pos = CheckOwnState(*cls, chunk, shape.ownState)) < 0) return -1;
  }
  shape.values = pos;
  shape.valueCount = IdentityOf(*cls).paramCount;
  pos += 8 * shape.valueCount;
  if (chunk.GetValue(x, pos) < 0 || !IsModuleEndMarker(x)) return -1;
  shape.params = pos + 8;
  const int end = shape.params + kStateParams * 8;
  return end <= chunk.Size() ? end : -1;
}

int Ostra::LoadState(const ByteBuffer& chunk, int position) {
  if (position < 0) return position;
  HostEditsMuted quiet;  // also when the user loads a preset: the host hears no edits of it
  StateShape shape;
  const int end = CheckState(chunk, position, shape);
  if (end < 0) return -1;
  // Everything is read before a handler runs: a reset may replace the A/B store the chunk is.
  const std::string name(reinterpret_cast<const char*>(chunk.Data()) + shape.name, shape.nameLength);
  std::vector<double> values(static_cast<size_t>(shape.valueCount));
  for (int i = 0; i < shape.valueCount; ++i) chunk.GetValue(values[i], shape.values + 8 * i);
  std::array<double, kStateParams> params{};
  for (int i = 0; i < kStateParams; ++i) chunk.GetValue(params[i], shape.params + 8 * i);

  ScopedLock paint(GraphicsLock());
  {
    ScopedLock lock(PlugLock());
    analyzer_->UnserializeSettings(chunk, shape.analyzer);
  }
  // A new instance also when the same module is loaded.
  selector_->SetModuleByName(name);
  {
    ScopedLock lock(PlugLock());
    Quill_PlugModule& module = *Module();
    if (shape.ownState >= 0) module.ReadOwnState(chunk, shape.ownState);
    const int count = std::min(shape.valueCount, module.endParam - module.firstParam);
    for (int i = 0; i < count; ++i)
      if (!IsModuleButton(i) && !std::isnan(values[i])) SetParamShown(module.firstParam + i, values[i]);
    // A value kept (the marker, or not a number) is shown again too.
    for (int i = 0; i < kStateParams; ++i)
      if (i != kLayout) SetParamShown(i, IsKept(params[i]) ? ParameterAt(i)->Value() : params[i]);
  }
  for (int i = 0; i <= kBypass; ++i)
    if (i != kLayout) HandleParamChange(i);
  // The module's A/B stores as the state says before the first block.
  Module()->RunPendingActions();
  {
    ScopedLock lock(PlugLock());
    fadeActive_ = true;
    fadeSeconds_ = kRestoreFadeSeconds;
    ReportLatency();
  }
  RebuildLayoutAtTick();
  ReportPresetChange();
  DeferWork(DeferredKind::Values);
  return end;
}

bool Ostra::MatchesState(const double* values, int valueCount, int first) {
  ByteBuffer mine;
  SaveState(mine);
  StateShape ours;
  ByteBuffer given;
  if (CheckState(mine, 0, ours) < 0 || !StateFromValues(values, valueCount, first, mine.Size(), given)) return false;
  const uint8_t* data = given.Data();
  if (std::memcmp(data, mine.Data(), kStateHeaderSize) != 0 ||
      std::memcmp(data + ours.module, mine.Data() + ours.module, ours.params - ours.module) != 0)
    return false;
  for (int i = 0; i < kStateParams; ++i) {
    if (i == kLayout) continue;
    double a = 0.0, b = 0.0;
    given.GetValue(a, ours.params + 8 * i);
    mine.GetValue(b, ours.params + 8 * i);
    if (!SameStateValue(a, b)) return false;
  }
  return true;
}
