/*
 * Records finished parameter edits against a snapshot of every declared parameter's value. Bind
 * sizes and fills the snapshot, and SetButtons names the controls to grey. Push reads the new
 * value under the plug lock, takes the old one from the snapshot, and refreshes the snapshot once
 * no group stays open.
 */
#include "framework/plug/UndoHistory.h"

#include "framework/plug/IPlugBase.h"
#include "platform/os/Clock.h"

#include <algorithm>

namespace {
UndoEntry EmptyEntry() {
  UndoEntry entry;
  entry.time = os::SecondsNow();
  return entry;
}
} // namespace

UndoHistory::UndoHistory() { SetDepth(1); }

void UndoHistory::Bind(IPlugBase* plug) {
  plug_ = plug;
  snapshot_.clear();
  if (!plug_) return;
  // One slot more than the declared count; TakeSnapshot fills only the declared slots, so the
  // extra one stays 0.
  snapshot_.assign(static_cast<size_t>(plug_->DeclaredParamCount()) + 1, 0.0);
  TakeSnapshot();
}

void UndoHistory::SetButtons(int undoParam, int redoParam) {
  undoParam_ = undoParam;
  redoParam_ = redoParam;
  // Each call appends, so buttons named by earlier calls stay excluded too.
  excluded_.push_back(undoParam);
  excluded_.push_back(redoParam);
  UpdateButtons();
}

void UndoHistory::SetDepth(int n) {
  depth_ = std::max(n, 1);
  // Recorded entries are dropped and each list becomes n empty records; SetDepth(0) gives one.
  undo_.assign(static_cast<size_t>(depth_), EmptyEntry());
  redo_.assign(static_cast<size_t>(depth_), EmptyEntry());
}

bool UndoHistory::IsExcluded(int param) const {
  return std::find(excluded_.begin(), excluded_.end(), param) != excluded_.end();
}

double UndoHistory::SnapshotValue(int param) const {
  if (param < 0 || static_cast<size_t>(param) >= snapshot_.size()) return 0.0;
  return snapshot_[static_cast<size_t>(param)];
}

void UndoHistory::Push(int param, int groupRequest) {
  if (!plug_ || IsExcluded(param)) return;
  if (param < 0 || param >= plug_->DeclaredParamCount()) return;
  UndoEntry entry;
  {
    ScopedLock lock(plug_->PlugLock());
    const PlugParam* p = plug_->ParameterAt(param);
    if (!p) return;
    entry.param = param;
    entry.time = os::SecondsNow();
    entry.newValue = p->Value();
    // This is the value at the last completed edit, not the one just before this call. Inside an
    // open group the snapshot is not refreshed, so every member of the group records the value
    // from before the group began.
    entry.oldValue = snapshot_[static_cast<size_t>(param)];
    entry.type = p->Type();
  }
  if (groupRequest < 0) {
    entry.group = -1;
  } else {
    entry.group = groupCounter_;
    if (groupRequest == 0) {
      // Past the last group the counter restarts: 98766 is set to 0, then raised to 1.
      if (groupCounter_ > kLastGroup) groupCounter_ = 0;
      ++groupCounter_;
    }
  }
  undo_.push_front(entry);
  if (groupRequest <= 0) TakeSnapshot();
  UpdateButtons();
}

void UndoHistory::TakeSnapshot() {
  if (!plug_) return;
  ScopedLock lock(plug_->PlugLock());
  // Bounded by both sizes in case the declared count changed since Bind.
  const int n = std::min<int>(plug_->DeclaredParamCount(), static_cast<int>(snapshot_.size()));
  for (int i = 0; i < n; ++i) {
    const PlugParam* p = plug_->ParameterAt(i);
    snapshot_[static_cast<size_t>(i)] = p ? p->Value() : 0.0;
  }
}

void UndoHistory::UpdateButtons() {
  IGraphicsLink* graphics = plug_ ? plug_->GetGraphics() : nullptr;
  if (!graphics) return;
  if (undoParam_ >= 0) graphics->SetParamControlsGrayed(undoParam_, undo_.size() < 2);
  if (redoParam_ >= 0) graphics->SetParamControlsGrayed(redoParam_, redo_.size() < 2);
}
