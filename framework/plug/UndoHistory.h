#pragma once
#include "framework/plug/PlugParam.h"

#include <cstdint>
#include <deque>
#include <vector>

class IPlugBase;

// One finished parameter edit.
struct UndoEntry {
  int32_t param = -1; // -1: an empty record
  double time = 0.0;  // seconds, when recorded
  double newValue = 0.0;
  double oldValue = 0.0; // from the snapshot of the last completed edit
  ParamType type = kTypeNone;
  int32_t group = -1; // -1: a change that stands alone
};

// Records every finished parameter edit of the user (old and new value, time, edit group) and
// greys the editor's Undo and Redo controls by how many records each list holds. Applying the
// records is up to the product's Undo and Redo handlers. Runs on the editor's thread.
class UndoHistory {
public:
  // Groups run 1 .. kLastGroup + 1, then start over at 1.
  static constexpr int kLastGroup = 98765;

  // Depth 1: each list holds one empty record stamped now.
  UndoHistory();

  // Keeps the plug and snapshots its declared parameters (appended ones are not recorded).
  void Bind(IPlugBase* plug);
  // The Undo and Redo parameters; both are excluded from recording. Updates the buttons.
  void SetButtons(int undoParam, int redoParam);
  // Both lists resized to n records (at least 1), all of them empty records stamped now.
  void SetDepth(int n);
  // Records the change of `param` (excluded, negative or undeclared ones are ignored) with its
  // value now (read under the plug lock) and its snapshot value. groupRequest -1: stands alone;
  // 0: takes the current group and closes it; above 0: joins the open group. The snapshot is
  // refreshed unless a group stays open; then the buttons are updated.
  void Push(int param, int groupRequest);
  // Copies every declared parameter's value into the snapshot.
  void TakeSnapshot();
  // Greys the Undo controls while the undo list holds fewer than 2 records and the Redo
  // controls likewise; no graphics or no buttons: nothing.
  void UpdateButtons();

  int Depth() const { return depth_; }
  int GroupCounter() const { return groupCounter_; }
  // Newest first.
  const std::deque<UndoEntry>& UndoList() const { return undo_; }
  const std::deque<UndoEntry>& RedoList() const { return redo_; }
  // The snapshot value of a declared parameter; 0 outside.
  double SnapshotValue(int param) const;
  bool IsExcluded(int param) const;

private:
  IPlugBase* plug_ = nullptr;
  int32_t depth_ = 1;
  int32_t undoParam_ = -1;
  int32_t redoParam_ = -1;
  int32_t groupCounter_ = 1;
  std::deque<UndoEntry> undo_;
  std::deque<UndoEntry> redo_;
  std::vector<int32_t> excluded_;
  std::vector<double> snapshot_;
};
