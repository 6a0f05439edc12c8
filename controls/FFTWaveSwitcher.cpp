/*
 * Implements a panel control that shows either the spectrum of a SpectrumEngine, drawn through a
 * gFFTAnalyzer, or two rHx3 level histories, chosen by a bound view value compared with 0.5. Rate,
 * size, window and loaded settings take the plug lock when there is a plug, and they clear the
 * spectrum bins or reset the engine, because the stored magnitudes no longer match. Host values
 * only park in hostValue_ and hostValueWaiting_. NeedsRedraw applies them on the editor side, then
 * Draw copies engine magnitudes into the analyzer's bins or draws the enabled histories. Settings
 * persist as 24 bytes: flags, size, window kind and three colours.
 */
#include "controls/FFTWaveSwitcher.h"

#include "controls/ControlSupport.h"
#include "controls/ParamGesture.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugBase.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

namespace {

// The spectrum's floor, used by SetFloor whatever dB it is given; that argument moves only the
// history views.
constexpr double kSpectrumFloorDb = -84.0;
// A host value closer than this to the current value counts as unchanged, so NeedsRedraw does not
// call SetView and mark everything dirty for a repeat.
constexpr double kValueTolerance = 2.22045e-12;

// Values are indexes into kMenuTexts; 3 and 7 are separators, and 8 and 9 are submenus handled by
// position, so they have no enumerator.
enum MenuItem : int {
  kToggleView = 0,
  kInputWave = 1,
  kOutputWave = 2,
  kFftColour = 4,
  kInputColour = 5,
  kOutputColour = 6,
};
// A nullptr entry becomes a separator in ShowMenu; the order must match MenuItem.
constexpr const char* kMenuTexts[] = {"FFT<->Waveform", "Input Wave On",           "Output Wave On",
                                      nullptr,          "Change FFT Color",        "Change Input Wave Color",
                                      "Change Output Wave Color", nullptr,         "FFT Size...",
                                      "FFT Window..."};
// A pick in the size submenu is an index into this array, clamped before use.
constexpr int kMenuSizes[] = {256, 512, 1024, 2048, 4096, 8192, 16384, 32768};
// Entry i is window kind i, both for the tick and for ChooseWindow; a kind outside 0..7 ticks
// entry 7.
constexpr const char* kWindowTexts[] = {"Hann",     "Blackman",      "Blackman-Harris",  "Hamming",
                                        "Flattop",  "Kaiser-Bessel", "Blackman-Nuttall", "Rectangular"};

// Every channel, alpha included, is divided by two with integer division, e.g. {255, 200, 100, 51}
// gives {127, 100, 50, 25}; it is used as the views' second colour.
ArgbColour Halved(ArgbColour c) { return {c.alpha / 2, c.red / 2, c.green / 2, c.blue / 2}; }

} // namespace

FFTWaveSwitcher::FFTWaveSwitcher(IPlugBase* plug, int paramIdx, PixelRect rect, ArgbColour colour, int fftSize,
                                 double floorLevel, double topLevel, int historyParamIdx, bool noFill,
                                 ZeroHub* service)
    : IControl(plug, rect, paramIdx, {BlendSpec::kAlpha, 1.0f}), ZeroObject(service) {
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  analyzer = std::make_unique<gFFTAnalyzer>(plug, rect, colour, fftSize, noFill);
  engine = std::make_unique<SpectrumEngine>(fftSize);
  this->fftSize = fftSize;
  inputView = std::make_unique<rHx3>(plug, rect, colour, historyParamIdx, floorLevel, topLevel, true, nullptr);
  outputView = std::make_unique<rHx3>(plug, rect, colour, historyParamIdx, floorLevel, topLevel, true, nullptr);
  value = 0.0;
  spectrumMode = false;
  // Limits of 0 keep the analyzer's own range, fitted to 1 Hz .. 22050 Hz.
  SetSampleRate(44100.0, 0.0, 0.0);
  // The double-click guard counts from construction too, so a double click in the first second
  // does nothing.
  lastToggleMs = static_cast<uint32_t>(os::TickCount());
  SetWaveTop(0.0);
  SetFloor(-24.0);
}

