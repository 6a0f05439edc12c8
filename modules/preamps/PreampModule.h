#pragma once
#include "controls/Quill_BitmapMeter.h"
#include "controls/Relaxed.h"
#include "dsp/AnalogFilterBank.h"
#include "dsp/FilterBank.h"
#include "dsp/VU_Envelope.h"
#include "modules/preamps/AnalogPreampEngine.h"
#include "modules/preamps/PreampFamily.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <utility>

class IControl;

// Everything a preamp module holds besides the module base, and what it does, driven by its
// member's descriptor. The class layer below forwards the module operations here.
// Set-up (Init, parameter changes, rates, reset, layout) runs under the plug lock or before the
// module joins a chain; Process runs on the audio thread and allocates and locks nothing, also
// when a parameter change lands inside a block.
class PreampCore {
public:
  static constexpr int kMaxPanelControls = 16;
  static constexpr double kSampleLimit = 65536.0;

  PreampCore(const PreampDescriptor& descriptor, Quill_PlugModule& module);

  // Init between the base's set-up and the common block: declares the member's parameters with
  // their fields, builds the panel, clears the meters, applies the start values as a user would,
  // loads the model at the plug's rate and shows every panel control its parameter's value.
  void Build();
  // A parameter of the block at the offset; false for offsets the member does not own.
  bool HandleParam(int offset);
  // New module rate: model (re)load, meter times, filter designs.
  void SetSampleRate(double rate);
  // Redesigns the member's own filters (and, in the members that do, runs the model switch).
  void Reset();
  // Panel controls to their places for the module's origin; a two-background panel shows the
  // loaded model's background.
  void LayoutPanel();
  // Editor thread: a background swap asked by a parameter change is done here.
  void RefreshPanel();
  // While the panel is being shown: hides the background of the model not loaded.
  void HideOtherBackground();

  // One stereo sample on the input-gain-scaled inputs; a non-finite input becomes 0 and a finite
  // one is limited to +-65536, written back (the dry path takes it too). out = the pre-mix output.
  void Process(double& inL, double& inR, double& outL, double& outR) { run_(*this, inL, inR, outL, outR); }
  // n samples as n Process calls give them; the engine takes the run section by section.
  void ProcessRun(double* inL, double* inR, double* outL, double* outR, int n);
  // Feeds the meter controls the envelopes' levels (panel shown, graphics present); once per run
  // of values in a chain. The meters map the levels when they draw.
  void FeedMeters() {
    for (int i = 0; i < EnvelopeCount(); ++i)
      if (meters[i]) meters[i]->ApplyPlugValue(envelopes[i].Level());
  }

  // The member's operations, public for the modules' own use and for tests.
  void UpdateHighPass();
  void UpdatePresence();
  void UpdateDrive();
  void UpdateModel();

  // One sample: as it is within +-65536, else limited to it; NaN and infinities give 0.
  static double Tame(double x) { return StereoLanes::Left(Tame(StereoLanes::Both(x))); }
  // Both channels at once, without branches: NaN and infinities fail the finite mask.
  static Lanes Tame(Lanes x) {
    using namespace StereoLanes;
    const Lanes finite = _mm_cmple_pd(Abs(x), Both(DBL_MAX));
    return _mm_and_pd(finite, CopySign(_mm_min_pd(Abs(x), Both(kSampleLimit)), x));
  }
  // The engine's inputs for a channel mode, left and right in lanes: mono (L + R) / 2 on both,
  // mid/side M = L + R and S = R - L, else L and R.
  template <ChannelMode kMode>
  static Lanes Encode(Lanes in) {
    using namespace StereoLanes;
    const Lanes sum = in + Swap(in);  // l + r in both lanes
    if constexpr (kMode == ChannelMode::Mono) return sum * Both(0.5);
    else if constexpr (kMode == ChannelMode::MidSide) return _mm_unpacklo_pd(sum, Swap(in) - in);
    else return in;
  }
  // The outputs from the engine's: mono its left on both, mid/side (M' - S') / 2 and
  // (M' + S') / 2, else left and right.
  template <ChannelMode kMode>
  static Lanes Decode(Lanes e) {
    using namespace StereoLanes;
    if constexpr (kMode == ChannelMode::Mono) return _mm_unpacklo_pd(e, e);
    else if constexpr (kMode == ChannelMode::MidSide) return Both(0.5) * _mm_unpacklo_pd(e - Swap(e), e + Swap(e));
    else return e;
  }
  static PreampSample Encode(ChannelMode mode, double l, double r);
  static PreampSample Decode(ChannelMode mode, PreampSample e);
  // Meter positions for an envelope level, as the meters draw it: a needle v = level * k limited
  // to [0.1, 1] shows (v - 0.1) / 0.9; a bar shows the dB of level * k on [-24, 0] as 0..1.
  static double NeedlePosition(double level, double k);
  static double BarPosition(double level, double k);

