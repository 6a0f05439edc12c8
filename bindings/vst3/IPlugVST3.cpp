/*
 * Presents an IPlugBase plug-in to a VST3 host as one combined processor and controller. The
 * helpers in the anonymous namespace write and read the state frame as little-endian int32 values
 * around the chunk. initialize builds the buses and the host parameter records, then starts the
 * deferred work: a timer on the host's run loop, or else a worker thread. Audio blocks leave work
 * behind in atomics (requestedPreset_, shownLater_, textsStale_, titlesChanged_), which the
 * deferred work and the editor's tick use up later. Wherever both locks are needed, the editor's
 * lock is taken before the plug lock.
 */
#include "bindings/vst3/IPlugVST3.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <optional>

#include "bindings/vst3/IPlugParameter.h"
#include "bindings/vst3/IPlugVST3View.h"
#include "framework/graphics/IGraphics.h"
#include "sdk/vst3/IPlugView.h"
#include "sdk/vst3/String16.h"

using namespace vst3;

namespace {

// Indexed directly by channel count, so entry 0 is the empty arrangement; the caller limits the
// index to 1..6.
constexpr SpeakerArrangement kArrangementByChannels[] = {
    speaker::kEmpty, speaker::kMono, speaker::kStereo, speaker::k30Music, speaker::kAmbi1stOrder,
    speaker::k50,    speaker::k51,
};

// Streams are read in pieces, so a lying length never allocates more than the stream holds.
constexpr int32 kReadPiece = 65536;

// A zero count succeeds without calling the stream; a short write counts as failure because done
// must equal count.
bool WriteAll(IBStream* stream, const void* bytes, int32 count) {
  if (count == 0) return true;
  int32 done = 0;
  return stream->write(const_cast<void*>(bytes), count, &done) == kResultOk && done == count;
}

bool WriteInt32(IBStream* stream, int32 value) {
  // Least significant byte first; the top byte is shifted as uint32 so a negative value shifts
  // without sign extension. For example, 0x01020304 is written as 04 03 02 01.
  uint8 bytes[4] = {uint8(value), uint8(value >> 8), uint8(value >> 16), uint8(uint32(value) >> 24)};
  return WriteAll(stream, bytes, 4);
}

// Fills count bytes. A read may hand over fewer bytes than asked, so reading goes on until they
// all arrived or the stream gives nothing more. Some host streams answer a read they cannot fill
// whole (or one at their end) with an error code: what they handed over still counts.
bool ReadAll(IBStream* stream, void* out, int32 count) {
  auto* bytes = static_cast<uint8*>(out);
  for (int32 got = 0; got < count;) {
    int32 done = 0;
    stream->read(bytes + got, count - got, &done);
    // A zero or negative count ends the loop as a failure, so a stream that stops giving bytes
    // cannot spin forever. A count above what was asked is refused before it could push got past
    // count.
    if (done <= 0 || done > count - got) return false;
    got += done;
  }
  return true;
}

bool ReadInt32(IBStream* stream, int32& value) {
  uint8 bytes[4];
  if (!ReadAll(stream, bytes, 4)) return false;
  // Reassembles the order WriteInt32 wrote, in uint32, so a high bit in byte 3 yields a negative
  // int32 without signed overflow.
  value = static_cast<int32>(uint32(bytes[0]) | uint32(bytes[1]) << 8 | uint32(bytes[2]) << 16 | uint32(bytes[3]) << 24);
  return true;
}

// Reads a processor or controller state into the temporaries. Framed: int32 length, the chunk,
// int32 bypass. Bare (as older sessions hold it): the chunk alone, whose first four bytes are
// zero where a frame's length never is; the bypass stays unknown. False for a negative length
// or a stream that ends early.
bool ReadHostState(IBStream* stream, ByteBuffer& chunk, std::optional<bool>& bypass) {
  int32 length = 0, flag = 0;
  if (!ReadInt32(stream, length) || length < 0) return false;
  uint8 piece[kReadPiece];
  // A zero first word marks a bare chunk. Those four zero bytes belong to the chunk, so they are
  // put back first and the rest is read until the stream ends; bypass stays empty.
  if (length == 0) {
    if (!chunk.PutValue(length)) return false;
    for (;;) {
      int32 done = 0;
      stream->read(piece, kReadPiece, &done);
      if (done <= 0 || done > kReadPiece) break;
      if (!chunk.PutBytes(piece, done)) return false;
    }
    return true;
  }
  // Assumes chunk arrives empty, since its size counts toward length. A length of 150000 is read
  // as 65536, 65536 and 18928 bytes; a stream that ends sooner fails after buffering only what it
  // gave.
  while (chunk.Size() < length) {
    const int32 want = std::min(kReadPiece, length - chunk.Size());
    if (!ReadAll(stream, piece, want) || !chunk.PutBytes(piece, want)) return false;
  }
  // The trailing flag is required in a framed state; any nonzero value means bypassed.
  if (!ReadInt32(stream, flag)) return false;
  bypass = flag != 0;
  return true;
}

} // namespace

