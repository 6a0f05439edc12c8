#pragma once
#include <optional>

#include "dsp/FirPolyphase.h"
#include "dsp/Oversampler.h"

// Design quality of the oversampling modules, by the value their quality parameter carries;
// Light is the cheaper design.
enum class ResampleQuality : int { High = 0, Light = 1 };

// The quality a parameter value stands for; a value outside the enum is refused (nullopt).
std::optional<ResampleQuality> ResampleQualityFromParam(int value);
// The factor a rate switch position stands for: 0, 1, 2, 3 give 2, 4, 8, 16; any other
// position is refused (nullopt).
std::optional<OversampleFactor> OversampleFactorFromParam(int position);

// The modules' designs at a quality and factor F. Interpolator: cutoff 0.5 / F, 48 (High) or
// 24 (Light) taps per phase; decimator: cutoff 0.49 / F, 92 or 40 taps per phase; both with the
// Blackman-Nuttall (High) or Kaiser window (Light, beta 4).
FirDesign FirUpDesign(ResampleQuality quality, OversampleFactor factor);
FirDesign FirDownDesign(ResampleQuality quality, OversampleFactor factor);
// The half-band cascade: 196 dB at transition 0.025 (High) or 96 dB at 0.25 (Light).
OversamplerDesign HalfbandCascadeDesign(ResampleQuality quality, OversampleFactor factor, bool upsampling);
