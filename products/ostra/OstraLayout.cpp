// The editor's controls, made once at their layout-2 places, and the two layouts.
#include "products/ostra/Ostra.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "controls/FFTWaveSwitcher.h"
#include "controls/ISwitchPopUpControl.h"
#include "controls/Quill_ButtonLabel.h"
#include "controls/Quill_Fader.h"
#include "controls/Quill_GlobalSettings.h"
#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_ITextMSGControl.h"
#include "controls/gFFTFreqDraw.h"
#include "controls/vuLines.h"
#include "dsp/FastMath.h"
#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IBitmapControl.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/graphics/ISwitchControl.h"
#include "products/ostra/Quill_OstraSelector.h"
#include "products/shared/EditorTicker.h"
#include "products/shared/StripMeters.h"

namespace {

// An image strip's resource id, file path and frame count, as the `strip` lambda in CreateControls
// hands them to LoadImageStrip.
struct Image {
  int id;
  const char* path;
  int frames;
};

// Layout 1 keeps layout 2's lower part, moved up by this many rows.
constexpr int kCompactShift = 257;

// Moves a rectangle up by dy rows and keeps its size: inMeterL {7, 311, 21, 475} with dy 257
// becomes {7, 54, 21, 218}.
constexpr PixelRect Shifted(PixelRect r, int dy) { return {r.left, r.top - dy, r.right, r.bottom - dy}; }

// Every rectangle that moves with the layout, from the layout-2 places and the row shift.
struct LayoutRects {
  PixelRect inMeterL, inMeterR, outMeterL, outMeterR, inLamp, outLamp, analyzer, historyFader, dbScaleFader, inKnob,
      outKnob, click, moduleArea;
  int analyzerFrameX, analyzerFrameY, bypassX, bypassY;
};

// dy is 0 for layout 2 and kCompactShift for layout 1. The click and bypass rows do not go through
// Shifted: they are chosen directly, 299 at dy 0 and 43 otherwise. The analyzer frame sits 39
// pixels left of and above the analyzer, at (11, 20) when dy is 0.
LayoutRects RectsOf(int dy) {
  const PixelRect analyzer = Shifted({50, 59, 560, 246}, dy);
  const int clickTop = dy ? 43 : 299;
  return {
      .inMeterL = Shifted({7, 311, 21, 475}, dy),
      .inMeterR = Shifted({21, 311, 35, 475}, dy),
      .outMeterL = Shifted({559, 311, 573, 475}, dy),
      .outMeterR = Shifted({573, 311, 587, 475}, dy),
      .inLamp = Shifted({7, 311, 35, 475}, dy),
      .outLamp = Shifted({559, 311, 587, 475}, dy),
      .analyzer = analyzer,
      .historyFader = Shifted({42, 256, 566, 281}, dy),
      .dbScaleFader = Shifted({10, 53, 38, 252}, dy),
      .inKnob = Shifted({-5, 464, 43, 508}, dy),
      .outKnob = Shifted({550, 464, 594, 508}, dy),
      .click = {507, clickTop, 540, clickTop + 13},
      .moduleArea = Shifted({44, 321, 548, 510}, dy),
      .analyzerFrameX = analyzer.left - 39,
      .analyzerFrameY = analyzer.top - 39,
      .bypassX = 448,
      .bypassY = dy ? 43 : 299,
  };
}

// Fixed places, the same in both layouts.
constexpr PixelRect kStatusLine{63, 15, 221, 27}, kMixSlider{326, 15, 426, 28}, kSettingsButton{223, 15, 319, 27},
    kSettingsOpen{10, 30, 250, 250};

// ArgbColour's fields run alpha, red, green, blue, as WithAlpha's initializer shows.
constexpr ArgbColour kAccent{255, 255, 130, 0}, kYellow{255, 255, 255, 0}, kRed{255, 255, 0, 0},
    kLightRed{125, 255, 25, 25}, kPanelBackground{255, 35, 32, 32};

constexpr ArgbColour WithAlpha(ArgbColour c, int alpha) { return {alpha, c.red, c.green, c.blue}; }
// Halves every channel, alpha too, with integer division: waveIn's alpha of 127 becomes 63 and its
// red of 255 becomes 127.
constexpr ArgbColour Halved(ArgbColour c) { return {c.alpha / 2, c.red / 2, c.green / 2, c.blue / 2}; }

// The spectrum rises 3 dB per octave, so pink noise draws flat.
const double kSpectrumTilt = std::pow(10.0, 3.0 / 20.0);

// The dB marks handed to vuLines with their count, running from +20 down to -60 and packed most
// closely just below 0.
constexpr double kScaleValues[] = {20,   18, 16,   14, 12,   10, 8,  6,  4,  2,  0,   -0.1, -0.2, -0.3,
                                   -0.4, -0.6, -0.8, -1, -1.5, -2, -2.5, -3, -3.5, -4, -5, -6,   -7,   -8,
                                   -9,   -10, -12,  -14, -16,  -18, -20, -24, -28, -32, -36, -44, -52, -60};
// Adding or removing a mark means changing this count, which is also passed to vuLines.
static_assert(std::size(kScaleValues) == 42);

// The settings panel's momentary buttons below the "Check for updates" one.
struct PanelButton {
  const char* caption;
  int y;
  int param;
};
// The rows are 26 apart. Each entry becomes a Quill_ButtonLabel on its parameter, and RunCommand
// acts on these parameters only when the change comes from the editor.
constexpr PanelButton kPanelButtons[] = {
    {"Save to Clipboard", 126, Ostra::kSaveClipboard},
    {"Load from Clipboard", 152, Ostra::kLoadClipboard},
    {"Set Default Module", 178, Ostra::kSetDefaultModule},
};
constexpr const char* kUpdatesUrl = "https://www.quill-audio.com/plugins/braid";
constexpr const char* kCredit = "Quill-Audio single-module strip";


} // namespace

