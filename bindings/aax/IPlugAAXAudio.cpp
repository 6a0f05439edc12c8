/*
 * Runs the host's render calls and answers the plug-in's transport queries. RenderBlock takes the
 * plug lock, copies the host transport into transport_, connects the host's float buffers, then
 * renders or bypasses. The Host* queries read only that copy. Latency changes are queued as
 * deferred work and sent to the controller outside the plug lock.
 */
#include <algorithm>

#include "bindings/aax/IPlugAAX.h"

namespace {

constexpr double kTicksToQuarters = 1.0 / static_cast<double>(AAX_TICKS_PER_QUARTER);

} // namespace

void IPlugAAX::CopyTransport(AAX_ITransport* transport) {
  // The host's object lives only during the call: queries later read this copy.
  if (!transport) return;
  TransportCopy t;
  transport->GetCurrentTempo(&t.tempo);
  transport->IsTransportPlaying(&t.playing);
  transport->GetCurrentMeter(&t.numerator, &t.denominator);
  transport->GetCurrentTickPosition(&t.ticks);
  transport->GetCurrentNativeSampleLocation(&t.sample);
  transport->GetCurrentLoopPosition(&t.looping, &t.loopStart, &t.loopEnd);
  transport_ = t;
}

void IPlugAAX::RenderBlock(void* const* context) {
  ScopedLock lock(PlugLock());
  AudioBlockScope block(*this);
  bool bypass = false;
  // Bypass is read once per block, before any buffer is touched.
  if (bypass_) bypass_->GetValueAsBool(&bypass);

  AAX_EStemFormat inFormat = AAX_eStemFormat::None, outFormat = AAX_eStemFormat::None;
  if (AAX_IController* controller = Controller()) {
    controller->GetInputStemFormat(&inFormat);
    controller->GetOutputStemFormat(&outFormat);
  }
  // The host's channel counts are clamped to the plug's: a stereo output format on a one-output
  // plug gives nOut = 1.
  const int nIn = std::clamp(AAX_STEM_FORMAT_CHANNEL_COUNT(inFormat), 0, NInChannels());
  const int nOut = std::clamp(AAX_STEM_FORMAT_CHANNEL_COUNT(outFormat), 0, NOutChannels());

  // The transport is copied before the length check, so even an empty call refreshes it.
  if (auto* node = static_cast<AAX_IMIDINode*>(context[kTransportField])) CopyTransport(node->GetTransport());

  const auto* length = static_cast<const int32_t*>(context[kLengthField]);
  const int frames = length ? *length : 0;
  // For a zero, negative or missing length, the channel connections are left as the previous block
  // set them.
  if (frames <= 0) return;

  MarkInputsConnected(0, nIn, true);
  // Channels past the host's count are marked unconnected: with NInChannels() 2 and nIn 1, one
  // channel starting at index 1 is marked false.
  MarkInputsConnected(nIn, NInChannels() - nIn, false);
  ConnectInputsFromFloat(0, NInChannels(), static_cast<float**>(context[kInputsField]), frames);
  MarkOutputsConnected(0, nOut, true);
  MarkOutputsConnected(nOut, NOutChannels() - nOut, false);
  ConnectOutputsToFloat(0, NOutChannels(), static_cast<float**>(context[kOutputsField]));
  // The base runs a call longer than the 1024-sample scratch buffers in slices of that size.
  if (bypass) BypassToFloat(frames);
  else RenderToFloat(frames);
}

int IPlugAAX::HostSamplePosition() { return static_cast<int>(static_cast<uint32_t>(transport_.sample)); }

double IPlugAAX::HostTempo() { return transport_.tempo; }

void IPlugAAX::HostTimeSignature(int* numerator, int* denominator) {
  if (numerator) *numerator = transport_.numerator;
  if (denominator) *denominator = transport_.denominator;
}

void IPlugAAX::HostTransport(TransportInfo* info) {
  if (!info) return;
  info->tempo = transport_.tempo;
  info->playing = transport_.playing;
  info->numerator = transport_.numerator;
  info->denominator = transport_.denominator;
  // Tick positions become quarter notes by multiplying by one over AAX_TICKS_PER_QUARTER; the loop
  // bounds convert the same way.
  info->quarterNotePosition = static_cast<double>(transport_.ticks) * kTicksToQuarters;
  info->samplePosition = static_cast<double>(transport_.sample);
  info->cycling = transport_.looping;
  info->cycleStart = static_cast<double>(transport_.loopStart) * kTicksToQuarters;
  info->cycleEnd = static_cast<double>(transport_.loopEnd) * kTicksToQuarters;
}

void IPlugAAX::ChangeLatency(int samples) {
  const int before = GetLatency();
  IPlugBase::ChangeLatency(samples);
  // The host hears of it later, never from inside its own call.
  if (GetLatency() != before) DeferWork(DeferredKind::Latency);
}

void IPlugAAX::RunDeferredWork(DeferredKind kind) {
  if (kind != DeferredKind::Latency) return;
  int latency = 0;
  {
    ScopedLock lock(PlugLock());  // a host's thread may be changing it; the host is told unlocked
    latency = GetLatency();
  }
  if (AAX_IController* controller = Controller()) controller->SetSignalLatency(latency);
}
