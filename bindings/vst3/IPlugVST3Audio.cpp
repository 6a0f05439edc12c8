// The audio side of IPlugVST3: bus arrangements, processing set-up, the block call, transport.
#include <cstring>

#include "bindings/vst3/IPlugVST3.h"

using namespace vst3;

namespace {

// The base names its float and its double hand-overs apart; one row per sample type lets a
// single block path drive both.
template <typename Sample>
struct SamplePath {
  // Member pointer to the bus-buffer field that holds this sample type's channel array.
  Sample** AudioBusBuffers::*channels;
  void (IPlugBase::*connectInputs)(int first, int count, Sample** host, int frames);
  void (IPlugBase::*connectOutputs)(int first, int count, Sample** host);
  void (IPlugBase::*render)(int frames);
  void (IPlugBase::*bypass)(int frames);
};

// The primary template has null members; only the float and double rows below are used.
template <typename Sample>
constexpr SamplePath<Sample> kPath{};
template <>
constexpr SamplePath<float> kPath<float>{&AudioBusBuffers::channelBuffers32, &IPlugBase::ConnectInputsFromFloat,
                                         &IPlugBase::ConnectOutputsToFloat, &IPlugBase::RenderToFloat,
                                         &IPlugBase::BypassToFloat};
template <>
constexpr SamplePath<double> kPath<double>{&AudioBusBuffers::channelBuffers64, &IPlugBase::ConnectInputsFromDouble,
                                           &IPlugBase::ConnectOutputsToDouble, &IPlugBase::RenderToDouble,
                                           &IPlugBase::BypassToDouble};

} // namespace

tresult IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                      int32 numOuts) {
  if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kInvalidArgument;
  // All channels are marked disconnected before the arrangement is checked, so they also stay
  // disconnected when it is refused.
  MarkInputsConnected(0, NInChannels(), false);
  MarkOutputsConnected(0, NOutChannels(), false);
  // Only the first bus on each side sets the channel count; any further arrangements are not
  // counted here.
  const int nIn = numIns > 0 ? speaker::Count(inputs[0]) : 0;
  const int nOut = numOuts > 0 ? speaker::Count(outputs[0]) : 0;
  if (!LegalIO(nIn, nOut)) return kResultFalse;

  // A main bus whose channel count differs is rebuilt with an arrangement of the new count; when
  // at returns null nothing is built.
  AudioBus* in = audioInputs.at(0);
  if (in && in->channelCount() != nIn)
    audioInputs.replace(0, new AudioBus(u"Input", kMain, BusInfo::kDefaultActive, ChannelCountToSpeakerArrangement(nIn)));
  AudioBus* out = audioOutputs.at(0);
  if (out && out->channelCount() != nOut)
    audioOutputs.replace(0, new AudioBus(u"Output", kMain, BusInfo::kDefaultActive, ChannelCountToSpeakerArrangement(nOut)));

  // With no side-chain channels, exactly one input bus is required; by this point the main buses
  // have already been rebuilt.
  if (sideChainChannels_ == 0 && numIns != 1) return kResultFalse;
  return kResultOk;
}

tresult IPlugVST3::canProcessSampleSize(int32 size) {
  return size == kSample32 || size == kSample64 ? kResultTrue : kResultFalse;
}

tresult IPlugVST3::setupProcessing(ProcessSetup& setup) {
  if (setup.symbolicSampleSize < kSample32 || setup.symbolicSampleSize > kSample64 || setup.maxSamplesPerBlock < 1)
    return kResultFalse;
  // The preset runs first; then, with host edits muted, the rate, the block size and the reset;
  // processSetup_ is stored last, so it only records a setup that passed the check.
  LoadRequestedPreset();
  HostEditsMuted quiet;
  StoreSampleRate(setup.sampleRate);
  ChangeBlockSize(setup.maxSamplesPerBlock);
  Reset();
  processSetup_ = setup;
  return kResultOk;
}

void IPlugVST3::ApplyParameterChanges(IParameterChanges* changes) {
  if (!changes) return;
  const int32 queues = changes->getParameterCount();
  for (int32 q = 0; q < queues; ++q) {
    IParamValueQueue* queue = changes->getParameterData(q);
    if (!queue) continue;
    const int32 points = queue->getPointCount();
    int32 offset = 0;
    ParamValue value = 0.;
    // Only the last point of each queue is applied: for points 0.2 at offset 0 and 0.7 at offset
    // 256, the parameter becomes 0.7 for the whole block.
    if (points <= 0 || queue->getPoint(points - 1, offset, value) != kResultOk) continue;
    const ParamID id = queue->getParameterId();
    if (id == kBypassParamId) {
      // Strictly above one half: a value of exactly 0.5 leaves bypass off.
      bypassed_ = value > 0.5;
    } else if (id == kPresetParamId) {
      presetValue_ = value;
      // A preset load allocates and rebuilds the editor: it runs off the audio thread.
      if (value >= 0. && value < 1. && NPresets() > 0) {
        // Example: 8 presets, value 0.3 gives 2.4, so preset 2; the check value < 1 keeps the
        // index below NPresets.
        requestedPreset_.store(static_cast<int>(NPresets() * value), std::memory_order_relaxed);
        DeferWork(DeferredKind::Program);
      }
    } else if (PlugParam* param = ParamOfId(id)) {
      // An unchanged position is skipped, so HandleParamChange only runs for real changes.
      if (SamePosition(*param, value)) continue;
      // Parameter ids are used directly as parameter indices.
      const int index = static_cast<int>(id);
      param->SetFromNormalized(value);
      MarkShownLater(index);  // controls belong to the editor thread
      HandleParamChange(index);
    }
  }
}