// Every control is built at its layout-2 place from RectsOf(0). The pointers kept here in placed_,
// analyzer_, scale_, grid_ and settingsPanel_ are what MoveControls and BuildEditorLayout use
// later, so this has to run before either of them.
void Ostra::CreateControls() {
  IGraphicsWin& g = *editor_;
  const LayoutRects r = RectsOf(0);
  auto strip = [&g](const Image& i) { return g.LoadImageStrip(i.id, i.path, i.frames, false); };
  // Returns the control it adds, so one expression can both register a control and store it in
  // placed_.
  auto add = [&g](IControl* c) {
    g.AddControl(c);
    return c;
  };

  AddStripMeters(this, g,
                 {.inL = r.inMeterL, .inR = r.inMeterR, .outL = r.outMeterL, .outR = r.outMeterR,
                  .peak = kAccent, .range = kYellow, .bar = kRed, .barThickness = 6, .dbScale = dbScale_},
                 &hub, meters_.data(), rangeValues_.data());
  const Image lamp{123, "resources/img/23-Meter-OL.png", 1};
  placed_.lamps[0] = add(new IBitmapControl(this, r.inLamp.left, r.inLamp.top, strip(lamp)));
  placed_.lamps[1] = add(new IBitmapControl(this, r.outLamp.left, r.outLamp.top, strip(lamp)));

  // The level range given here runs from -60 dB (a gain of 0.001) up to 1.0.
  analyzer_ = new FFTWaveSwitcher(this, kMeterView, r.analyzer, {201, 255, 165, 0}, 4096, DbToGain(-60.0), 1.0,
                                  kHistory, false, &hub);
  add(analyzer_);
  const ArgbColour waveIn = WithAlpha(kAccent, 127);
  analyzer_->inputView->SetColours(waveIn, Halved(waveIn));
  // Only the output wave is drawn at the start.
  analyzer_->inputWaveOn = false;
  analyzer_->outputView->SetColours(kLightRed, Halved(kLightRed));
  analyzer_->analyzer->SetCurveColour(kAccent);
  analyzer_->analyzer->SetFillColour(kLightRed);
  scale_ = new vuLines(this, r.analyzer, WithAlpha(kAccent, 38), TextClassic12, kScaleValues,
                       static_cast<int>(std::size(kScaleValues)), true, 0.0, dbScale_, &hub);
  add(scale_);
  grid_ = new gFFTFreqDraw(this, r.analyzer, WithAlpha(kAccent, 84), TextClassic12Alpha84, {255, 0, 0, 0}, nullptr,
                           &hub);
  add(grid_);
  placed_.analyzerFrame = add(new IBitmapControl(this, r.analyzerFrameX, r.analyzerFrameY,
                                                 strip({119, "resources/img/19-Analyzer-ol.png", 1})));

  placed_.historyFader =
      add(new Quill_Fader(this, r.historyFader, 15, kHistory, strip({114, "resources/img/14-faderH.png", 60}), 1));
  placed_.dbScaleFader =
      add(new Quill_Fader(this, r.dbScaleFader, 15, kDbScale, strip({113, "resources/img/13-faderV.png", 60}), 0));
  placed_.knobs[0] = add(new Quill_IKnobNoText(this, r.inKnob, kInGain, *strip({115, "resources/img/15-vol-in.png", 60}),
                                               TextClassic12, 1, &hub));
  placed_.knobs[1] = add(new Quill_IKnobNoText(
      this, r.outKnob, kOutGain, *strip({116, "resources/img/16-vol-out.png", 60}), TextClassic12, 1, &hub));
  placed_.statusLine = add(new Quill_ITextMSGControl(this, kStatusLine, TextClassic12, "", &hub));
  auto* mix = new Quill_IKnobNoText(this, kMixSlider, kModuleMix, *strip({110, "resources/img/mix_slider.png", 60}),
                                    TextClassic12, 0, &hub);
  mix->direction = 1;  // the value follows the pointer's x
  placed_.mixSlider = add(mix);
  placed_.bypass =
      add(new ISwitchControl(this, r.bypassX, r.bypassY, kBypass, strip({104, "resources/img/bypass_button.png", 2})));
  // The five frames match the five OstraOversampleMode values, Off through FirHigh. The rate
  // strip's four frames match rate positions 0 to 3 (x2 to x16).
  placed_.oversampleMode = add(
      new Quill_SwitchShowAll(this, 434, 15, kOversampleMode, strip({470, "resources/img/oversample_button.png", 5})));
  placed_.oversampleRate =
      add(new Quill_SwitchShowAll(this, 520, 15, kOversampleRate, strip({471, "resources/img/orate_button.png", 4})));
  // There is one frame for each layout. A change of kLayout reaches BuildEditorLayout through
  // EditorPart.
  placed_.layoutSwitch = add(new ISwitchControl(this, 565, 11, kLayout, strip({109, "resources/img/layout.png", 2})));
  CreateSettingsPanel();
  add(new EditorTicker<Ostra>(this));
}

