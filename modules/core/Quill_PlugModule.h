#pragma once
#include "controls/Relaxed.h"
#include "dsp/FastMath.h"
#include "framework/graphics/GuiRecords.h"
#include "framework/plug/PlugParam.h"
#include "framework/plug/ZeroObject.h"
#include "modules/core/ModuleIdentity.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <span>
#include <string>
#include <vector>

class ByteBuffer;
class IControl;
class IGraphics;
class IPlugBase;
class ModuleOptionGroup;
class UndoHistory;

// One parameter of a module's block: its offset from the module's first index and its row. The
// row's name is the label; the parameter is named MakeParamName(label).
struct ModuleParamRow {
  int32_t offset;
  ParamRow row;
};

// Offsets of the common block every module carries.
enum CommonParam : int32_t {
  kParamOnOff = 0,
  kParamInGain = 2,
  kParamOutGain = 3,
  kParamMix = 5,
  kParamCopy = 6,
  kParamPaste = 7,
  kParamABCompare = 8,
  kParamABCopy = 9,
  kFirstOwnParam = 10,
};

// Offsets 1 and 4 carry nothing; they are placeholders so the block reads the same everywhere.
// The other rows are what InitCommonBlock declares.
inline constexpr ModuleParamRow kCommonParams[] = {
    {1, {.name = "", .canAutomate = false}},
    {4, {.name = "", .canAutomate = false}},
    {kParamInGain, {.name = "Module In Gain", .min = -12.0, .max = 12.0, .step = 0.1, .label = "dB"}},
    {kParamOutGain, {.name = "Module Out Gain", .min = -12.0, .max = 12.0, .step = 0.1, .label = "dB"}},
    {kParamMix, {.name = "Module Mix", .defaultValue = 100.0, .min = 0.0, .max = 100.0, .step = 1.0, .label = "%"}},
    {kParamCopy, {.name = "Copy", .type = kTypeInt, .canAutomate = false}},
    {kParamPaste, {.name = "Paste", .type = kTypeInt, .canAutomate = false}},
    {kParamABCompare, {.name = "AB Compare", .type = kTypeInt, .canAutomate = false}},
    {kParamABCopy, {.name = "AB Copy", .type = kTypeInt, .canAutomate = false}},
};

// The reference level a module hands its threshold lines, histories and meters with a dB scale:
// the dB and its gain (0 at or below -300 dB).
struct DisplayReference {
  double refDb = 0.0;
  double refGain = 1.0;
};
inline DisplayReference DisplayReferenceFor(double dB) { return {dB, DbToGain(dB)}; }

// An up-sampler's settings as its down-sampler follows them: mode (0 FIR, 1 IIR, 2 off), the
// factor in use (1 when off), quality (0 or 1, 1 the lighter) and the host rate.
struct OversampleSettings {
  int32_t mode = 2;
  int32_t factor = 1;
  int32_t quality = 1;
  double hostRate = 44100.0;
};

// What Init hands a module: where its block and panel are and what it reports to.
struct ModuleSetup {
  IPlugBase* plug = nullptr;
  IGraphics* graphics = nullptr;  // nullptr: no panel is built
  ZeroHub* hub = nullptr;
  int32_t firstParam = 0;
  int32_t panelX = 0, panelY = 0;
  const TextStyle* textStyle = nullptr;  // handed on to the panel's knobs; not owned
};

// The base of every chain module. A module owns one block of the plug's parameters, processes
// one stereo sample at a time and has a panel in the editor. Set-up (Init, parameter changes,
// rates) runs under the plug lock or while processing is disabled; ProcessSample runs on the
// audio thread, takes no lock and allocates nothing. A module works on its own: a chain host is
// one of its drivers, a product driving one module alone is the other.
class Quill_PlugModule : public virtual ZeroObject {
public:
  static constexpr int kHeaderButtons = 4;

  explicit Quill_PlugModule(ModuleClass cls);
  // A module that was set up stops processing, hides its panel, clears its parameters and
  // removes its controls from the graphics; one never set up touches nothing.
  ~Quill_PlugModule() override;

