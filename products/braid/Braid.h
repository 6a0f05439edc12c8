#pragma once
#include "controls/Relaxed.h"
#include "dsp/VU_Envelope.h"
#include "framework/plug/ABCompare.h"
#include "framework/plug/Quill_Config.h"
#include "framework/plug/UndoHistory.h"
#include "framework/plug/ZeroObject.h"
#include "products/braid/BraidBase.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class FFTWaveSwitcher;
class HeadlessEditorWindow;
class IControl;
class IGraphicsWin;
class IMeter;
class IMeterBar;
class IMeterRange;
class Quill_GlobalSettings;
class Quill_LayoutSwitch;
class Quill_PlugModSelector;
class Quill_ScrollBrowser;
class Quill_ScrollPresetControl;
class gFFTFreqDraw;
class vuLines;

// The hub and the settings object of an instance. Braid derives from this before its binding,
// so they are made first and go last: after the editor graphics and every control that joined
// the hub, and after the browser height was written back.
struct BraidServices {
  BraidServices();
  ZeroHub hub;
  std::unique_ptr<Quill_Config> settings;
};

// The modular channel strip: fixed parameters 0..8, the chain's parameter pool 9..499 and 14
// appended parameters 500..513; input and output gain around the module chain, a bypass, a fade-in
// after every state restore, fourteen meter followers feeding the editor's meters, the analyzer,
// undo and A/B. One instance per host insert, made by CreatePlugInstance.
//
// Threads: every handler and state operation holds the plug lock. A change the binding applies
// inside an audio block takes effect on the audio side at once (gains, bypass, meter taps, the dB
// value, module parameters); its editor side (layout, views, floors, scale lines, browser rows)
// waits for the editor's next tick, so nothing in a block allocates, moves a control or touches a
// file. The command parameters (Load .. AB Copy, Import, Export) act only on an edit from the
// editor; a value from the host, a state or a preset is stored and does nothing.
class Braid : private BraidServices, public BraidBinding {
public:
  enum Param : int {
    kInGain = 0, kOutGain, kLayout, kHistory, kDbScale, kMeterView, kPresetView, kModuleView, kReserved,
    kPoolStart = 9, kPoolEnd = 500,
    kBypass = 500, kLoad, kSave, kCopy, kPaste, kABCompare, kABCopy, kUnset507, kUndo, kRedo, kImportDb,
    kExportDb, kMeterTaps, kBrowserHeight,
    kParamCount = 514,
  };
  static constexpr int kDeclaredParams = 500;
  static constexpr int kExtraParams = 14;
  static constexpr int kStateParams = 9;  // parameters 0..8 travel in the state chunk
  static constexpr int kWidth = 800, kHeight = 600, kFrameRate = 50;
  static constexpr double kRestoreFadeSeconds = 0.35;
  static constexpr int32_t kMarker = -8675309;
  static constexpr int kHeaderSize = 20;

  // The followers, in the order of their roles.
  enum Follower : int {
    kOutPeakL, kOutPeakR, kOutBarL, kOutBarR, kOutRmsL, kOutRmsR, kOutHoldL, kOutHoldR,
    kInPeakL, kInPeakR, kInRmsL, kInRmsR, kInHoldL, kInHoldR, kFollowers,
  };
  // The values the hold/RMS meters read: hold and RMS of output L, output R, input L, input R.
  enum RangeValue : int { kOutHoldValueL, kOutRmsValueL, kOutHoldValueR, kOutRmsValueR, kInHoldValueL,
                          kInRmsValueL, kInHoldValueR, kInRmsValueR, kRangeValues };

  // Builds parameters, editor, chain host, layout 4 and both A/B sides; then the browser height
  // from the process-wide value (read once per process from "browser_size", default 0.75).
  Braid();
  // Writes the browser height back, empties the chain while graphics and hub still live, closes
  // the editor window.
  ~Braid() override;

