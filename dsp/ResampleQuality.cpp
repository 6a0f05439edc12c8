/*
 * Maps parameter values to quality and factor enums and builds the FIR and half-band cascade
 * designs. Each design comes from one table row per quality: the first row for enum value 0 and
 * the second for every other value. The taps scale with the factor, and the cut-off shrinks with
 * it.
 */
#include "dsp/ResampleQuality.h"

#include <iterator>

namespace {

struct QualityRow {
  int upTapsPerPhase;
  int downTapsPerPhase;
  FirWindow window;
  double attenuationDb;
  double transition;
};
// The taps per phase are multiplied by the factor. Attenuation and transition go only to the
// half-band cascade, and the window goes only to the FIR designs.
constexpr QualityRow kQualities[] = {
    {.upTapsPerPhase = 48, .downTapsPerPhase = 92, .window = FirWindow::BlackmanNuttall, .attenuationDb = 196.0, .transition = 0.025},
    {.upTapsPerPhase = 24, .downTapsPerPhase = 40, .window = FirWindow::Kaiser, .attenuationDb = 96.0, .transition = 0.25},
};
// A single beta is used for both rows and is passed with every design, even when the window is not
// Kaiser.
constexpr double kKaiserBeta = 4.0;

// Only High and Light exist; a value forced past the enum gets the lighter row.
const QualityRow& Row(ResampleQuality quality) { return kQualities[static_cast<int>(quality) == 0 ? 0 : 1]; }

}  // namespace

// Any value other than the two enum values gives nullopt, which the caller has to handle.
std::optional<ResampleQuality> ResampleQualityFromParam(int value) {
  if (value == static_cast<int>(ResampleQuality::High)) return ResampleQuality::High;
  if (value == static_cast<int>(ResampleQuality::Light)) return ResampleQuality::Light;
  return std::nullopt;
}

std::optional<OversampleFactor> OversampleFactorFromParam(int position) {
  // Position 0 is X2, and X1 has no position, so a valid position always oversamples; −1 and 4
  // give nullopt.
  constexpr OversampleFactor kByPosition[] = {OversampleFactor::X2, OversampleFactor::X4, OversampleFactor::X8,
                                              OversampleFactor::X16};
  if (position < 0 || position >= static_cast<int>(std::size(kByPosition))) return std::nullopt;
  return kByPosition[position];
}

FirDesign FirUpDesign(ResampleQuality quality, OversampleFactor factor) {
  const int F = static_cast<int>(factor);
  const QualityRow& row = Row(quality);
  // For example, X4 with the first row gives a cut-off of 0.5/4 = 0.125 and 48·4 = 192 taps.
  return {.factor = F, .cutoff = 0.5 / F, .taps = row.upTapsPerPhase * F, .window = row.window, .kaiserBeta = kKaiserBeta};
}

FirDesign FirDownDesign(ResampleQuality quality, OversampleFactor factor) {
  const int F = static_cast<int>(factor);
  const QualityRow& row = Row(quality);
  // Down-sampling cuts at 0.49/F, just under the up-sampling 0.5/F, with more taps: X4 with the
  // first row gives 0.1225 and 92·4 = 368 taps.
  return {.factor = F, .cutoff = 0.49 / F, .taps = row.downTapsPerPhase * F, .window = row.window, .kaiserBeta = kKaiserBeta};
}

OversamplerDesign HalfbandCascadeDesign(ResampleQuality quality, OversampleFactor factor, bool upsampling) {
  const QualityRow& row = Row(quality);
  // The factor passes through unchecked here; Oversampler::Setup refuses anything that is not a
  // power of two from 1 to 16.
  return {.attenuationDb = row.attenuationDb, .transition = row.transition, .factor = factor, .upsampling = upsampling};
}
