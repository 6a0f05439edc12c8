// The editor's controls, made once at their places in layout 4.
#include "products/braid/Braid.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "controls/FFTWaveSwitcher.h"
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
#include "products/braid/Quill_ScrollPresetControl.h"
#include "products/shared/EditorTicker.h"
#include "products/shared/StripMeters.h"

namespace {

// One image resource; frames is the number of states stacked in its strip.
struct Image {
  int id;
  const char* path;
  int frames;
};

// Entry i is the background for layout i + 1.
constexpr Image kBackgrounds[] = {
    {136, "resources/img/000-Main-Interface-1.png", 1},
    {137, "resources/img/000-Main-Interface-2.png", 1},
    {138, "resources/img/000-Main-Interface-3.png", 1},
    {139, "resources/img/000-Main-Interface-4.png", 1},
};

// Entry i is layout i + 1. The d and e values are subtracted from the layout-4 places, so layout 4
// (d = e = 0) keeps them as made. In layout 1, the input meter L {213,311,227,475} becomes
// {7,54,21,218}.
constexpr Braid::LayoutGeometry kGeometry[] = {
    {.width = 595, .height = 345, .d = 206, .e = 257, .f = 80, .rowY = 14},
    {.width = 800, .height = 354, .d = 0, .e = 257, .f = 258, .rowY = 14},
    {.width = 595, .height = 600, .d = 206, .e = 0, .f = 80, .rowY = 15},
    {.width = 800, .height = 600, .d = 0, .e = 0, .f = 258, .rowY = 16},
};
// The top row is made at y 15 and moves to its layout's row on a change.
constexpr int kCreatedRowY = 15;

// Which groups each layout shows (layouts 1 .. 4).
struct Visibility {
  // browsers covers both lists and the two view buttons; analyzer covers the analyzer, its
  // overlay, the scale and both faders.
  bool browsers, analyzer, statusLine;
};
// Layout 1 shows none of the groups, layout 2 shows browsers and the status line, layout 3 shows
// the analyzer, and layout 4 shows all of them.
constexpr Visibility kShown[] = {{false, false, false}, {true, false, true}, {false, true, false}, {true, true, true}};

// Moves a layout-4 rectangle left by d and up by e.
constexpr PixelRect Shifted(PixelRect r, int d, int e) { return {r.left - d, r.top - e, r.right - d, r.bottom - e}; }

// Every rectangle of one layout, from the layout-4 places and the layout's shifts.
struct LayoutRects {
  PixelRect inMeterL, inMeterR, outMeterL, outMeterR, inOverlay, outOverlay, analyzer, historyFader, dbScaleFader,
      inKnob, outKnob, statusLine, settingsButton, browserList, panel, strip;
  std::array<PixelRect, 4> layoutButtons;
  int analyzerOverlayX, analyzerOverlayY, bypassX, bypassY;
};

// The status line and settings button follow f, not d/e. The status line ends 2 px before the
// button. The layout buttons are anchored to the right edge, so with width 595 the first one is
// {443,12,471,32}. Of the four geometries, only layout 2 (800x354) gets the short browser list.
LayoutRects RectsOf(const Braid::LayoutGeometry& g) {
  const int d = g.d, e = g.e, f = g.f, w = g.width;
  return {
      .inMeterL = Shifted({213, 311, 227, 475}, d, e),
      .inMeterR = Shifted({227, 311, 241, 475}, d, e),
      .outMeterL = Shifted({765, 311, 779, 475}, d, e),
      .outMeterR = Shifted({779, 311, 793, 475}, d, e),
      .inOverlay = Shifted({213, 311, 241, 475}, d, e),
      .outOverlay = Shifted({765, 311, 793, 475}, d, e),
      .analyzer = Shifted({256, 59, 766, 246}, d, e),
      .historyFader = Shifted({248, 256, 772, 281}, d, e),
      .dbScaleFader = Shifted({216, 53, 244, 252}, d, e),
      .inKnob = Shifted({201, 464, 249, 508}, d, e),
      .outKnob = Shifted({756, 464, 800, 508}, d, e),
      .statusLine = {59, 15, f - 2, 27},
      .settingsButton = {f, 15, f + 93, 27},
      .browserList = g.width == 800 && g.height != 600 ? PixelRect{10, 95, 197, 333} : PixelRect{17, 95, 194, 582},
      .panel = Shifted({250, 321, 754, 510}, d, e),
      .strip = Shifted({214, 519, 789, 587}, d, e),
      .layoutButtons = {{{w - 152, 12, w - 124, 32}, {w - 115, 12, w - 87, 32}, {w - 76, 12, w - 48, 32},
                         {w - 38, 12, w - 10, 32}}},
      .analyzerOverlayX = 217 - d,
      .analyzerOverlayY = 20 - e,
      .bypassX = 698 - d,
      .bypassY = 299 - e,
  };
}

// These are not shifted: the settings panel and the browsers' search box keep the same place in
// every layout.
constexpr PixelRect kSettingsOpen{30, 40, 280, 350}, kBrowserSearch{19, 79, 179, 89};

// Joins the first and fourth layout buttons into one rectangle. This relies on the buttons running
// left to right on the same row.
PixelRect Span(const std::array<PixelRect, 4>& r) { return {r[0].left, r[0].top, r[3].right, r[3].bottom}; }

// The spectrum rises 3 dB per octave, so pink noise draws flat.
const double kSpectrumTilt = std::pow(10.0, 3.0 / 20.0);

constexpr ArgbColour kPeakColour{255, 255, 130, 0}, kRangeColour{255, 255, 255, 0}, kBarColour{255, 255, 0, 0};
// Both browsers' scroll handle and track.
constexpr ArgbColour kListHandle{255, 75, 25, 0}, kListTrack{127, 255, 130, 0};

// The top row's momentary buttons and switches: image, parameter, x offset from the settings button.
struct RowButton {
  Image image;
  int param;
  int dx;
  bool momentary;
};
// The x position is f + dx, so in layout 4 (f 258) Load sits at 356 and the A/B switch at 561.
// Momentary entries become contact controls; the others become switches.
constexpr RowButton kRowButtons[] = {
    {{103, "resources/img/03-LOAD.png", 2}, Braid::kLoad, 98, true},
    {{104, "resources/img/04-SAVE.png", 2}, Braid::kSave, 139, true},
    {{105, "resources/img/05-COPY.png", 2}, Braid::kCopy, 180, true},
    {{106, "resources/img/06-PASTE.png", 2}, Braid::kPaste, 221, true},
    {{107, "resources/img/07-A-B.png", 2}, Braid::kABCompare, 262, false},
    {{108, "resources/img/08-ABswitch.png", 2}, Braid::kABCopy, 303, false},
};

// Scale labels from +20 dB down to -60 dB, set closer together near 0 dB.
constexpr double kScaleValues[] = {20,   18, 16,   14, 12,   10, 8,  6,  4,  2,  0,   -0.1, -0.2, -0.3,
                                   -0.4, -0.6, -0.8, -1, -1.5, -2, -2.5, -3, -3.5, -4, -5, -6,   -7,   -8,
                                   -9,   -10, -12,  -14, -16,  -18, -20, -24, -28, -32, -36, -44, -52, -60};
// The count passed to vuLines comes from std::size, so this check pins the table at 42 labels.
static_assert(std::size(kScaleValues) == 42);

// The settings panel's buttons below its information lines.
struct PanelButton {
  const char* caption;
  int y;
  int param;
  bool momentary;
};
// The buttons stand at x 90 in rows 30 px apart. The two database commands are momentary; the
// meter-tap entry is a toggle.
constexpr PanelButton kPanelButtons[] = {
    {"Import Preset db", 170, Braid::kImportDb, true},
    {"Export Preset db", 200, Braid::kExportDb, true},
    {"Show module In/Out", 230, Braid::kMeterTaps, false},
};
// Opened by the settings panel's "Check for updates" button.
constexpr const char* kUpdatesUrl = "https://www.quill-audio.com/plugins/braid";


} // namespace

