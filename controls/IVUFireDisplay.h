#pragma once
#include "controls/Relaxed.h"
#include "framework/graphics/IControl.h"

#include <array>
#include <cstdint>

class ByteBuffer;

// Where a clipper works, as a trail of coloured circles: the clipper pushes a position
// (0 .. 1 across the control) and an intensity from its sample process (audio thread); the
// draw shows the last `steps` positions newest first, the newest largest, coloured along the
// gradient, with a marker line at the newest. The right button opens a menu for the gradient's
// two ends, the marker colour and the size. The colours, steps and size travel in the state
// as a 28-byte settings block.
class IVUFireDisplay : public IControl {
public:
  static constexpr int kMaxSteps = 99;
  static constexpr int kSettingsSize = 28;

  // The default gradient (entry i = alpha 200i/99, red 168i/99, green 120i/99, blue
  // 100 - 58i/99), a white marker, 99 steps, size 0.45 of half the height.
  IVUFireDisplay(IPlugBase* plug, PixelRect rect);

  // Audio thread: the next trail place (wrapping at steps) takes the position; the intensity
  // follows intensity limited to 0..1, at once upwards (coefficient 1e-6) and by a tenth of the
  // distance per push downwards. Returns the new intensity. No allocation, no lock.
  double PushLevel(double position, double intensity);
  // steps = s limited to 0 .. 99; gradient[i] = start + i x (end - start) / steps per channel,
  // in integers, for i = 0 .. steps (all channels 0 when steps is 0).
  void SetGradient(ArgbColour end, ArgbColour start, int steps);
  // Appends the settings block: gradient[steps], gradient[0] and lineColour as bytes alpha,
  // red, green, blue; steps and the size fraction as float64. Returns true.
  bool SerializeSettings(ByteBuffer& chunk) const;
  // Reads a settings block at position; returns the position after it, or -1 when it does not
  // fit, changing nothing. Steps are limited to 0 .. 99 and the size to 0.1 .. 1 (NaN takes
  // the lower limit).
  int UnserializeSettings(const ByteBuffer& chunk, int position);

  // Right button: the colour and size menu. A left press does nothing.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // A size in percent ("45 %"): limited to 10 .. 100 %; text that is no number gives 10 %.
  void AcceptEnteredText(const char* text) override;
  // The trail; nothing (false) while the intensity is at or below 0.001 or hidden.
  bool Draw(IGraphics& graphics) override;
  // Also true once a push came since the last draw (and the control is shown).
  bool NeedsRedraw() override;
  // The new rectangle keeps the size fraction.
  void SetBounds(PixelRect rect) override;
  // radius x 2 / height; 0.45 for a control without height.
  double SizeFraction() const;

  BlendSpec circleBlend{BlendSpec::kDodge, 1.0f};
  std::array<ArgbColour, kMaxSteps + 1> gradient{};
  ArgbColour lineColour{255, 255, 255, 255};
  std::array<Relaxed<double>, kMaxSteps> trail{};
  Relaxed<int32_t> steps{kMaxSteps};
  Relaxed<int32_t> writeIndex{0};
  Relaxed<double> intensity{0.0};
  double radius = 0.0;
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t halfHeight = 0;
  int32_t xMin = 0;
  int32_t xMax = 0;

private:
  // top, bottom, halfHeight, xMin and xMax from the draw rectangle.
  void Place();
  // radius for a size fraction of the height.
  void SetSize(double fraction);
  // x of a trail position, limited to xMin .. xMax.
  double TrailX(double position) const;
  Relaxed<bool> fresh_{false};
};
