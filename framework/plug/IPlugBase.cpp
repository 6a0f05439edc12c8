/*
 * Implements the base's construction-time layout and its non-audio operations. The channel string
 * is parsed into pairs, and one channel and one pointer slot are built per input and output of the
 * widest pair. Names are kept in owned lists, and deferred work goes through the queue either to
 * the module worker or to whatever server calls ServeDeferredWork. Editor edits and parameter
 * setup take the editor's lock before the plug lock. The destructor first detaches from the
 * worker, so no turn runs into members being deleted.
 */
#include "framework/plug/IPlugBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The list owns the text only once Add succeeds; on failure it is deleted here so nothing leaks.
bool AddName(PointerList<GrowString>& list, const char* name) {
  auto* text = new GrowString(name);
  if (list.Add(text)) return true;
  delete text;
  return false;
}

const char* NameAt(const PointerList<GrowString>& list, int index) {
  const GrowString* text = list.Get(index);
  return text ? text->Get() : "";
}

// "v%d.%d.%d" of the major, minor and revision fields of a version word.
void FormatVersionWord(char* out, int capacity, int word) {
  // Example: word 0x00020503 gives "v2.5.3"; the major field takes 16 bits, minor and revision 8
  // each.
  std::snprintf(out, static_cast<size_t>(capacity), "v%d.%d.%d", (word >> 16) & 0xFFFF, (word >> 8) & 0xFF,
                word & 0xFF);
}

} // namespace

IPlugBase::IPlugBase(const PlugConfig& config)
    : declaredParams_(std::max(config.params, 0)),
      uniqueId_(config.uniqueId),
      makerId_(config.makerId),
      versionWord_(config.versionWord),
      format_(config.format),
      stateInChunks_(config.stateInChunks),
      isInstrument_(config.isInstrument),
      takesMidi_(config.takesMidi),
      latency_(std::max(config.latency, 0)) {
  TraceLog("IPlugBase::IPlugBase", __LINE__, "");
  for (int i = 0; i < declaredParams_; ++i) params_.Add(new PlugParam);
  for (int i = 0; i < config.presets; ++i) presets_.Add(new PresetSlot);
  CopyBoundedText(effectName_, kNameSize, config.effectName);
  CopyBoundedText(productName_, kNameSize, config.productName);
  CopyBoundedText(makerName_, kNameSize, config.makerName);

  int maxInputs = 0;
  int maxOutputs = 0;
  // Example: "1-1 2-2" makes two pairs and two inputs and two outputs; strchr yields nullptr after
  // the last pair, which ends the loop, and a lone token "2" gives the pair 2-0.
  for (const char* p = config.channelIO; p && *p;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    auto* pair = new ChannelIOPair;
    // A missing number stays 0.
    (void)std::sscanf(p, "%d-%d", &pair->inputs, &pair->outputs);
    ioPairs_.Add(pair);
    maxInputs = std::max(maxInputs, pair->inputs);
    maxOutputs = std::max(maxOutputs, pair->outputs);
    p = std::strchr(p, ' ');
  }

  // Pointer slots start null until the audio path points them at host or scratch blocks.
  inPointers_.Resize(maxInputs);
  outPointers_.Resize(maxOutputs);
  for (int i = 0; i < maxInputs; ++i) {
    auto* channel = new InputChannel;
    channel->index = i;
    inChannels_.Add(channel);
    inPointers_[i] = nullptr;
  }
  for (int i = 0; i < maxOutputs; ++i) {
    auto* channel = new OutputChannel;
    channel->index = i;
    outChannels_.Add(channel);
    outPointers_[i] = nullptr;
  }
}

IPlugBase::~IPlugBase() {
  // This must come before anything is deleted: Detach waits out a worker turn that may still be
  // running this instance.
  StopDeferredWork();  // a product that did not stop it: at least the worker lets go
  delete graphics_;
  graphics_ = nullptr;
  params_.DeleteAll(true);
  presets_.DeleteAll(true);
  inChannels_.DeleteAll(true);
  outChannels_.DeleteAll(true);
  ioPairs_.DeleteAll(true);
  inBusNames_.DeleteAll(true);
  outBusNames_.DeleteAll(true);
  groups_.DeleteAll(true);
  delete delay_;
  delay_ = nullptr;
}