// Out-of-range layouts are clamped: 0 gets layout 1's row and 9 gets layout 4's row.
const Braid::LayoutGeometry& Braid::GeometryOf(int layout) { return kGeometry[std::clamp(layout, 1, 4) - 1]; }

// All four backgrounds are created at the origin. backgrounds_ keeps their control indices so
// BuildEditorLayout can show one of them and resize it.
void Braid::CreateBackgrounds() {
  for (size_t i = 0; i < std::size(kBackgrounds); ++i) {
    const Image& b = kBackgrounds[i];
    backgrounds_[i] = editor_->AddImageControl(-1, b.id, b.path, 0, 0);
    // Layouts are numbered from 1, so background i belongs to layout i + 1.
    editor_->GetControl(backgrounds_[i])->SetHidden(i + 1 != static_cast<size_t>(layout_));
  }
}

void Braid::CreateChainHost() {
  // Uses the layout-4 places, where every control starts; BuildEditorLayout moves them later.
  const LayoutRects r = RectsOf(GeometryOf(4));
  chain_ = new Quill_PlugModSelector({.plug = this, .stripRect = r.strip, .panelRect = r.panel,
                                      .textStyle = TextClassic12, .poolStart = kPoolStart, .poolEnd = kPoolEnd,
                                      .historyParam = kHistory, .undoHistory = &undo_, .hub = &hub});
  editor_->AddControl(chain_);
  editor_->AddControl(new EditorTicker<Braid>(this));
  // Runs after the chain host has been added to the editor.
  chain_->BuildCatalogue();
}

