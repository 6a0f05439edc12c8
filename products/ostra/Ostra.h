#pragma once
#include "controls/Relaxed.h"
#include "dsp/VU_Envelope.h"
#include "framework/graphics/GuiRecords.h"
#include "framework/plug/ABCompare.h"
#include "framework/plug/Quill_Config.h"
#include "framework/plug/UndoHistory.h"
#include "framework/plug/ZeroObject.h"
#include "products/ostra/OstraBase.h"
#include "products/ostra/OstraOversampling.h"
#include "products/shared/StripMeters.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class FFTWaveSwitcher;
class HeadlessEditorWindow;
class IControl;
class IGraphicsWin;
class Quill_GlobalSettings;
class Quill_OstraSelector;
class Quill_PlugModule;
class gFFTFreqDraw;
class vuLines;

// The hub and the settings object of an instance. Ostra derives from this before its binding,
// so they are made first and go last: after the editor graphics and every control and module
// that joined the hub.
struct OstraServices {
  OstraServices();
  ZeroHub hub;
  std::unique_ptr<Quill_Config> settings;
};

// The single-module strip: fixed parameters 0..8, the module's block 9..99 and 9 appended
// parameters 100..108; input gain, the one module at the host rate or oversampled, output gain,
// a dry/wet mix, a bypass, a fade-in after every state restore, the meter followers, the
// analyzer, undo and A/B. One instance per host insert, made by CreatePlugInstance.
//
// Threads: every handler and state operation holds the plug lock. A change the binding applies
// inside an audio block takes effect on the audio side at once (gains, mix, bypass, the
// oversampling filters and the module's rate, module parameters); what allocates or moves
// controls (the rest of a reset, layout, floors, A/B) waits for the editor's next tick. The
// clipboard and default-module commands act only on a press in the editor.
class Ostra : private OstraServices, public OstraBinding {
public:
  enum Param : int {
    kInGain = 0, kOutGain, kLayout, kHistory, kDbScale, kMeterView, kOversampleMode, kOversampleRate, kModuleMix,
    kModuleStart = 9, kModuleEnd = 100,
    kBypass = 100, kLoad, kABCompare, kABCopy, kSaveClipboard, kLoadClipboard, kSetDefaultModule, kUndo, kRedo,
    kParamCount = 109,
  };
  static constexpr int kDeclaredParams = 100;
  static constexpr int kExtraParams = 9;
  static constexpr int kStateParams = 9;  // parameters 0..8 travel in the state chunk
  static constexpr int kWidth = 595, kHeight = 518, kCompactHeight = 256, kFrameRate = 50;
  static constexpr double kRestoreFadeSeconds = 0.35;
  static constexpr const char* kDefaultModuleKey = "default_mod";
  static constexpr const char* kClipboardLoaded = "Loaded preset from clipboard";
  static constexpr const char* kClipboardFailed = "Error loading preset";

  // The values the hold/RMS meters read: hold and RMS of output L, output R, input L, input R.
  enum RangeValue : int { kOutHoldValueL, kOutRmsValueL, kOutHoldValueR, kOutRmsValueR, kInHoldValueL,
                          kInRmsValueL, kInHoldValueR, kInRmsValueR, kRangeValues };
  // Sixteen followers: the fourteen strip roles and two that nothing drives.
  static constexpr int kFollowers = 16;

  // Builds parameters, editor, the selector with the default module (read from "default_mod"
  // by the process's first instance), layout 2 and both A/B sides.
  Ostra();
  // Deletes the module while graphics and hub still live, closes the editor window.
  ~Ostra() override;

  // Under the plug lock: fade-in off, ballistics with cleared levels, the module at N x the
  // host rate, analyzer reset, Meter View again, the current A/B side stored, the Layout value
  // pushed to its controls, a latency report when the module's changed, the host name broadcast.
  void Reset() override;
  void HandleParamChange(int paramIndex) override;
  // Per sample: gains, the module (oversampled or not), mix (bypass: the module runs on the
  // input, the output is the input), fade-in, analyzer feed, followers; then the meter values.
  // Never writes the host's inputs.
  void ProcessBlock(double** inputs, double** outputs, int frames) override;
  // Header, analyzer settings, the module's name, own state and values, float64 marker,
  // parameters 0..8 as float64.
  bool SaveState(ByteBuffer& chunk) override;
  // The whole chunk is checked first (header, analyzer block, a module name, the module's own
  // state and values, marker, nine values): anything else gives -1 and nothing changes. Then a
  // new module of that name with the chunk's values, parameters 0..8 (Layout and marker values
  // excepted), every handler 0..100 but Layout, a 0.35 s fade-in, the layout again. Returns the
  // position after the ninth value; a negative position comes back unchanged.
  int LoadState(const ByteBuffer& chunk, int position) override;
  // The data against a state saved now (its length, or cut to whole float64 values): header and
  // module section bytes equal, the parameters 0, 1 and 3..8 it holds within the base's tolerance.
  bool MatchesState(const double* values, int valueCount, int first) override;
  // Every handler 0..100 after the lock was free once, then the current A/B side stored.
  void OnPresetActivated() override;
  // The most parameters a module of the selector's menu has: the slots a module can take.
  static int LargestMenuModule();