  const PreampDescriptor& descriptor;
  AnalogPreampEngine engine;
  FilterBank highPass;          // both channels: ProcessStereo
  FilterBank presenceBell;      // the cookbook presence pair
  AnalogFilterBank presenceAnalog;  // the analog presence pair
  std::array<VU_Envelope, 4> envelopes;  // one needle, or input L, R and output L, R
  double driveGain = 1.0;       // "Input" as a gain; also scales the input meter
  double preGain = 1.0;         // before the engine (pre-gain members)
  double outputGain = 1.0;
  double presence = 0.0;        // dB
  double highPassFrequency = 0.0;  // the designed cut-off (the "Low Cut" value where it has one), Hz
  bool highPassOn = false;
  bool phaseReverse = false;
  ChannelMode channelMode = ChannelMode::StereoVariance;
  bool meterFromOutput = false;
  std::array<IControl*, kMaxPanelControls> slots{};  // panel controls by table row
  std::array<Quill_BitmapMeter*, 4> meters{};
  std::array<IControl*, 2> backgrounds{};  // vintage, modern (two-background panels)

private:
  using RunFunction = void (*)(PreampCore& core, double& inL, double& inR, double& outL, double& outR);
  // One sample for a channel mode, meter kind, presence kind and high-pass; a plain function so
  // the per-sample call has no member-pointer adjustment.
  template <ChannelMode kMode, MeterKind kMeter, PresenceKind kPresence, bool kHighPass>
  static void Run(PreampCore& core, double& inL, double& inR, double& outL, double& outR);
  using SpanFunction = void (*)(PreampCore& core, double* inL, double* inR, double* outL, double* outR, int n);
  template <ChannelMode kMode, MeterKind kMeter, PresenceKind kPresence, bool kHighPass>
  static void RunSpan(PreampCore& core, double* inL, double* inR, double* outL, double* outR, int n);
  template <ChannelMode kMode, PresenceKind kPresence, bool kHighPass>
  Lanes Enter(double& inL, double& inR, Lanes& in);
  template <ChannelMode kMode, MeterKind kMeter>
  void Leave(Lanes in, Lanes e, double& outL, double& outR);
  // Packs the meter followers' coefficients for the lane law of the per-sample path.
  void PackMeters();
  // Clears follower i and its running level.
  void ClearMeter(int i);
  template <size_t... I>
  static constexpr std::array<RunFunction, sizeof...(I)> MakeRuns(std::index_sequence<I...>);
  template <size_t... I>
  static constexpr std::array<SpanFunction, sizeof...(I)> MakeSpans(std::index_sequence<I...>);
  void ChooseRun();
  int OffsetOf(PreampRole role) const;
  double Value(int offset) const;
  PreampRole RoleAt(int offset) const;
  ChannelMode ModeOf(int value) const;
  void ApplyAsUser(int offset, double plain);
  void BuildPanel();
  void ShowParamValues();
  void ApplyBackground();
  int EnvelopeCount() const { return descriptor.meter.kind == MeterKind::Bars ? 4 : 1; }
  bool TwoBackgrounds() const { return backgrounds[1] != nullptr; }

  Quill_PlugModule& module_;
  StereoLanes::Stage bellStage_;    // the cookbook presence pair's design side by side
  double inputScale_ = 1.0;         // pre-gain with the phase's sign
  // The followers' attack, release and floor side by side (all four share their times).
  Lanes meterAttack_ = StereoLanes::Both(0.0), meterRelease_ = StereoLanes::Both(0.0),
        meterFloor_ = StereoLanes::Both(0.0);
  alignas(16) std::array<double, 4> meterLevels_{};  // the followers' levels as the process runs them
  RunFunction run_ = nullptr;
  SpanFunction runSpan_ = nullptr;
  Relaxed<bool> vintageShown_{false};   // the background the loaded model wants
  Relaxed<bool> swapPending_{false};    // a swap the editor thread still has to do
};

// The class layer: identity from the member class, the module operations forwarded to the core.
template <class Derived>
class PreampModule : public ModuleBody<Derived> {
public:
  PreampModule() : core(PreampDescriptorOf(Derived::kClass), *this) {}

  void Init(const ModuleSetup& setup) override {
    this->BeginInit(setup);
    core.Build();
    this->InitCommonBlock();
    this->SetProcessingEnabled(true);
  }
  bool HandleOwnParam(int offset) { return core.HandleParam(offset); }
  void SetSampleRate(double rate) override { core.SetSampleRate(rate); }
  void Reset() override { core.Reset(); }
  void LayoutPanel() override { core.LayoutPanel(); }
  void RefreshPanelTexts() override { core.RefreshPanel(); }
  void SetMeterView(bool flag) override {
    Quill_PlugModule::SetMeterView(flag);
    core.HideOtherBackground();
  }
  void ProcessBody(double& inL, double& inR, double& outL, double& outR) { core.Process(inL, inR, outL, outR); }
  // The bodies of a run at once; the tamed inputs are written back for the dry path as above.
  void ProcessRun(double* inL, double* inR, double* outL, double* outR, int n) { core.ProcessRun(inL, inR, outL, outR, n); }
  void FeedDisplays() { core.FeedMeters(); }
  // The envelopes run every value in the body; the meters only need the latest level.
  static constexpr bool kFeedsOncePerRun = true;

  PreampCore core;
};

#define QUILL_PREAMP_MODULE(Class)                                                   \
  class Quill_PlugModule_##Class final : public PreampModule<Quill_PlugModule_##Class> { \
  public:                                                                            \
    static constexpr ModuleClass kClass = ModuleClass::Class;                        \
  };

QUILL_PREAMP_MODULE(HERON)
QUILL_PREAMP_MODULE(Kiln)
QUILL_PREAMP_MODULE(PLOVER)
QUILL_PREAMP_MODULE(TERN)
QUILL_PREAMP_MODULE(FINCH)
QUILL_PREAMP_MODULE(LARK)

#undef QUILL_PREAMP_MODULE

// The Ember preamp adds one operation: show the panel, then run the model switch.
class Quill_PlugModule_EMBER final : public PreampModule<Quill_PlugModule_EMBER> {
public:
  static constexpr ModuleClass kClass = ModuleClass::EMBER;
  virtual void SwitchModel() {
    ShowGui();
    core.UpdateModel();
  }
};