void Braid::CreateControls() {
  IGraphicsWin& g = *editor_;
  const LayoutGeometry& geo = GeometryOf(4);
  const LayoutRects r = RectsOf(geo);
  // Loads an image as a strip of its frames; every control below gets its images from here.
  auto strip = [&g](const Image& i) { return g.LoadImageStrip(i.id, i.path, i.frames, false); };
  // Returns the control so that it can be added and stored in one expression.
  auto add = [&g](IControl* c) {
    g.AddControl(c);
    return c;
  };

  // Creates the ten main meters and fills meters_ and the range-value slots with their addresses.
  AddStripMeters(this, g,
                 {.inL = r.inMeterL, .inR = r.inMeterR, .outL = r.outMeterL, .outR = r.outMeterR,
                  .peak = kPeakColour, .range = kRangeColour, .bar = kBarColour, .barThickness = 3, .dbScale = dbScale_},
                 &hub, meters_.data(), rangeValues_.data());
  // The overlays are added after the meters so that they draw on top of them.
  const Image overlay{123, "resources/img/23-Meter-OL.png", 1};
  placed_.meterOverlays[0] = add(new IBitmapControl(this, r.inOverlay.left, r.inOverlay.top, strip(overlay)));
  placed_.meterOverlays[1] = add(new IBitmapControl(this, r.outOverlay.left, r.outOverlay.top, strip(overlay)));

  for (size_t i = 0; i < std::size(kRowButtons); ++i) {
    const RowButton& b = kRowButtons[i];
    const int x = geo.f + b.dx;
    // Created at kCreatedRowY with layout 4's f; MoveControls later moves them to the layout's
    // rowY.
    placed_.rowButtons[i] = add(b.momentary ? new IContactControl(this, x, kCreatedRowY, b.param, strip(b.image))
                                            : new ISwitchControl(this, x, kCreatedRowY, b.param, strip(b.image)));
  }
  placed_.bypass =
      add(new ISwitchControl(this, r.bypassX, r.bypassY, kBypass, strip({124, "resources/img/bypass_button.png", 2})));

  // The input wave is turned off and the colours are set before the analyzer is added to the
  // editor.
  analyzer_ = new FFTWaveSwitcher(this, kMeterView, r.analyzer, {201, 255, 165, 0}, 4096, DbToGain(-60.0), 1.0,
                                  kHistory, false, &hub);
  analyzer_->inputWaveOn = false;
  analyzer_->inputView->SetColours({127, 255, 130, 0}, {127, 255, 130, 0});
  analyzer_->outputView->SetColours({125, 255, 25, 25}, {125, 255, 25, 25});
  analyzer_->analyzer->SetCurveColour({255, 255, 130, 0});
  analyzer_->analyzer->SetFillColour({125, 255, 25, 25});
  add(analyzer_);
  scale_ = new vuLines(this, r.analyzer, {38, 255, 130, 0}, TextClassic12, kScaleValues,
                       static_cast<int>(std::size(kScaleValues)), true, 0.0, dbScale_, &hub);
  add(scale_);
  grid_ = new gFFTFreqDraw(this, r.analyzer, {84, 255, 130, 0}, TextClassic12Alpha84, {255, 0, 0, 0}, nullptr, &hub);
  add(grid_);
  // Added after the analyzer, scale and grid so that it covers all three.
  placed_.analyzerOverlay = add(new IBitmapControl(this, r.analyzerOverlayX, r.analyzerOverlayY,
                                                   strip({119, "resources/img/19-Analyzer-ol.png", 1})));

  placed_.historyFader =
      add(new Quill_Fader(this, r.historyFader, 15, kHistory, strip({114, "resources/img/14-faderH.png", 60}), 1));
  placed_.dbScaleFader =
      add(new Quill_Fader(this, r.dbScaleFader, 15, kDbScale, strip({113, "resources/img/13-faderV.png", 60}), 0));
  placed_.knobs[0] = add(new Quill_IKnobNoTextShadow(this, r.inKnob, r.inKnob, kInGain,
                                                     *strip({115, "resources/img/15-vol-in.png", 60}), nullptr,
                                                     TextClassic12, 0, &hub));
  placed_.knobs[1] = add(new Quill_IKnobNoTextShadow(this, r.outKnob, r.outKnob, kOutGain,
                                                     *strip({116, "resources/img/16-vol-out.png", 60}), nullptr,
                                                     TextClassic12, 0, &hub));
  placed_.statusLine = add(new Quill_ITextMSGControl(this, r.statusLine, TextClassic12, "", &hub));

  const Image layoutImages[] = {{109, "resources/img/09-Layout1.png", 2}, {110, "resources/img/10-Layout2.png", 2},
                                {111, "resources/img/11-Layout3.png", 2}, {112, "resources/img/12-Layout4.png", 2}};
  BitmapStrip* layoutStrips[4];
  for (int i = 0; i < 4; ++i) layoutStrips[i] = strip(layoutImages[i]);
  // Each of the four buttons gets its own rectangle, and the whole control spans all four.
  placed_.layoutSwitch =
      new Quill_LayoutSwitch(this, kLayout, Span(r.layoutButtons), r.layoutButtons.data(), layoutStrips, 4);
  add(placed_.layoutSwitch);

  // The preset browser and the module browser use the same list and search rectangles;
  // SwitchBrowserView decides which one is visible.
  placed_.presetBrowser = new Quill_ScrollPresetControl({.plug = this, .listRect = r.browserList,
                                                         .searchRect = kBrowserSearch, .textStyle = TextClassic12,
                                                         .thumbColour = kListHandle, .barColour = kListTrack,
                                                         .hub = &hub});
  add(placed_.presetBrowser);
  moduleBrowser_ =
      new Quill_ScrollBrowser(this, r.browserList, kBrowserSearch, TextClassic12, kListHandle, kListTrack, chain_);
  add(moduleBrowser_);
  // The view buttons use fixed coordinates that MoveControls never changes.
  placed_.viewButtons[0] =
      add(new ISwitchControl(this, 5, 40, kPresetView, strip({101, "resources/img/01-Preset.png", 2})));
  placed_.viewButtons[1] =
      add(new ISwitchControl(this, 102, 40, kModuleView, strip({102, "resources/img/02-Module.png", 2})));

  // The panel opens to kSettingsOpen; while closed, its bounds are the settings button.
  settingsPanel_ = new Quill_GlobalSettings(this, -1, kSettingsOpen.left, kSettingsOpen.top, r.settingsButton,
                                            kSettingsOpen, ColourPanelDark, TextClassic12, &hub);
  add(settingsPanel_);
  const InfoLineKind lines[] = {InfoLineKind::Version, InfoLineKind::Host, InfoLineKind::Format, InfoLineKind::Arch};
  // Four information lines at y 50, 65, 80 and 95.
  for (int i = 0; i < 4; ++i) settingsPanel_->AddInfoLine(30, 50 + 15 * i, lines[i], nullptr);
  const Image blank{134, "resources/img/globalsetting_blankbuttonRECT.png", 2};
  // Parameter -1: this button opens its link and is not tied to any parameter.
  settingsPanel_->AddItem(new Quill_ButtonLabelURL(this, 90, 140, -1, TextClassic12, strip(blank), 0,
                                                   "Check for updates", kUpdatesUrl),
                          "", nullptr);
  for (const PanelButton& b : kPanelButtons)
    settingsPanel_->AddItem(new Quill_ButtonLabel(this, 90, b.y, b.param, TextClassic12, strip(blank), 0, b.caption,
                                                  b.momentary),
                            "", nullptr);
  // A bitmap-free fader for Browser Height, which only exists inside the settings panel.
  auto* height = new Quill_Fader_NOBitmap(this, {80, 315, 230, 330}, 6, 3, kBrowserHeight, {255, 75, 25, 0},
                                          kPeakColour, kPeakColour, true);
  height->valueTextPlacement = 2;
  settingsPanel_->AddItem(height, "Browser Height", nullptr);
  // The panel stays hidden until the settings button opens it.
  settingsPanel_->SetHidden(true);
}

