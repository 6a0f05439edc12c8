// The editor's controls, made once at their places in layout 4.
#include "products/braid/Braid.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "controls/FFTWaveSwitcher.h"
#include "controls/IMeter.h"
#include "controls/IMeterBar.h"
#include "controls/IMeterRange.h"
#include "controls/Quill_ButtonLabel.h"
#include "controls/Quill_Fader.h"
#include "controls/Quill_Fader_NOBitmap.h"
#include "controls/Quill_GlobalSettings.h"
#include "controls/Quill_IKnobNoText.h"
#include "controls/Quill_ITextMSGControl.h"
#include "controls/Quill_LayoutSwitch.h"
#include "controls/gFFTFreqDraw.h"
#include "controls/vuLines.h"
#include "dsp/FastMath.h"
#include "framework/graphics/GuiConstants.h"
#include "framework/graphics/IBitmapControl.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/graphics/ISwitchControl.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "modules/core/Quill_ScrollBrowser.h"

namespace {

struct Image {
  int id;
  const char* path;
  int frames;
};

constexpr Image kBackgrounds[] = {
    {136, "resources/img/000-Main-Interface-1.png", 1},
    {137, "resources/img/000-Main-Interface-2.png", 1},
    {138, "resources/img/000-Main-Interface-3.png", 1},
    {139, "resources/img/000-Main-Interface-4.png", 1},
};

// Layout 4: no shifts, the settings button at x 258, the button row at y 16, 800 pixels wide.
constexpr int kF = 258, kRowY = 16, kW = 800;

constexpr PixelRect kInMeterL{213, 311, 227, 475}, kInMeterR{227, 311, 241, 475};
constexpr PixelRect kOutMeterL{765, 311, 779, 475}, kOutMeterR{779, 311, 793, 475};
constexpr PixelRect kInOverlay{213, 311, 241, 475}, kOutOverlay{765, 311, 793, 475};
constexpr PixelRect kAnalyzerArea{256, 59, 766, 246};
constexpr PixelRect kHistoryFader{248, 256, 772, 281}, kDbScaleFader{216, 53, 244, 252};
constexpr PixelRect kInKnob{201, 464, 249, 508}, kOutKnob{756, 464, 800, 508};
constexpr PixelRect kStatusLine{59, 15, kF - 2, 27};
constexpr PixelRect kSettingsButton{kF, 15, kF + 93, 27}, kSettingsOpen{30, 40, 280, 350};
constexpr PixelRect kLayoutButtons[] = {
    {kW - 152, 12, kW - 124, 32}, {kW - 115, 12, kW - 87, 32}, {kW - 76, 12, kW - 48, 32}, {kW - 38, 12, kW - 10, 32}};
constexpr PixelRect kBrowserList{17, 95, 194, 582}, kBrowserSearch{19, 79, 179, 89};
constexpr PixelRect kPanelArea{250, 321, 754, 510}, kTileStrip{214, 519, 789, 587};

// The spectrum rises 3 dB per octave, so pink noise draws flat.
const double kSpectrumTilt = std::pow(10.0, 3.0 / 20.0);

constexpr ArgbColour kPeakColour{255, 255, 130, 0}, kRangeColour{255, 255, 255, 0}, kBarColour{255, 255, 0, 0};

// The top row's momentary buttons and switches: image, parameter, x offset from the settings button.
struct RowButton {
  Image image;
  int param;
  int dx;
  bool momentary;
};
constexpr RowButton kRowButtons[] = {
    {{103, "resources/img/03-LOAD.png", 2}, Braid::kLoad, 98, true},
    {{104, "resources/img/04-SAVE.png", 2}, Braid::kSave, 139, true},
    {{105, "resources/img/05-COPY.png", 2}, Braid::kCopy, 180, true},
    {{106, "resources/img/06-PASTE.png", 2}, Braid::kPaste, 221, true},
    {{107, "resources/img/07-A-B.png", 2}, Braid::kABCompare, 262, false},
    {{108, "resources/img/08-ABswitch.png", 2}, Braid::kABCopy, 303, false},
};

constexpr double kScaleValues[] = {20,   18, 16,   14, 12,   10, 8,  6,  4,  2,  0,   -0.1, -0.2, -0.3,
                                   -0.4, -0.6, -0.8, -1, -1.5, -2, -2.5, -3, -3.5, -4, -5, -6,   -7,   -8,
                                   -9,   -10, -12,  -14, -16,  -18, -20, -24, -28, -32, -36, -44, -52, -60};
static_assert(std::size(kScaleValues) == 42);

// The settings panel's buttons below its information lines.
struct PanelButton {
  const char* caption;
  int y;
  int param;
  bool momentary;
};
constexpr PanelButton kPanelButtons[] = {
    {"Import Preset db", 170, Braid::kImportDb, true},
    {"Export Preset db", 200, Braid::kExportDb, true},
    {"Show module In/Out", 230, Braid::kMeterTaps, false},
};
constexpr const char* kUpdatesUrl = "https://www.quill-audio.com/braid";

// Hands the editor's redraw tick to the plug-in: the graphics asks every control each frame
// whether it needs drawing, on the editor's thread.
class EditorTicker : public IControl {
public:
  explicit EditorTicker(Braid* braid) : IControl(braid, {}), braid_(braid) { hidden = true; }
  bool NeedsRedraw() override {
    braid_->EditorTick();
    return false;
  }
  bool Draw(IGraphics&) override { return true; }

private:
  Braid* braid_;
};

} // namespace

