#pragma once
#include "framework/plug/ByteBuffer.h"
#include "framework/plug/DeferredWork.h"
#include "framework/plug/GrowString.h"
#include "framework/plug/HostId.h"
#include "framework/plug/IGraphicsLink.h"
#include "framework/plug/LatencyDelay.h"
#include "framework/plug/PlugParam.h"
#include "framework/plug/PointerList.h"
#include "platform/os/ScopedLock.h"

#include <cmath>
#include <cstdint>
#include <span>

// A four-character code as the number whose big-endian bytes spell it ("Q7Br").
constexpr int32_t MakeFourCC(const char (&code)[5]) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
}

// The trace hook of the base's named operations; it writes nothing.
inline void TraceLog(const char*, int, const char*, ...) {}

// One legal channel configuration, e.g. "2-2".
struct ChannelIOPair {
  int32_t inputs = 0;
  int32_t outputs = 0;
};

// One preset slot: a stored state and its name.
struct PresetSlot {
  static constexpr int kNameSize = 256;
  bool initialized = false;
  char name[kNameSize] = "empty";
  ByteBuffer chunk{4096};
};

// A host input channel: its double scratch block and where this block's samples come from.
struct InputChannel {
  bool connected = false;
  int index = 0;                        // its entry in the input pointer array
  ArrayBuffer<double> scratch{4096};    // block-size samples
  const float* floatSource = nullptr;   // host float block of the current call
  const double* doubleSource = nullptr; // host double block used in place
};

// A host output channel: its double scratch block and the host block it must fill.
struct OutputChannel {
  bool connected = false;
  int index = 0;                     // its entry in the output pointer array
  float* floatDest = nullptr;        // host float block of the current call
  double* doubleDest = nullptr;      // host double block written in place
  ArrayBuffer<double> scratch{4096}; // block-size samples
};

// What a plug-in instance is: its counts, channel configuration, identity and traits.
struct PlugConfig {
  int params = 0;
  // Channel pairs "%d-%d" separated by spaces ("1-1 2-2"); nullptr gives none.
  const char* channelIO = nullptr;
  int presets = 0;
  const char* effectName = "";
  const char* productName = "";
  const char* makerName = "";
  // major << 16 | minor << 8 | revision
  int versionWord = 0;
  int uniqueId = 0;
  int makerId = 0;
  int latency = 0;
  bool takesMidi = false;
  bool stateInChunks = false;
  bool isInstrument = false;
  PluginFormat format = kFormatVST;
};

struct MidiMessage {
  int32_t offset = 0;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};

struct TransportInfo {
  double tempo = 0.0;
  double samplePosition = 0.0;
  double quarterNotePosition = 0.0;
  double lastBarPosition = 0.0;
  double cycleStart = 0.0;
  double cycleEnd = 0.0;
  int32_t numerator = 0;
  int32_t denominator = 0;
  bool playing = false;
  bool cycling = false;
};

// The format-independent base of every plug-in instance: the parameter list, preset slots,
// channel configuration and sample buffers, host identity, the bound editor graphics, the
// latency delay and the plug lock. Host bindings derive from it; products derive from a binding.
// Everything that edits parameters, state or presets holds the plug lock (the editor's lock
// first where both are held), and the binding holds it for each whole audio block, so no change
// lands inside a block.
class IPlugBase {
public:
  static constexpr int kNameSize = 128;
  static constexpr int kVersionTextSize = 32;

  // `params` default parameters, one channel per input and output of the widest pair,
  // `presets` slots named "empty"; names are cut to 127 characters; negative counts and
  // latency count as 0.
  explicit IPlugBase(const PlugConfig& config);

  // The 42 operations through which bindings and products cooperate, in their fixed order.
  // "Lock only" means: takes the plug lock and releases it at once.

