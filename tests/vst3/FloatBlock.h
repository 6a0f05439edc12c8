#pragma once
#include "sdk/vst3/IComponent.h"

// A block of 32-bit samples through one input and one output bus of the same channel count;
// the channel pointer arrays stay the caller's. Not copied: the data points at its buses.
struct FloatBlock {
  FloatBlock(vst3::int32 channels, float** ins, float** outs, vst3::int32 frames) {
    in.numChannels = out.numChannels = channels;
    in.channelBuffers32 = ins;
    out.channelBuffers32 = outs;
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = frames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
  }
  FloatBlock(const FloatBlock&) = delete;
  FloatBlock& operator=(const FloatBlock&) = delete;

  vst3::AudioBusBuffers in{}, out{};
  vst3::ProcessData data{};
};
