#pragma once
// What the strip's drawing and its mouse handling agree on.
#include "modules/core/ModuleTypes.h"

namespace chainstrip {

inline constexpr int kIconSize = 14;    // mute, solo and delete squares under a tile
inline constexpr int kButtonGap = 10;   // tiles keep this far from the scroll buttons

inline bool IsMuted(ModuleState s) { return s == ModuleState::Muted || s == ModuleState::SoloMuted; }

} // namespace chainstrip