// The base class needs the VST3 format already in its constructor, so the lambda builds the
// modified copy of the config in the initializer.
IPlugVST3::IPlugVST3(const PlugConfig& config)
    : IPlugBase([&config] {
        PlugConfig vst3 = config;
        vst3.format = kFormatVST3;
        return vst3;
      }()) {
  MarkInputsConnected(0, NInChannels(), true);
  MarkOutputsConnected(0, NOutChannels(), true);
  if (NInChannels() > 0) CreateLatencyDelay();
  AddInputBusName("Main Input");
  if (IsInstrument()) {
    char name[32];
    // One bus name per stereo pair, rounded up: 6 outputs give "Output 1" to "Output 3", and 5
    // outputs also give three.
    for (int pair = 0; pair * 2 < NOutChannels(); ++pair) {
      std::snprintf(name, sizeof name, "Output %i", pair + 1);
      AddOutputBusName(name);
    }
  } else {
    AddOutputBusName("Output");
  }
}

IPlugVST3::~IPlugVST3() = default;

SpeakerArrangement IPlugVST3::ChannelCountToSpeakerArrangement(int channels) {
  if (channels < 1 || channels > 6) return speaker::kEmpty;
  return kArrangementByChannels[channels];
}

// Removes the first match only; a view not in the list is ignored.
void IPlugVST3::RemoveView(IPlugVST3View* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it != views_.end()) views_.erase(it);
}

IPlugVST3View* IPlugVST3::EditorView() const {
  for (IPlugVST3View* view : views_)
    if (view->IsAttached()) return view;
  return nullptr;
}

IPlugVST3View* IPlugVST3::ViewForEditor() const {
  if (IPlugVST3View* view = EditorView()) return view;
  return views_.empty() ? nullptr : views_.front();
}

// Plug-in parameter ids are their indices, so any id at or above NParams gives null.
PlugParam* IPlugVST3::ParamOfId(ParamID id) const {
  return id < static_cast<ParamID>(NParams()) ? ParameterAt(static_cast<int>(id)) : nullptr;
}

// An empty chunk counts as failure. A frame of length 0 could not be read back, because a zero
// first word means a bare chunk.
bool IPlugVST3::SaveChunk(ByteBuffer& chunk) { return SaveState(chunk) && chunk.Size() > 0; }

tresult IPlugVST3::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // IUnitInfo is answered here because the single-component base does not list it.
  if (QueryAs<IUnitInfo>(iid, static_cast<IUnitInfo*>(this), obj)) return kResultOk;
  return SingleComponentEffect::queryInterface(iid, obj);
}

