// The audio paths of IPlugBase: host blocks to double scratch blocks and back, the bypass.
// Everything here but ChangeBlockSize and ChangeLatency runs on the audio thread under the plug
// lock held by the binding, and must not allocate.
#include "framework/plug/IPlugBase.h"

#include "framework/plug/BlockFloatMode.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// Host blocks in and out, the widest vectors the processor has (the same conversions, in the
// caller's rounding mode). The thread sanitizer's runtime is not up yet when the loader picks
// the clone, so its builds take the plain loop.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUILL_NO_CLONES
#endif
#endif
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__SANITIZE_THREAD__) && !defined(QUILL_NO_CLONES)
#define QUILL_WIDEST_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define QUILL_WIDEST_VECTORS
#endif
QUILL_WIDEST_VECTORS void ConvertSamples(double* destination, const float* source, int frames) {
  for (int i = 0; i < frames; ++i) destination[i] = static_cast<double>(source[i]);
}
QUILL_WIDEST_VECTORS void ConvertSamples(float* destination, const double* source, int frames) {
  for (int i = 0; i < frames; ++i) destination[i] = static_cast<float>(source[i]);
}
#undef QUILL_WIDEST_VECTORS
#undef QUILL_NO_CLONES

template <typename Sample>
void Silence(Sample* destination, int frames) {
  if (destination && frames > 0) std::memset(destination, 0, static_cast<size_t>(frames) * sizeof(Sample));
}

// The host block fields of a channel for one sample type.
template <typename Sample>
auto& HostSource(InputChannel& channel) {
  if constexpr (std::is_same_v<Sample, float>) return channel.floatSource;
  else return channel.doubleSource;
}

template <typename Sample>
auto& HostDestination(OutputChannel& channel) {
  if constexpr (std::is_same_v<Sample, float>) return channel.floatDest;
  else return channel.doubleDest;
}

// Output i takes input i where one exists; the other outputs are silenced.
void CopyThrough(double* const* inputs, double* const* outputs, int nIn, int nOut, int frames) {
  if (frames <= 0) return;
  const size_t bytes = static_cast<size_t>(frames) * sizeof(double);
  for (int i = 0; i < nOut; ++i) {
    if (i >= nIn) std::memset(outputs[i], 0, bytes);
    else if (outputs[i] != inputs[i]) std::memmove(outputs[i], inputs[i], bytes);
  }
}

// Cuts first .. first + count - 1 to 0 .. existing - 1; returns the end of the cut range.
int ClipRange(int& first, int count, int existing) {
  if (first < 0) {
    count += first;
    first = 0;
  }
  return count > 0 ? static_cast<int>(std::min<int64_t>(static_cast<int64_t>(first) + count, existing)) : first;
}

} // namespace

void IPlugBase::ProcessBlock(double** inputs, double** outputs, int frames) {
  CopyThrough(inputs, outputs, NInChannels(), NOutChannels(), frames);
}

void IPlugBase::ChangeBlockSize(int frames) {
  ScopedLock lock(lock_);
  if (frames < 0 || frames == blockSize_) return;
  bool ok = true;
  auto resize = [&](auto& channels) {
    for (int i = 0; i < channels.Count(); ++i) {
      ArrayBuffer<double>& scratch = channels.Get(i)->scratch;
      ok = ok && scratch.Resize(frames, true) != nullptr && scratch.Count() == frames;
    }
  };
  resize(inChannels_);
  resize(outChannels_);
  // Without memory for every channel no block can run: fall back to none at all.
  if (!ok) frames = 0;
  auto clear = [&](auto& channels) {
    for (int i = 0; i < channels.Count(); ++i) {
      ArrayBuffer<double>& scratch = channels.Get(i)->scratch;
      if (!ok) scratch.Resize(0, true);
      Silence(scratch.Get(), frames);
    }
  };
  clear(inChannels_);
  clear(outChannels_);
  blockSize_ = frames;
  PointAtScratch();
}

void IPlugBase::ChangeLatency(int samples) {
  ScopedLock lock(lock_);
  latency_ = std::max(samples, 0);
  if (delay_) delay_->SetLength(latency_);
}

void IPlugBase::CreateLatencyDelay() {
  ScopedLock lock(lock_);
  delete delay_;
  delay_ = new LatencyDelay(NInChannels(), NOutChannels(), latency_);
}

void IPlugBase::DetachInput(InputChannel& channel) {
  channel.floatSource = nullptr;
  channel.doubleSource = nullptr;
  inPointers_[channel.index] = channel.scratch.Get();
}

void IPlugBase::DetachOutput(OutputChannel& channel) {
  channel.floatDest = nullptr;
  channel.doubleDest = nullptr;
  outPointers_[channel.index] = channel.scratch.Get();
}