  // 0: deletes the graphics, parameters, presets, channels, bus and group names, the delay.
  virtual ~IPlugBase();
  // 1: prepare for processing at the current sample rate; lock only.
  virtual void Reset();
  // 2: a parameter changed; lock only. Index must be valid (products check with ParameterAt).
  virtual void HandleParamChange(int paramIndex);
  // 3: copies input i to output i where both exist and zero-fills the other outputs.
  virtual void ProcessBlock(double** inputs, double** outputs, int frames);
  // 4, 5: after the editor window opened / before it closes; nothing.
  virtual void OnEditorOpened() {}
  virtual void OnEditorClosed() {}
  // 6: not called.
  virtual void SpareHook6() {}
  // 7: the host activated or deactivated processing; lock only.
  virtual void ActivationChanged(bool active);
  // 8: passes the message to SendMidiMessage.
  virtual void HandleMidiMessage(const MidiMessage& message);
  // 9: not called.
  virtual void SpareHook9() {}
  // 10: empties the text (when given) and returns false.
  virtual bool NameForMidiNote(int note, char* text);
  // 11: appends the parameter chunk (SerializeParams).
  virtual bool SaveState(ByteBuffer& chunk);
  // 12: reads a parameter chunk (UnserializeParams); the next position or -1.
  virtual int LoadState(const ByteBuffer& chunk, int position);
  // 13: true when each parameter value and values[first + i] (i below the parameter count,
  // first + i below valueCount), narrowed to float, differ by less than 1e-5; false when the
  // values run out or are absent.
  virtual bool MatchesState(const double* values, int valueCount, int first);
  // The value test MatchesState makes: both narrowed to float, less than 1e-5 apart.
  static bool SameStateValue(double a, double b) {
    return std::fabs(static_cast<double>(static_cast<float>(a)) - static_cast<float>(b)) < 1e-5;
  }
  // 14: after the editor window took a new size; nothing.
  virtual void OnEditorResized() {}
  // 15, 16: not called.
  virtual void SpareHook15() {}
  virtual bool SpareQuery16() { return false; }
  // 17: the binding identified the host; nothing.
  virtual void OnHostKnown() {}
  // 18: the host's context menu of a parameter at (x, y) in editor pixels; the editor calls it on
  // its thread for a right press on a bound control in the VST3 format (the control gets no press
  // and no edit is begun). Nothing in the base; the VST3 binding shows the host's menu.
  virtual void ShowHostParamMenu(int paramIndex, int x, int y);
  // 19: under the editor's lock and the plug lock: sets the parameter from the position, reports the position it
  // received to the host, calls HandleParamChange. An invalid index is ignored.
  virtual void SetParameterFromGUI(int paramIndex, double normalized);
  // 20..23: the binding tells the host about an edit gesture, a new value, a preset change.
  virtual void BeginParamEdit(int paramIndex) = 0;
  virtual void ReportParamValue(int paramIndex, double normalized) = 0;
  virtual void EndParamEdit(int paramIndex) = 0;
  virtual void ReportPresetChange() = 0;
  // 24: true while the host renders offline; false in the base.
  virtual bool RendersOffline() { return false; }
  // 25..28: the host transport.
  virtual int HostSamplePosition() = 0;
  virtual double HostTempo() = 0;
  virtual void HostTimeSignature(int* numerator, int* denominator) = 0;
  virtual void HostTransport(TransportInfo* info) = 0;
  // 29: -1 before SetHost, 0 for an unrecognised host.
  virtual HostId GetHostId() { return hostId_; }
  // 30: the format given to the constructor.
  virtual PluginFormat GetPluginFormat() { return format_; }
  // 31: asks the host window for the new editor size, then OnEditorResized.
  virtual void ResizeEditor(int width, int height) = 0;
  // 32: not called.
  virtual void SpareHook32() {}
  // 33: nothing for nullptr; else under the plug lock prepares its surfaces, hands every
  // parameter's normalised value to its controls and takes ownership (a different object bound
  // before is deleted).
  virtual void BindGraphics(IGraphicsLink* graphics);
  // 34: stores the latency; with a delay line, resizes its ring and restarts it from silence.
  virtual void ChangeLatency(int samples);
  // 35: sends MIDI to the host.
  virtual bool SendMidiMessage(const MidiMessage& message) = 0;
  // 36: not called.
  virtual bool SpareQuery36() { return false; }
  // 37: with graphics bound, hands every parameter's plain value to its controls. No lock of
  // its own: callers hold the plug lock.
  virtual void PushParamsToEditor();
  // 38: the state changed (the AAX binding counts it for the host's compare light); nothing.
  virtual void MarkStateChanged() {}
  // 39: a preset slot became current; nothing.
  virtual void OnPresetActivated() {}
  // 40: a different maximum block size resizes every scratch buffer to it, zero-filled; the
  // same size keeps their contents. Negative sizes are ignored.
  virtual void ChangeBlockSize(int frames);
  // 41: not called.
  virtual void SpareHook41() {}