  // Under the plug lock: fade-in off, ballistics with cleared levels, chain rate and latency,
  // analyzer reset, Meter View again, the current A/B side stored, the Layout value pushed to its
  // controls, a latency report when the chain's changed, the host name broadcast.
  void Reset() override;
  void HandleParamChange(int paramIndex) override;
  // Per sample: gains and chain (bypass: the chain runs, the output is the input), fade-in, taps,
  // analyzer feed, followers; then the meter values to the controls. Reads both input samples
  // before writing an output and never writes the inputs (a host may hand one buffer as both).
  void ProcessBlock(double** inputs, double** outputs, int frames) override;
  // Header, analyzer settings, chain section, int32 marker, parameters 0..8 as float64.
  bool SaveState(ByteBuffer& chunk) override;
  // The whole chunk is checked first (header, analyzer block, chain section, nine values): a
  // short, damaged or version-0 chunk gives -1 and nothing changes. Then the chain, parameters
  // 0..8 (Layout and marker values excepted), every handler 0..500 but Layout, a 0.35 s fade-in,
  // the layout again. Returns the position after the ninth value; a negative position comes back.
  int LoadState(const ByteBuffer& chunk, int position) override;
  // The data (first .. valueCount float64 slots taken as bytes) against a state saved now:
  // header and chain section bytes equal, parameters 0, 1 and 3..8 within the base's tolerance.
  bool MatchesState(const double* values, int valueCount, int first) override;
  // Every handler 0..500 after the lock was free once, then the current A/B side stored.
  void OnPresetActivated() override;

  // The chunk's shape from the position without changing anything: the chain section's position
  // and end (-1 for an empty chain) and the parameter values' position; -1 when it is not whole.
  struct StateShape {
    int analyzer = -1;
    int chain = -1;
    int chainEnd = -1;  // the chain section's closing marker; -1: an empty chain
    int values = -1;
  };
  int CheckState(const ByteBuffer& chunk, int position, StateShape& shape) const;

  // Preset View (6) or Module View (7) on, the other off; the matching browser shown.
  void SwitchBrowserView(int view);
  // Runs when the layout differs, with create, or when create and force differ. With create:
  // makes the editor's controls at their layout-4 places (top row at y 15). Always: moves, shows
  // and hides every control for the layout, re-applies Meter View and the browser view, and asks
  // for the layout's size (the host hears only a change of size). Editor thread or a state load.
  void BuildEditorLayout(int layout, bool create, bool force);
  // The layout's window size and shifts: x shift d, y shift e, settings button x f, button row y.
  struct LayoutGeometry {
    int width, height, d, e, f, rowY;
  };
  static const LayoutGeometry& GeometryOf(int layout);
  // Sets every follower's coefficients for the current rate; clear zeroes their levels.
  void SetupMeterBallistics(bool clear);
  // Editor thread, each redraw tick: the editor side of changes that arrived inside blocks and
  // the modules' panel texts.
  void EditorTick();
  // Off the audio thread and the host's calls: the reset a module asked for (its latency or
  // rates changed) and the modules' Copy, Paste and A/B presses; the rest is the binding's.
  void RunDeferredWork(DeferredKind kind) override;

  // The process-wide browser height (negative until the first instance read the settings).
  static double BrowserHeight();
  static void SetBrowserHeight(double fraction);
  // trunc(fraction x 75) limited to 10..75.
  static int BrowserRows(double fraction);