// Only the first call runs the base initialize. A repeated call still identifies the host, runs
// OnHostKnown and activates preset 0, but returns kResultFalse.
tresult IPlugVST3::initialize(FUnknown* context) {
  tresult result = kResultOk;
  if (initialized_) {
    result = kResultFalse;
  } else {
    SingleComponentEffect::initialize(context);
    initialized_ = true;
  }

  // This reference is released at the end of the method, on every path.
  IHostApplication* host = QueryInterface<IHostApplication>(context);
  if (host) {
    String128 name{};
    if (host->getName(name) == kResultOk) {
      // Forces termination in case the host filled all 128 units.
      name[127] = 0;
      char text[129];
      NarrowCopy(text, sizeof text, name);
      SetHost(text, 0);
    }
  }

  if (result == kResultOk) {
    // Side-chain channels are left off the main input bus; with fewer than 1 or more than 6
    // remaining channels, no input bus is added.
    const int inputs = NInChannels() - sideChainChannels_;
    if (inputs >= 1 && inputs <= 6) {
      char16_t name[128];
      WidenCopy(name, 128, InputBusName(0));
      addAudioInput(name, ChannelCountToSpeakerArrangement(inputs));
    }
    if (IsInstrument()) {
      char16_t name[128];
      for (int pair = 0; pair * 2 < NOutChannels(); ++pair) {
        WidenCopy(name, 128, OutputBusName(pair));
        addAudioOutput(name, speaker::kStereo);
      }
    } else {
      char16_t name[128];
      WidenCopy(name, 128, OutputBusName(0));
      addAudioOutput(name, ChannelCountToSpeakerArrangement(NOutChannels()));
    }
    AddHostParameters();
    // One 64-bit word per 64 parameters, rounded up (65 parameters take 2 words). Until now the
    // vector is empty, so MarkShownLater ignores any earlier call.
    shownLater_ = std::vector<std::atomic<uint64_t>>((NParams() + 63) / 64);
  }

  OnHostKnown();
  {
    // Limits the muted scope to the preset load, so activating preset 0 reports no edits to the
    // host.
    HostEditsMuted quiet;
    ActivatePreset(0);  // under the editor's lock and the plug lock, in that order
  }
  // Only a first, successful initialize starts the deferred work, so a repeated call never
  // registers a second timer.
  if (result == kResultOk) StartDeferredWork(context);
  if (host) host->release();
  return result;
}

// Preset and bypass carry fixed ids; plug-in parameter i gets id i whatever its order of
// registration.
void IPlugVST3::AddHostParameters() {
  if (NPresets() > 0)
    parameters.addParameter(
        new Parameter(u"Preset", kPresetParamId, u"", 0., NPresets(), ParameterInfo::kIsProgramChange, kRootUnitId));
  if (!IsInstrument()) {
    auto* bypass = new StringListParameter(u"Bypass", kBypassParamId, u"",
                                           ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass,
                                           kRootUnitId);
    bypass->appendString(u"off");
    bypass->appendString(u"on");
    parameters.addParameter(bypass);
  }
  for (int i = 0; i < NParams(); ++i)
    parameters.addParameter(
        new IPlugParameter(*ParameterAt(i), HostParameterInfo(i), ModuleSlotKind(i) == SlotKind::Open));
}

// Built once per parameter; later refreshes replace only the title and units
// (RefreshHostParameterInfo).
ParameterInfo IPlugVST3::HostParameterInfo(int i) {
  PlugParam* p = ParameterAt(i);
  ParameterInfo info{};
  info.id = static_cast<ParamID>(i);
  const bool used = HostParameterTexts(i, info);
  info.defaultNormalizedValue = p->NormalizeValue(p->Default());
  if (ModuleSlotKind(i) == SlotKind::Open) {
    // Whatever module comes here later, and none: the host keeps what it reads now.
    info.stepCount = 0;
    info.flags = ParameterInfo::kCanAutomate;
  } else {
    // Non-double parameters step once per unit of range: an integer from 0 to 10 gets 10 steps,
    // covering 11 values.
    info.stepCount = p->Type() == kTypeDouble ? 0 : static_cast<int32>(p->Max() - p->Min());
    // A parameter nothing ever uses stays out of the host's automation lists.
    info.flags = !used ? ParameterInfo::kIsHidden | ParameterInfo::kIsReadOnly
                 : p->CanAutomate() ? ParameterInfo::kCanAutomate
                                    : ParameterInfo::kNoFlags;
  }
  info.unitId = kRootUnitId;
  // Unit 0 is the root, so group g becomes unit g + 1, matching getUnitInfo; a negative group
  // index leaves the root unit.
  if (p->Group()[0]) {
    int group = AddParamGroup(p->Group());
    if (group >= 0) info.unitId = group + 1;
  }
  return info;
}

bool IPlugVST3::HostParameterTexts(int i, ParameterInfo& info) {
  char title[PlugParam::kTextSize + 16];
  const bool used = HostParamTitle(i, title, sizeof title);
  WidenCopy(info.title, 128, title);
  WidenCopy(info.units, 128, ParameterAt(i)->Label());
  return used;
}