// Taking the lock means the call returns only once no other thread, such as a binding inside its
// audio block, holds it.
void IPlugBase::Reset() { ScopedLock lock(lock_); }

void IPlugBase::HandleParamChange(int) { ScopedLock lock(lock_); }

void IPlugBase::ActivationChanged(bool) { ScopedLock lock(lock_); }

void IPlugBase::HandleMidiMessage(const MidiMessage& message) { SendMidiMessage(message); }

bool IPlugBase::NameForMidiNote(int, char* text) {
  if (text) text[0] = '\0';
  return false;
}

bool IPlugBase::SaveState(ByteBuffer& chunk) { return SerializeParams(chunk); }

int IPlugBase::LoadState(const ByteBuffer& chunk, int position) { return UnserializeParams(chunk, position); }

void IPlugBase::ShowHostParamMenu(int, int, int) {}

thread_local int IPlugBase::gestureDepth_ = 0;
thread_local int IPlugBase::mutedDepth_ = 0;

bool IPlugBase::HostParamTitle(int i, char* out, int capacity) const {
  if (!out || capacity <= 0) return false;
  const PlugParam* p = ParameterAt(i);
  const bool named = p && p->Name()[0];
  if (named) std::snprintf(out, static_cast<size_t>(capacity), "%s", p->Name());
  else std::snprintf(out, static_cast<size_t>(capacity), "Unused %d", i);
  return named;
}

void IPlugBase::ServeDeferredWork() {
  // A second server waits here for the first to finish its whole pass, so kinds never run
  // concurrently for one instance.
  std::lock_guard<std::mutex> turn(serving_);
  // A kind that changes rendering is taken and run under the rendering lock, so offline
  // processing waiting for it (ServeRenderingWork) never finds it taken and still unfinished.
  std::unique_lock<std::mutex> rendering(rendering_);
  DeferredKind kind;
  while (deferred_.Take(kind)) {
    if (ChangesRendering(kind)) {
      RunDeferredWork(kind);
      continue;
    }
    // A host answering a notification may wait for its audio thread, which may be waiting here.
    rendering.unlock();
    RunDeferredWork(kind);
    // The lock is taken back before the next Take, so the next rendering kind is again taken and
    // run under it.
    rendering.lock();
  }
}

void IPlugBase::ServeRenderingWork() {
  // Example: while the worker runs a Reset it holds rendering_, so this waits, then takes any
  // rendering kinds still queued and leaves the notification kinds to the worker.
  std::lock_guard<std::mutex> rendering(rendering_);
  DeferredKind kind;
  while (deferred_.Take(kind, true)) RunDeferredWork(kind);
}

void IPlugBase::ServeWithWorker() {
  // The flag makes StopDeferredWork detach only an instance that was attached.
  withWorker_ = true;
  DeferredWorker::Attach(&worker_);
}

void IPlugBase::StopDeferredWork() {
  if (withWorker_) DeferredWorker::Detach(&worker_);
  withWorker_ = false;
  deferred_.Clear();
}

void IPlugBase::SetParameterFromGUI(int paramIndex, double normalized) {
  TraceLog("IPlugBase::SetParameterFromGUI", __LINE__, "%d:%f", paramIndex, normalized);
  EditorThenPlugLock lock(*this);
  PlugParam* param = ParameterAt(paramIndex);
  if (!param) return;
  param->SetFromNormalized(normalized);
  ReportParamValue(paramIndex, normalized);
  // Saving and restoring the outer flag keeps it right when HandleParamChange itself sets another
  // parameter through this path.
  const bool outer = fromEditor_;
  fromEditor_ = true;
  HandleParamChange(paramIndex);
  fromEditor_ = outer;
}

void IPlugBase::BindGraphics(IGraphicsLink* graphics) {
  if (!graphics) return;
  ScopedLock lock(lock_);
  graphics->CreateDrawSurfaces();
  // The controls get normalised positions here, while PushParamsToEditor hands plain values;
  // binding the same object again does not delete it.
  for (int i = 0; i < NParams(); ++i) graphics->ApplyPlugValueToParam(i, params_[i]->NormalizedValue(), true);
  if (graphics_ && graphics_ != graphics) delete graphics_;
  graphics_ = graphics;
}