tresult IPlugVST3::process(ProcessData& data) {
  {
    // The lock covers the whole block; ServeRenderingWork runs after it is released.
    ScopedLock lock(PlugLock());
    AudioBlockScope block(*this);
    HostEditsMuted quiet;
    // When the host sends no context, the previous block's context_ stays, and the transport
    // queries below read it.
    if (data.processContext) context_ = *data.processContext;
    ApplyParameterChanges(data.inputParameterChanges);

    const int frames = data.numSamples;
    // Zero frames apply only the parameter changes; outputs announced but null skip rendering.
    if (frames > 0 && (data.numOutputs <= 0 || data.outputs)) {
      // Any other sample size renders nothing, yet process still returns kResultOk.
      if (data.symbolicSampleSize == kSample32) RunBlock<float>(data, frames);
      else if (data.symbolicSampleSize == kSample64) RunBlock<double>(data, frames);
    }
  }
  // Offline, blocks come as fast as they are rendered: what the block's changes need (a reset, a
  // program) is done before the next one, so a render comes out the same every time.
  if (RendersOffline()) ServeRenderingWork();
  return kResultOk;
}

template <typename Sample>
void IPlugVST3::RunBlock(ProcessData& data, int frames) {
  constexpr const SamplePath<Sample>& path = kPath<Sample>;
  // Inputs: bus 0 feeds the first channels; without an input bus every input reads silence.
  if (data.numInputs > 0 && data.inputs) {
    const int n = data.inputs[0].numChannels;
    MarkInputsConnected(0, n, true);
    MarkInputsConnected(n, NInChannels() - n, false);
    (this->*path.connectInputs)(0, NInChannels(), data.inputs[0].*path.channels, frames);
  } else {
    MarkInputsConnected(0, NInChannels(), false);
    (this->*path.connectInputs)(0, NInChannels(), nullptr, frames);
  }

  // Outputs: bus after bus; an inactive bus leaves its channels disconnected.
  int first = 0;
  // first counts channels across buses; the loop stops once the plug-in's output channels are used
  // up.
  for (int32 b = 0; b < data.numOutputs && first < NOutChannels(); ++b) {
    AudioBusBuffers& bus = data.outputs[b];
    const int n = bus.numChannels;
    AudioBus* own = audioOutputs.at(b);
    // Channels of an inactive bus, or of a bus index with no own bus, are marked disconnected but
    // still receive the host buffers.
    MarkOutputsConnected(first, n, own && own->isActive());
    (this->*path.connectOutputs)(first, n, bus.*path.channels);
    // Cleared, so the host treats every output channel of this bus as carrying signal.
    bus.silenceFlags = 0;
    first += n;
  }
  // Channels left over when the host's buses run out are marked disconnected.
  if (first < NOutChannels()) MarkOutputsConnected(first, NOutChannels() - first, false);

  (this->*(bypassed_ ? path.bypass : path.render))(frames);
}

int IPlugVST3::HostSamplePosition() {
  // Keeps the low 32 bits of the position: 2^32 + 5 gives 5, and on the usual two's-complement
  // targets values from 2^31 up come out negative.
  return static_cast<int>(static_cast<uint32>(static_cast<uint64>(context_.projectTimeSamples)));
}

void IPlugVST3::HostTimeSignature(int* numerator, int* denominator) {
  if (numerator) *numerator = context_.timeSigNumerator;
  if (denominator) *denominator = context_.timeSigDenominator;
}

void IPlugVST3::HostTransport(TransportInfo* info) {
  if (!info) return;
  info->tempo = context_.tempo;
  info->samplePosition = static_cast<double>(context_.projectTimeSamples);
  info->quarterNotePosition = context_.projectTimeMusic;
  info->lastBarPosition = context_.barPositionMusic;
  info->cycleStart = context_.cycleStartMusic;
  info->cycleEnd = context_.cycleEndMusic;
  info->numerator = context_.timeSigNumerator;
  info->denominator = context_.timeSigDenominator;
  // Playing and cycling are read as separate bits of the host's state word.
  info->playing = (context_.state & ProcessContext::kPlaying) != 0;
  info->cycling = (context_.state & ProcessContext::kCycleActive) != 0;
}