  // Parameters.
  // The parameter at index, or nullptr outside 0 .. NParams() - 1.
  PlugParam* ParameterAt(int index) const { return params_.Get(index); }
  // All parameters, including those a product appended after construction.
  int NParams() const { return params_.Count(); }
  // The count given to the constructor.
  int DeclaredParamCount() const { return declaredParams_; }
  // Parameters appended after construction.
  int ExtraParamCount() const { return NParams() - declaredParams_; }
  // Appends one default parameter (index NParams() - 1); nullptr when the list cannot grow.
  PlugParam* AppendParam();
  // Under the editor's lock and the plug lock, parameter first + i is set up from row i (PlugParam::Setup). False,
  // and nothing set up, when the rows do not fit in the parameter list from `first`.
  bool SetupParams(std::span<const ParamRow> rows, int first = 0);

  // The title a host lists for parameter i: its name, or for a slot nothing named "Unused i";
  // false for such a slot. Cut to capacity - 1 characters.
  bool HostParamTitle(int i, char* out, int capacity) const;

  // Parameters that modules take in turn: a chain's pool (any module's block anywhere in it) or a
  // single module's block. Hosts read a parameter's flags and step count once, so a binding
  // reports the same for a slot whatever module is in it, empty or not: Open slots are
  // automatable and continuous (the parameter rounds to its module's own steps); Shared ones
  // hold the block every module begins with and keep what they had when the host read them.
  enum class SlotKind { None, Shared, Open };
  // Slots first .. end - 1; each module's block starts at `first`, and its first `shared`
  // offsets are the same in every module (0 for a pool). Set up before the binding initializes.
  void SetModuleSlots(int first, int end, int shared = 0) { slots_ = {first, end, shared}; }
  SlotKind ModuleSlotKind(int i) const {
    if (i < slots_.first || i >= slots_.end) return SlotKind::None;
    return i - slots_.first < slots_.shared ? SlotKind::Shared : SlotKind::Open;
  }

  // Parameter groups: one text per distinct group, in order of first use.
  // The index of the group (added when new); -1 for nullptr or when the list cannot grow.
  int AddParamGroup(const char* name);
  int ParamGroupCount() const { return groups_.Count(); }
  // "" outside the list.
  const char* ParamGroupAt(int index) const;

  // Identity.
  // The version word, or with decimal major * 10000 + minor * 100 + revision (1.2.0 -> 10200).
  int GetVersionNumber(bool decimal) const;
  // "v%d.%d.%d" of major, minor and revision, cut to capacity - 1 characters.
  void FormatVersionText(char* out, int capacity = kVersionTextSize) const;
  // "x64" in 64-bit builds, "x86" in 32-bit ones.
  static const char* GetArchText();
  const char* GetEffectName() const { return effectName_; }
  const char* GetProductName() const { return productName_; }
  const char* GetMakerName() const { return makerName_; }
  int GetUniqueId() const { return uniqueId_; }
  int GetMakerId() const { return makerId_; }
  bool TakesMidi() const { return takesMidi_; }
  bool StateInChunks() const { return stateInChunks_; }
  bool IsInstrument() const { return isInstrument_; }
  // Host id from the keywords of the host text, and its version word.
  void SetHost(const char* hostText, int versionWord);
  int GetHostVersion() const { return hostVersion_; }

