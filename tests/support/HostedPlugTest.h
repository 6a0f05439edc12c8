#pragma once
// A product instance as a host holds it: initialized, stereo, 48 kHz, blocks of up to 512; the
// settings file in a per-user folder of the test program's own; a host run loop the test turns. Helpers set values as the editor
// and the host do, and run blocks through the binding and straight through the block process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/graphics/IGraphicsWin.h"
#include "framework/plug/ByteBuffer.h"
#include "sdk/vst3/MemoryStream.h"
#include "sdk/vst3/ParameterChanges.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/ParamRecords.h"
#include "tools/host/RunLoopHost.h"

namespace quilltest {

// The per-user folder of the whole test program: made once, before any instance reads settings.
inline const std::filesystem::path& SettingsRoot() {
  static const std::filesystem::path root = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() / ("quill-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    ::setenv("APPDATA", p.c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(SettingsRoot(), ignored);
    });
    return p;
  }();
  return root;
}

inline std::vector<uint8_t> Bytes(const ByteBuffer& b) { return {b.Data(), b.Data() + b.Size()}; }

inline ByteBuffer Buffer(const std::vector<uint8_t>& bytes) {
  ByteBuffer b;
  b.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  return b;
}

// Public, so tables of cases can act on it.
template <class Plug>
class HostedPlugTest : public ::testing::Test {
public:
  static constexpr double kRate = 48000.0;
  static constexpr int kMaxBlock = 512;