  // Stores the set-up, declares the block, builds the panel, InitCommonBlock, rate 44100, then
  // enables processing.
  virtual void Init(const ModuleSetup& setup) = 0;
  // A parameter of the block changed: the class's own offsets, else HandleCommonParam.
  virtual void HandleParamChange(int paramIndex) = 0;
  // Clears running state; nothing in the base.
  virtual void Reset() {}
  // One stereo sample; the path-B pointers are used by the splitter and mixer only.
  virtual void ProcessSample(double* inL, double* inR, double* outL, double* outR, double* bL, double* bR) = 0;
  // count values one after the other, value i exactly as ProcessSample takes element i of every
  // array; so a chain calls a module once per run of values. The base calls ProcessSample.
  virtual void ProcessValues(double* inL, double* inR, double* outL, double* outR, double* bL, double* bR, int count) {
    for (int i = 0; i < count; ++i) ProcessSample(inL + i, inR + i, outL + i, outR + i, bL + i, bR + i);
  }
  // Up- and down-sampling hooks: nothing in the base.
  virtual void ProcessUp(double*, double*, double*, double*, int*, int*, int*) {}
  virtual void ProcessDown(double*, double*, int*, int*, int*, double*, double*) {}
  // The block size: the common block (10) unless the class has its own parameters.
  virtual int ParamCount() { return kFirstOwnParam; }
  virtual int Latency() { return latency; }
  // Stores the rate; classes with coefficients disable processing while they recompute.
  virtual void SetSampleRate(double rate) { sampleRate = rate; }
  virtual double OutputSampleRate() { return sampleRate; }
  virtual RoutingKind GetRoutingKind() { return routing; }
  // Display links: the base stores the values; classes with displays pass them on.
  virtual void SetDbScale(double dB) { dbScale = dB; }
  virtual void SetScaleOffset(double value) { scaleOffset = value; }
  virtual void SetHistory(double seconds, int paramIndex) {
    historySeconds = seconds;
    historyParam = paramIndex;
  }
  virtual void SetUndoHistory(UndoHistory* history) { undoHistory = history; }
  virtual void SetMeterView(bool flag) { meterView = flag; }
  virtual void ChainLoaded() {}
  // Editor thread: texts the audio thread may have changed go to their controls; nothing in the base.
  virtual void RefreshPanelTexts() {}
  // Own state after the -90125.0 marker in chain states and copy texts: nothing in the base
  // (writes nothing, reads nothing: returns the position).
  virtual void WriteOwnState(ByteBuffer&) {}
  virtual int ReadOwnState(const ByteBuffer&, int position) { return position; }
  // Oversampled sections: the settings an up-sampler hands on, and its down-sampler taking
  // them during rate propagation (where it designs). Nothing in the base.
  virtual OversampleSettings Oversampling() const { return {}; }
  virtual void FollowOversampling(const OversampleSettings&) {}
  // Whether the module's latency changed since the last call, so the plug should reset once
  // outside the block; clears the request.
  virtual bool TakeResetRequest() { return false; }
  // Puts every panel control at its place for the current origin; nothing in the base.
  virtual void LayoutPanel() {}

  // Name + "-" + instance number + ":" + label ("Splitter-3:Split Volume").
  std::string MakeParamName(const char* label) const;
  // Sets up plug parameter first + offset from the row under MakeParamName(row.name); false
  // when that index is outside the plug's list.
  bool DeclareParam(int offset, ParamRow row);
  // Every row of the table, one loop.
  void DeclareParams(std::span<const ModuleParamRow> rows);
  bool DeclareBoolParam(int offset, const char* label, bool defaultOn, const char* unit, const char* group);
  bool DeclareDoubleParam(int offset, const char* label, double defaultValue, double min, double max, double step,
                          const char* unit, const char* group, double shape);
  bool DeclareIntParam(int offset, const char* label, int defaultValue, int min, int max, const char* unit,
                       const char* group);
  // Gains and mix from offsets 2, 3 and 5. Copy and Paste (when not 0), AB Compare and AB
  // Copy are only requested here: a handler may run inside a block, where nothing may allocate
  // or touch the clipboard. RunPendingActions does them. Other offsets: nothing.
  void HandleCommonParam(int offset);
  // Off the audio thread, outside blocks (the plug's deferred work): the requested Copy (text to the clipboard), Paste (the
  // clipboard's text cleaned and applied), AB Compare (the current side copied to both stores)
  // and AB Copy (the side left stored, the new side's store applied), each button set back.
  void RunPendingActions();
  bool HasPendingActions() const { return pendingActions_.load(std::memory_order_relaxed) != 0; }