void IPlugBase::PointAtScratch() {
  for (int i = 0; i < NInChannels(); ++i) DetachInput(*inChannels_[i]);
  for (int i = 0; i < NOutChannels(); ++i) DetachOutput(*outChannels_[i]);
}

void IPlugBase::MarkInputsConnected(int first, int count, bool connected) {
  const int end = ClipRange(first, count, NInChannels());
  for (int i = first; i < end; ++i) {
    inChannels_[i]->connected = connected;
    if (!connected) DetachInput(*inChannels_[i]);
  }
}

void IPlugBase::MarkOutputsConnected(int first, int count, bool connected) {
  const int end = ClipRange(first, count, NOutChannels());
  for (int i = first; i < end; ++i) {
    outChannels_[i]->connected = connected;
    if (!connected) DetachOutput(*outChannels_[i]);
  }
}

template <typename Sample>
void IPlugBase::ConnectInputs(int first, int count, Sample** hostInputs, int frames) {
  const int end = ClipRange(first, count, NInChannels());
  const int n = std::clamp(frames, 0, blockSize_);
  int next = 0;
  for (int i = first; i < end; ++i) {
    InputChannel& channel = *inChannels_[i];
    DetachInput(channel);
    if (channel.connected) HostSource<Sample>(channel) = hostInputs ? hostInputs[next++] : nullptr;
    ReadInput(channel, 0, n);
  }
}

template <typename Sample>
void IPlugBase::ConnectOutputs(int first, int count, Sample** hostOutputs) {
  const int end = ClipRange(first, count, NOutChannels());
  int next = 0;
  for (int i = first; i < end; ++i) {
    OutputChannel& channel = *outChannels_[i];
    if (!channel.connected) continue;
    DetachOutput(channel);
    HostDestination<Sample>(channel) = hostOutputs ? hostOutputs[next++] : nullptr;
    PointOutput(channel, 0);
  }
}

template void IPlugBase::ConnectInputs(int, int, float**, int);
template void IPlugBase::ConnectInputs(int, int, double**, int);
template void IPlugBase::ConnectOutputs(int, int, float**);
template void IPlugBase::ConnectOutputs(int, int, double**);

// A double host block is used in place; a float one is converted into the scratch block.
void IPlugBase::ReadInput(InputChannel& channel, int offset, int frames) {
  double* scratch = channel.scratch.Get();
  if (channel.doubleSource) {
    inPointers_[channel.index] = const_cast<double*>(channel.doubleSource) + offset;
    return;
  }
  if (channel.floatSource) ConvertSamples(scratch, channel.floatSource + offset, frames);
  else Silence(scratch, frames);
  inPointers_[channel.index] = scratch;
}

// A double host block is written in place; a float one is filled from the scratch block.
void IPlugBase::PointOutput(OutputChannel& channel, int offset) {
  outPointers_[channel.index] = channel.doubleDest ? channel.doubleDest + offset : channel.scratch.Get();
}

void IPlugBase::CopyOutputs(int offset, int frames) {
  for (int i = 0; i < NOutChannels(); ++i) {
    OutputChannel* channel = outChannels_[i];
    if (channel->connected && channel->floatDest)
      ConvertSamples(channel->floatDest + offset, outPointers_[channel->index], frames);
  }
}

void IPlugBase::SilenceHostOutputs(int frames) {
  for (int i = 0; i < NOutChannels(); ++i) {
    Silence(outChannels_[i]->floatDest, frames);
    Silence(outChannels_[i]->doubleDest, frames);
  }
}

void IPlugBase::RunSlices(int frames, bool bypass) {
  if (frames > 0) {
    if (blockSize_ <= 0) {
      SilenceHostOutputs(frames);
    } else {
      for (int offset = 0; offset < frames; offset += blockSize_) {
        const int n = std::min(blockSize_, frames - offset);
        // The Connect calls read the inputs of the first slice.
        for (int i = 0; offset > 0 && i < NInChannels(); ++i) ReadInput(*inChannels_[i], offset, n);
        for (int i = 0; i < NOutChannels(); ++i) PointOutput(*outChannels_[i], offset);
        {
          // The block's own arithmetic flushes denormals in every binding; the conversions
          // around it keep the host's rounding.
          BlockFloatMode mode;
          if (bypass) BypassWithLatency(n);
          else ProcessBlock(InputPointers(), OutputPointers(), n);
        }
        CopyOutputs(offset, n);
      }
    }
  }
  // Host blocks are valid for one call only; the next call connects its own.
  PointAtScratch();
}

void IPlugBase::BypassWithLatency(int frames) {
  if (frames <= 0) return;
  if (latency_ != 0 && delay_) {
    delay_->Process(InputPointers(), OutputPointers(), frames);
    return;
  }
  CopyThrough(InputPointers(), OutputPointers(), NInChannels(), NOutChannels(), frames);
}
