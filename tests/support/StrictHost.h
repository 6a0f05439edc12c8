#pragma once
// A strict host around a bundle loaded through its exports, as a DAW holds it with no editor:
// it marks each of its calls into the plug-in, and records what the plug-in sends back. A
// notification sent on a thread while that thread is inside one of the host's calls (hosts hold
// their locks there) and any edit (no user's gesture exists without an editor) are faults.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/vst3/IEditController.h"
#include "sdk/vst3/MemoryStream.h"
#include "framework/plug/IPlugBase.h"
#include "tests/support/ParamRecords.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Vst3Module.h"

namespace quilltest {

inline thread_local int tHostCallDepth = 0;

// The length of one of the host's calls into the plug-in, on this thread.
struct HostCall {
  HostCall() { ++tHostCallDepth; }
  ~HostCall() { --tHostCallDepth; }
};

class StrictHandler : public vst3::FObject, public vst3::IComponentHandler {
public:
  struct Restart {
    vst3::int32 flags;
    bool insideHostCall;
  };

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
    if (vst3::QueryAs<vst3::IComponentHandler>(iid, static_cast<vst3::IComponentHandler*>(this), obj))
      return vst3::kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  vst3::uint32 addRef() override { return FObject::addRef(); }
  vst3::uint32 release() override { return FObject::release(); }
  vst3::tresult beginEdit(vst3::ParamID id) override { return Edit("begin", id); }
  vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue) override { return Edit("perform", id); }
  vst3::tresult endEdit(vst3::ParamID id) override { return Edit("end", id); }
  vst3::tresult restartComponent(vst3::int32 flags) override {
    std::lock_guard<std::mutex> lock(mutex_);
    restarts_.push_back({flags, tHostCallDepth > 0});
    return vst3::kResultOk;
  }

  std::vector<std::string> Edits() {
    std::lock_guard<std::mutex> lock(mutex_);
    return edits_;
  }
  std::vector<Restart> Restarts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return restarts_;
  }
  int Count(vst3::int32 flag) {
    int n = 0;
    for (const Restart& r : Restarts()) n += (r.flags & flag) != 0;
    return n;
  }
  // Waits up to five seconds (a loaded machine, a sanitizer build) for at least `count` restarts
  // carrying the flag.
  bool WaitFor(vst3::int32 flag, int count = 1) {
    for (int i = 0; i < 5000 && Count(flag) < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Count(flag) >= count;
  }

private:
  vst3::tresult Edit(const char* what, vst3::ParamID id) {
    std::lock_guard<std::mutex> lock(mutex_);
    edits_.push_back(std::string(what) + " " + std::to_string(id));
    return vst3::kResultOk;
  }
  std::mutex mutex_;
  std::vector<std::string> edits_;
  std::vector<Restart> restarts_;
};

// One instance of the bundle's class: stereo, 48 kHz, 64-bit blocks of up to 512, active, with
// the strict handler, processing in real time unless asked otherwise. Every call below is one of
// the host's calls.
class StrictInstance {
public:
  static constexpr double kRate = 48000.0;
  static constexpr int kMaxBlock = 512;

  explicit StrictInstance(Vst3Module& module, vst3::int32 processMode = vst3::kRealtime) : instance_(module) {
    const Vst3Module::ClassEntry* cls = module.FindClass(vst3::kVstAudioEffectClass);
    HostCall call;
    // The handler before the set-up, so the set-up's own latency reaches it too.
    ok_ = cls && instance_.Create(*cls) && instance_.Controller()->setComponentHandler(handler_) >= 0;
    // What hosts read once, when the plug-in is added.
    if (ok_) {
      initial_ = Infos();
      initialPlain_ = PlainRanges(instance_.Controller(), initial_);
    }
    ok_ = ok_ && instance_.SetChannels(2, 2) && instance_.Setup(kRate, kMaxBlock, true, processMode) &&
          instance_.Activate();
  }
  ~StrictInstance() {
    HostCall call;
    if (instance_.Controller()) instance_.Controller()->setComponentHandler(nullptr);
    instance_.Destroy();
    handler_->release();
  }

  bool Ok() const { return ok_; }
  StrictHandler& Handler() { return *handler_; }
  PluginInstance& Raw() { return instance_; }

