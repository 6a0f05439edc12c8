#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/graphics/EditorWindowLink.h"
#include "framework/plug/IPlugBase.h"
#include "sdk/vst3/IComponent.h"
#include "sdk/vst3/IPlugView.h"
#include "sdk/vst3/SingleComponentEffect.h"

class IPlugVST3View;

// Presents an IPlugBase plug-in to a VST3 host as one object that is both the audio processor
// and the edit controller, and that answers the unit information. Products derive from it.
//
// Host parameters: "Preset" (id "prst", program change, one step per preset slot; only with
// slots), "Bypass" (id "bpas", "off"/"on"; not for instruments), then plug-in parameter i as
// id i. Processor and controller state alike: int32 length L, the L bytes of the plug-in's state
// chunk, int32 bypassed flag (little-endian), so a host that keeps only one of them keeps the
// bypass too.
class IPlugVST3 : public IPlugBase, public vst3::IUnitInfo, public vst3::SingleComponentEffect {
public:
  static constexpr vst3::ParamID kPresetParamId = vst3::FourCC("prst");
  static constexpr vst3::ParamID kBypassParamId = vst3::FourCC("bpas");

  // The plug-in base's record (its format is replaced by VST3). Marks every channel connected,
  // makes the latency delay line when there are inputs and names bus 0 of each direction.
  explicit IPlugVST3(const PlugConfig& config);
  ~IPlugVST3() override;

  // Speaker arrangement of a channel count: 1 mono, 2 stereo, 3 "3.0 music", 4 first-order
  // ambisonics, 5 "5.0", 6 "5.1"; any other count gives the empty arrangement.
  static vst3::SpeakerArrangement ChannelCountToSpeakerArrangement(int channels);

  // The editor window seam (not owned); without one the plug-in offers no editor view.
  void SetEditorWindow(EditorWindowLink* window) { editorWindow_ = window; }
  EditorWindowLink* GetEditorWindow() const { return editorWindow_; }
  // Open views, oldest first; a view leaves the list when it is destroyed.
  const std::vector<IPlugVST3View*>& Views() const { return views_; }
  void RemoveView(IPlugVST3View* view);
  // The view the editor is open in, or null.
  IPlugVST3View* EditorView() const;
  bool IsBypassed() const { return bypassed_; }
  const vst3::ProcessContext& LastProcessContext() const { return context_; }