  HostedPlugTest() {
    SettingsRoot();
    plug = new Plug;
    host = new RunLoopHost("quill-test");
    plug->initialize(static_cast<vst3::IHostApplication*>(host));
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample64, kMaxBlock, kRate};
    plug->setupProcessing(setup);
    plug->setActive(true);
    records_ = ParamRecords(plug);
    plainRanges_ = PlainRanges(plug, records_);
  }
  // Whatever the test did to the chain, its modules and its state, the host's records keep all
  // but their texts, and every plain range stays.
  void TearDown() override {
    ExpectKeptButTexts(records_, ParamRecords(plug));
    ExpectSamePlainRanges(plainRanges_, PlainRanges(plug, records_));
  }
  ~HostedPlugTest() override {
    plug->setActive(false);
    plug->terminate();
    static_cast<vst3::IComponent*>(plug)->release();
    host->release();
  }

  // What a host's loop and an open editor do between blocks: the deferred work (run-loop timers),
  // then the editor's tick.
  void Tick() {
    host->FireTimers();
    plug->EditorTick();
  }

  std::vector<uint8_t> State() {
    ByteBuffer b;
    plug->SaveState(b);
    return Bytes(b);
  }
  int Load(const std::vector<uint8_t>& bytes) { return plug->LoadState(Buffer(bytes), 0); }

  // Sets a parameter as an editor edit does: under the graphics lock, which the editor's
  // dispatch holds.
  void Edit(int index, double value) {
    ScopedLock paint(plug->Editor()->Lock());
    plug->SetParameterFromGUI(index, plug->ParameterAt(index)->NormalizeValue(value));
  }
  // Sets a parameter as a host's automation outside a block does: value, then the handler.
  void HostSet(int index, double value) {
    ScopedLock lock(plug->PlugLock());
    plug->ParameterAt(index)->Set(value);
    plug->HandleParamChange(index);
  }

  // One 64-bit block through the binding: separate input and output buffers, optional changes.
  void Process64(std::vector<double>& inL, std::vector<double>& inR, std::vector<double>& outL,
                 std::vector<double>& outR, vst3::IParameterChanges* changes = nullptr) {
    double* ins[2] = {inL.data(), inR.data()};
    double* outs[2] = {outL.data(), outR.data()};
    vst3::AudioBusBuffers in{}, out{};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers64 = ins;
    out.channelBuffers64 = outs;
    vst3::ProcessData data{};
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = vst3::kSample64;
    data.numSamples = static_cast<vst3::int32>(outL.size());
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = changes;
    plug->process(data);
  }

  // Frames straight through the block process under the plug lock, as the binding runs it: the
  // outputs. The inputs are handed as they are and checked to stay unwritten.
  std::pair<std::vector<double>, std::vector<double>> Run(const std::vector<double>& l, const std::vector<double>& r) {
    std::vector<double> inL = l, inR = r, outL(l.size()), outR(l.size());
    for (size_t at = 0; at < l.size(); at += kMaxBlock) {
      const int n = static_cast<int>(std::min<size_t>(kMaxBlock, l.size() - at));
      double* ins[2] = {inL.data() + at, inR.data() + at};
      double* outs[2] = {outL.data() + at, outR.data() + at};
      ScopedLock lock(plug->PlugLock());
      plug->ProcessBlock(ins, outs, n);
    }
    EXPECT_EQ(inL, l) << "the host's input is never written";
    EXPECT_EQ(inR, r);
    return {outL, outR};
  }

  // What a host's thread does while the deferred work runs on a thread of its own (a host without
  // a run loop): round after round, a block carrying new values of `mode` and `rate` (oversampling
  // settings: a reset waits for the deferred work), then a program file saved or loaded, a state
  // set or a program asked for. Every one of them takes the editor's lock before the plug lock, as
  // the deferred reset does, so none waits for the other for ever.
  void RaceResetsWithProgramsAndStates(int mode, int modes, int rate, int rates, int rounds) {
    const std::vector<uint8_t> state = State();
    const std::string file = (SettingsRoot() / ("race-" + std::to_string(mode) + ".fxp")).string();
    ASSERT_TRUE(plug->SaveFxpFile(file.c_str()));
    std::atomic<bool> stop{false};
    std::thread server([&] {
      while (!stop.load()) plug->ServeDeferredWork();
    });
    std::vector<double> inL(64, 0.1), inR(64, -0.1), outL(64), outR(64);
    for (int round = 0; round < rounds; ++round) {
      auto* changes = new vst3::ParameterChanges;
      vst3::int32 at = 0;
      changes->addParameterData(mode, at)->addPoint(0, (round % modes) / (modes - 1.0), at);
      changes->addParameterData(rate, at)->addPoint(0, (round / 2 % rates) / (rates - 1.0), at);
      if (round % 4 == 3) changes->addParameterData(IPlugVST3::kPresetParamId, at)->addPoint(0, 0.125, at);
      Process64(inL, inR, outL, outR, changes);
      changes->release();
      switch (round % 4) {
        case 0: EXPECT_TRUE(plug->SaveFxpFile(file.c_str())); break;
        case 1: EXPECT_TRUE(plug->LoadFxpFile(file.c_str())); break;
        case 2: {
          auto* stream = new vst3::MemoryStream(state);
          EXPECT_EQ(static_cast<vst3::IComponent*>(plug)->setState(stream), vst3::kResultOk);
          stream->release();
          break;
        }
        default: break;  // the program the block asked for
      }
    }
    stop = true;
    server.join();
  }

  // Blocks of 256 samples of a sine through the binding on a thread of their own, as a host's
  // audio thread runs them, until Stop(); counts what that thread allocates.
  class AudioThread {
  public:
    explicit AudioThread(HostedPlugTest& test)
        : thread_([this, &test] {
            std::vector<double> inL(256), inR(256), outL(256), outR(256);
            for (int i = 0; i < 256; ++i) inL[i] = inR[i] = std::sin(i * 0.1) * 0.3;
            AllocationCount count;  // nothing else on this thread allocates
            while (!stop_.load()) {
              test.Process64(inL, inR, outL, outR);
              ++blocks_;
            }
            allocations_ = count.Value();
          }) {}
    ~AudioThread() { Stop(); }
    // After at least `blocks` blocks ran: stops the thread, returns the allocations it made.
    int Stop(int blocks = 20) {
      if (thread_.joinable()) {
        while (blocks_.load() < blocks) std::this_thread::yield();
        stop_ = true;
        thread_.join();
      }
      return allocations_.load();
    }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<int> blocks_{0}, allocations_{0};
    std::thread thread_;
  };

  Plug* plug = nullptr;
  RunLoopHost* host = nullptr;

private:
  std::vector<vst3::ParameterInfo> records_;
  std::vector<PlainRange> plainRanges_;
};

} // namespace quilltest