// Only the check runs under the plug lock, which is released before EditorThenPlugLock. Waiting
// for the editor's lock while holding the plug lock would invert the lock order.
bool IPlugVST3::RefreshHostParameterInfo() {
  {
    // A block's own thread holds the plug lock: it must not wait for the editor's lock.
    ScopedLock lock(PlugLock());
    if (!initialized_) return false;
    if (InAudioBlock()) {
      textsStale_.store(true, std::memory_order_relaxed);  // the deferred work refreshes them
      return false;
    }
  }
  EditorThenPlugLock lock(*this);  // module set-up names parameters under the editor's lock
  bool changed = false;
  for (int i = 0; i < NParams(); ++i) {
    Parameter* host = parameters.getParameter(static_cast<ParamID>(i));
    if (!host) continue;
    // Compares a copy, so a host reading through getParameterInfo never sees a half-written
    // record; the kept record changes only under infoLock_.
    ParameterInfo live = host->getInfo();  // written only here and under this lock
    HostParameterTexts(i, live);
    ParameterInfo& kept = host->getInfo();
    if (std::memcmp(kept.title, live.title, sizeof live.title) != 0 ||
        std::memcmp(kept.units, live.units, sizeof live.units) != 0) {
      ScopedLock records(infoLock_);
      kept = live;
      host->setPrecision(ParameterAt(i)->Precision());
      changed = true;
    }
  }
  // Only flags the change; RunDeferredWork passes it on to the host later.
  if (changed) titlesChanged_.store(true, std::memory_order_relaxed);
  return changed;
}

void IPlugVST3::ReportPresetChange() {
  // What a host reads of the parameters is current when the call that changed them returns;
  // inside a block the deferred work brings it up to date. Only the notification waits.
  RefreshHostParameterInfo();
  DeferWork(DeferredKind::Titles);
}

tresult IPlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  ScopedLock records(infoLock_);
  return SingleComponentEffect::getParameterInfo(paramIndex, info);
}

void IPlugVST3::LoadRequestedPreset() {
  // The exchange hands each request to a single caller, even when setActive and the deferred work
  // call at once.
  const int slot = requestedPreset_.exchange(-1, std::memory_order_relaxed);
  if (slot < 0) return;
  HostEditsMuted quiet;
  ActivatePreset(slot);
}

// If the timer cannot be registered, everything acquired is released and the worker thread serves
// instead.
void IPlugVST3::StartDeferredWork(FUnknown* context) {
  if (context) {
    runLoop_ = QueryInterface<IRunLoop>(context);
    if (runLoop_) {
      timer_ = new DeferredTimer(this);
      if (runLoop_->registerTimer(timer_, DeferredWorker::kPeriodMs) == kResultOk) return;
      timer_->release();
      timer_ = nullptr;
      runLoop_->release();
      runLoop_ = nullptr;
    }
  }
  ServeWithWorker();
}

// The host may still hold the timer, so Forget makes any later onTimer a no-op before our
// reference is released.
void IPlugVST3::EndDeferredWork() {
  if (runLoop_) {
    runLoop_->unregisterTimer(timer_);
    timer_->Forget();
    timer_->release();
    timer_ = nullptr;
    runLoop_->release();
    runLoop_ = nullptr;
  }
  StopDeferredWork();
}

tresult IPlugVST3::setComponentHandler(IComponentHandler* handler) {
  ScopedLock lock(PlugLock());
  return SingleComponentEffect::setComponentHandler(handler);
}

void IPlugVST3::RunDeferredWork(DeferredKind kind) {
  // The host may swap its handler meanwhile: a reference of our own, and no lock held while
  // the host runs.
  IComponentHandler* handler = nullptr;
  {
    ScopedLock lock(PlugLock());
    handler = getComponentHandler();
    if (handler) handler->addRef();
  }
  switch (kind) {
    case DeferredKind::Program: LoadRequestedPreset(); break;
    case DeferredKind::Titles:
      // Mostly the change's own call has refreshed the records already: then only the host is told.
      if (textsStale_.exchange(false, std::memory_order_relaxed)) RefreshHostParameterInfo();
      // The flag is cleared even without a handler, in which case that notification is dropped.
      if (titlesChanged_.exchange(false, std::memory_order_relaxed) && handler)
        handler->restartComponent(kParamTitlesChanged);
      break;
    case DeferredKind::Latency: if (handler) handler->restartComponent(kLatencyChanged); break;
    case DeferredKind::Values: if (handler) handler->restartComponent(kParamValuesChanged); break;
    default: break;
  }
  if (handler) handler->release();
}