  // FUnknown: IUnitInfo here, everything else from the single-component base.
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return FObject::addRef(); }
  vst3::uint32 release() override { return FObject::release(); }
  const char* isA() const override { return "IPlugVST3"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override {
    return NameIn(name, "IPlugVST3", askBaseClass, {"SingleComponentEffect", "EditController", "ComponentBase", "FObject"});
  }

  // IPluginBase. A second initialize answers kResultFalse and adds no buses or parameters
  // (the host identification, the host-known hook and preset 0 still run).
  vst3::tresult initialize(vst3::FUnknown* context) override;
  // Closes an editor a host left open, then forgets the views.
  vst3::tresult terminate() override;

  // IComponent.
  // A preset a block asked for is loaded first (as at every host call outside blocks).
  vst3::tresult setActive(vst3::TBool state) override;
  // The state written to the stream; kResultFalse when it cannot be saved or written.
  vst3::tresult getProcessorState(vst3::IBStream* stream) override { return WriteState(stream); }
  // Restores chunk and bypass, or a bare chunk (no frame: its first four bytes are zero, and the
  // bypass stays). The stream may hand over fewer bytes than asked per read: reading goes on
  // until it gives nothing more. Refused (kResultFalse) for a negative length, a stream that ends
  // before the bypass field or a chunk the plug-in rejects; the plug-in's LoadState checks a
  // chunk whole before it changes anything, so a refusal changes nothing. Everything the state
  // changes is applied before it returns; the host hears of it (latency, titles) afterwards,
  // and no edit is reported back.
  vst3::tresult setProcessorState(vst3::IBStream* stream) override { return RestoreState(stream); }

  // IEditController: the same state on this side; the component's state handed to the
  // controller restores it as well (one object is both).
  vst3::tresult getControllerState(vst3::IBStream* stream) override { return WriteState(stream); }
  vst3::tresult setControllerState(vst3::IBStream* stream) override { return RestoreState(stream); }
  vst3::tresult setComponentState(vst3::IBStream* stream) override { return RestoreState(stream); }
  // Under the plug lock: the deferred work reads the handler from its own thread.
  vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
  // The host record of a plug-in parameter, copied under the records' lock: a chain change may
  // be rewriting it (RefreshHostParameterInfo) while the host reads.
  vst3::tresult getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
  // The value's text as the parameter has it now: a slot's names its module's value and unit.
  // (Plain values go both ways through the host records, IPlugParameter: a slot's plain value is
  // its position, whatever module is in it.)
  vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue normalized, vst3::String128 out) override;
  // "bpas": 1 when bypassed, else 0. "prst": the last value the host gave it. A plug-in
  // parameter: its normalized value. Any other id: 0.
  vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
  // Sets a plug-in parameter without running its change handler. "bpas" (effects only) switches
  // the bypass (above 0.5 is on) for the next block; "prst" (with preset slots) is kept for
  // getParamNormalized, the preset itself is asked for by the process call's queue. kResultFalse
  // for other ids.
  vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  // A new view for exactly "editor" when the plug-in has an editor, also while another view is
  // open (each joins the view list); else none.
  vst3::IPlugView* createView(vst3::FIDString name) override;

  // IUnitInfo: the root unit and one unit per parameter group; one program list described
  // but not counted.
  vst3::int32 getUnitCount() override;
  vst3::tresult getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
  vst3::int32 getProgramListCount() override { return 0; }
  vst3::tresult getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
  vst3::tresult getProgramName(vst3::int32 listId, vst3::int32 programIndex, vst3::String128 name) override;
  vst3::tresult getProgramInfo(vst3::int32, vst3::int32, const char*, vst3::String128) override {
    return vst3::kNotImplemented;
  }
  vst3::tresult hasProgramPitchNames(vst3::int32, vst3::int32) override { return vst3::kNotImplemented; }
  vst3::tresult getProgramPitchName(vst3::int32, vst3::int32, vst3::int16, vst3::String128) override {
    return vst3::kNotImplemented;
  }
  vst3::int32 getSelectedUnit() override { return 0; }
  vst3::tresult selectUnit(vst3::int32) override { return vst3::kNotImplemented; }
  vst3::tresult getUnitByBus(vst3::int32, vst3::int32, vst3::int32, vst3::int32, vst3::int32&) override {
    return vst3::kNotImplemented;
  }
  vst3::tresult setUnitProgramData(vst3::int32, vst3::int32, vst3::IBStream*) override {
    return vst3::kNotImplemented;
  }

  // IAudioProcessor.
  // Accepts what a channel pair of the plug-in allows, with one input bus; bus 0 of each
  // direction follows the asked channel count.
  vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                   vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
  // 32-bit and 64-bit samples.
  vst3::tresult canProcessSampleSize(vst3::int32 size) override;
  vst3::uint32 getLatencySamples() override { return static_cast<vst3::uint32>(GetLatency()); }
  // A preset a block asked for, then sample rate, block size and the plug-in's reset; the bypass
  // stays as the host or a restored state left it. kResultFalse (and nothing changed) for a
  // sample size above 64-bit or a block size below 1.
  vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
  // Under the plug lock: the last point of each parameter queue, then one block of audio
  // (processed, or passed through with the latency while bypassed). kResultOk. Nothing here
  // allocates or touches the editor: a "prst" value below 1 asks for slot trunc(slots x value),
  // which the deferred work loads within milliseconds (or a host call outside blocks first);
  // a plug-in parameter's controls follow its new value at the editor's next tick. Set up for
  // offline processing, the work the block's changes need (a reset, a program) is done after the
  // block, outside the lock, before the call returns; the host still hears of it later.
  vst3::tresult process(vst3::ProcessData& data) override;
  vst3::uint32 getTailSamples() override { return static_cast<vst3::uint32>(GetTailSize()); }

  // IPlugBase operations the binding provides.
  // The host's context menu of the parameter, for the view holding the editor (else the first).
  void ShowHostParamMenu(int paramIndex, int x, int y) override;
  // Edits reach the host only from a user's gesture (EditsReachHost).
  void BeginParamEdit(int paramIndex) override;
  void ReportParamValue(int paramIndex, double normalized) override;
  void EndParamEdit(int paramIndex) override;
  // A state, preset or chain edit may have renamed parameters: outside audio blocks the host
  // records take the new titles and units at once (RefreshHostParameterInfo); the host hears of
  // them from the deferred work.
  void ReportPresetChange() override;
  bool RendersOffline() override { return processSetup_.processMode == vst3::kOffline; }
  int HostSamplePosition() override;
  double HostTempo() override { return context_.tempo; }
  void HostTimeSignature(int* numerator, int* denominator) override;
  void HostTransport(TransportInfo* info) override;
  // Asks the frame of the view holding the editor (else the first view) for the new size.
  void ResizeEditor(int width, int height) override;
  // The base behaviour, then the host is asked to restart when the latency changed.
  void ChangeLatency(int samples) override;
  // Off the audio thread (a chain change renames module parameters), under the editor's and the
  // plug lock: the host records of the plug-in parameters take the live titles and units; true
  // when any differed. Every other field stays as initialize wrote it (hosts read those once).
  // Nothing before initialize or inside an audio block. A host reading the records meanwhile
  // (getParameterInfo) sees each one whole, before or after.
  bool RefreshHostParameterInfo();
  // The editor's tick (the view's timer, and when the editor opens): the controls of the
  // parameters blocks set take the values the parameters hold. Takes the graphics lock, then the
  // plug lock, only when something waits.
  void ApplyDeferredHostChanges();
  // The deferred work the binding does itself: a program a block asked for is loaded; the host
  // is told of a new latency, of new titles, of values it did not set.
  void RunDeferredWork(DeferredKind kind) override;
  bool SendMidiMessage(const MidiMessage&) override { return false; }

  // True when the host hands back the position the parameter has, as far as a float holds it:
  // hosts keep positions they read and send them back after a restore, some as floats. The
  // value then stays as it is, so a save/reload cycle keeps every value bit for bit.
  static bool SamePosition(const PlugParam& param, double normalized) {
    return static_cast<float>(normalized) == static_cast<float>(param.NormalizedValue());
  }

