/*
 * Hosts one VST3 class from an open module and pushes audio, parameters and state through it.
 * Calls go in order: Create, then SetChannels and Setup, then Activate before Process, with
 * Deactivate or Destroy at the end; Setup sizes the block buffers from the channel counts. Process
 * gives the plug-in either the caller's double buffers directly or copies through float buffers.
 * It applies the points queued by QueueParameter to that one block only. State is a pair of byte
 * vectors, processor then controller, which WriteStateFile and ReadStateFile keep in a tagged,
 * length-prefixed file.
 */
#include "tools/host/PluginInstance.h"

#include <cstdio>
#include <cstring>

#include "sdk/vst3/MemoryStream.h"
#include "sdk/vst3/String16.h"

using namespace vst3;

tresult HostComponentHandler::queryInterface(const TUID iid, void** obj) {
  return QueryInterfaces<IComponentHandler>(this, iid, obj);
}

bool PluginInstance::Create(const Vst3Module::ClassEntry& cls, const char* hostName, bool runLoop) {
  Destroy();
  IPluginFactory* factory = module_.Factory();
  if (!factory) return Fail("the module is not open");
  void* obj = nullptr;
  if (factory->createInstance(cls.cid.bytes, IComponent::iid.bytes, &obj) != kResultOk || !obj)
    return Fail("the factory could not create '" + cls.name + "'");
  component_ = static_cast<IComponent*>(obj);
  // The component must also be an audio processor; a plain component is refused.
  processor_ = QueryInterface<IAudioProcessor>(component_);
  if (!processor_) return Fail("'" + cls.name + "' is not an audio processor");

  // With a run loop the host object is held twice: host_ owns the reference, and runLoop_ only
  // points at it so TurnRunLoop can fire its timers.
  if (runLoop) host_ = runLoop_ = new RunLoopHost(hostName);
  else host_ = new HostApplication(hostName);
  handler_ = new HostComponentHandler;
  if (component_->initialize(static_cast<IHostApplication*>(host_)) != kResultOk)
    return Fail("'" + cls.name + "' refused to initialize");

  // A single-component plug-in answers as its own controller; otherwise the component names a
  // controller class, which is created and initialized with the same host.
  controller_ = QueryInterface<IEditController>(component_);
  if (!controller_) {
    TUID controllerId{};
    if (component_->getControllerClassId(controllerId) == kResultOk &&
        factory->createInstance(controllerId, IEditController::iid.bytes, &obj) == kResultOk && obj) {
      controller_ = static_cast<IEditController*>(obj);
      // Only a separately created controller is terminated in Destroy; a combined one ends with
      // the component.
      separateController_ = true;
      controller_->initialize(static_cast<IHostApplication*>(host_));
    }
  }
  if (controller_) controller_->setComponentHandler(handler_);
  return true;
}

void PluginInstance::Destroy() {
  // Processing stops before anything is released, and the handler is detached from the controller
  // before the controller goes.
  Deactivate();
  if (controller_) {
    controller_->setComponentHandler(nullptr);
    if (separateController_) controller_->terminate();
    ReleaseRef(controller_);
  }
  separateController_ = false;
  ReleaseRef(processor_);
  if (component_) component_->terminate();
  ReleaseRef(component_);
  ReleaseRef(changes_);
  ReleaseRef(handler_);
  ReleaseRef(host_);
  // runLoop_ aliases host_, so it is only cleared here, not released.
  runLoop_ = nullptr;
}

static SpeakerArrangement Arrangement(int channels) {
  // Only 1 and 2 channels map to a layout; any other count gives an empty arrangement.
  return channels == 1 ? speaker::kMono : channels == 2 ? speaker::kStereo : speaker::kEmpty;
}

bool PluginInstance::SetChannels(int inputs, int outputs) {
  if (!processor_) return Fail("no instance");
  SpeakerArrangement in = Arrangement(inputs), out = Arrangement(outputs);
  // One bus in and one bus out. The counts kept here size the buffers in Setup, so SetChannels
  // must come before it.
  if (processor_->setBusArrangements(&in, 1, &out, 1) != kResultOk)
    return Fail("the plug-in refused " + std::to_string(inputs) + " input and " + std::to_string(outputs) +
                " output channels");
  inputs_ = inputs;
  outputs_ = outputs;
  return true;
}