void IPlugBase::PushParamsToEditor() {
  if (!graphics_) return;
  for (int i = 0; i < NParams(); ++i) graphics_->ApplyPlugValueToParam(i, params_[i]->Value(), false);
}

PlugParam* IPlugBase::AppendParam() {
  auto* param = new PlugParam;
  if (!params_.Add(param)) {
    delete param;
    return nullptr;
  }
  return param;
}

bool IPlugBase::SetupParams(std::span<const ParamRow> rows, int first) {
  EditorThenPlugLock lock(*this);
  // The 64-bit sum keeps a huge row count from wrapping; example: 10 parameters, first 8 and 3
  // rows need 11 and fail before any row is applied.
  if (first < 0 || static_cast<int64_t>(first) + static_cast<int64_t>(rows.size()) > NParams()) return false;
  for (size_t i = 0; i < rows.size(); ++i) params_[first + static_cast<int>(i)]->Setup(rows[i]);
  return true;
}

int IPlugBase::AddParamGroup(const char* name) {
  if (!name) return -1;
  // A linear search by text: a name already present returns its first index instead of adding a
  // duplicate.
  for (int i = 0; i < groups_.Count(); ++i)
    if (std::strcmp(groups_[i]->Get(), name) == 0) return i;
  return AddName(groups_, name) ? groups_.Count() - 1 : -1;
}

const char* IPlugBase::ParamGroupAt(int index) const { return NameAt(groups_, index); }

int IPlugBase::GetVersionNumber(bool decimal) const {
  if (!decimal) return versionWord_;
  // Example: major 2, minor 5, revision 3 gives 20000 + 500 + 3 = 20503.
  const int major = (versionWord_ >> 16) & 0xFFFF;
  const int minor = (versionWord_ >> 8) & 0xFF;
  const int revision = versionWord_ & 0xFF;
  return major * 10000 + minor * 100 + revision;
}

void IPlugBase::FormatVersionText(char* out, int capacity) const {
  if (!out || capacity <= 0) return;
  FormatVersionWord(out, capacity, versionWord_);
}

// Decided by pointer size at compile time.
const char* IPlugBase::GetArchText() { return sizeof(void*) == 8 ? "x64" : "x86"; }

void IPlugBase::SetHost(const char* hostText, int versionWord) {
  // A null or unmatched text gives kHostUnknown, which replaces the initial kHostUninit, so
  // GetHostId tells an unrecognised host from one not yet set.
  hostId_ = LookupHostId(hostText);
  hostVersion_ = versionWord;
  char version[kVersionTextSize];
  FormatVersionWord(version, kVersionTextSize, versionWord);
  TraceLog("IPlugBase::SetHost", __LINE__, "host_%sknown:%s:%s", hostId_ == kHostUnknown ? "un" : "",
           hostText ? hostText : "", version);
}

bool IPlugBase::LegalIO(int inputs, int outputs) const {
  TraceLog("IPlugBase::LegalIO", __LINE__, "%d:%d", inputs, outputs);
  for (int i = 0; i < ioPairs_.Count(); ++i) {
    const ChannelIOPair* pair = ioPairs_[i];
    // Example: with pairs 1-1 and 2-2, (2, -1) matches the second pair and (1, 2) matches none.
    if ((inputs < 0 || inputs == pair->inputs) && (outputs < 0 || outputs == pair->outputs)) return true;
  }
  return false;
}

ChannelIOPair IPlugBase::ChannelIOPairAt(int index) const {
  const ChannelIOPair* pair = ioPairs_.Get(index);
  return pair ? *pair : ChannelIOPair{};
}

bool IPlugBase::IsInChannelConnected(int index) const {
  const InputChannel* channel = inChannels_.Get(index);
  // An index outside the channel list reads as not connected.
  return channel && channel->connected;
}

bool IPlugBase::IsOutChannelConnected(int index) const {
  const OutputChannel* channel = outChannels_.Get(index);
  return channel && channel->connected;
}

bool IPlugBase::AddInputBusName(const char* name) { return AddName(inBusNames_, name); }

bool IPlugBase::AddOutputBusName(const char* name) { return AddName(outBusNames_, name); }

const char* IPlugBase::InputBusName(int index) const { return NameAt(inBusNames_, index); }

const char* IPlugBase::OutputBusName(int index) const { return NameAt(outBusNames_, index); }