  // Where the parts of a chunk lie, from CheckState.
  struct StateShape {
    int analyzer = -1;
    int module = -1;    // the module section's name length
    int name = -1;
    int nameLength = 0;
    int ownState = -1;  // after the own-state marker; -1 when there is none
    int values = -1;    // the module's first value
    int valueCount = 0;
    int params = -1;    // parameter 0's value
  };
  // The chunk's shape from the position without changing anything: the position after the
  // ninth value, or -1 when it is not whole.
  static int CheckState(const ByteBuffer& chunk, int position, StateShape& shape);

  // Runs when the layout differs, with create, or when create and force differ. Layout 1 is
  // 595 x 256 (the lower part moved up 257 rows, no analyzer), layout 2 595 x 518.
  void BuildEditorLayout(int layout, bool create, bool force);
  // Sets every follower's coefficients for the current rate; clear zeroes their levels.
  void SetupMeterBallistics(bool clear);
  // Designs the filters for parameters 6 and 7 and sets the latency to report; no allocation.
  void SetupOversampling();
  // Editor thread, each redraw tick: the editor side of changes that arrived inside blocks and
  // the module's panel texts.
  void EditorTick();
  // Off the audio thread and the host's calls: the reset an oversampling change inside a block
  // left, the A/B commands, the module's Copy, Paste and A/B presses; the rest is the binding's.
  void RunDeferredWork(DeferredKind kind) override;

  // Forgets the module name new instances start with (read once per process from the
  // settings), as unloading the module does (tests).
  static void ForgetDefaultModuleName();

  // Inspection.
  int CurrentLayout() const { return layout_; }
  double InputGain() const { return path_.gains.in; }
  double OutputGain() const { return path_.gains.out; }
  double ModuleMix() const { return path_.gains.mix; }
  bool Bypassed() const { return bypass_; }
  bool FadeActive() const { return fadeActive_; }
  const OstraOversampling& Oversampling() const { return path_; }
  const VU_Envelope& FollowerAt(int i) const { return followers_[i]; }
  Quill_OstraSelector* Selector() const { return selector_; }
  Quill_PlugModule* Module() const;
  IGraphicsWin* Editor() const { return editor_; }
  FFTWaveSwitcher* Analyzer() const { return analyzer_; }
  Quill_GlobalSettings* SettingsPanel() const { return settingsPanel_; }
  ABCompare& AB() { return ab_; }
  ZeroHub& Hub() { return hub; }
  PixelRect AnalyzerArea() const { return analyzerArea_; }
  // The ten main meters: four peak meters (in L, in R, out L, out R), two bars, four range meters.
  static constexpr int kMainMeters = 10;
  IControl* MainMeter(int i) const { return meters_[i]; }
  // The controls the layout moves, shows and hides (owned by the graphics).
  struct LayoutControls {
    std::array<IControl*, 2> lamps{};  // input, output overload
    IControl* analyzerFrame = nullptr;
    IControl* historyFader = nullptr;
    IControl* dbScaleFader = nullptr;
    std::array<IControl*, 2> knobs{};  // In Gain, Out Gain
    IControl* statusLine = nullptr;
    IControl* mixSlider = nullptr;
    IControl* bypass = nullptr;
    IControl* oversampleMode = nullptr;
    IControl* oversampleRate = nullptr;
    IControl* layoutSwitch = nullptr;
  };
  const LayoutControls& Placed() const { return placed_; }
  vuLines* LevelScale() const { return scale_; }
  gFFTFreqDraw* FrequencyGrid() const { return grid_; }

private:
  CriticalSection& GraphicsLock();
  void SetupParameters();
  void CreateControls();
  void CreateSettingsPanel();
  // Every control to its place for the layout's row shift.
  void MoveControls(int dy);
  // The editor side of a fixed parameter's change: now outside blocks, at the next tick inside.
  void EditorPart(int paramIndex);
  void ApplyEditorPart(int paramIndex);
  // A command of the settings panel pressed in the editor (104..106).
  void RunCommand(int paramIndex);
  // AB Compare (102) and AB Copy (103).
  void RunABCommand(int paramIndex);
  // The module's Paste (16): refused with a message when the clipboard holds another module's
  // values; passed to the module otherwise, which pastes at the editor's tick: the module is
  // then reset and the whole editor redrawn.
  void CheckModulePaste();
  void ApplyOversampling();
  // A forced rebuild of the current layout at the editor's next tick (a state load's).
  void RebuildLayoutAtTick();
  // Sets parameter p to v (limited to its range) and its controls with it.
  void SetParamShown(int paramIndex, double value);
  void ApplyDbScale(double dB);
  void ApplyMeterView();
  void CloseSettingsPanel();
  void ShowStatus(const char* text);
  // Under the plug lock, outside audio calls: the filter delay plus the module's latency to the
  // plug and the host when it changed; tried again until the plug accepts it.
  void ReportLatency();
  void FeedMeters();

  OstraOversampling path_;
  bool bypass_ = false;
  double dbScale_ = -24.0;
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
  Quill_GlobalSettings* settingsPanel_ = nullptr;
  Quill_OstraSelector* selector_ = nullptr;
  std::array<int, 2> backgrounds_{};
  LayoutControls placed_{};
  PixelRect analyzerArea_{};

  bool latencyPending_ = true;
  int32_t lastModuleLatency_ = 0;
  bool fadeActive_ = true;
  int32_t fadeCounter_ = 0;
  double fadeSeconds_ = 0.1;
  int32_t layout_ = 2;
  // Editor sides waiting for the tick, one bit per parameter (see OstraParams.cpp).
  std::atomic<uint32_t> pendingEditor_{0};
  // A paste of the module's own values asks for its reset once they are applied.
  std::atomic<bool> resetAfterPaste_{false};
};