void Ostra::CreateSettingsPanel() {
  IGraphicsWin& g = *editor_;
  settingsPanel_ = new Quill_GlobalSettings(this, -1, kSettingsOpen.left, kSettingsOpen.top, kSettingsButton,
                                            kSettingsOpen, kPanelBackground, TextClassic12, &hub);
  g.AddControl(settingsPanel_);
  const InfoLineKind lines[] = {InfoLineKind::Version, InfoLineKind::Host, InfoLineKind::Format, InfoLineKind::Arch,
                                InfoLineKind::FreeText};
  // Five info lines at y 35, 48, 61, 74 and 87. Only the FreeText line gets a text of its own,
  // kCredit.
  for (int i = 0; i < 5; ++i)
    settingsPanel_->AddInfoLine(10, 35 + 13 * i, lines[i], lines[i] == InfoLineKind::FreeText ? kCredit : nullptr);
  // One two-frame strip is shared by every button on the panel.
  BitmapStrip* blank = g.LoadImageStrip(134, "resources/img/globalsetting_blankbuttonRECT.png", 2, false);
  settingsPanel_->AddItem(
      new Quill_ButtonLabelURL(this, 70, 100, -1, TextClassic12, blank, 0, "Check for updates", kUpdatesUrl), "",
      nullptr);
  for (const PanelButton& b : kPanelButtons)
    settingsPanel_->AddItem(new Quill_ButtonLabel(this, 70, b.y, b.param, TextClassic12, blank, 0, b.caption, true), "",
                            nullptr);
  // The panel starts closed. MoveControls and BuildEditorLayout also close it on every layout
  // change.
  settingsPanel_->SetHidden(true);
}