  // Inspection.
  int CurrentLayout() const { return layout_; }
  double InputGain() const { return inGain_; }
  double OutputGain() const { return outGain_; }
  bool Bypassed() const { return bypass_; }
  bool FadeActive() const { return fadeActive_; }
  const VU_Envelope& FollowerAt(int i) const { return followers_[i]; }
  double RangeValueAt(int i) const { return rangeValues_[i].Load(); }
  Quill_PlugModSelector* Chain() const { return chain_; }
  IGraphicsWin* Editor() const { return editor_; }
  FFTWaveSwitcher* Analyzer() const { return analyzer_; }
  Quill_ScrollBrowser* ModuleBrowser() const { return moduleBrowser_; }
  Quill_GlobalSettings* SettingsPanel() const { return settingsPanel_; }
  ABCompare& AB() { return ab_; }
  UndoHistory& Undo() { return undo_; }
  ZeroHub& Hub() { return hub; }
  // The ten main meters: four peak meters (in L, in R, out L, out R), two bars, four range meters.
  static constexpr int kMainMeters = 10;
  IControl* MainMeter(int i) const { return meters_[i]; }
  // The controls the layout moves, shows and hides (owned by the graphics).
  struct LayoutControls {
    std::array<IControl*, 2> meterOverlays{};
    std::array<IControl*, 6> rowButtons{};  // Load, Save, Copy, Paste, A/B compare, A/B switch
    IControl* bypass = nullptr;
    IControl* analyzerOverlay = nullptr;
    IControl* historyFader = nullptr;
    IControl* dbScaleFader = nullptr;
    std::array<IControl*, 2> knobs{};
    IControl* statusLine = nullptr;
    Quill_LayoutSwitch* layoutSwitch = nullptr;
    Quill_ScrollPresetControl* presetBrowser = nullptr;
    std::array<IControl*, 2> viewButtons{};  // Preset View, Module View
  };
  const LayoutControls& Placed() const { return placed_; }
  vuLines* LevelScale() const { return scale_; }
  gFFTFreqDraw* FrequencyGrid() const { return grid_; }

private:
  // The editor's graphics lock: every operation that may reach the chain's controls takes it
  // before the plug lock (the order everywhere: graphics, then plug).
  CriticalSection& GraphicsLock();
  void SetupParameters();
  void CreateBackgrounds();
  void CreateChainHost();
  // The controls of the editor at their layout-4 places, overlays after what they cover.
  void CreateControls();
  // The editor side of a fixed parameter's change: now outside blocks, at the next tick inside.
  void EditorPart(int paramIndex);
  void ApplyEditorPart(int paramIndex);
  // A command parameter pressed in the editor.
  void RunCommand(int paramIndex, double value);
  // Sets parameter p to v (limited to its range) and its controls with it.
  void SetParamShown(int paramIndex, double value);
  void ReleaseButton(int paramIndex) { SetParamShown(paramIndex, 0.0); }
  void ApplyDbScale(double dB);
  void ApplyMeterView();
  void ShowBrowserRows();
  // A forced rebuild of the current layout at the editor's next tick (a state load's).
  void RebuildLayoutAtTick();
  // Steps of BuildEditorLayout without create: every control to the layout's places, then
  // shown or hidden by the layout's visibility row.
  void MoveControls(const LayoutGeometry& g);
  void ShowControls(int layout);
  // Under the plug lock, outside audio calls: the chain's latency to the plug and the host when
  // it changed; tried again until the plug accepts it.
  void ReportLatency();
  void FeedMeters();

  bool bypass_ = false;
  double dbScale_ = -24.0;
  double inGain_ = 1.0;
  double outGain_ = 1.0;
  UndoHistory undo_;
  ABCompare ab_;
  std::array<VU_Envelope, kFollowers> followers_{};
  std::array<Relaxed<double>, kRangeValues> rangeValues_{};

  // Editor controls, owned by the graphics.
  IGraphicsWin* editor_ = nullptr;
  std::unique_ptr<HeadlessEditorWindow> editorWindow_;
  std::array<IControl*, kMainMeters> meters_{};
  FFTWaveSwitcher* analyzer_ = nullptr;
  vuLines* scale_ = nullptr;
  gFFTFreqDraw* grid_ = nullptr;
  Quill_ScrollBrowser* moduleBrowser_ = nullptr;
  Quill_GlobalSettings* settingsPanel_ = nullptr;
  Quill_PlugModSelector* chain_ = nullptr;
  std::array<int, 4> backgrounds_{};
  LayoutControls placed_{};

  bool latencyChanged_ = true;
  int32_t reportedLatency_ = 0;
  bool fadeActive_ = true;
  int32_t fadeCounter_ = 0;
  double fadeSeconds_ = 0.1;
  bool tapsFromModule_ = false;
  int32_t layout_ = 4;
  // Editor sides waiting for the tick, one bit per fixed parameter (bit 13 for Browser Height,
  // bit 14 for a forced rebuild).
  std::atomic<uint32_t> pendingEditor_{0};
};

