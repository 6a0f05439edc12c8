#include "framework/plug/ABCompare.h"

#include "framework/plug/IPlugBase.h"

#include <utility>

bool ABCompare::StoreSide(int side, int tag) {
  side = Resolve(side);
  if (!plug_ || (side != 0 && side != 1)) return false;
  ScopedLock lock(plug_->PlugLock());
  ByteBuffer state(4096);
  if (!plug_->SaveState(state)) return false;
  sides_[side] = std::move(state);
  tags_[side] = tag;
  return true;
}

int ABCompare::LoadSide(int side) {
  side = Resolve(side);
  if (!plug_ || (side != 0 && side != 1) || sides_[side].Size() == 0) return -1;
  ScopedLock lock(plug_->PlugLock());
  // The load reads a copy: a handler it runs may reset the plug, which stores a side again.
  const ByteBuffer chunk(sides_[side]);
  return plug_->LoadState(chunk, 0);
}

int ABCompare::CopySide(int direction) {
  const int from = direction > 0 ? 1 : 0;
  const int to = 1 - from;
  ScopedLock lock(plug_ ? &plug_->PlugLock() : nullptr);
  sides_[to].CopyFrom(sides_[from]);
  tags_[to] = tags_[from];
  return sides_[to].Size();
}