  // Module copy text: base64 of the record name length (int32), name, own state, then every
  // value of the block as float64.
  bool AppendValues(ByteBuffer& record);
  std::string MakeCopyText();
  // Applies a copy text made by a module of this class: every value but offsets 6..9, clamped
  // into range (NaN keeps the value), shown and handled. The record is checked whole first; a
  // text of another name, or cut short of the block, is refused (false) and changes nothing.
  bool ApplyCopyText(const std::string& text);

  // Declares the common block and adds the four header buttons at the panel origin.
  void InitCommonBlock();
  // Adds the control to the graphics (which owns it) and to the control list; its list index.
  int AddControl(IControl* control);
  // Copy, Paste, AB Compare and AB Copy at x + 220, 261, 302, 343 and y - 22 (y - 20 when y is
  // 64); the option group to the origin with its header strip beside them.
  void PlaceHeaderButtons();
  // Shows the block's controls, the option group and the control list, re-applies the meter
  // view, marks the panel shown and tells the hub (26).
  void ShowGui();
  // Hides the same and marks the panel hidden.
  void HideGui();
  // Moves the panel's origin to (x, y): hidden, shown again only when it was shown, laid out and
  // its header buttons placed. A hidden panel stays hidden.
  void PlaceAt(int x, int y);
  // The graphics went away (its controls with it): the module no longer touches any control.
  void ForgetGraphics();
  // The owner's flag for an editor window on screen: displays are fed only while it is set.
  // Without one (a module driven alone) the panel being shown decides.
  void FeedDisplaysWhile(const Relaxed<bool>* editorOpen) { editorOpen_ = editorOpen; }

  // The state read once per run of values by the frame; mute and solo write it from the editor.
  ModuleState State() const { return state_.load(std::memory_order_relaxed); }
  void SetState(ModuleState s) { state_.store(s, std::memory_order_relaxed); }
  bool ProcessingEnabled() const { return enabled_.load(std::memory_order_relaxed); }
  void SetProcessingEnabled(bool on) { enabled_.store(on, std::memory_order_relaxed); }
  bool PanelShown() const { return panelShown_.load(std::memory_order_relaxed); }
  bool IsSetUp() const { return setUp_; }
  const ModuleIdentity& Identity() const { return identity; }
  const char* Name() const { return identity.name; }
  ModuleKind Kind() const { return identity.kind; }
  int InstanceNumber() const { return instance; }
  // The parameter at first + offset, or nullptr.
  PlugParam* Param(int offset) const;