bool PluginInstance::Setup(double sampleRate, int maxBlock, bool use64, int mode) {
  if (!processor_) return Fail("no instance");
  if (maxBlock <= 0) return Fail("the block size must be positive");
  int32 size = use64 ? kSample64 : kSample32;
  if (processor_->canProcessSampleSize(size) != kResultTrue)
    return Fail(std::string("the plug-in cannot process ") + (use64 ? "64" : "32") + "-bit samples");
  ProcessSetup setup{mode, size, maxBlock, sampleRate};
  if (processor_->setupProcessing(setup) != kResultOk) return Fail("the plug-in refused the processing set-up");
  sampleRate_ = sampleRate;
  maxBlock_ = maxBlock;
  use64_ = use64;
  // Float buffers of maxBlock frames per channel are allocated here. The double pointer arrays are
  // only sized; their entries are set per block in Process.
  floatIn_.assign(static_cast<size_t>(inputs_), std::vector<float>(static_cast<size_t>(maxBlock)));
  floatOut_.assign(static_cast<size_t>(outputs_), std::vector<float>(static_cast<size_t>(maxBlock)));
  floatInPtr_.clear();
  floatOutPtr_.clear();
  for (auto& b : floatIn_) floatInPtr_.push_back(b.data());
  for (auto& b : floatOut_) floatOutPtr_.push_back(b.data());
  doubleInPtr_.assign(static_cast<size_t>(inputs_), nullptr);
  doubleOutPtr_.assign(static_cast<size_t>(outputs_), nullptr);
  if (!changes_) changes_ = new ParameterChanges;
  return true;
}

bool PluginInstance::Activate() {
  if (!component_) return Fail("no instance");
  if (component_->setActive(1) != kResultOk) return Fail("the plug-in refused to activate");
  // setProcessing follows setActive, and the latency is read once the plug-in is active.
  processor_->setProcessing(1);
  active_ = true;
  knownLatency_ = processor_->getLatencySamples();
  return true;
}

void PluginInstance::TurnRunLoop() {
  if (runLoop_) runLoop_->FireTimers();
  if (!handler_ || !processor_) return;
  // exchange clears the flags as they are read, so each restart request is acted on once; only a
  // latency change is handled.
  if (handler_->restartFlags.exchange(0) & kLatencyChanged) knownLatency_ = processor_->getLatencySamples();
}

void PluginInstance::Deactivate() {
  if (!active_) return;
  processor_->setProcessing(0);
  component_->setActive(0);
  active_ = false;
}

void PluginInstance::QueueParameter(ParamID id, double normalized, int offset) {
  if (!changes_) changes_ = new ParameterChanges;
  int32 index = 0;
  // The point goes in at its sample offset within the next processed block; the queue and its
  // index come back from addParameterData.
  if (IParamValueQueue* q = changes_->addParameterData(id, index)) q->addPoint(offset, normalized, index);
}

bool PluginInstance::Process(const double* const* in, double* const* out, int frames) {
  if (!processor_ || maxBlock_ == 0) return Fail("processing is not set up");
  // Zero frames are allowed; more than the set-up maximum would run past the float buffers.
  if (frames < 0 || frames > maxBlock_) return Fail("block longer than the set-up allows");
  AudioBusBuffers inBus{}, outBus{};
  inBus.numChannels = inputs_;
  outBus.numChannels = outputs_;
  if (use64_) {
    // In 64-bit mode the caller's buffers go to the plug-in as they are, with no copy.
    for (int c = 0; c < inputs_; ++c) doubleInPtr_[static_cast<size_t>(c)] = const_cast<double*>(in[c]);
    for (int c = 0; c < outputs_; ++c) doubleOutPtr_[static_cast<size_t>(c)] = out[c];
    inBus.channelBuffers64 = doubleInPtr_.data();
    outBus.channelBuffers64 = doubleOutPtr_.data();
  } else {
    for (int c = 0; c < inputs_; ++c)
      for (int i = 0; i < frames; ++i) floatIn_[static_cast<size_t>(c)][static_cast<size_t>(i)] = static_cast<float>(in[c][i]);
    inBus.channelBuffers32 = floatInPtr_.data();
    outBus.channelBuffers32 = floatOutPtr_.data();
  }
  ProcessData data{};
  data.processMode = kOffline;
  data.symbolicSampleSize = use64_ ? kSample64 : kSample32;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = changes_;
  tresult result = processor_->process(data);
  // The queued changes are cleared even when the block fails, so they do not carry into the next
  // block.
  changes_->clear();
  if (result != kResultOk) return Fail("the plug-in failed to process a block");
  // The run loop turns after each processed block, which also picks up a latency change reported
  // during it.
  if (runLoop_) TurnRunLoop();
  if (!use64_)
    for (int c = 0; c < outputs_; ++c)
      for (int i = 0; i < frames; ++i) out[c][i] = floatOut_[static_cast<size_t>(c)][static_cast<size_t>(i)];
  return true;
}

bool PluginInstance::SaveState(std::vector<uint8_t>& processor, std::vector<uint8_t>& controller) {
  if (!component_) return Fail("no instance");
  auto* p = new MemoryStream;
  auto* c = new MemoryStream;
  // Without a controller only the processor state is asked for, and the controller bytes come out
  // empty; on failure both outputs are left as they were.
  bool ok = component_->getState(p) == kResultOk && (!controller_ || controller_->getState(c) == kResultOk);
  if (ok) {
    processor = p->Bytes();
    controller = c->Bytes();
  }
  p->release();
  c->release();
  return ok ? true : Fail("the plug-in could not save its state");
}