void Braid::CreateBackgrounds() {
  for (size_t i = 0; i < std::size(kBackgrounds); ++i) {
    const Image& b = kBackgrounds[i];
    backgrounds_[i] = editor_->AddImageControl(-1, b.id, b.path, 0, 0);
    editor_->GetControl(backgrounds_[i])->SetHidden(i + 1 != static_cast<size_t>(layout_));
  }
}

void Braid::CreateChainHost() {
  chain_ = new Quill_PlugModSelector({.plug = this, .stripRect = kTileStrip, .panelRect = kPanelArea,
                                      .textStyle = TextClassic12, .poolStart = kPoolStart, .poolEnd = kPoolEnd,
                                      .historyParam = kHistory, .undoHistory = &undo_, .hub = &hub});
  editor_->AddControl(chain_);
  editor_->AddControl(new EditorTicker(this));
  chain_->BuildCatalogue();
}

void Braid::CreateControls() {
  IGraphicsWin& g = *editor_;
  auto strip = [&g](const Image& i) { return g.LoadImageStrip(i.id, i.path, i.frames, false); };

  const PixelRect peakRects[] = {kInMeterL, kInMeterR, kOutMeterL, kOutMeterR};
  for (int i = 0; i < 4; ++i) {
    meters_[i] = new IMeter(this, peakRects[i], kPeakColour, 0.0, 1.0, false, true, dbScale_, &hub);
    g.AddControl(meters_[i]);
  }
  const PixelRect rangeRects[] = {kOutMeterL, kOutMeterR, kInMeterL, kInMeterR};
  for (int i = 0; i < 4; ++i) {
    meters_[6 + i] = new IMeterRange(this, rangeRects[i], kRangeColour, &rangeValues_[2 * i],
                                     &rangeValues_[2 * i + 1], 0.0, 1.0, 4, true, dbScale_, &hub);
    g.AddControl(meters_[6 + i]);
  }
  for (int i = 0; i < 2; ++i) {
    meters_[4 + i] = new IMeterBar(this, i == 0 ? kOutMeterL : kOutMeterR, 3, kBarColour, 0.0, 1.0, false, true,
                                   dbScale_, &hub);
    g.AddControl(meters_[4 + i]);
  }
  const Image overlay{123, "resources/img/23-Meter-OL.png", 1};
  g.AddControl(new IBitmapControl(this, kInOverlay.left, kInOverlay.top, strip(overlay)));
  g.AddControl(new IBitmapControl(this, kOutOverlay.left, kOutOverlay.top, strip(overlay)));

  for (const RowButton& b : kRowButtons) {
    ISwitchControl* c = b.momentary ? new IContactControl(this, kF + b.dx, kRowY, b.param, strip(b.image))
                                    : new ISwitchControl(this, kF + b.dx, kRowY, b.param, strip(b.image));
    g.AddControl(c);
  }
  g.AddControl(new ISwitchControl(this, 698, 299, kBypass, strip({124, "resources/img/bypass_button.png", 2})));

  analyzer_ = new FFTWaveSwitcher(this, kMeterView, kAnalyzerArea, {201, 255, 165, 0}, 4096, DbToGain(-60.0), 1.0,
                                  kHistory, false, &hub);
  analyzer_->inputWaveOn = false;
  analyzer_->inputView->SetColours({127, 255, 130, 0}, {127, 255, 130, 0});
  analyzer_->outputView->SetColours({125, 255, 25, 25}, {125, 255, 25, 25});
  g.AddControl(analyzer_);
  scale_ = new vuLines(this, kAnalyzerArea, {38, 255, 130, 0}, TextClassic12, kScaleValues,
                       static_cast<int>(std::size(kScaleValues)), true, 0.0, dbScale_, &hub);
  g.AddControl(scale_);
  grid_ = new gFFTFreqDraw(this, kAnalyzerArea, {84, 255, 130, 0}, TextClassic12Alpha84, {255, 0, 0, 0}, nullptr, &hub);
  g.AddControl(grid_);
  g.AddControl(new IBitmapControl(this, 217, 20, strip({119, "resources/img/19-Analyzer-ol.png", 1})));

  g.AddControl(new Quill_Fader(this, kHistoryFader, 15, kHistory, strip({114, "resources/img/14-faderH.png", 60}), 1));
  g.AddControl(new Quill_Fader(this, kDbScaleFader, 15, kDbScale, strip({113, "resources/img/13-faderV.png", 60}), 0));
  g.AddControl(new Quill_IKnobNoTextShadow(this, kInKnob, kInKnob, kInGain,
                                           *strip({115, "resources/img/15-vol-in.png", 60}), nullptr, TextClassic12,
                                           0, &hub));
  g.AddControl(new Quill_IKnobNoTextShadow(this, kOutKnob, kOutKnob, kOutGain,
                                           *strip({116, "resources/img/16-vol-out.png", 60}), nullptr, TextClassic12,
                                           0, &hub));
  g.AddControl(new Quill_ITextMSGControl(this, kStatusLine, TextClassic12, "", &hub));

  const Image layoutImages[] = {{109, "resources/img/09-Layout1.png", 2}, {110, "resources/img/10-Layout2.png", 2},
                                {111, "resources/img/11-Layout3.png", 2}, {112, "resources/img/12-Layout4.png", 2}};
  BitmapStrip* layoutStrips[4];
  for (int i = 0; i < 4; ++i) layoutStrips[i] = strip(layoutImages[i]);
  const PixelRect layoutSpan{kLayoutButtons[0].left, kLayoutButtons[0].top, kLayoutButtons[3].right,
                             kLayoutButtons[3].bottom};
  g.AddControl(new Quill_LayoutSwitch(this, kLayout, layoutSpan, kLayoutButtons, layoutStrips, 4));

  // The preset browser arrives with the preset database; its view button is here already.
  moduleBrowser_ = new Quill_ScrollBrowser(this, kBrowserList, kBrowserSearch, TextClassic12, {255, 75, 25, 0},
                                           {127, 255, 130, 0}, chain_);
  g.AddControl(moduleBrowser_);
  g.AddControl(new ISwitchControl(this, 5, 40, kPresetView, strip({101, "resources/img/01-Preset.png", 2})));
  g.AddControl(new ISwitchControl(this, 102, 40, kModuleView, strip({102, "resources/img/02-Module.png", 2})));

  settingsPanel_ = new Quill_GlobalSettings(this, -1, kSettingsOpen.left, kSettingsOpen.top, kSettingsButton,
                                            kSettingsOpen, ColourPanelDark, TextClassic12, &hub);
  g.AddControl(settingsPanel_);
  const InfoLineKind lines[] = {InfoLineKind::Version, InfoLineKind::Host, InfoLineKind::Format, InfoLineKind::Arch};
  for (int i = 0; i < 4; ++i) settingsPanel_->AddInfoLine(30, 50 + 15 * i, lines[i], nullptr);
  const Image blank{134, "resources/img/globalsetting_blankbuttonRECT.png", 2};
  settingsPanel_->AddItem(new Quill_ButtonLabelURL(this, 90, 140, -1, TextClassic12, strip(blank), 0,
                                                   "Check for updates", kUpdatesUrl),
                          "", nullptr);
  for (const PanelButton& b : kPanelButtons)
    settingsPanel_->AddItem(new Quill_ButtonLabel(this, 90, b.y, b.param, TextClassic12, strip(blank), 0, b.caption,
                                                  b.momentary),
                            "", nullptr);
  auto* height = new Quill_Fader_NOBitmap(this, {80, 315, 230, 330}, 6, 3, kBrowserHeight, {255, 75, 25, 0},
                                          kPeakColour, kPeakColour, true);
  height->valueTextPlacement = 2;
  settingsPanel_->AddItem(height, "Browser Height", nullptr);
  settingsPanel_->SetHidden(true);
}

void Braid::BuildEditorLayout(int layout, bool create, bool force) {
  if (layout == layout_ && !create && create == force) return;
  layout_ = std::clamp(layout, 1, 4);
  if (create) {
    CreateControls();
    analyzer_->SetSampleRate(GetSampleRate(), 15.0, 21000.0);
    analyzer_->analyzer->slope = kSpectrumTilt;
    grid_->lowHz = 15.0;
    grid_->highHz = std::min(21000.0, GetSampleRate() / 2.0);
    grid_->BuildLabels();
    chain_->SetDisplayArea(kAnalyzerArea);
  }
  // Moving and hiding per layout comes with the other layouts' places; here every layout keeps
  // the controls where layout 4 has them and only the views are re-applied.
  ApplyMeterView();
  SwitchBrowserView(ParameterAt(kPresetView)->Value() != 0.0 ? kPresetView : kModuleView);
}
