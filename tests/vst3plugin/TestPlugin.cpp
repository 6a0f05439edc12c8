#include "tests/vst3plugin/TestPlugin.h"

#include <cstring>
#include <mutex>
#include <new>

#include "bindings/vst3/Vst3Factory.h"

TestPlugin::TestPlugin()
    : IPlugVST3(kNumParams, "1-1 2-2", kPresets, "QuillTest", "", "Quill-Audio", 0x10200, MakeFourCC("Q7Ts"),
                MakeFourCC("Qnlb"), 4096, false, true, false) {
  ParameterAt(kGain)->SetupDouble("Gain", 0.0, -24.0, 24.0, 0.1, "dB", "Level");
  ParameterAt(kMode)->SetupInt("Mode", 1, 1, 4);
  ParameterAt(kInvert)->SetupBool("Invert", false, "", "Level");
  ParameterAt(kTone)->SetupDouble("Tone", 50.0, 0.0, 100.0, 1.0, "%", "Color", 2.0);
  ParameterAt(kMode)->SetCanAutomate(false);
}

void TestPlugin::Reset() {
  ScopedLock lock(PlugLock());
  ++resets;
  ChangeLatency(kLatency);
  std::memset(delay_, 0, sizeof delay_);
  position_ = 0;
}

void TestPlugin::HandleParamChange(int paramIndex) {
  ScopedLock lock(PlugLock());
  if (paramIndex < 0 || paramIndex >= kNumParams) return;
  ++changeCount[paramIndex];
  gain_ = ParameterAt(kGain)->ValueAsGain();
  sign_ = ParameterAt(kInvert)->Bool() ? -1.0 : 1.0;
}

void TestPlugin::ProcessBlock(double** inputs, double** outputs, int frames) {
  const int channels = NOutChannels() < 2 ? NOutChannels() : 2;
  const double factor = gain_ * sign_;
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double x = c < NInChannels() ? inputs[c][i] : 0.0;
      const double y = delay_[c][position_];
      delay_[c][position_] = x;
      outputs[c][i] = y * factor;
    }
    position_ = position_ + 1 == kLatency ? 0 : position_ + 1;
  }
}

bool TestPlugin::SaveState(ByteBuffer& chunk) {
  return chunk.PutValue(kStateMagic) && chunk.PutValue(kStateVersion) && SerializeParams(chunk);
}

int TestPlugin::LoadState(const ByteBuffer& chunk, int position) {
  int32_t magic = 0, version = 0, count = 0;
  int pos = chunk.GetValue(magic, position);
  pos = chunk.GetValue(version, pos);
  const int values = chunk.GetValue(count, pos);
  if (values < 0 || magic != kStateMagic || version != kStateVersion || count != NParams() ||
      chunk.Size() - values < count * static_cast<int>(sizeof(double)))
    return -1;
  return UnserializeParams(chunk, pos);
}

const Vst3ProductInfo& Vst3ProductClass() {
  static constexpr Vst3ProductInfo kClass{"Test", MakeFourCC("Q7Ts"), MakeFourCC("Qnlb"), "1.2.0"};
  return kClass;
}

IPlugVST3* CreatePlugInstance() {
  static std::mutex creation;
  std::lock_guard<std::mutex> lock(creation);
  return new (std::nothrow) TestPlugin;
}