bool PluginInstance::LoadState(const std::vector<uint8_t>& processor, const std::vector<uint8_t>& controller) {
  if (!component_) return Fail("no instance");
  auto* p = new MemoryStream(processor);
  bool ok = component_->setState(p) == kResultOk;
  if (ok && controller_) {
    // The controller reads the same processor bytes again from the start.
    p->Rewind();
    controller_->setComponentState(p);  // as hosts do: the controller learns the component's state
    // Empty controller bytes skip setState, so the controller keeps what it learned from the
    // component state.
    if (!controller.empty()) {
      auto* c = new MemoryStream(controller);
      ok = controller_->setState(c) == kResultOk;
      c->release();
    }
  }
  p->release();
  return ok ? true : Fail("the plug-in refused the state");
}

std::vector<PluginInstance::ParamRow> PluginInstance::Parameters() const {
  std::vector<ParamRow> rows;
  if (!controller_) return rows;
  int32 count = controller_->getParameterCount();
  for (int32 i = 0; i < count; ++i) {
    ParamRow row{};
    // A parameter whose info cannot be read is left out; a parameter whose text cannot be formed
    // keeps an empty text.
    if (controller_->getParameterInfo(i, row.info) != kResultOk) continue;
    row.value = controller_->getParamNormalized(row.info.id);
    String128 text{};
    if (controller_->getParamStringByValue(row.info.id, row.value, text) == kResultOk) row.text = ToUtf8(text);
    rows.push_back(row);
  }
  return rows;
}

std::string PluginInstance::BusLayout() const {
  std::string out;
  if (!component_) return out;
  // Inputs are listed before outputs, one line per audio bus; a bus that is not main ends with ",
  // aux".
  for (int32 dir : {kInput, kOutput}) {
    int32 n = component_->getBusCount(kAudio, dir);
    for (int32 i = 0; i < n; ++i) {
      BusInfo info{};
      if (component_->getBusInfo(kAudio, dir, i, info) != kResultOk) continue;
      SpeakerArrangement arr = 0;
      processor_->getBusArrangement(dir, i, arr);
      char line[256];
      std::snprintf(line, sizeof line, "%s bus %d \"%s\": %d channel%s (arrangement 0x%llx)%s\n",
                    dir == kInput ? "input" : "output", i, ToUtf8(info.name).c_str(), info.channelCount,
                    info.channelCount == 1 ? "" : "s", static_cast<unsigned long long>(arr),
                    info.busType == kMain ? "" : ", aux");
      out += line;
    }
  }
  return out;
}

static void PutInt32(std::vector<uint8_t>& out, uint32_t v) {
  // Little-endian: 300 becomes 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool WriteStateFile(const std::string& path, const std::vector<uint8_t>& processor,
                    const std::vector<uint8_t>& controller) {
  // The layout is the tag QSTA, then the processor length and bytes, then the controller length
  // and bytes; 10 processor bytes and no controller bytes make a 22-byte file.
  std::vector<uint8_t> bytes = {'Q', 'S', 'T', 'A'};
  PutInt32(bytes, static_cast<uint32_t>(processor.size()));
  bytes.insert(bytes.end(), processor.begin(), processor.end());
  PutInt32(bytes, static_cast<uint32_t>(controller.size()));
  bytes.insert(bytes.end(), controller.begin(), controller.end());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

bool ReadStateFile(const std::string& path, std::vector<uint8_t>& processor, std::vector<uint8_t>& controller) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + n);
  std::fclose(f);
  size_t pos = 4;
  // Fewer than 8 bytes cannot hold the tag and a first length; a missing or short second part is
  // caught by take.
  if (bytes.size() < 8 || std::memcmp(bytes.data(), "QSTA", 4) != 0) return false;
  auto take = [&](std::vector<uint8_t>& out) {
    if (bytes.size() - pos < 4) return false;
    uint32_t len = 0;
    for (int i = 0; i < 4; ++i) len |= static_cast<uint32_t>(bytes[pos + static_cast<size_t>(i)]) << (8 * i);
    pos += 4;
    // The length is compared with what remains rather than added to pos, so a huge declared length
    // cannot wrap; 1000 bytes claimed with 20 left fails here.
    if (bytes.size() - pos < len) return false;
    out.assign(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(pos + len));
    pos += len;
    return true;
  };
  std::vector<uint8_t> p, c;
  // Bytes left after the controller part make the file invalid, and the outputs are swapped in
  // only on success.
  if (!take(p) || !take(c) || pos != bytes.size()) return false;
  processor.swap(p);
  controller.swap(c);
  return true;
}