// Fits the stored range to the new Nyquist, then applies each positive argument. Each step keeps
// low at least 1 Hz and no higher than the high of that moment. For example, rate 48000 with a
// stored range of 20..30000 and arguments 0, 0 gives 20..24000; a lowHz of 30000 gives
// 24000..24000.
void FFTWaveSwitcher::SetSampleRate(double rate, double lowHz, double highHz) {
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  sampleRate = rate;
  analyzer->sampleRate = rate;
  const double nyquist = rate / 2.0;
  double high = std::min<double>(nyquist, analyzer->highHz);
  double low = analyzer->lowHz;
  if (high < low) high = low;
  low = low < 1.0 ? 1.0 : std::min(low, high);
  low = lowHz > 0.0 ? lowHz : low;
  low = low < 1.0 ? 1.0 : std::min(low, high);
  high = highHz > 0.0 ? highHz : high;
  high = high < low ? low : std::min(high, nyquist);
  analyzer->lowHz = low;
  analyzer->highHz = high;
  // Bin frequencies depend on the rate, so the old bins and engine state are dropped.
  analyzer->ClearBins();
  engine->Reset();
  inputView->SetSampleRate(rate);
  outputView->SetSampleRate(rate);
}

void FFTWaveSwitcher::ClearDisplays() {
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  analyzer->ClearBins();
  engine->Reset();
  inputView->Reset();
  outputView->Reset();
}

// Unlike the other setters, this takes no plug lock.
void FFTWaveSwitcher::SetFloor(double dB) {
  inputView->SetFloorDb(dB);
  outputView->SetFloorDb(dB);
  analyzer->floorDb = kSpectrumFloorDb;
  analyzer->ClearBins();
}

void FFTWaveSwitcher::SetWaveTop(double dB) {
  inputView->SetTopDb(dB);
  outputView->SetTopDb(dB);
}

// The layout is 4 flag bytes, int32 size, int32 window and 12 colour bytes, which is
// kSettingsSize. Each colour component is cut to a byte. Because && stops at the first failed put,
// the later fields are not appended and false is returned.
bool FFTWaveSwitcher::SerializeSettings(ByteBuffer& chunk) const {
  const uint8_t flags[4] = {displayOn, inputWaveOn, outputWaveOn, spectrumMode};
  const ArgbColour fill = analyzer->FillColour(), in = inputView->LineColour(), out = outputView->LineColour();
  uint8_t colours[12];
  int i = 0;
  for (const ArgbColour& c : {fill, in, out})
    for (int32_t component : {c.alpha, c.red, c.green, c.blue}) colours[i++] = static_cast<uint8_t>(component);
  return chunk.PutBytes(flags, 4) && chunk.PutValue<int32_t>(fftSize) && chunk.PutValue<int32_t>(engine->Window()) &&
         chunk.PutBytes(colours, 12);
}

// Fields are read in the order SerializeSettings writes them. Each read returns the next position,
// or a negative one when it fails, and only fields that read successfully are applied.
int FFTWaveSwitcher::UnserializeSettings(const ByteBuffer& chunk, int position) {
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  int pos = position;
  for (Relaxed<bool>* flag : {&displayOn, &inputWaveOn, &outputWaveOn, &spectrumMode}) {
    uint8_t b = 0;
    if ((pos = chunk.GetValue(b, pos)) >= 0) *flag = b != 0;
  }
  int32_t size = 0, kind = 0;
  const bool haveSize = (pos = chunk.GetValue(size, pos)) >= 0;
  bool haveKind = (pos = chunk.GetValue(kind, pos)) >= 0;
  // An unaccepted size is replaced by 4096, and the window read is overridden by Kaiser-Bessel.
  if (haveSize && !SpectrumEngine::ValidSize(size)) {
    size = 4096;
    kind = static_cast<int32_t>(FftWindow::KaiserBessel);
    haveKind = true;
  }
  if (haveSize) {
    // fftSize, the engine and the analyzer get the same size; Draw reads bins up to half the
    // smaller of the two sizes.
    fftSize = size;
    engine->SetFftSize(size);
    analyzer->SetFftSize(size);
  }
  if (haveKind) engine->SetWindow(kind);
  ArgbColour colours[3];
  int colourCount = 0;
  // Colours are read in the order fill, input, output, 4 bytes each as alpha, red, green, blue;
  // reading stops at the first colour that is missing.
  for (ArgbColour& c : colours) {
    uint8_t b[4];
    if ((pos = chunk.GetBytes(b, 4, pos)) < 0) break;
    c = {b[0], b[1], b[2], b[3]};
    ++colourCount;
  }
  if (colourCount > 0) {
    analyzer->SetFillColour(colours[0]);
    // The curve uses the fill's red, green and blue, fully opaque.
    analyzer->SetCurveColour({255, colours[0].red, colours[0].green, colours[0].blue});
  }
  if (colourCount > 1) inputView->SetColours(colours[1], Halved(colours[1]));
  if (colourCount > 2) outputView->SetColours(colours[2], Halved(colours[2]));

  // The current rate is applied again with ranges kept, the displays are emptied and top and floor
  // return to fixed values, since the block does not store them.
  SetSampleRate(sampleRate, 0.0, 0.0);
  ClearDisplays();
  SetWaveTop(0.0);
  SetFloor(-24.0);
  // Only a flag is set here; the next NeedsRedraw turns it into dirty on the editor side.
  restyled_ = true;
  // This is the position after the block, or negative when a read failed.
  return pos;
}