  // Channels.
  // True when some channel pair matches both counts; a negative count matches any.
  bool LegalIO(int inputs, int outputs) const;
  int NChannelIOPairs() const { return ioPairs_.Count(); }
  // The pair at index; {0, 0} outside the list.
  ChannelIOPair ChannelIOPairAt(int index) const;
  int NInChannels() const { return inChannels_.Count(); }
  int NOutChannels() const { return outChannels_.Count(); }
  bool IsInChannelConnected(int index) const;
  bool IsOutChannelConnected(int index) const;
  // Bus names the VST3 binding fills; "" outside the lists.
  bool AddInputBusName(const char* name);
  bool AddOutputBusName(const char* name);
  int NInputBusNames() const { return inBusNames_.Count(); }
  int NOutputBusNames() const { return outBusNames_.Count(); }
  const char* InputBusName(int index) const;
  const char* OutputBusName(int index) const;

  // Rates and sizes.
  void StoreSampleRate(double rate) { sampleRate_ = rate; }
  double GetSampleRate() const { return sampleRate_; }
  int GetBlockSize() const { return blockSize_; }
  int GetLatency() const { return latency_; }
  // The tail length in samples (0 unless a product sets it).
  int GetTailSize() const { return tailSize_; }
  void SetTailSize(int samples) { tailSize_ = samples < 0 ? 0 : samples; }
  // The binding's constructor creates the delay line when the plug has an input channel:
  // channel counts of the plug, length = the current latency, zero-filled. Replaces an old one.
  void CreateLatencyDelay();
  const LatencyDelay* GetLatencyDelay() const { return delay_; }

  // Where the change HandleParamChange is handling comes from, read under the plug lock: the
  // editor (SetParameterFromGUI), and whether a binding's audio call is running (hosts that
  // apply their parameter queues inside the block). Handlers that must not act on a re-applied
  // state or inside a block ask these.
  bool ChangeFromEditor() const { return fromEditor_; }
  bool InAudioBlock() const { return inAudioBlock_; }
  // Marks a binding's whole audio call, parameter queues included; taken under the plug lock.
  class AudioBlockScope {
  public:
    explicit AudioBlockScope(IPlugBase& plug) : plug_(plug), outer_(plug.inAudioBlock_) { plug.inAudioBlock_ = true; }
    ~AudioBlockScope() { plug_.inAudioBlock_ = outer_; }
    AudioBlockScope(const AudioBlockScope&) = delete;
    AudioBlockScope& operator=(const AudioBlockScope&) = delete;

  private:
    IPlugBase& plug_;
    bool outer_;
  };

  // Deferred work (see DeferredWork.h). DeferWork queues a kind from any thread, the audio
  // thread too (no lock, no allocation). ServeDeferredWork runs every waiting kind through
  // RunDeferredWork in arrival order; its server calls it off the audio thread, outside the
  // host's calls and holding no lock. ServeWithWorker hands the instance to the module's worker
  // thread (a binding without a host run loop), StopDeferredWork takes it back and forgets what
  // waits; a product's destructor calls it before its members go. Two servers (the worker and a
  // test, say) take turns.
  void DeferWork(DeferredKind kind) { deferred_.Post(kind); }
  void ServeDeferredWork();
  // The waiting kinds that change rendering, now on this thread, after any such kind a server is
  // running; notifications stay queued. Offline processing calls it after each block, outside
  // the plug lock, so that the next block renders what the changes asked for.
  void ServeRenderingWork();
  virtual void RunDeferredWork(DeferredKind kind) { (void)kind; }
  bool DeferredWorkWaiting() const { return !deferred_.Empty(); }
  void ServeWithWorker();
  void StopDeferredWork();

  // Edits reach the host (BeginParamEdit, ReportParamValue, EndParamEdit) only from the user's
  // own gestures in the editor: the editor's event dispatch opens a UserGesture on its thread; a
  // state restore or a host's value opens a HostEditsMuted, which wins for everything it does.
  class UserGesture {
  public:
    UserGesture() { ++gestureDepth_; }
    ~UserGesture() { --gestureDepth_; }
    UserGesture(const UserGesture&) = delete;
    UserGesture& operator=(const UserGesture&) = delete;
  };
  class HostEditsMuted {
  public:
    HostEditsMuted() { ++mutedDepth_; }
    ~HostEditsMuted() { --mutedDepth_; }
    HostEditsMuted(const HostEditsMuted&) = delete;
    HostEditsMuted& operator=(const HostEditsMuted&) = delete;
  };
  // True on this thread inside a user gesture and outside any restore or host value.
  static bool EditsReachHost() { return gestureDepth_ > 0 && mutedDepth_ == 0; }

