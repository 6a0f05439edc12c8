// The state chunk: header, analyzer settings, chain section, parameters 0..8.
#include "products/braid/Braid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/FFTWaveSwitcher.h"
#include "framework/graphics/IGraphicsWin.h"
#include "modules/core/ChainState.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "products/shared/StripMeters.h"

namespace {

constexpr double kMarkerTolerance = 2.22045e-12;

static_assert(Braid::kMarker == kStateMarker);

bool IsMarkerValue(double x) { return std::fabs(x - Braid::kMarker) <= kMarkerTolerance; }

} // namespace

bool Braid::SaveState(ByteBuffer& chunk) {
  EditorThenPlugLock lock(*this);
  // The knob list stays empty in this product: no named-range pairs.
  AppendStateHeader(chunk, GetVersionNumber(true));
  analyzer_->SerializeSettings(chunk);
  chain_->WriteChainState(chunk);
  chunk.PutValue(kMarker);
  for (int i = 0; i < kStateParams; ++i) chunk.PutValue(ParameterAt(i)->Value());
  return true;
}

int Braid::CheckState(const ByteBuffer& chunk, int position, StateShape& shape) const {
  int pos = SkipStateHeader(chunk, position);
  if (pos < 0) return -1;
  shape.analyzer = pos;
  pos += FFTWaveSwitcher::kSettingsSize;
  double next = 0.0;
  if (chunk.GetValue(next, pos) < 0) return -1;
  shape.chain = pos;
  shape.chainEnd = -1;
  if (!IsMarkerValue(next)) {
    shape.chainEnd = chain_->CheckChainState(chunk, pos);
    if (shape.chainEnd < 0) return -1;
    pos = shape.chainEnd;
  }
  shape.values = pos + 12;  // the closing float64 and the parameter marker
  const int end = shape.values + kStateParams * 8;
  return end <= chunk.Size() ? end : -1;
}

int Braid::LoadState(const ByteBuffer& chunk, int position) {
  if (position < 0) return position;
  HostEditsMuted quiet;  // also when the user loads a preset: the host hears no edits of it
  StateShape shape;
  const int end = CheckState(chunk, position, shape);
  if (end < 0) return -1;

  ScopedLock paint(GraphicsLock());
  const bool presetViewBefore = ParameterAt(kPresetView)->Value() > 0.0;
  // The chain first: a section the reader refuses leaves the whole instance as it was.
  if (shape.chainEnd < 0) chain_->DeleteAllModules();
  else if (chain_->ReadChainState(chunk, shape.chain) < 0) return -1;
  {
    ScopedLock lock(PlugLock());
    analyzer_->UnserializeSettings(chunk, shape.analyzer);
  }
  {
    ScopedLock lock(PlugLock());
    // A value kept (the marker, or not a number) is shown again too: the analyzer's view
    // follows Meter View, whatever the analyzer block said.
    for (int i = 0; i < kStateParams; ++i) {
      if (i == kLayout) continue;
      double x = 0.0;
      chunk.GetValue(x, shape.values + 8 * i);
      SetParamShown(i, IsMarkerValue(x) || std::isnan(x) ? ParameterAt(i)->Value() : x);
    }
  }
  for (int i = 0; i <= kBypass; ++i)
    if (i != kLayout) HandleParamChange(i);
  // Rates, filters, latency and the modules' A/B stores as the state says before the first
  // block; the host hears of the latency afterwards.
  chain_->RunModuleActions();
  chain_->ApplyPendingReset();
  {
    ScopedLock lock(PlugLock());
    fadeActive_ = true;
    fadeSeconds_ = kRestoreFadeSeconds;
    ReportLatency();
  }
  RebuildLayoutAtTick();
  ReportPresetChange();
  DeferWork(DeferredKind::Values);
  if (presetViewBefore) SwitchBrowserView(kPresetView);
  return end;
}

bool Braid::MatchesState(const double* values, int valueCount, int first) {
  ByteBuffer mine;
  SaveState(mine);
  ByteBuffer data;
  if (!StateFromValues(values, valueCount, first, mine.Size(), data)) return false;
  StateShape ours, theirs;
  if (CheckState(mine, 0, ours) < 0 || CheckState(data, 0, theirs) < 0) return false;
  if (std::memcmp(data.Data(), mine.Data(), kHeaderSize) != 0) return false;
  const int chainBytes = ours.values - ours.chain;
  if (theirs.values - theirs.chain != chainBytes ||
      std::memcmp(data.Data() + theirs.chain, mine.Data() + ours.chain, chainBytes) != 0)
    return false;
  for (int i = 0; i < kStateParams; ++i) {
    if (i == kLayout) continue;
    double a = 0.0, b = 0.0;
    data.GetValue(a, theirs.values + 8 * i);
    mine.GetValue(b, ours.values + 8 * i);
    if (!SameStateValue(a, b)) return false;
  }
  return true;
}
