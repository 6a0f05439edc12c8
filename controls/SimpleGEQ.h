#pragma once
#include "controls/ParamGesture.h"
#include "controls/Relaxed.h"
#include "framework/graphics/IControl.h"
#include "framework/plug/GrowString.h"
#include "framework/plug/ZeroObject.h"

class FilterBank;

// A draggable node over a filter-curve display standing for one EQ band: across, the band's
// frequency on a log axis from lowFreq to highFreq; up, its gain on a linear axis of
// +-gainRange dB. A drag moves the frequency (the vertical place is kept), the wheel over the
// node changes Q; the node redesigns the band's two banks (left and right channel) itself and
// sets its frequency, gain and Q parameters, which the node is not bound to, as one host
// gesture from grab to release. While handled it shows a crosshair and a label.
// Degenerate axes (equal ends, a display under 2 pixels wide, a frequency at or below 0) put
// the node at the left edge, and a drag there keeps the frequency.
class SimpleGEQ : public IControl, public ZeroObject {
public:
  // Not bound to a parameter; the label style is the control's text style; not active.
  SimpleGEQ(IPlugBase* plug, PixelRect rect, double nodeSize, ArgbColour nodeColour, int freqParam, int gainParam,
            int qParam, const TextStyle& labelStyle, FilterBank* leftBank, FilterBank* rightBank, ZeroHub* hub);
  ~SimpleGEQ() override;

  // sampleRate = rate; lowFreq = low limited to rate / 2 (1 when low is below 1); highFreq =
  // high limited to rate / 2 (lowFreq when high is below it); then UpdateLabel.
  void SetFrequencyRange(double rate, double low, double high);
  // Places the node from the left bank's frequency and gain. Module handlers call it inside
  // audio blocks: it only stores the position (both coordinates are relaxed atomics the draw
  // reads). Callers hold the plug lock, as every block does.
  void UpdatePosition();
  // "<f> Hz\n", then "\n" for low-pass, high-pass, band-pass and notch bands or "<g> dB\n" for
  // the others, then "Q = <q>" unless the band is first order.
  void UpdateLabel();

  // Left button on the node (within nodeSize + 2 on both axes): grabs it. Else lets go.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // Lets go (the host gesture ends).
  void HandleMouseRelease(int x, int y, const MouseKeys& keys) override;
  // Beyond nodeSize + 10 on either axis: lets go. On the node or grabbed: moves it by dx
  // (a tenth with Alt, a hundredth with Shift) and retunes the band there.
  void HandleMouseDrag(int x, int y, int dx, int dy, const MouseKeys& keys) override;
  // Within nodeSize + 4: Q x (1 + notches x step x 0.85), step 0.1 (0.05 with Alt, 0.01 with
  // Shift), limited to the Q parameter's range (0.1 .. 30 without one).
  void HandleWheel(int x, int y, const MouseKeys& keys, int notches) override;
  bool Draw(IGraphics& graphics) override;
  // The rectangle changes under the plug lock (the audio thread places the node from it), and
  // the node follows it (UpdatePosition).
  void SetBounds(PixelRect rect) override;
  void MoveTo(int x, int y) override;

  ArgbColour nodeColour{};
  double nodeSize = 0.0;
  FilterBank* leftBank = nullptr;   // the module's
  FilterBank* rightBank = nullptr;  // the module's
  double sampleRate = 44100.0;
  double lowFreq = 1.0;
  double highFreq = 22050.0;
  double gainRange = 0.0;
  Relaxed<double> nodeX{0.0};
  Relaxed<double> nodeY{0.0};
  int32_t freqParam = -1;
  int32_t gainParam = -1;
  int32_t qParam = -1;
  GrowString label;
  bool active = false;

private:
  // |x - nodeX| and |y - nodeY| (truncated) both within reach.
  bool Near(int x, int y, double reach) const;
  void Grab();
  void LetGo();

  ParamGesture gesture_;
};