  // The plug lock: a re-entrant critical section; take it with ScopedLock.
  CriticalSection& PlugLock() { return lock_; }
  // The bound editor's lock, or nullptr. Where a thread holds both, it takes the editor's lock
  // first (the editor's dispatch holds it when it edits), so every public entry below that runs
  // the product's state, preset or parameter code takes them in that order (EditorThenPlugLock).
  CriticalSection* EditorLock() const { return graphics_ ? graphics_->EditorLock() : nullptr; }
  class EditorThenPlugLock {
  public:
    explicit EditorThenPlugLock(IPlugBase& plug) : editor_(plug.EditorLock()), plug_(plug.lock_) {}
    EditorThenPlugLock(const EditorThenPlugLock&) = delete;
    EditorThenPlugLock& operator=(const EditorThenPlugLock&) = delete;

  private:
    ScopedLock editor_;
    ScopedLock plug_;
  };
  // The bound editor graphics, or nullptr.
  IGraphicsLink* GetGraphics() const { return graphics_; }

  // Audio path: all of it runs with the plug lock held by the binding; none of it allocates.
  // Sets the connected flag of the existing channels first .. first + count - 1; a channel set
  // disconnected points its entry at its scratch block.
  void MarkInputsConnected(int first, int count, bool connected);
  void MarkOutputsConnected(int first, int count, bool connected);
  // Each connected input of the range takes the next host block (disconnected ones take none):
  // a float block's first min(frames, block size) samples are converted into the channel's
  // scratch block, a double block is used in place. A disconnected input's scratch reads as
  // zeros, and a null host block reads as silence.
  void ConnectInputsFromFloat(int first, int count, float** hostInputs, int frames) {
    ConnectInputs(first, count, hostInputs, frames);
  }
  void ConnectInputsFromDouble(int first, int count, double** hostInputs, int frames) {
    ConnectInputs(first, count, hostInputs, frames);
  }
  // Each connected output of the range takes the next host block: a float block as the
  // destination its scratch block is copied to, a double block written in place.
  void ConnectOutputsToFloat(int first, int count, float** hostOutputs) { ConnectOutputs(first, count, hostOutputs); }
  void ConnectOutputsToDouble(int first, int count, double** hostOutputs) { ConnectOutputs(first, count, hostOutputs); }
  // ProcessBlock, then the connected outputs are copied to their host blocks. A call longer
  // than the block size runs in block-size slices; with no block size the host outputs get
  // silence. ProcessBlock runs in the block float mode (denormals flushed and read as zero,
  // rounding toward zero); the caller's mode is back on return.
  void RenderToFloat(int frames) { RunSlices(frames, false); }
  void RenderToDouble(int frames) { RunSlices(frames, false); }
  // The same through BypassWithLatency.
  void BypassToFloat(int frames) { RunSlices(frames, true); }
  void BypassToDouble(int frames) { RunSlices(frames, true); }
  // Pass-through on the pointer arrays: with a latency and a delay line each output that has
  // an input is that input delayed by exactly the latency (others zeroed); else input i is
  // copied to output i and other outputs are zeroed. Frames must not exceed the block size.
  void BypassWithLatency(int frames);
  // The pointer arrays handed to ProcessBlock.
  double** InputPointers() { return inPointers_.Get(); }
  double** OutputPointers() { return outPointers_.Get(); }

