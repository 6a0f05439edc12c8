/*
 * Implements the in-process test host. Module opens a shared library and resolves the seven ACF
 * entry points; Register fills a collection whose descriptors Instance and Editor then hold by
 * reference. An Instance lays out one render context, an array of field pointers indexed by field
 * number: at construction, private-data, MIDI-node and buffer-length fields point at storage it
 * owns, and SetBuffers points audio fields at the caller's buffers. Create must succeed before
 * rendering, automating or chunk calls, since these use the effect object it makes. Automation
 * only records requests; DeliverAutomation replays the Set ones into the effect.
 */
#include "sdk/aax/host/AaxTestHost.h"

#include <algorithm>
#include <cstring>

#include <dlfcn.h>

namespace aaxhost {

namespace {

template <typename Proc>
bool Resolve(void* handle, const char* name, Proc& proc) {
  // dlsym returns void*, so a cast to the function pointer type is needed; a missing symbol leaves
  // proc null.
  proc = reinterpret_cast<Proc>(dlsym(handle, name));
  return proc != nullptr;
}

} // namespace

bool Module::Load(const char* path) {
  // Unloading first means the previous module is closed even when this load fails.
  Unload();
  // RTLD_NOW resolves all symbols at open, so a module with unresolved references fails here
  // instead of in a later call; RTLD_LOCAL keeps its symbols from serving other libraries.
  handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return false;
  const bool all = Resolve(handle_, "ACFStartup", startup_) && Resolve(handle_, "ACFShutdown", shutdown_) &&
                   Resolve(handle_, "ACFGetSDKVersion", version_) &&
                   Resolve(handle_, "ACFRegisterPlugin", registerPlugin_) &&
                   Resolve(handle_, "ACFRegisterComponent", registerComponent_) &&
                   Resolve(handle_, "ACFGetClassFactory", factory_) &&
                   Resolve(handle_, "ACFCanUnloadNow", canUnload_);
  // The library is closed again on any missing entry point, so Loaded reports false.
  if (!all) Unload();
  return all;
}

void Module::Unload() {
  // The collection is cleared before dlclose because its descriptors hold factory pointers into
  // the module's code.
  collection_ = AAX_CCollection();
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

uint64_t Module::SdkVersion() const {
  uint64_t version = 0;
  // The returned code is ignored; the result stays 0 unless the module writes a version.
  version_(&version);
  return version;
}

AAX_Result Module::Register() {
  collection_ = AAX_CCollection();
  const AAX_Result result = registerPlugin_(&collection_);
  // Component registration runs only after the plug-in registered successfully, and only for index
  // 0.
  return result != AAX_SUCCESS ? result : registerComponent_(&collection_, 0);
}

AAX_CCreateProc Module::Factory(const char* effectId, int32_t procId) const {
  AAX_CCreateProc proc = nullptr;
  // Any failure code yields null, so callers only need to test the pointer.
  return factory_(effectId, procId, &proc) == AAX_SUCCESS ? proc : nullptr;
}

AAX_Result Transport::GetCurrentTempo(double* bpm) const { *bpm = tempo; return AAX_SUCCESS; }

AAX_Result Transport::GetCurrentMeter(int32_t* num, int32_t* den) const {
  *num = numerator;
  *den = denominator;
  return AAX_SUCCESS;
}

AAX_Result Transport::IsTransportPlaying(bool* isPlaying) const { *isPlaying = playing; return AAX_SUCCESS; }
AAX_Result Transport::GetCurrentTickPosition(int64_t* value) const { *value = ticks; return AAX_SUCCESS; }

AAX_Result Transport::GetCurrentLoopPosition(bool* isLooping, int64_t* startTick, int64_t* endTick) const {
  *isLooping = looping;
  *startTick = loopStart;
  *endTick = loopEnd;
  return AAX_SUCCESS;
}

AAX_Result Transport::GetCurrentNativeSampleLocation(int64_t* value) const { *value = sample; return AAX_SUCCESS; }

AAX_Result Controller::GetSampleRate(AAX_CSampleRate* rate) const { *rate = sampleRate; return AAX_SUCCESS; }
AAX_Result Controller::GetInputStemFormat(AAX_EStemFormat* format) const { *format = input; return AAX_SUCCESS; }
AAX_Result Controller::GetOutputStemFormat(AAX_EStemFormat* format) const { *format = output; return AAX_SUCCESS; }
AAX_Result Controller::SetSignalLatency(int32_t samples) { latency = samples; return AAX_SUCCESS; }

AAX_Result Automation::TouchParameter(AAX_CParamID id) {
  std::lock_guard<std::mutex> guard(lock_);
  events_.push_back({AutomationEvent::Kind::Touch, id, 0.0});
  return AAX_SUCCESS;
}

AAX_Result Automation::PostSetValueRequest(AAX_CParamID id, double normalized) {
  std::lock_guard<std::mutex> guard(lock_);
  events_.push_back({AutomationEvent::Kind::Set, id, normalized});
  return AAX_SUCCESS;
}

AAX_Result Automation::ReleaseParameter(AAX_CParamID id) {
  std::lock_guard<std::mutex> guard(lock_);
  events_.push_back({AutomationEvent::Kind::Release, id, 0.0});
  return AAX_SUCCESS;
}

std::vector<AutomationEvent> Automation::Take() {
  std::lock_guard<std::mutex> guard(lock_);
  return std::exchange(events_, {});
}

AAX_Result ViewContainer::GetModifiers(uint32_t* value) { *value = modifiers; return AAX_SUCCESS; }

AAX_Result ViewContainer::SetViewSize(const AAX_Point& size) {
  sizes.push_back(size);
  return AAX_SUCCESS;
}

AAX_Result ViewContainer::HandleParameterMouseDown(AAX_CParamID id, uint32_t) {
  // A null id is recorded as an empty string.
  presses.emplace_back(id ? id : "");
  // The press is recorded either way; the answer tells the editor whether the host took it.
  return takePresses ? AAX_SUCCESS : AAX_ERROR_UNIMPLEMENTED;
}

const AAX_CComponentDescriptor* ComponentFor(const AAX_CEffectDescriptor& effect, int channels) {
  for (const AAX_CComponentDescriptor* c : effect.components)
    if (c->processProperties &&
        AAX_STEM_FORMAT_CHANNEL_COUNT(c->processProperties->Get(AAX_eProperty::InputStemFormat)) == channels)
      return c;
  return nullptr;
}

Instance::Instance(const AAX_CEffectDescriptor& effect, const AAX_CComponentDescriptor& component, float sampleRate)
    : descriptor_(effect), component_(component) {
  // processProperties is dereferenced, so the component must have them, as any match from
  // ComponentFor does.
  const AAX_CPropertyMap& properties = *component.processProperties;
  controller.sampleRate = sampleRate;
  controller.input = properties.Get(AAX_eProperty::InputStemFormat);
  controller.output = properties.Get(AAX_eProperty::OutputStemFormat);
  channels_ = AAX_STEM_FORMAT_CHANNEL_COUNT(controller.input);
  // The MIDI node answers GetTransport with this instance's transport, so transport fields a test
  // changes are seen on the next block.
  node_.transport = &transport;
  int fields = 0;
  // The context gets one slot per field number up to the highest: fields 0, 2 and 5 give 6 slots,
  // and unused ones stay null.
  for (const AAX_FieldRecord& f : component.fields) fields = std::max(fields, f.field + 1);
  fields_.assign(static_cast<size_t>(fields), nullptr);
  blocks_.resize(static_cast<size_t>(fields));
  for (const AAX_FieldRecord& f : component.fields) {
    if (f.kind == AAX_FieldRecord::Kind::PrivateData) {
      // The byte size is rounded up to 8-byte words: 12 bytes take 2 words (16 bytes), which keeps
      // each private block 8-byte aligned.
      blocks_[f.field].assign(static_cast<size_t>((f.bytes + 7) / 8), 0);
      fields_[f.field] = blocks_[f.field].data();
    } else if (f.kind == AAX_FieldRecord::Kind::MIDINode) {
      fields_[f.field] = &node_;
    } else if (f.kind == AAX_FieldRecord::Kind::BufferLength) {
      fields_[f.field] = &length_;
    }
  }
}

Instance::~Instance() {
  // Release runs code in the effect's module, so the module must still be loaded, and its
  // collection alive, when an Instance is destroyed.
  if (effect_) effect_->Release();
}

bool Instance::Create() {
  AAX_CCreateProc create = descriptor_.ProcPtr(AAX_eProcPtrID_Create_EffectParameters);
  effect_ = create ? static_cast<AAX_CEffectParameters*>(create()) : nullptr;
  if (!effect_) return false;
  // The controller and automation are members of this instance and are destroyed only after the
  // destructor has released the effect.
  effect_->Initialize(&controller, &automation);
  // Each private block gets its declared byte size, not the rounded-up one, and only after
  // Initialize, so EffectInit has already run.
  for (const AAX_FieldRecord& f : component_.fields)
    if (f.kind == AAX_FieldRecord::Kind::PrivateData)
      effect_->ResetFieldData(f.field, blocks_[f.field].data(), static_cast<uint32_t>(f.bytes));
  return true;
}

void* Instance::PrivateBlock(AAX_CFieldIndex field) {
  // Null for out-of-range fields and for fields without a private block, because only private-data
  // fields were given storage.
  return field >= 0 && field < static_cast<int>(blocks_.size()) && !blocks_[field].empty() ? blocks_[field].data()
                                                                                            : nullptr;
}

void Instance::SetBuffers(float* const* inputs, float* const* outputs, int32_t frames) {
  // The buffer-length field points at length_, so the next process call sees this frame count.
  length_ = frames;
  for (const AAX_FieldRecord& f : component_.fields) {
    // The context holds void*, so the const arrays are cast; these slots are rewritten on each
    // call, so the buffers only need to outlive one render.
    if (f.kind == AAX_FieldRecord::Kind::AudioIn) fields_[f.field] = const_cast<float**>(inputs);
    if (f.kind == AAX_FieldRecord::Kind::AudioOut) fields_[f.field] = const_cast<float**>(outputs);
  }
}

void Instance::RenderTogether(std::span<Instance* const> instances) {
  if (instances.empty()) return;
  std::vector<void*> contexts;
  for (Instance* i : instances) contexts.push_back(i->Context());
  // The first instance's process procedure is used for all of them, so every instance must share
  // the component; it gets begin and end pointers over the contexts.
  instances.front()->component_.process(contexts.data(), contexts.data() + contexts.size());
}

void Instance::Render(float* const* inputs, float* const* outputs, int32_t frames) {
  SetBuffers(inputs, outputs, frames);
  Instance* self = this;
  // A one-element span over a local pointer renders this instance alone through the same path.
  RenderTogether({&self, 1});
}

AAX_Result Instance::Automate(const char* id, double normalized) {
  // Marked as automation: the value is stored and its packet marked at once, as on a host
  // delivery.
  return effect_->UpdateParameterNormalizedValue(id, normalized, AAX_EUpdateSource::Automation);
}

int Instance::DeliverAutomation(std::vector<AutomationEvent>* record) {
  std::vector<AutomationEvent> events = automation.Take();
  int sent = 0;
  // Only Set events are sent and counted; Touch and Release events are left in the returned
  // record.
  for (const AutomationEvent& e : events)
    if (e.kind == AutomationEvent::Kind::Set) {
      Automate(e.id.c_str(), e.value);
      ++sent;
    }
  if (record) *record = std::move(events);
  return sent;
}

std::vector<uint8_t> Instance::SaveChunk(int32_t index, AAX_Result* result) {
  AAX_CTypeID id = 0;
  uint32_t size = 0;
  AAX_Result r = effect_->GetChunkIDFromIndex(index, &id);
  if (r == AAX_SUCCESS) r = effect_->GetChunkSize(id, &size);
  std::vector<uint8_t> record;
  if (r == AAX_SUCCESS) {
    // The buffer is the header plus the reported data size, zero-filled, with fSize and fChunkID
    // set before GetChunk fills it.
    record.assign(AAX_CHUNK_HEADER_SIZE + size, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = static_cast<int32_t>(size);
    chunk->fChunkID = id;
    r = effect_->GetChunk(id, chunk);
    // The record is cut to the size GetChunk leaves in fSize: a reported 100 bytes with fSize
    // lowered to 60 keeps the header plus 60.
    if (r == AAX_SUCCESS) record.resize(AAX_CHUNK_HEADER_SIZE + static_cast<size_t>(chunk->fSize));
    else record.clear();
  }
  // The result is written even when an earlier step failed and the record is empty.
  if (result) *result = r;
  return record;
}

AAX_Result Instance::RestoreChunk(const std::vector<uint8_t>& record) {
  const auto* chunk = reinterpret_cast<const AAX_SPlugInChunk*>(record.data());
  return effect_->SetChunk(chunk->fChunkID, chunk);
}

bool Instance::CompareChunk(const std::vector<uint8_t>& record, AAX_Result* result) {
  bool equal = false;
  // equal starts false, so an effect that answers without writing it reports unequal.
  const AAX_Result r = effect_->CompareActiveChunk(reinterpret_cast<const AAX_SPlugInChunk*>(record.data()), &equal);
  if (result) *result = r;
  return equal;
}

Editor::Editor(const AAX_CEffectDescriptor& effect, Instance& instance) : descriptor_(effect), instance_(instance) {}

Editor::~Editor() {
  // With no editor object there is nothing to close or release.
  if (!gui_) return;
  // Close calls into the editor object, so it must run before Release ends that object.
  Close();
  gui_->Release();
}

bool Editor::Create() {
  AAX_CCreateProc create = descriptor_.ProcPtr(AAX_eProcPtrID_Create_EffectGUI);
  gui_ = create ? static_cast<AAX_CEffectGUI*>(create()) : nullptr;
  if (!gui_) return false;
  // The editor gets the instance's effect object, which is null unless Instance::Create succeeded
  // first.
  gui_->Initialize(instance_.Effect());
  return true;
}

AAX_Point Editor::Size() const {
  AAX_Point size;
  // The result code is ignored; on failure the point stays default-constructed.
  gui_->GetViewSize(&size);
  return size;
}

} // namespace aaxhost
