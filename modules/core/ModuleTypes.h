#pragma once
#include <cstdint>

// Where a chain entry runs; stored in chain states as the integer.
enum class RoutingKind : int32_t {
  Main = 20,   // outside a split
  PathA = 21,  // inside a split, upper tile row
  PathB = 22,  // inside a split, lower tile row
  Split = 23,  // the splitter
  Mix = 24,    // the mixer
};

// What a module does with its samples; written by mute and solo while the audio thread reads it.
enum class ModuleState : int32_t {
  Normal = 10,
  Muted = 11,      // passes its input through
  Soloed = 12,     // processes; every other module not muted is SoloMuted
  SoloMuted = 13,  // passes its input through because another module is soloed
};

// The kind code of a module class; 5 and 6 are not used.
enum class ModuleKind : int32_t {
  EqFilter = 0,
  Gate = 1,
  Dynamics = 2,
  Saturator = 3,
  Clipper = 4,
  Preamp = 7,
  Splitter = 8,
  Mixer = 9,
  UpSampler = 10,
  DownSampler = 11,
};

// The four routing kinds of module (splitter, mixer, up- and down-sampler).
constexpr bool IsRoutingModule(ModuleKind kind) { return static_cast<int>(kind) >= 8; }

// Where a class applies its out gain: after it (most) or to the dry/wet mix (equalisers and filters).
enum class MixOrder { GainThenMix, MixThenGain };