  // The state, then at once (no idle time) the parameter list as a host reads it after a load.
  vst3::tresult SetState(const std::vector<uint8_t>& bytes) {
    vst3::tresult r;
    {
      HostCall call;
      auto* s = new vst3::MemoryStream(bytes);
      r = instance_.Component()->setState(s);
      s->release();
    }
    afterLoad_ = Infos();
    ExpectInfoKept(afterLoad_);
    return r;
  }
  // The parameter list read right after the last SetState returned.
  const std::vector<vst3::ParameterInfo>& InfosAfterLoad() const { return afterLoad_; }
  // What initialize registered.
  const std::vector<vst3::ParameterInfo>& InitialInfos() const { return initial_; }
  // All but their texts, and the plain ranges, as initialize gave them.
  void ExpectInfoKept(const std::vector<vst3::ParameterInfo>& now) {
    ExpectKeptButTexts(initial_, now);
    HostCall call;
    ExpectSamePlainRanges(initialPlain_, PlainRanges(instance_.Controller(), initial_));
  }
  std::vector<uint8_t> GetState() {
    HostCall call;
    auto* s = new vst3::MemoryStream;
    instance_.Component()->getState(s);
    std::vector<uint8_t> bytes = s->Bytes();
    s->release();
    return bytes;
  }
  vst3::uint32 Latency() {
    HostCall call;
    return instance_.Latency();
  }
  double Normalized(vst3::ParamID id) {
    HostCall call;
    return instance_.Controller()->getParamNormalized(id);
  }
  vst3::tresult SetNormalized(vst3::ParamID id, double normalized) {
    HostCall call;
    return instance_.Controller()->setParamNormalized(id, normalized);
  }
  // The position a host working in plain values sends for the plain value its control holds.
  double PositionOf(vst3::ParamID id, double plain) {
    HostCall call;
    return instance_.Controller()->plainParamToNormalized(id, plain);
  }
  // The plain range and default initialize gave the parameter.
  const PlainRange& InitialPlain(vst3::ParamID id) const {
    return *std::find_if(initialPlain_.begin(), initialPlain_.end(), [id](const PlainRange& r) { return r.id == id; });
  }
  // The value's text, and the position that text reads as.
  std::string Text(vst3::ParamID id, double normalized) {
    HostCall call;
    vst3::String128 text{};
    EXPECT_EQ(instance_.Controller()->getParamStringByValue(id, normalized, text), vst3::kResultOk);
    return vst3::ToUtf8(text);
  }
  double PositionOfText(vst3::ParamID id, const std::string& text) {
    HostCall call;
    std::u16string wide(text.begin(), text.end());
    double normalized = -1.0;
    EXPECT_EQ(instance_.Controller()->getParamValueByString(id, wide.data(), normalized), vst3::kResultTrue);
    return normalized;
  }
  // Every parameter's host record.
  std::vector<vst3::ParameterInfo> Infos() {
    HostCall call;
    return ParamRecords(instance_.Controller());
  }
  // Runs the signal through in blocks, the queued points (Queue) with the first; returns left
  // and right.
  void Queue(vst3::ParamID id, double normalized) { instance_.QueueParameter(id, normalized); }
  std::vector<double> Run(const std::vector<double>& signal, int block = kMaxBlock) {
    std::vector<double> out(signal.size() * 2);
    for (size_t at = 0; at < signal.size(); at += static_cast<size_t>(block)) {
      const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), signal.size() - at));
      const double* in[2] = {signal.data() + at, signal.data() + at};
      double* o[2] = {out.data() + at, out.data() + signal.size() + at};
      HostCall call;
      EXPECT_TRUE(instance_.Process(in, o, n)) << instance_.Error();
    }
    return out;
  }
  // What some hosts do after a restore: every listed parameter's position, as they keep it (a
  // float), sent back through the next block.
  void EchoPositionsAsFloats() {
    for (const vst3::ParameterInfo& info : Infos())
      if (!(info.flags & (vst3::ParameterInfo::kIsHidden | vst3::ParameterInfo::kIsProgramChange)))
        Queue(info.id, static_cast<float>(Normalized(info.id)));
    Run(std::vector<double>(64, 0.0), 64);
  }
  // No edit reached the host, no notification came from inside one of its calls, and the
  // parameter records keep all but their texts.
  void ExpectClean() {
    ExpectInfoKept(Infos());
    EXPECT_TRUE(handler_->Edits().empty()) << handler_->Edits().front();
    for (const StrictHandler::Restart& r : handler_->Restarts())
      EXPECT_FALSE(r.insideHostCall) << "restartComponent(" << r.flags << ") inside the host's call";
  }

private:
  PluginInstance instance_;
  StrictHandler* handler_ = new StrictHandler;
  bool ok_ = false;
  std::vector<vst3::ParameterInfo> initial_, afterLoad_;
  std::vector<PlainRange> initialPlain_;
};

// What a host working in plain values (it built its controls when the plug-in was added, and
// keeps them) does with the controls of `ids`: all to the top of the range they read then,
// through one block, the state saved; then all to the bottom. The two states.
inline std::pair<std::vector<uint8_t>, std::vector<uint8_t>> MovePlainControlsToTheirEnds(
    StrictInstance& a, const std::vector<vst3::ParamID>& ids) {
  std::vector<uint8_t> states[2];
  for (int end = 0; end < 2; ++end) {
    for (vst3::ParamID id : ids) {
      const PlainRange& range = a.InitialPlain(id);
      a.Queue(id, a.PositionOf(id, end == 0 ? range.high : range.low));
    }
    a.Run(std::vector<double>(64, 0.0), 64);
    states[end] = a.GetState();
  }
  return {states[0], states[1]};
}