void Braid::MoveControls(const LayoutGeometry& geo) {
  const LayoutRects r = RectsOf(geo);
  // Matches the meters_ order: four peaks (in L, in R, out L, out R), two bars (out L, out R),
  // then four range meters (out L, out R, in L, in R).
  const PixelRect meterRects[kMainMeters] = {r.inMeterL,  r.inMeterR,  r.outMeterL, r.outMeterR, r.outMeterL,
                                             r.outMeterR, r.outMeterL, r.outMeterR, r.inMeterL,  r.inMeterR};
  for (int i = 0; i < kMainMeters; ++i) meters_[i]->SetBounds(meterRects[i]);
  // The row buttons move together: x is f + dx and y is the layout's row.
  for (size_t i = 0; i < std::size(kRowButtons); ++i) placed_.rowButtons[i]->MoveTo(geo.f + kRowButtons[i].dx, geo.rowY);
  placed_.layoutSwitch->SetBounds(Span(r.layoutButtons));
  placed_.layoutSwitch->SetButtonRects(r.layoutButtons.data(), 4);
  // A press outside every item closes an open panel; it then sits at the layout's button.
  if (settingsPanel_->value >= 0.5) settingsPanel_->HandleMousePress(-1, -1, MouseKeys{});
  // The button rectangle is set as well as the bounds, because an open panel is anchored to the
  // button.
  settingsPanel_->buttonRect = r.settingsButton;
  settingsPanel_->SetBounds(r.settingsButton);
  {
    // The audio thread feeds the analyzer's buffers.
    ScopedLock lock(PlugLock());
    analyzer_->SetBounds(r.analyzer);
  }
  scale_->Layout(r.analyzer);
  grid_->SetBounds(r.analyzer);
  placed_.analyzerOverlay->MoveTo(r.analyzerOverlayX, r.analyzerOverlayY);
  placed_.historyFader->SetBounds(r.historyFader);
  placed_.dbScaleFader->SetBounds(r.dbScaleFader);
  placed_.meterOverlays[0]->MoveTo(r.inOverlay.left, r.inOverlay.top);
  placed_.meterOverlays[1]->MoveTo(r.outOverlay.left, r.outOverlay.top);
  // A knob's bounds take in its value box: the size stays as made.
  const PixelRect knobRects[] = {r.inKnob, r.outKnob};
  for (int i = 0; i < 2; ++i) {
    // The current drawRect supplies the width and height; only the corner moves.
    const PixelRect now = placed_.knobs[i]->drawRect;
    placed_.knobs[i]->SetBounds({knobRects[i].left, knobRects[i].top, knobRects[i].left + now.Width(),
                                 knobRects[i].top + now.Height()});
  }
  placed_.statusLine->SetBounds(r.statusLine);
  // Both browsers get the same rectangles whichever one is showing, so a later view switch needs
  // no move.
  placed_.presetBrowser->SetRects(r.browserList, kBrowserSearch);
  moduleBrowser_->SetRects(r.browserList, kBrowserSearch);
}