  int32_t firstParam = 0;
  int32_t endParam = 0;  // first + ParamCount, exclusive
  int32_t panelX = 0, panelY = 0;
  double inGain = 1.0;
  double outGain = 1.0;
  double mix = 1.0;
  IPlugBase* plug = nullptr;
  IGraphics* graphics = nullptr;
  RoutingKind routing = RoutingKind::Main;
  const ModuleIdentity& identity;
  double sampleRate = 44100.0;
  const int32_t instance;  // process-wide, never reused; the chain entry's key
  const TextStyle* textStyle = nullptr;
  std::vector<IControl*> controls;  // owned by the graphics
  bool replaceable = true;
  ModuleOptionGroup* optionGroup = nullptr;
  std::string abStoreA, abStoreB;
  int32_t abSide = 0;
  int32_t latency = 0;
  // The header buttons themselves: list indices go stale when other modules' controls leave.
  std::array<IControl*, kHeaderButtons> headerButtons{};
  int32_t headerGroupWidth = 95;
  PixelRect displayArea{};
  double dbScale = 0.01;
  double scaleOffset = 1.0;
  double historySeconds = 0.0;
  int32_t historyParam = -1;
  UndoHistory* undoHistory = nullptr;
  bool meterView = false;
  bool edited = false;  // set after every handled parameter change

protected:
  // Stores the set-up and declares offset 0 with the label (the module name unless given).
  void BeginInit(const ModuleSetup& setup, const char* onOffLabel = nullptr);
  // Rate 44100 through SetSampleRate, then processing enabled; the last step of every Init.
  void EndInit();
  // The whole Init of a class with no panel controls of its own yet: offset 0, common block, rate.
  void InitBlockOnly(const ModuleSetup& setup, const char* onOffLabel = nullptr) {
    BeginInit(setup, onOffLabel);
    InitCommonBlock();
    EndInit();
  }
  // Whether the display-area controls hide: meter view on, or no display area (left == right).
  bool DisplaysHidden(bool flag) const { return flag || displayArea.left == displayArea.right; }
  // The panel shows in an open editor: meters and displays may be fed.
  bool FeedsDisplays() const {
    return PanelShown() && graphics != nullptr && (!editorOpen_ || editorOpen_->Load());
  }

private:
  void SetPanelHidden(bool hide);

  // What HandleCommonParam requested for RunPendingActions.
  enum PendingAction : uint8_t { kCopy = 1, kPaste = 2, kABCompare = 4, kABSwitch = 8 };
  void Request(PendingAction action);
  // Whether the change being handled came from the editor / arrived inside an audio block.
  bool FromEditor() const;
  bool InBlock() const;
  // Sets the parameter at the offset to the value (clamped) and shows it.
  void ShowParamValue(int offset, double value);

  std::atomic<uint8_t> pendingActions_{0};
  std::atomic<ModuleState> state_{ModuleState::Normal};
  std::atomic<bool> enabled_{false};
  std::atomic<bool> panelShown_{false};
  const Relaxed<bool>* editorOpen_ = nullptr;
  bool setUp_ = false;
};

// The class layer every module derives from: HandleParamChange sends the offset to the class's
// own non-virtual HandleOwnParam (which answers whether it took it), else to the common
// handler, and marks the module edited.
template <class Derived>
class ModuleClassBase : public Quill_PlugModule {
public:
  ModuleClassBase() : Quill_PlugModule(Derived::kClass) { replaceable = identity.replaceable; }
  void HandleParamChange(int paramIndex) final {
    const int offset = paramIndex - firstParam;
    if (!static_cast<Derived*>(this)->HandleOwnParam(offset)) HandleCommonParam(offset);
    edited = true;
  }
  int ParamCount() final { return identity.paramCount; }
  // The base's loop, with the class's own ProcessSample: a final class's call is direct and
  // inlined where the class defines it, not one virtual call per value.
  void ProcessValues(double* inL, double* inR, double* outL, double* outR, double* bL, double* bR,
                     int count) override {
    Derived* self = static_cast<Derived*>(this);
    for (int i = 0; i < count; ++i) self->ProcessSample(inL + i, inR + i, outL + i, outR + i, bL + i, bR + i);
  }
  // No own parameters unless the class says otherwise.
  bool HandleOwnParam(int) { return false; }
};