// Moves the existing controls for the row shift dy without making them again. Meters, settings
// panel, analyzer group and knobs move here, while bypass, selector and module are placed by
// BuildEditorLayout.
void Ostra::MoveControls(int dy) {
  const LayoutRects r = RectsOf(dy);
  // The initializer names ten rects, one per meter by side: indices 0–1 are the input side, 2–7
  // the output side and 8–9 the input side again.
  const PixelRect meterRects[kMainMeters] = {r.inMeterL,  r.inMeterR,  r.outMeterL, r.outMeterR, r.outMeterL,
                                             r.outMeterR, r.outMeterL, r.outMeterR, r.inMeterL,  r.inMeterR};
  for (int i = 0; i < kMainMeters; ++i) meters_[i]->SetBounds(meterRects[i]);
  // A press outside every item closes an open panel.
  if (settingsPanel_->value >= 0.5) settingsPanel_->HandleMousePress(-1, -1, MouseKeys{});
  // A panel value of 0.5 or more counts as open. After it closes, the button rect is both its
  // click area and its bounds, since the open area kSettingsOpen is fixed and the same in both
  // layouts.
  settingsPanel_->buttonRect = kSettingsButton;
  settingsPanel_->SetBounds(kSettingsButton);
  {
    // The audio thread feeds the analyzer's buffers.
    ScopedLock lock(PlugLock());
    analyzer_->SetBounds(r.analyzer);
  }
  scale_->Layout(r.analyzer);
  grid_->SetBounds(r.analyzer);
  // The frame is a bitmap and moves by its top-left corner, which stays 39 pixels up and left of
  // the analyzer.
  placed_.analyzerFrame->MoveTo(r.analyzerFrameX, r.analyzerFrameY);
  placed_.historyFader->SetBounds(r.historyFader);
  placed_.dbScaleFader->SetBounds(r.dbScaleFader);
  placed_.lamps[0]->SetBounds(r.inLamp);
  placed_.lamps[1]->SetBounds(r.outLamp);
  placed_.knobs[0]->SetBounds(r.inKnob);
  placed_.knobs[1]->SetBounds(r.outKnob);
  placed_.statusLine->SetBounds(kStatusLine);
}

// The early return happens only when the layout is unchanged and both create and force are false.
// EditorTick's rebuild passes force true and always goes on. The comparison uses the value before
// clamping, so a layout of 3 while layout_ is 2 still rebuilds.
void Ostra::BuildEditorLayout(int layout, bool create, bool force) {
  if (layout == layout_ && !create && create == force) return;
  // Values outside 1..2 are pulled to the nearer end: 0 becomes 1 and 3 becomes 2.
  layout_ = std::clamp(layout, 1, 2);
  const int dy = layout_ == 1 ? kCompactShift : 0;
  const int height = layout_ == 1 ? kCompactHeight : kHeight;
  const LayoutRects r = RectsOf(dy);
  // backgrounds_[0] belongs to layout 1 and backgrounds_[1] to layout 2; only the current one is
  // left shown.
  for (int i = 0; i < 2; ++i) editor_->GetControl(backgrounds_[i])->SetHidden(i + 1 != layout_);
  // Stored before ApplyMeterView, which hands it to the module's display area in layout 2.
  analyzerArea_ = r.analyzer;
  if (create) {
    CreateControls();
    analyzer_->SetSampleRate(GetSampleRate(), 15.0, 21000.0);
    analyzer_->analyzer->slope = kSpectrumTilt;
    grid_->lowHz = 15.0;
    // The grid's top is capped at half the sample rate: at 44100 Hz it stays 21000, while at 32000
    // Hz it becomes 16000. Labels are built only after both limits are set.
    grid_->highHz = std::min(21000.0, GetSampleRate() / 2.0);
    grid_->BuildLabels();
  } else {
    MoveControls(dy);
  }
  // The analyzer, its frame, the dB scale and both faders show only in layout 2.
  const bool analyzerShown = layout_ == 2;
  for (IControl* c : {static_cast<IControl*>(analyzer_), placed_.analyzerFrame, static_cast<IControl*>(scale_),
                      placed_.historyFader, placed_.dbScaleFader})
    c->SetHidden(!analyzerShown);
  // The grid belongs to the analyzer; Meter View shows it again.
  grid_->SetHidden(true);
  placed_.statusLine->SetHidden(false);
  placed_.bypass->MoveTo(r.bypassX, r.bypassY);
  selector_->SetRects(r.click, r.moduleArea);
  Module()->PlaceAt(r.moduleArea.left, r.moduleArea.top);
  selector_->text = TextClassic12;
  settingsPanel_->SetHidden(true);
  // This has to come after the grid is hidden. In layout 2 with Meter View on, it shows the grid
  // again and hides the scale, history and dB-scale controls.
  ApplyMeterView();
  // IGraphicsWin asks the host only when the size changes.
  editor_->Resize(kWidth, height);
  // The current background is stretched to the full width and the new height after the resize.
  editor_->GetControl(backgrounds_[layout_ - 1])->SetBounds({0, 0, kWidth, height});
  editor_->SetStrictDrawing(true);
  editor_->MarkAllDirty();
}
