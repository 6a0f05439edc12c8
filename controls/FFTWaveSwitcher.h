#pragma once
#include "controls/Relaxed.h"
#include "controls/SpectrumEngine.h"
#include "controls/gFFTAnalyzer.h"
#include "controls/rHx3.h"
#include "framework/graphics/IControl.h"
#include "framework/plug/ZeroObject.h"

#include <cstdint>
#include <memory>

// The analyzer panel: the output's spectrum (value 1) or the input and output level histories
// (value 0), bound to the plug's view parameter. It owns and draws the spectrum view, the
// spectrum engine and the two history views. The audio thread (holding the plug lock for each
// block) feeds the engine and the views when the flags below say so; size, window and settings
// changes take the plug lock; the editor draws without it. A right click opens its menu, a
// double click toggles the view.
class FFTWaveSwitcher : public IControl, public ZeroObject {
public:
  static constexpr int kSettingsSize = 24;
  static constexpr uint32_t kDoubleClickGuardMs = 1000;

  // Under the plug lock: the spectrum view (curve colour, fill with alpha 100), the engine
  // (fftSize, Kaiser-Bessel) and the input and output views (floor and top levels linear, log
  // scale); value 0, SetSampleRate(44100, keep, keep), all displays on, SetWaveTop(0 dB),
  // SetFloor(-24 dB).
  FFTWaveSwitcher(IPlugBase* plug, int paramIdx, PixelRect rect, ArgbColour colour, int fftSize, double floorLevel,
                  double topLevel, int historyParamIdx, bool noFill, ZeroHub* service);

  // Rate to the switcher, the spectrum and the views; the spectrum's range becomes low .. high
  // (either at most 0: kept), limited to 1 Hz .. rate / 2 with low <= high; bins cleared, engine
  // reset, the views re-timed for the rate (their histories stay: ClearDisplays empties them).
  void SetSampleRate(double rate, double lowHz, double highHz);
  // Under the plug lock: the spectrum's bins cleared, the engine reset and both level histories
  // emptied, as a plug's reset starts them again.
  void ClearDisplays();
  // The views' floor = dB; the spectrum's floor -84 dB, cleared.
  void SetFloor(double dB);
  void SetWaveTop(double dB);
  // Appends the 24-byte settings block: the four flags, int32 FFT size, int32 window kind, the
  // fill, input and output colours as alpha, red, green, blue bytes.
  bool SerializeSettings(ByteBuffer& chunk) const;
  // Reads the block at position, field by field: each field that lies wholly in the chunk is
  // applied, and after the first one missing the rest are too (-1 returned). A size outside
  // 16 .. 32768 (powers of two) gives 4096 and Kaiser-Bessel. Then the views and the spectrum
  // start again at the current rate, top 0 dB and floor -24 dB. Position after the block, or -1.
  int UnserializeSettings(const ByteBuffer& chunk, int position);
  // Under the plug lock: size and window applied to the engine and the spectrum (both reset and
  // cleared, also for the current size); an unaccepted size changes nothing.
  void ChooseFftSize(int size);
  void ChooseWindow(int32_t kind);

  // Right button: the menu at the pointer.
  void HandleMousePress(int x, int y, const MouseKeys& keys) override;
  // Left button inside the rectangle, more than 1000 ms after construction or the last toggle:
  // toggles the view.
  void HandleDoubleClick(int x, int y, const MouseKeys& keys) override;
  // The host's value, any thread (the audio thread inside blocks): the view follows at the next
  // frame; nothing is pushed back.
  void ApplyPlugValue(double normalised) override;
  // Layout, under the plug lock: the spectrum and the views take the new area.
  void SetBounds(PixelRect rect) override;
  bool NeedsRedraw() override;
  bool Draw(IGraphics& graphics) override;
  // The menu at (x, y); what was chosen applied.
  void ShowMenu(int x, int y);
  // Switches the view as the user does: a user edit of the bound parameter.
  void Toggle();

  std::unique_ptr<gFFTAnalyzer> analyzer;
  std::unique_ptr<SpectrumEngine> engine;
  std::unique_ptr<rHx3> inputView;
  std::unique_ptr<rHx3> outputView;
  Relaxed<int32_t> fftSize{4096};
  Relaxed<double> sampleRate{44100.0};
  Relaxed<bool> displayOn{true};
  Relaxed<bool> inputWaveOn{true};
  Relaxed<bool> outputWaveOn{true};
  Relaxed<bool> spectrumMode{false};
  // Set by the owner while its editor window is open: nothing is fed to the displays otherwise.
  Relaxed<bool> editorOpen{false};
  uint32_t lastToggleMs = 0;

private:
  void SetView(double v);

  Relaxed<double> hostValue_{0.0};
  Relaxed<bool> hostValueWaiting_{false};
  Relaxed<bool> restyled_{false};  // a settings load on another thread: redraw whole
  uint32_t drawnTransforms_ = 0;
};