private:
  // Serves the instance's deferred work from the host's run loop: a timer of its own that stops
  // asking the plug-in once the plug-in let it go (a host may still hold a reference).
  class DeferredTimer : public vst3::FObject, public vst3::ITimerHandler {
  public:
    explicit DeferredTimer(IPlugVST3* plug) : plug_(plug) {}
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
      if (vst3::QueryAs<vst3::ITimerHandler>(iid, static_cast<vst3::ITimerHandler*>(this), obj)) return vst3::kResultOk;
      return FObject::queryInterface(iid, obj);
    }
    vst3::uint32 addRef() override { return FObject::addRef(); }
    vst3::uint32 release() override { return FObject::release(); }
    void onTimer() override {
      if (plug_) plug_->ServeDeferredWork();
    }
    void Forget() { plug_ = nullptr; }

  private:
    IPlugVST3* plug_;
  };

  // The host's run loop from its context when it offers one, else the module's worker thread.
  void StartDeferredWork(vst3::FUnknown* context);
  void EndDeferredWork();
  // The view holding the editor, else the oldest view; null without views.
  IPlugVST3View* ViewForEditor() const;
  // Plug-in parameter id (an index), or null for any other id.
  PlugParam* ParamOfId(vst3::ParamID id) const;
  // The plug-in's state chunk; false when it cannot be saved or is empty.
  bool SaveChunk(ByteBuffer& chunk);
  vst3::tresult WriteState(vst3::IBStream* stream);
  vst3::tresult RestoreState(vst3::IBStream* stream);
  void ApplyParameterChanges(vst3::IParameterChanges* changes);
  // The slot a block asked for, activated under the graphics lock; nothing when none waits.
  void LoadRequestedPreset();
  // Notes, inside a block, that the parameter's controls must follow its value at the next tick.
  void MarkShownLater(int paramIndex);
  // Connects the block's buses in Sample (float or double) and renders or bypasses it.
  template <typename Sample>
  void RunBlock(vst3::ProcessData& data, int frames);
  void AddHostParameters();
  // The host record of plug-in parameter i as initialize registers it: module slots as their kind
  // says (IPlugBase::ModuleSlotKind), other parameters their own steps and flags.
  vst3::ParameterInfo HostParameterInfo(int i);
  // The record's title and units as parameter i has them now; false for a slot nothing uses.
  bool HostParameterTexts(int i, vst3::ParameterInfo& info);

  std::vector<IPlugVST3View*> views_;
  // Written by blocks, states and the controller side; read by the host's interface thread
  // without the plug lock.
  std::atomic<bool> bypassed_{false};
  std::atomic<double> presetValue_{0.};
  // The preset slot a block's "prst" value asked for; -1 when none waits.
  std::atomic<int> requestedPreset_{-1};
  // One bit per plug-in parameter set by a block and not yet shown; sized by initialize.
  std::vector<std::atomic<uint64_t>> shownLater_;
  // Guards the host records of the plug-in parameters against a refresh while a host reads.
  CriticalSection infoLock_;
  bool initialized_ = false;
  // Some host record took new texts since the host was last told.
  std::atomic<bool> titlesChanged_{false};
  // A refresh was asked for inside an audio block and waits for the deferred work.
  std::atomic<bool> textsStale_{false};
  vst3::ProcessContext context_{};
  int sideChainChannels_ = 0;
  EditorWindowLink* editorWindow_ = nullptr;
  vst3::IRunLoop* runLoop_ = nullptr;
  DeferredTimer* timer_ = nullptr;
};
