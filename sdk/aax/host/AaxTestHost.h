#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "sdk/aax/Descriptors.h"
#include "sdk/aax/EffectGUI.h"
#include "sdk/aax/EffectParameters.h"
#include "sdk/aax/exports/AcfExports.h"

// An AAX host that runs in the test's process: loads a module, keeps its description, makes
// effect instances on a component, renders them, automates them and opens their editors.
namespace aaxhost {

// One loaded module and its seven entry points.
class Module {
public:
  Module() = default;
  ~Module() { Unload(); }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // False, and nothing kept loaded, when the file does not load or lacks an entry point.
  bool Load(const char* path);
  void Unload();
  bool Loaded() const { return handle_ != nullptr; }

  AAX_Result Startup() { return startup_(); }
  AAX_Result Shutdown() { return shutdown_(); }
  uint64_t SdkVersion() const;
  // Describes the module into a fresh collection, kept until the module is unloaded.
  AAX_Result Register();
  const AAX_CCollection& Collection() const { return collection_; }
  AAX_CCreateProc Factory(const char* effectId, int32_t procId) const;
  AAX_Result CanUnloadNow() const { return canUnload_(); }

private:
  void* handle_ = nullptr;
  AAX_CCollection collection_;
  ACFStartupProc startup_ = nullptr;
  ACFShutdownProc shutdown_ = nullptr;
  ACFGetSDKVersionProc version_ = nullptr;
  ACFRegisterPluginProc registerPlugin_ = nullptr;
  ACFRegisterComponentProc registerComponent_ = nullptr;
  ACFGetClassFactoryProc factory_ = nullptr;
  ACFCanUnloadNowProc canUnload_ = nullptr;
};

// The transport the host shows the plug-in; tests set its fields between blocks.
class Transport : public AAX_ITransport {
public:
  AAX_Result GetCurrentTempo(double* bpm) const override;
  AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
  AAX_Result IsTransportPlaying(bool* isPlaying) const override;
  AAX_Result GetCurrentTickPosition(int64_t* value) const override;
  AAX_Result GetCurrentLoopPosition(bool* isLooping, int64_t* startTick, int64_t* endTick) const override;
  AAX_Result GetCurrentNativeSampleLocation(int64_t* value) const override;

  double tempo = 120.0;
  int32_t numerator = 4, denominator = 4;
  bool playing = false;
  int64_t ticks = 0;
  bool looping = false;
  int64_t loopStart = 0, loopEnd = 0;
  int64_t sample = 0;
};

class MIDINode : public AAX_IMIDINode {
public:
  AAX_ITransport* GetTransport() override { return transport; }
  AAX_ITransport* transport = nullptr;
};

class Controller : public AAX_IController {
public:
  AAX_Result GetSampleRate(AAX_CSampleRate* rate) const override;
  AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override;
  AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override;
  AAX_Result SetSignalLatency(int32_t samples) override;

  AAX_CSampleRate sampleRate = 48000.f;
  AAX_EStemFormat input = AAX_eStemFormat::Stereo, output = AAX_eStemFormat::Stereo;
  std::atomic<int32_t> latency{-1};  // the last reported; -1 before any
};

struct AutomationEvent {
  enum class Kind { Touch, Set, Release } kind;
  std::string id;
  double value = 0.0;
  bool operator==(const AutomationEvent&) const = default;
};

// Records the plug-in's gestures and value requests, as a host queues them.
class Automation : public AAX_IAutomationDelegate {
public:
  AAX_Result TouchParameter(AAX_CParamID id) override;
  AAX_Result PostSetValueRequest(AAX_CParamID id, double normalized) override;
  AAX_Result ReleaseParameter(AAX_CParamID id) override;
  // The events so far, oldest first; the record is emptied.
  std::vector<AutomationEvent> Take();

private:
  std::mutex lock_;
  std::vector<AutomationEvent> events_;
};

// The host's window for an editor: records size requests and answers parameter presses.
class ViewContainer : public AAX_IViewContainer {
public:
  void* GetPtr() override { return parent; }
  AAX_Result GetModifiers(uint32_t* value) override;
  AAX_Result SetViewSize(const AAX_Point& size) override;
  AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifierBits) override;

  void* parent = nullptr;
  uint32_t modifiers = 0;
  bool takePresses = false;  // answer 0 (taken) to every press
  std::vector<AAX_Point> sizes;
  std::vector<std::string> presses;
};

// The component of the effect whose input stem format has that many channels, or null.
const AAX_CComponentDescriptor* ComponentFor(const AAX_CEffectDescriptor& effect, int channels);

// One effect instance on one component, with its own render context.
class Instance {
public:
  Instance(const AAX_CEffectDescriptor& effect, const AAX_CComponentDescriptor& component, float sampleRate = 48000.f);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Procedure 0, Initialize with the controller and automation, then every private field of the
  // context through ResetFieldData. False when the effect was not made.
  bool Create();
  AAX_CEffectParameters* Effect() const { return effect_; }
  int Channels() const { return channels_; }

  // Points the context at the blocks for the next render.
  void SetBuffers(float* const* inputs, float* const* outputs, int32_t frames);
  void** Context() { return fields_.data(); }
  // The field's private block (null for other fields).
  void* PrivateBlock(AAX_CFieldIndex field);
  // One process call over the contexts of all instances (same component).
  static void RenderTogether(std::span<Instance* const> instances);
  void Render(float* const* inputs, float* const* outputs, int32_t frames);

  AAX_Result Automate(const char* id, double normalized);
  AAX_Result SetBypass(bool on) { return Automate(AAX_CEffectParameters::kMasterBypassID, on ? 1.0 : 0.0); }
  // Sends every recorded value request back to the effect, in order; the number sent.
  int DeliverAutomation(std::vector<AutomationEvent>* record = nullptr);

  // The chunk of the index as the host saves it; empty when any call fails.
  std::vector<uint8_t> SaveChunk(int32_t index = 0, AAX_Result* result = nullptr);
  AAX_Result RestoreChunk(const std::vector<uint8_t>& record);
  bool CompareChunk(const std::vector<uint8_t>& record, AAX_Result* result = nullptr);

  Transport transport;
  Controller controller;
  Automation automation;

private:
  const AAX_CEffectDescriptor& descriptor_;
  const AAX_CComponentDescriptor& component_;
  AAX_CEffectParameters* effect_ = nullptr;
  int channels_ = 0;
  std::vector<void*> fields_;
  std::vector<std::vector<uint64_t>> blocks_;  // per field, 8-byte aligned
  int32_t length_ = 0;
  MIDINode node_;
};

// An editor object of an instance, opened in a view container.
class Editor {
public:
  Editor(const AAX_CEffectDescriptor& effect, Instance& instance);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Procedure 1 and Initialize; false when no editor object was made.
  bool Create();
  AAX_Point Size() const;
  void Open(ViewContainer& container) { gui_->SetViewContainer(&container); }
  void Close() { gui_->SetViewContainer(nullptr); }

private:
  const AAX_CEffectDescriptor& descriptor_;
  Instance& instance_;
  AAX_CEffectGUI* gui_ = nullptr;
};

} // namespace aaxhost