// A processing module: the class writes its sample body once (Derived::ProcessBody, non-virtual,
// on the scaled inputs) and this frame around it: disabled leaves the outputs as they were, muted
// or solo-muted passes the input, else in gain (in place; a non-finite sample goes in as 0, so no
// NaN reaches a filter's state or the dry mix), body, out gain and mix in the class's order, then
// the display feed. A class may add ProcessRun(l, r, wetL, wetR, n), n bodies at once as n
// ProcessBody calls give them (its dry inputs written back as a body may change them); the frame
// then hands it runs while no display is fed per value.
template <class Derived, MixOrder kOrder = MixOrder::GainThenMix>
class ModuleBody : public ModuleClassBase<Derived> {
public:
  void ProcessSample(double* inL, double* inR, double* outL, double* outR, double*, double*) final {
    ModuleBody::ProcessValues(inL, inR, outL, outR, nullptr, nullptr, 1);
  }
  // The same frame per value, the body called directly; the flag, the module state, the gains
  // and the mix read once per run. A class whose displays show only the latest level
  // (kFeedsOncePerRun) is fed once at the end of the run instead of every value: the editor
  // reads the level when it draws, so what it shows is the same.
  void ProcessValues(double* inL, double* inR, double* outL, double* outR, double*, double*, int count) final {
    if (!this->ProcessingEnabled() || count <= 0) return;
    const ModuleState s = this->State();
    if (s == ModuleState::Muted || s == ModuleState::SoloMuted) {
      for (int i = 0; i < count; ++i) {
        outL[i] = inL[i];
        outR[i] = inR[i];
      }
      return;
    }
    const bool feeds = this->FeedsDisplays();
    const Settings m{this->inGain, this->mix, 1.0 - this->mix, this->outGain};
    if constexpr (requires(Derived& d, double* x, double* y) { d.ProcessRun(x, x, y, y, 0); }) {
      if (Derived::kFeedsOncePerRun || !feeds) {
        for (int at = 0; at < count; at += kRunLength)
          Run(m, inL + at, inR + at, outL + at, outR + at, std::min(kRunLength, count - at));
        if (feeds) static_cast<Derived*>(this)->FeedDisplays();
        return;
      }
    }
    for (int i = 0; i < count; ++i) {
      Step(m, inL + i, inR + i, outL + i, outR + i);
      if constexpr (!Derived::kFeedsOncePerRun)
        if (feeds) static_cast<Derived*>(this)->FeedDisplays();
    }
    if constexpr (Derived::kFeedsOncePerRun)
      if (feeds) static_cast<Derived*>(this)->FeedDisplays();
  }
  // Displays fed every value unless the class says otherwise.
  static constexpr bool kFeedsOncePerRun = false;
  // A pass-through body until the class brings its own.
  void ProcessBody(double inL, double inR, double& outL, double& outR) {
    outL = inL;
    outR = inR;
  }
  void FeedDisplays() {}

  // The most values a class's ProcessRun(l, r, wetL, wetR, n) takes: n bodies at once on the
  // gained inputs, as n ProcessBody calls give them (the wet values start as the inputs).
  static constexpr int kRunLength = 64;

private:
  struct Settings {
    double inGain, wet, dry, outGain;
  };
  // Step on n values through the class's ProcessRun: every input gained and written back before
  // the first output is written (an output may be its input's buffer).
  void Run(const Settings& m, double* inL, double* inR, double* outL, double* outR, int n) {
    double wetL[kRunLength], wetR[kRunLength];
    for (int i = 0; i < n; ++i) {
      wetL[i] = inL[i] = FiniteOrZero(inL[i] * m.inGain);
      wetR[i] = inR[i] = FiniteOrZero(inR[i] * m.inGain);
    }
    static_cast<Derived*>(this)->ProcessRun(inL, inR, wetL, wetR, n);
    for (int i = 0; i < n; ++i) Mix(m, inL[i], inR[i], wetL[i], wetR[i], outL + i, outR + i);
  }
  [[gnu::always_inline]] static void Mix(const Settings& m, double a, double b, double l, double r, double* outL,
                                         double* outR) {
    if constexpr (kOrder == MixOrder::GainThenMix) {
      *outL = m.dry * a + m.wet * (l * m.outGain);
      *outR = m.dry * b + m.wet * (r * m.outGain);
    } else {
      *outL = (m.dry * a + m.wet * l) * m.outGain;
      *outR = (m.dry * b + m.wet * r) * m.outGain;
    }
  }
  [[gnu::always_inline]] void Step(const Settings& m, double* inL, double* inR, double* outL, double* outR) {
    double a = FiniteOrZero(*inL * m.inGain), b = FiniteOrZero(*inR * m.inGain);
    double l = a, r = b;
    static_cast<Derived*>(this)->ProcessBody(a, b, l, r);  // a body may change its dry inputs
    *inL = a;
    *inR = b;
    Mix(m, a, b, l, r, outL, outR);
  }
};
