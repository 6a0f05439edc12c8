#pragma once
#include "modules/core/ModuleIdentity.h"

#include <cstdint>
#include <string>
#include <vector>

class ByteBuffer;

// Markers of stored module data: a float64 within the tolerance of the value is the marker.
inline constexpr double kModuleEndMarker = -8675309.0;
inline constexpr double kOwnStateMarker = -90125.0;
bool IsModuleEndMarker(double x);
bool IsOwnStateMarker(double x);

// The indices a module's block keeps from others: at least the common block, which every module
// declares even when its count is smaller (the down-sampler's is 1).
int BlockLength(const ModuleIdentity& id);

// Checks the own state of a class that starts at the position (right after its marker) without
// a module: the position after it, or -1 (a class with no own state refuses every marker).
int CheckOwnState(ModuleClass cls, const ByteBuffer& chunk, int position);

// One module record of a chain section as the check found it; the values stay in the chunk.
struct ChainRecord {
  std::string category;
  std::string name;
  ModuleClass cls = ModuleClass::LucidEQ;
  int32_t position = 0;
  int32_t routing = 0;
  int32_t first = 0;
  int32_t ownState = -1;  // first byte after the own-state marker; -1 when there is none
  int32_t values = 0;     // first value's position
  int32_t valueCount = 0;
};

// Where a section's blocks may go: [poolStart, poolEnd).
struct ParamPool {
  int32_t start = 9;
  int32_t end = 500;
};

// Parses the chain section at the position whole: texts inside the chunk (name 1.., category
// 0.. bytes), names that are exactly a module name, routing kinds 20..24, blocks inside the
// pool without overlap (as a restore places them, whatever their order), own states checked per class,
// values up to each module-end marker, and the sections the editing rules make (a splitter
// closed by its mixer, no split in a split, no oversampling in a split or in oversampling).
// Returns the chain-end marker's position, or -1; records go to `out` when given.
int ParseChainSection(const ByteBuffer& chunk, int position, ParamPool pool, std::vector<ChainRecord>* out);
