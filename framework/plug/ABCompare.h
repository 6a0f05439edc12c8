#pragma once
#include "framework/plug/ByteBuffer.h"

#include <cstdint>

class IPlugBase;

// The A/B comparison: two whole plug states (side A = 0, side B = 1) kept as state chunks,
// each with a tag the product chooses, so the user can switch between two settings and copy one
// onto the other. Every operation holds the plug lock (re-entrant: products call it from their
// parameter handler, which holds it already).
class ABCompare {
public:
  static constexpr int kCurrentSide = -1;

  ABCompare() = default;

  // Keeps the plug whose state the sides hold.
  void Bind(IPlugBase* plug) { plug_ = plug; }
  // Saves the plug state into `side` (0, 1 or -1 for the current side) and sets its tag; the
  // side keeps its old bytes when the save fails. Returns the save's result; false for a bad
  // side or no plug.
  bool StoreSide(int side, int tag = -1);
  // Loads a copy of `side` (or -1 for the current one) into the plug from position 0; returns the
  // reader's next position, or -1 (nothing loaded) for an empty side, a bad side or no plug.
  int LoadSide(int side);
  // A direction above 0 makes side A an exact copy of side B (bytes and tag), else B of A.
  // Returns the size of the copy.
  int CopySide(int direction);

  int CurrentSide() const { return currentSide_; }
  // Clamped to 0..1.
  void SetCurrentSide(int side) { currentSide_ = side <= 0 ? 0 : 1; }
  // Side 0 or 1 (anything else reads side 0 / tag -1).
  const ByteBuffer& Side(int side) const { return side == 1 ? sides_[1] : sides_[0]; }
  int Tag(int side) const { return side == 0 || side == 1 ? tags_[side] : -1; }

private:
  int Resolve(int side) const { return side == kCurrentSide ? currentSide_ : side; }

  IPlugBase* plug_ = nullptr;
  ByteBuffer sides_[2] = {ByteBuffer(4096), ByteBuffer(4096)};
  int32_t tags_[2] = {-1, -1};
  int32_t currentSide_ = 0;
};