void FFTWaveSwitcher::ChooseFftSize(int size) {
  // An unaccepted size returns before taking the lock and changes nothing.
  if (!SpectrumEngine::ValidSize(size)) return;
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  fftSize = size;
  engine->SetFftSize(size);
  analyzer->SetFftSize(size);
}

void FFTWaveSwitcher::ChooseWindow(int32_t kind) {
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  // kind reaches the engine unchecked; the bins are cleared so magnitudes from the old window are
  // not kept.
  engine->SetWindow(kind);
  analyzer->ClearBins();
}

// ---- editor side

void FFTWaveSwitcher::SetView(double v) {
  // value is stored as given, and only a value above 0.5 shows the spectrum, so 0.5 itself shows
  // the histories.
  value = v;
  spectrumMode = v > 0.5;
  if (IGraphics* graphics = Graphics()) graphics->MarkAllDirty();
  dirty = true;
}

void FFTWaveSwitcher::Toggle() {
  // The view flips between 0 and 1 from the current value, and the new value is then sent as a
  // parameter change.
  const double v = value < 0.5 ? 1.0 : 0.0;
  SetView(v);
  ParamGesture::SetParam(plug, paramIdx, v);
}

void FFTWaveSwitcher::HandleDoubleClick(int x, int y, const MouseKeys& keys) {
  const uint32_t now = static_cast<uint32_t>(os::TickCount());
  // The unsigned difference survives tick wraparound. For example, a last toggle at 4294967000 and
  // now 500 gives 796, which is within the guard, so the click is ignored.
  if (!drawRect.Contains(x, y) || !keys.left || static_cast<uint32_t>(now - lastToggleMs) <= kDoubleClickGuardMs)
    return;
  lastToggleMs = now;
  Toggle();
}

void FFTWaveSwitcher::ApplyPlugValue(double normalised) {
  hostValue_ = normalised;
  // spectrumMode changes at once, while value and the repaint wait for NeedsRedraw.
  spectrumMode = normalised > 0.5;
  hostValueWaiting_ = true;
}

void FFTWaveSwitcher::HandleMousePress(int x, int y, const MouseKeys& keys) {
  if (keys.right) ShowMenu(x, y);
}