// The record of the parameter id in a list, or nullptr.
inline const vst3::ParameterInfo* RecordOf(const std::vector<vst3::ParameterInfo>& records, vst3::ParamID id) {
  for (const vst3::ParameterInfo& r : records)
    if (r.id == id) return &r;
  return nullptr;
}

// Every plug-in parameter's record carries the title and units the plug (an in-process instance
// in the same state) gives it. The modules' instance numbers ("Vexa-8:") are counted per process,
// and a name is cut at its capacity, so a longer number leaves fewer of the label's characters.
inline void ExpectTextsOf(const IPlugBase& plug, const std::vector<vst3::ParameterInfo>& records) {
  const std::regex number("-[0-9]+:");
  for (int i = 0; i < plug.NParams(); ++i) {
    const vst3::ParameterInfo* r = RecordOf(records, static_cast<vst3::ParamID>(i));
    ASSERT_NE(r, nullptr) << "parameter " << i;
    char title[256];
    plug.HostParamTitle(i, title, sizeof title);
    std::string theirs = std::regex_replace(vst3::ToUtf8(r->title), number, "-#:");
    std::string ours = std::regex_replace(title, number, "-#:");
    theirs.resize(std::min(theirs.size(), ours.size()));
    ours.resize(theirs.size());
    EXPECT_EQ(theirs, ours) << "parameter " << i;
    EXPECT_EQ(vst3::ToUtf8(r->units), plug.ParameterAt(i)->Label()) << "parameter " << i;
  }
}

// A state chunk framed as the bundles' processor state: int32 length, the chunk, int32 bypass (off).
inline std::vector<uint8_t> FrameOf(const std::vector<uint8_t>& chunk) {
  std::vector<uint8_t> framed(4);
  for (int i = 0; i < 4; ++i) framed[i] = static_cast<uint8_t>(chunk.size() >> (8 * i));
  framed.insert(framed.end(), chunk.begin(), chunk.end());
  framed.insert(framed.end(), 4, 0);
  return framed;
}

// A saved state through two instances: loaded into the first (the host echoing its positions as
// floats), saved, loaded into the second, saved again; every save gives the same bytes.
inline void ExpectSameBytesThroughTwo(StrictInstance& a, StrictInstance& b, const std::vector<uint8_t>& saved) {
  ASSERT_EQ(a.SetState(saved), vst3::kResultOk);
  a.EchoPositionsAsFloats();
  const std::vector<uint8_t> once = a.GetState();
  EXPECT_EQ(once, saved);
  ASSERT_EQ(b.SetState(once), vst3::kResultOk);
  EXPECT_EQ(b.GetState(), once);
}

// The chunk inside a framed processor state (int32 length, chunk, int32 bypass).
inline std::vector<uint8_t> ChunkOfFrame(const std::vector<uint8_t>& framed) {
  if (framed.size() < 8) return {};
  const uint32_t n = framed[0] | framed[1] << 8 | framed[2] << 16 | uint32_t(framed[3]) << 24;
  if (n > framed.size() - 8) return {};
  return {framed.begin() + 4, framed.begin() + 4 + n};
}

// A test signal: a few tones and a click, the same every time.
inline std::vector<double> TestSignal(int frames) {
  std::vector<double> x(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    x[static_cast<size_t>(i)] = 0.3 * std::sin(i * 0.031) + 0.2 * std::sin(i * 0.43) + (i % 4000 == 100 ? 0.5 : 0.0);
  return x;
}

// What a host's scan and a session do to a module over and over: load, two instances made and
// run on two threads, released, module closed and unloaded.
inline void LoadRunUnload(const std::string& bundle, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    Vst3Module module;
    ASSERT_TRUE(module.Open(bundle)) << module.Error();
    auto work = [&module] {
      StrictInstance instance(module);
      ASSERT_TRUE(instance.Ok());
      instance.Run(TestSignal(1024));
      instance.ExpectClean();
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    module.Close();
  }
}

// A process that exits while an instance still lives (hosts that never release on quit): it
// exits with code 0 and nothing reported by the sanitizers.
inline void ExitWithInstanceAlive(const std::string& bundle) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Kept where the leak checker still sees them: they are meant to outlive the process.
    static Vst3Module* module = new Vst3Module;
    if (!module->Open(bundle)) ::_exit(3);
    static StrictInstance* instance = new StrictInstance(*module);
    if (!instance->Ok()) ::_exit(4);
    instance->Run(TestSignal(2048));
    std::exit(0);  // the instance and the module stay: static destruction and exit handlers run
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "the process died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace quilltest
