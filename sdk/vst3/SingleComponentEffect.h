#pragma once
#include "sdk/vst3/AudioBus.h"
#include "sdk/vst3/FObject.h"
#include "sdk/vst3/IComponent.h"
#include "sdk/vst3/IEditController.h"
#include "sdk/vst3/IPlugView.h"
#include "sdk/vst3/Parameter.h"

namespace vst3 {

// IComponent and IEditController both name setState/getState with different stream formats;
// these two thin sides route each interface's pair to its own methods.
class ComponentStateSide : public IComponent {
public:
  tresult setState(IBStream* state) final { return setProcessorState(state); }
  tresult getState(IBStream* state) final { return getProcessorState(state); }
  virtual tresult setProcessorState(IBStream* state) = 0;
  virtual tresult getProcessorState(IBStream* state) = 0;
};

class ControllerStateSide : public IEditController {
public:
  tresult setState(IBStream* state) final { return setControllerState(state); }
  tresult getState(IBStream* state) final { return getControllerState(state); }
  virtual tresult setControllerState(IBStream* state) = 0;
  virtual tresult getControllerState(IBStream* state) = 0;
};

// One object that is both the audio processor and its edit controller. Keeps the host
// context, the component handler, the parameter container, the audio buses and the last
// processing set-up (1024 samples at 44100 Hz, 32-bit, real time until the host sets one).
class SingleComponentEffect : public FObject,
                              public ControllerStateSide,
                              public IEditController2,
                              public IConnectionPoint,
                              public ComponentStateSide,
                              public IAudioProcessor {
public:
  SingleComponentEffect() = default;
  ~SingleComponentEffect() override;

  // FUnknown: FUnknown, IPluginBase, IComponent, IAudioProcessor, IEditController,
  // IEditController2 and IConnectionPoint, each with a reference added.
  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  // IPluginBase: a second initialize answers kResultFalse; terminate drops parameters,
  // buses, the handler and the host context.
  tresult initialize(FUnknown* context) override;
  tresult terminate() override;

  // IComponent: no separate controller class (kNotImplemented); buses from the lists.
  tresult getControllerClassId(TUID classId) override;
  tresult setIoMode(int32 mode) override;
  int32 getBusCount(int32 type, int32 dir) override;
  tresult getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus) override;
  tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
  // kInvalidArgument for a bus that does not exist.
  tresult activateBus(int32 type, int32 dir, int32 index, TBool state) override;
  tresult setActive(TBool state) override;
  tresult setProcessorState(IBStream* state) override;
  tresult getProcessorState(IBStream* state) override;

  // IAudioProcessor: arrangements must name one per existing bus; 32-bit only; no latency.
  tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                             int32 numOuts) override;
  tresult getBusArrangement(int32 dir, int32 index, SpeakerArrangement& arr) override;
  tresult canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 getLatencySamples() override { return 0; }
  tresult setupProcessing(ProcessSetup& setup) override;
  tresult setProcessing(TBool state) override;
  tresult process(ProcessData& data) override;
  uint32 getTailSamples() override { return 0; }

  // IEditController over the parameter container.
  tresult setComponentState(IBStream* state) override;
  tresult setControllerState(IBStream* state) override;
  tresult getControllerState(IBStream* state) override;
  int32 getParameterCount() override { return parameters.getParameterCount(); }
  tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
  tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue getParamNormalized(ParamID id) override;
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  // Keeps the handler with a reference (releasing the previous one).
  tresult setComponentHandler(IComponentHandler* handler) override;
  IPlugView* createView(FIDString name) override;

  // IEditController2.
  tresult setKnobMode(int32 mode) override;
  tresult openHelp(TBool onlyCheck) override;
  tresult openAboutBox(TBool onlyCheck) override;

  // IConnectionPoint: one peer at a time; messages are not used.
  tresult connect(IConnectionPoint* other) override;
  tresult disconnect(IConnectionPoint* other) override;
  tresult notify(IMessage* message) override;

  // Edits reported to the host's component handler; kResultFalse without one.
  tresult beginEdit(ParamID id);
  tresult performEdit(ParamID id, ParamValue valueNormalized);
  tresult endEdit(ParamID id);

  AudioBus* addAudioInput(const char16_t* name, SpeakerArrangement arr, int32 busType = kMain,
                          uint32 flags = BusInfo::kDefaultActive);
  AudioBus* addAudioOutput(const char16_t* name, SpeakerArrangement arr, int32 busType = kMain,
                           uint32 flags = BusInfo::kDefaultActive);
  void removeAudioBusses();

  FUnknown* getHostContext() const { return hostContext_; }
  IComponentHandler* getComponentHandler() const { return componentHandler_; }
  const ProcessSetup& getProcessSetup() const { return processSetup_; }
  int32 getKnobMode() const { return knobMode_; }

  const char* isA() const override { return "SingleComponentEffect"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override {
    return NameIn(name, "SingleComponentEffect", askBaseClass, {"EditController", "ComponentBase", "FObject"});
  }

protected:
  AudioBusList* busList(int32 type, int32 dir);

  ParameterContainer parameters;
  AudioBusList audioInputs;
  AudioBusList audioOutputs;
  ProcessSetup processSetup_{kRealtime, kSample32, 1024, 44100.};

private:
  FUnknown* hostContext_ = nullptr;
  IComponentHandler* componentHandler_ = nullptr;
  IConnectionPoint* peer_ = nullptr;
  int32 knobMode_ = 0;
};

} // namespace vst3