  // State, presets and program files.
  // Appends int32 count and count doubles under the editor's and the plug lock; false when nothing was written.
  bool SerializeParams(ByteBuffer& chunk);
  // Reads a parameter chunk under the editor's and the plug lock: values clamped to their ranges (NaN skipped),
  // a chunk that ends early stops there (that parameter and later ones unchanged) and gives -1;
  // then HandleParamChange for every parameter. Returns the position behind the last value.
  int UnserializeParams(const ByteBuffer& chunk, int position);
  int NPresets() const { return presets_.Count(); }
  // The slot at index, or nullptr.
  PresetSlot* PresetAt(int index) const { return presets_.Get(index); }
  int GetCurrentPresetIndex() const { return currentPreset_; }
  // The four below run under the editor's lock and the plug lock, taken in that order.
  // Makes a slot current: a used slot is loaded (not when the plug holds its state already, so a
  // host that activates the current slot again changes nothing and hears nothing), a fresh one
  // takes the current state and the name "user preset N". On success OnPresetActivated and
  // PushParamsToEditor follow.
  bool ActivatePreset(int index);
  // Stores the current state into the current slot; renames it when a non-empty name is given.
  void ModifyCurrentPreset(const char* name = nullptr);
  // Writes the current program as a program file (opaque chunk or one value per parameter);
  // an existing file is replaced only after the new one was written whole.
  bool SaveFxpFile(const char* path);
  // Reads a program file of this plug-in; a foreign, short or damaged file, or one whose state
  // the plug rejects, gives false and leaves the state as it was.
  bool LoadFxpFile(const char* path);

private:
  template <typename Sample>
  void ConnectInputs(int first, int count, Sample** hostInputs, int frames);
  template <typename Sample>
  void ConnectOutputs(int first, int count, Sample** hostOutputs);
  void RunSlices(int frames, bool bypass);
  // Points the channel's entry at its host block from offset, or at its scratch block filled
  // from the host's float block (or silence) for `frames` samples.
  void ReadInput(InputChannel& channel, int offset, int frames);
  void PointOutput(OutputChannel& channel, int offset);
  void CopyOutputs(int offset, int frames);
  void SilenceHostOutputs(int frames);
  void PointAtScratch();
  // Forgets the channel's host block and points its entry at its scratch block.
  void DetachInput(InputChannel& channel);
  void DetachOutput(OutputChannel& channel);

  // The worker's handle on this instance.
  struct WorkerClient : DeferredClient {
    explicit WorkerClient(IPlugBase* p) : plug(p) {}
    void ServeDeferredWork() override { plug->ServeDeferredWork(); }
    IPlugBase* plug;
  };

  static thread_local int gestureDepth_;
  static thread_local int mutedDepth_;

  PointerList<ChannelIOPair> ioPairs_;
  CriticalSection lock_;
  DeferredQueue deferred_;
  std::mutex serving_;    // one server at a time runs an instance's work
  std::mutex rendering_;  // held while a kind that changes rendering is taken and run
  WorkerClient worker_{this};
  bool withWorker_ = false;
  int32_t declaredParams_ = 0;
  char effectName_[kNameSize] = {};
  char productName_[kNameSize] = {};
  char makerName_[kNameSize] = {};
  int32_t uniqueId_ = 0;
  int32_t makerId_ = 0;
  int32_t versionWord_ = 0;
  PluginFormat format_ = kFormatVST;
  HostId hostId_ = kHostUninit;
  int32_t hostVersion_ = 0;
  bool stateInChunks_ = false;
  bool isInstrument_ = false;
  bool takesMidi_ = false;
  int32_t currentPreset_ = 0;
  double sampleRate_ = 44100.0;
  int32_t blockSize_ = 0;
  int32_t latency_ = 0;
  int32_t tailSize_ = 0;
  bool fromEditor_ = false;
  bool inAudioBlock_ = false;
  struct {
    int first = 0, end = 0, shared = 0;
  } slots_;
  LatencyDelay* delay_ = nullptr;
  IGraphicsLink* graphics_ = nullptr;
  PointerList<PlugParam> params_;
  PointerList<PresetSlot> presets_;
  ArrayBuffer<double*> inPointers_{4096};
  ArrayBuffer<double*> outPointers_{4096};
  PointerList<InputChannel> inChannels_;
  PointerList<OutputChannel> outChannels_;
  PointerList<GrowString> inBusNames_;
  PointerList<GrowString> outBusNames_;
  PointerList<GrowString> groups_;
};