// Parameter 70 sets bit 6 of word 1. A negative index turns into a huge word number and fails the
// size check.
void IPlugVST3::MarkShownLater(int paramIndex) {
  const auto word = static_cast<size_t>(paramIndex) / 64;
  if (word < shownLater_.size())
    shownLater_[word].fetch_or(uint64_t{1} << (paramIndex % 64), std::memory_order_relaxed);
}

void IPlugVST3::ApplyDeferredHostChanges() {
  IGraphicsLink* graphics = GetGraphics();
  // Returns without taking locks when there is no graphics or nothing is marked.
  if (!graphics || std::none_of(shownLater_.begin(), shownLater_.end(),
                                [](const std::atomic<uint64_t>& w) { return w.load(std::memory_order_relaxed); }))
    return;
  EditorThenPlugLock lock(*this);
  for (size_t word = 0; word < shownLater_.size(); ++word)
    for (uint64_t bits = shownLater_[word].exchange(0, std::memory_order_relaxed); bits; bits &= bits - 1) {
      const int index = static_cast<int>(word * 64) + std::countr_zero(bits);
      if (PlugParam* p = ParameterAt(index)) graphics->ApplyPlugValueToParam(index, p->NormalizedValue(), true);
    }
}

// The deferred work stops first so no timer call outlives termination. The views are forgotten,
// not deleted, and initialized_ is reset so a later initialize runs in full.
tresult IPlugVST3::terminate() {
  EndDeferredWork();
  requestedPreset_ = -1;
  if (IPlugVST3View* view = EditorView()) view->removed();
  views_.clear();
  initialized_ = false;
  return SingleComponentEffect::terminate();
}

tresult IPlugVST3::setActive(TBool state) {
  LoadRequestedPreset();
  HostEditsMuted quiet;
  ActivationChanged(state != 0);
  return kResultOk;
}

// A 10-byte chunk is written as 18 bytes: length, chunk, flag.
tresult IPlugVST3::WriteState(IBStream* stream) {
  if (!stream) return kInvalidArgument;
  LoadRequestedPreset();
  EditorThenPlugLock lock(*this);
  ByteBuffer chunk;
  if (!SaveChunk(chunk)) return kResultFalse;
  bool ok = WriteInt32(stream, chunk.Size()) && WriteAll(stream, chunk.Data(), chunk.Size()) &&
            WriteInt32(stream, bypassed_ ? 1 : 0);
  return ok ? kResultOk : kResultFalse;
}

// LoadState returns a negative value for a rejected chunk. The bypass changes only when the stream
// held a frame.
tresult IPlugVST3::RestoreState(IBStream* stream) {
  if (!stream) return kInvalidArgument;
  LoadRequestedPreset();  // asked for before this state arrived: the state wins
  EditorThenPlugLock lock(*this);
  ByteBuffer chunk;
  std::optional<bool> bypass;
  HostEditsMuted quiet;
  if (!ReadHostState(stream, chunk, bypass) || LoadState(chunk, 0) < 0) return kResultFalse;
  if (bypass) bypassed_ = *bypass;
  PushParamsToEditor();
  return kResultOk;
}

tresult IPlugVST3::getParamStringByValue(ParamID id, ParamValue normalized, String128 out) {
  PlugParam* p = ParamOfId(id);
  // An id outside the plug-in parameters or a null buffer gives kResultFalse.
  if (!p || !out) return kResultFalse;
  char text[PlugParam::kValueTextSize];
  p->FormatValueText(normalized, true, text, true, sizeof text);
  WidenCopy(out, 128, text);
  return kResultOk;
}

ParamValue IPlugVST3::getParamNormalized(ParamID id) {
  if (id == kBypassParamId) return bypassed_ ? 1. : 0.;
  if (id == kPresetParamId) return presetValue_;
  PlugParam* p = ParamOfId(id);
  return p ? p->NormalizedValue() : 0.;
}

