#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/vst3/HostApplication.h"
#include "sdk/vst3/IComponent.h"
#include "sdk/vst3/IEditController.h"
#include "sdk/vst3/ParameterChanges.h"
#include "tools/host/RunLoopHost.h"
#include "tools/host/Vst3Module.h"

// The host's component handler: counts edits (all three calls in edits, the gestures' ends apart)
// and remembers restart requests.
class HostComponentHandler : public vst3::FObject, public vst3::IComponentHandler {
public:
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return FObject::addRef(); }
  vst3::uint32 release() override { return FObject::release(); }
  vst3::tresult beginEdit(vst3::ParamID) override { return ++edits, ++begins, vst3::kResultOk; }
  vst3::tresult performEdit(vst3::ParamID, vst3::ParamValue) override { return ++edits, vst3::kResultOk; }
  vst3::tresult endEdit(vst3::ParamID) override { return ++edits, ++ends, vst3::kResultOk; }
  vst3::tresult restartComponent(vst3::int32 flags) override { return restartFlags |= flags, vst3::kResultOk; }

  // A plug-in's deferred work calls from a thread of its own.
  std::atomic<int> edits{0};
  std::atomic<int> begins{0}, ends{0};
  std::atomic<vst3::int32> restartFlags{0};
};

// One plug-in instance driven through the VST3 interfaces only, as a host drives it:
// create, initialize, arrange buses, set up, activate, process blocks, save and load state.
// Every failure is returned as false with Error() set.
class PluginInstance {
public:
  struct ParamRow {
    vst3::ParameterInfo info;
    double value;       // normalized
    std::string text;   // display text of the value
  };

  explicit PluginInstance(Vst3Module& module) : module_(module) {}
  ~PluginInstance() { Destroy(); }
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  // Creates the class, finds its controller (the same object, or the class the component
  // names), initializes both with a host context named hostName and gives the handler. With a
  // run loop the context offers one, as hosts with a main loop do: the plug-in's deferred work
  // then runs when the loop turns (after every block, TurnRunLoop), not on a thread of its own.
  bool Create(const Vst3Module::ClassEntry& cls, const char* hostName = "quill-host", bool runLoop = false);
  // Terminates and releases everything; the module stays open.
  void Destroy();

  // Asks for one main input and one main output bus of these channel counts.
  bool SetChannels(int inputs, int outputs);
  // Sample size 32 or 64 bits; mode is the process mode (0 real time, 2 offline).
  bool Setup(double sampleRate, int maxBlock, bool use64, int mode = vst3::kOffline);
  bool Activate();
  void Deactivate();

  // A point for the next Process call (queued by id, in offset order).
  void QueueParameter(vst3::ParamID id, double normalized, int offset = 0);
  // Runs one block of at most maxBlock frames from in to out (channels as set); 32-bit
  // processing converts through float buffers, 64-bit hands the blocks over as they are.
  bool Process(const double* const* in, double* const* out, int frames);

  // The processor's and the controller's state streams.
  bool SaveState(std::vector<uint8_t>& processor, std::vector<uint8_t>& controller);
  bool LoadState(const std::vector<uint8_t>& processor, const std::vector<uint8_t>& controller);

  std::vector<ParamRow> Parameters() const;
  vst3::uint32 Latency() const { return processor_ ? processor_->getLatencySamples() : 0; }
  // One turn of the host's run loop (with one), then the restart requests that came meanwhile
  // are handled as a host does: a new latency is read.
  void TurnRunLoop();
  // The latency as the host knows it: read at activation and at each latency restart handled.
  vst3::uint32 KnownLatency() const { return knownLatency_; }
  std::string BusLayout() const;

  vst3::IComponent* Component() const { return component_; }
  vst3::IAudioProcessor* Processor() const { return processor_; }
  vst3::IEditController* Controller() const { return controller_; }
  HostComponentHandler* Handler() const { return handler_; }
  const std::string& Error() const { return error_; }

private:
  bool Fail(const std::string& message) {
    error_ = message;
    return false;
  }

  Vst3Module& module_;
  vst3::HostApplication* host_ = nullptr;
  RunLoopHost* runLoop_ = nullptr;  // host_ itself when it offers a run loop
  vst3::uint32 knownLatency_ = 0;
  HostComponentHandler* handler_ = nullptr;
  vst3::IComponent* component_ = nullptr;
  vst3::IAudioProcessor* processor_ = nullptr;
  vst3::IEditController* controller_ = nullptr;
  bool separateController_ = false;
  bool active_ = false;
  int inputs_ = 0, outputs_ = 0, maxBlock_ = 0;
  bool use64_ = false;
  double sampleRate_ = 44100.;
  vst3::ParameterChanges* changes_ = nullptr;
  std::vector<std::vector<float>> floatIn_, floatOut_;
  std::vector<float*> floatInPtr_, floatOutPtr_;
  std::vector<double*> doubleInPtr_, doubleOutPtr_;
  std::string error_;
};

// Reads and writes the state file: "QSTA", int32 processor length and bytes, int32
// controller length and bytes (little-endian). False on I/O errors or a damaged file.
bool WriteStateFile(const std::string& path, const std::vector<uint8_t>& processor,
                    const std::vector<uint8_t>& controller);
bool ReadStateFile(const std::string& path, std::vector<uint8_t>& processor, std::vector<uint8_t>& controller);