void Braid::ShowControls(int layout) {
  // The layout must be 1..4; the caller passes layout_, which is already clamped.
  const Visibility& v = kShown[layout - 1];
  for (IControl* c : {static_cast<IControl*>(placed_.presetBrowser), static_cast<IControl*>(moduleBrowser_),
                      placed_.viewButtons[0], placed_.viewButtons[1]})
    c->SetHidden(!v.browsers);
  for (IControl* c : {static_cast<IControl*>(analyzer_), placed_.analyzerOverlay, static_cast<IControl*>(scale_),
                      placed_.historyFader, placed_.dbScaleFader})
    c->SetHidden(!v.analyzer);
  // The grid belongs to the analyzer; Meter View shows it again in the tall layouts.
  grid_->SetHidden(true);
  placed_.statusLine->SetHidden(!v.statusLine);
  // An empty area when the analyzer is hidden (layouts 1 and 2) keeps module displays out of it.
  chain_->SetDisplayArea(v.analyzer ? RectsOf(GeometryOf(layout)).analyzer : PixelRect{});
  // The row count is set only when the browsers are visible.
  if (v.browsers) ShowBrowserRows();
}

void Braid::BuildEditorLayout(int layout, bool create, bool force) {
  // For example, (4, false, true) with layout_ 4 still rebuilds, because create and force differ;
  // (4, false, false) returns.
  if (layout == layout_ && !create && create == force) return;
  // Stored before anything else, because the visibility loop and GeometryOf both read layout_.
  layout_ = std::clamp(layout, 1, 4);
  const LayoutGeometry& geo = GeometryOf(layout_);
  const LayoutRects r = RectsOf(geo);
  for (int i = 0; i < 4; ++i) editor_->GetControl(backgrounds_[i])->SetHidden(i + 1 != layout_);
  if (create) {
    CreateControls();
    analyzer_->SetSampleRate(GetSampleRate(), 15.0, 21000.0);
    analyzer_->analyzer->slope = kSpectrumTilt;
    grid_->lowHz = 15.0;
    // The grid's top edge is capped at Nyquist: 44.1 kHz keeps 21000 Hz, while 32 kHz gives 16000
    // Hz.
    grid_->highHz = std::min(21000.0, GetSampleRate() / 2.0);
    grid_->BuildLabels();
    // The create path does not call ShowControls, so the display area is set here.
    chain_->SetDisplayArea(r.analyzer);
  } else {
    MoveControls(geo);
    ShowControls(layout_);
  }
  // MoveControls does not touch the bypass button or the chain's panel and strip, so both paths
  // place them here.
  placed_.bypass->MoveTo(r.bypassX, r.bypassY);
  chain_->SetPanelOrigin(r.panel);
  chain_->SetStripArea(r.strip);
  // Closes the settings panel after any move; it was placed for the old layout.
  settingsPanel_->SetHidden(true);
  ApplyMeterView();
  // A nonzero Preset View value picks the preset browser; otherwise the module browser is shown.
  SwitchBrowserView(ParameterAt(kPresetView)->Value() != 0.0 ? kPresetView : kModuleView);
  // IGraphicsWin asks the host only when the size changes.
  editor_->Resize(geo.width, geo.height);
  // The current layout's background is stretched to the window size for this layout.
  editor_->GetControl(backgrounds_[layout_ - 1])->SetBounds({0, 0, geo.width, geo.height});
  editor_->SetStrictDrawing(true);
  // Marks every control for redraw, since every control may have moved or changed visibility.
  editor_->MarkAllDirty();
}