tresult IPlugVST3::setParamNormalized(ParamID id, ParamValue value) {
  if (id == kBypassParamId && !IsInstrument()) {
    bypassed_ = value > 0.5;
  } else if (id == kPresetParamId && NPresets() > 0) {
    presetValue_ = value;
  } else if (PlugParam* p = ParamOfId(id)) {
    if (!SamePosition(*p, value)) p->SetFromNormalized(value);
  } else {
    return kResultFalse;
  }
  return kResultOk;
}

IPlugView* IPlugVST3::createView(FIDString name) {
  if (!name || std::strcmp(name, kEditorViewName) != 0 || !editorWindow_) return nullptr;
  auto* view = new IPlugVST3View(this);
  views_.push_back(view);
  return view;
}

// The root unit plus one unit per group.
int32 IPlugVST3::getUnitCount() { return ParamGroupCount() + 1; }

tresult IPlugVST3::getUnitInfo(int32 unitIndex, UnitInfo& info) {
  if (unitIndex < 0 || unitIndex > ParamGroupCount()) return kResultFalse;
  info.id = unitIndex;
  // Every group unit hangs directly under the root.
  info.parentUnitId = unitIndex == 0 ? kNoParentUnitId : kRootUnitId;
  info.programListId = kNoProgramListId;
  WidenCopy(info.name, 128, unitIndex == 0 ? "Root Unit" : ParamGroupAt(unitIndex - 1));
  return kResultOk;
}

tresult IPlugVST3::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
  if (listIndex != 0) return kResultFalse;
  // The list shares its id with the Preset parameter, and getProgramName checks the same id.
  info.id = static_cast<int32>(kPresetParamId);
  WidenCopy(info.name, 128, "Factory Presets");
  info.programCount = NPresets();
  return kResultOk;
}

tresult IPlugVST3::getProgramName(int32 listId, int32 programIndex, String128 name) {
  if (listId != static_cast<int32>(kPresetParamId) || !name) return kResultFalse;
  PresetSlot* slot = PresetAt(programIndex);
  // An index without a slot still succeeds, giving an empty name.
  WidenCopy(name, 128, slot ? slot->name : "");
  return kResultOk;
}

void IPlugVST3::ShowHostParamMenu(int paramIndex, int x, int y) {
  IComponentHandler* handler = getComponentHandler();
  // Both checks are needed: the handler for the menu, and a view, so ViewForEditor cannot return
  // null.
  if (!handler || views_.empty()) return;
  IPlugView* view = ViewForEditor();
  IComponentHandler3* handler3 = QueryInterface<IComponentHandler3>(handler);
  if (!handler3) return;
  ParamID id = static_cast<ParamID>(paramIndex);
  if (IContextMenu* menu = handler3->createContextMenu(view, &id)) {
    menu->popup(x, y);
    menu->release();
  }
  // Both the menu and the queried handler reference are released; the plain handler is not, since
  // getComponentHandler added no reference here.
  handler3->release();
}

void IPlugVST3::BeginParamEdit(int paramIndex) {
  if (EditsReachHost()) beginEdit(static_cast<ParamID>(paramIndex));
}

void IPlugVST3::ReportParamValue(int paramIndex, double normalized) {
  if (EditsReachHost()) performEdit(static_cast<ParamID>(paramIndex), normalized);
}

void IPlugVST3::EndParamEdit(int paramIndex) {
  if (EditsReachHost()) endEdit(static_cast<ParamID>(paramIndex));
}

void IPlugVST3::ResizeEditor(int width, int height) {
  if (!editorWindow_ || views_.empty()) return;
  IPlugVST3View* view = ViewForEditor();
  // The view is marked pending even when it has no frame to ask.
  view->SetResizePending();
  if (IPlugFrame* frame = view->getFrame()) {
    ViewRect rect{0, 0, width, height};
    frame->resizeView(view, &rect);
  }
}

void IPlugVST3::ChangeLatency(int samples) {
  const int before = GetLatency();
  IPlugBase::ChangeLatency(samples);
  // Hosts restart the processing on this request; asking again for the same latency would
  // make such a host restart for ever. Never from inside the host's call: some hosts hold the
  // lock there that the restart takes.
  if (GetLatency() != before) DeferWork(DeferredKind::Latency);
}