void FFTWaveSwitcher::ShowMenu(int x, int y) {
  IGraphics* graphics = Graphics();
  if (!graphics) return;
  // All three menus are rebuilt for each popup, so the ticks reflect the engine's current size and
  // window.
  ChoiceMenu menu, sizes, windows;
  for (int size : kMenuSizes)
    sizes.AddTextItem(std::to_string(size).c_str(), -1, size == engine->Size() ? ChoiceMenuItem::kTicked : 0);
  const int32_t kind = engine->Window();
  const int tickedWindow = kind >= 0 && kind < static_cast<int>(std::size(kWindowTexts)) ? kind : 7;
  for (int i = 0; i < static_cast<int>(std::size(kWindowTexts)); ++i)
    windows.AddTextItem(kWindowTexts[i], -1, i == tickedWindow ? ChoiceMenuItem::kTicked : 0);
  for (int i = 0; i < static_cast<int>(std::size(kMenuTexts)); ++i) {
    const bool ticked = (i == kInputWave && inputWaveOn) || (i == kOutputWave && outputWaveOn);
    if (!kMenuTexts[i]) menu.AddSeparator();
    else if (i == 8) menu.AppendSubmenu(kMenuTexts[i], &sizes);
    else if (i == 9) menu.AppendSubmenu(kMenuTexts[i], &windows);
    else menu.AddTextItem(kMenuTexts[i], -1, ticked ? ChoiceMenuItem::kTicked : 0);
  }
  // The returned pointer says which menu holds the chosen item; any other result, null included,
  // applies nothing from the menus.
  ChoiceMenu* chosen = graphics->ShowPopupMenu(menu, {x, y, x + 1, y + 1});
  if (chosen == &sizes) {
    // The index is clamped to 0..7, so a stray index picks the nearest end of the size list.
    ChooseFftSize(kMenuSizes[std::clamp(sizes.chosenIndex, 0, static_cast<int>(std::size(kMenuSizes)) - 1)]);
  } else if (chosen == &windows) {
    ChooseWindow(windows.chosenIndex);
  } else if (chosen == &menu) {
    const int item = menu.chosenIndex;
    if (item == kToggleView) {
      // A user edit of the view parameter: one host gesture unless the press opened one.
      ParamGesture gesture;
      if (graphics->OpenEditParam() != paramIdx) gesture.Open(plug, paramIdx);
      Toggle();
      gesture.Close();
    } else if (item == kInputWave) {
      inputWaveOn = !inputWaveOn;
    } else if (item == kOutputWave) {
      outputWaveOn = !outputWaveOn;
    } else if (item == kFftColour) {
      // A cancelled chooser keeps red, green and blue; the derived colours are set again.
      ArgbColour c = analyzer->FillColour();
      // The fill keeps its original alpha, while the curve is set opaque from the chosen red,
      // green and blue.
      const int alpha = c.alpha;
      graphics->ChooseColour(c, kMenuTexts[item]);
      analyzer->SetFillColour({alpha, c.red, c.green, c.blue});
      analyzer->SetCurveColour({255, c.red, c.green, c.blue});
    } else if (item == kInputColour || item == kOutputColour) {
      rHx3& view = item == kInputColour ? *inputView : *outputView;
      ArgbColour c = view.LineColour();
      const int alpha = c.alpha;
      graphics->ChooseColour(c, kMenuTexts[item]);
      // The line colour keeps its alpha, and its second colour is the halved line colour.
      c.alpha = alpha;
      view.SetColours(c, Halved(c));
    }
  }
  // Runs after every popup, including a cancelled one.
  MarkDirty(false);
}

void FFTWaveSwitcher::SetBounds(PixelRect rect) {
  ScopedLock lock(plug ? &plug->PlugLock() : nullptr);
  IControl::SetBounds(rect);
  analyzer->SetArea(rect);
  // Both views take the new rectangle as drawing and target area, get a time scale recomputed for
  // the new width, and lose their columns.
  for (rHx3* view : {inputView.get(), outputView.get()}) {
    view->drawRect = view->targetRect = rect;
    view->UpdateTimeScale();
    view->ClearColumns();
  }
}

bool FFTWaveSwitcher::NeedsRedraw() {
  // A waiting host value is handled first, because SetView may set dirty, which the checks below
  // read.
  if (hostValueWaiting_) {
    hostValueWaiting_ = false;
    const double v = hostValue_;
    if (std::abs(v - value) > kValueTolerance) SetView(v);
  }
  if (restyled_) {
    restyled_ = false;
    dirty = true;
  }
  if (dirty) return true;
  // hidden gates only the content checks; a dirty control is still redrawn.
  if (hidden) return false;
  // In spectrum mode a redraw is needed when the engine's transform count differs from the one
  // recorded at the last draw.
  if (spectrumMode) return displayOn && engine->Transforms() != drawnTransforms_;
  return (inputWaveOn && inputView->NeedsRedraw()) || (outputWaveOn && outputView->NeedsRedraw());
}

bool FFTWaveSwitcher::Draw(IGraphics& graphics) {
  if (spectrumMode) {
    // The count is recorded even when displayOn is false, so a hidden spectrum does not keep
    // asking for redraws.
    drawnTransforms_ = engine->Transforms();
    // The loop is inclusive, so size 4096 copies bins 0 through 2048, which is 2049 values.
    const int bins = std::min(engine->Size(), analyzer->FftSize()) / 2;
    for (int k = 0; k <= bins; ++k) analyzer->SetBin(k, engine->Magnitude(k));
    analyzer->sampleRate = sampleRate.Load();
    if (displayOn) analyzer->Draw(graphics);
    return true;
  }
  // A disabled view is neither drawn nor marked clean.
  for (auto [view, on] : {std::pair{inputView.get(), inputWaveOn.Load()}, std::pair{outputView.get(), outputWaveOn.Load()}}) {
    if (!on) continue;
    view->Draw(graphics);
    view->MarkClean();
  }
  return true;
}
