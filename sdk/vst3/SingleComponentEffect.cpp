/*
 * Implements one object that is both audio component and edit controller, answering each listed
 * interface from itself. It holds counted references to the host context, the component handler
 * and a connected peer, released in terminate and, if still held, in the destructor. It also holds
 * the parameter container and the audio bus lists. Parameter calls look the id or index up in
 * parameters and delegate to the Parameter. Bus calls go through busList, which accepts only audio
 * buses. Edits made by the plugin reach the host only through beginEdit, performEdit and endEdit,
 * which need a handler set first.
 */
#include "sdk/vst3/SingleComponentEffect.h"

namespace vst3 {

SingleComponentEffect::~SingleComponentEffect() {
  parameters.removeAll();
  removeAudioBusses();
  if (componentHandler_) componentHandler_->release();
  if (peer_) peer_->release();
  if (hostContext_) hostContext_->release();
}

tresult SingleComponentEffect::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // FUnknown and IPluginBase are reached through the IComponent base, since more than one base
  // derives from them; the first interface whose id matches fills obj.
  if (QueryAs<FUnknown>(iid, static_cast<IComponent*>(this), obj) ||
      QueryAs<IPluginBase>(iid, static_cast<IComponent*>(this), obj) ||
      QueryAs<IComponent>(iid, static_cast<IComponent*>(this), obj) ||
      QueryAs<IAudioProcessor>(iid, static_cast<IAudioProcessor*>(this), obj) ||
      QueryAs<IEditController>(iid, static_cast<IEditController*>(this), obj) ||
      QueryAs<IEditController2>(iid, static_cast<IEditController2*>(this), obj) ||
      QueryAs<IConnectionPoint>(iid, static_cast<IConnectionPoint*>(this), obj))
    return kResultOk;
  *obj = nullptr;
  return kNoInterface;
}

tresult SingleComponentEffect::initialize(FUnknown* context) {
  // A second initialize while a context is held is refused; a null context is accepted and leaves
  // the next initialize free to succeed.
  if (hostContext_) return kResultFalse;
  hostContext_ = context;
  if (hostContext_) hostContext_->addRef();
  return kResultOk;
}

tresult SingleComponentEffect::terminate() {
  parameters.removeAll();
  removeAudioBusses();
  ReleaseRef(componentHandler_);
  ReleaseRef(hostContext_);
  // A peer the host left connected; it may be this very object.
  ReleaseRef(peer_);
  return kResultOk;
}

tresult SingleComponentEffect::getControllerClassId(TUID) { return kNotImplemented; }
tresult SingleComponentEffect::setIoMode(int32) { return kNotImplemented; }

AudioBusList* SingleComponentEffect::busList(int32 type, int32 dir) {
  // Only audio buses exist here; any other type or direction gives null, so counts are 0 and the
  // bus calls fail.
  if (type != kAudio) return nullptr;
  if (dir == kInput) return &audioInputs;
  if (dir == kOutput) return &audioOutputs;
  return nullptr;
}

int32 SingleComponentEffect::getBusCount(int32 type, int32 dir) {
  AudioBusList* list = busList(type, dir);
  return list ? list->count() : 0;
}

tresult SingleComponentEffect::getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus) {
  AudioBusList* list = busList(type, dir);
  AudioBus* b = list ? list->at(index) : nullptr;
  if (!b) return kInvalidArgument;
  b->getInfo(bus, dir);
  return kResultTrue;
}

tresult SingleComponentEffect::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult SingleComponentEffect::activateBus(int32 type, int32 dir, int32 index, TBool state) {
  AudioBusList* list = busList(type, dir);
  AudioBus* b = list ? list->at(index) : nullptr;
  if (!b) return kInvalidArgument;
  b->setActive(state != 0);
  return kResultTrue;
}

tresult SingleComponentEffect::setActive(TBool) { return kResultOk; }
tresult SingleComponentEffect::setProcessorState(IBStream*) { return kNotImplemented; }
tresult SingleComponentEffect::getProcessorState(IBStream*) { return kNotImplemented; }

tresult SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts) {
  // The counts must equal the buses already added: with one input and one output, a host offering
  // two inputs gets kResultFalse and nothing changes.
  if (numIns < 0 || numOuts < 0 || numIns != audioInputs.count() || numOuts != audioOutputs.count())
    return kResultFalse;
  // A non-zero count with a null array is refused before any arrangement is written.
  if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kInvalidArgument;
  for (int32 i = 0; i < numIns; ++i) audioInputs.at(i)->setArrangement(inputs[i]);
  for (int32 i = 0; i < numOuts; ++i) audioOutputs.at(i)->setArrangement(outputs[i]);
  return kResultTrue;
}

tresult SingleComponentEffect::getBusArrangement(int32 dir, int32 index, SpeakerArrangement& arr) {
  AudioBusList* list = busList(kAudio, dir);
  AudioBus* b = list ? list->at(index) : nullptr;
  if (!b) return kResultFalse;
  arr = b->getArrangement();
  return kResultTrue;
}

tresult SingleComponentEffect::canProcessSampleSize(int32 size) {
  // Only 32-bit samples are accepted.
  return size == kSample32 ? kResultTrue : kResultFalse;
}

tresult SingleComponentEffect::setupProcessing(ProcessSetup& setup) {
  // Keeps a copy of the setup for the later processing calls.
  processSetup_ = setup;
  return kResultOk;
}

tresult SingleComponentEffect::setProcessing(TBool) { return kResultOk; }
tresult SingleComponentEffect::process(ProcessData&) { return kNotImplemented; }

tresult SingleComponentEffect::setComponentState(IBStream*) { return kNotImplemented; }
tresult SingleComponentEffect::setControllerState(IBStream*) { return kNotImplemented; }
tresult SingleComponentEffect::getControllerState(IBStream*) { return kNotImplemented; }

tresult SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  Parameter* p = parameters.getParameterByIndex(paramIndex);
  // An index outside 0..count-1 gives kResultFalse; otherwise the whole record is copied out.
  if (!p) return kResultFalse;
  info = p->getInfo();
  return kResultTrue;
}

tresult SingleComponentEffect::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
  Parameter* p = parameters.getParameter(id);
  if (!p || !string) return kResultFalse;
  p->toString(valueNormalized, string);
  return kResultTrue;
}

tresult SingleComponentEffect::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
  Parameter* p = parameters.getParameter(id);
  if (!p || !string) return kResultFalse;
  return p->fromString(string, valueNormalized) ? kResultTrue : kResultFalse;
}

ParamValue SingleComponentEffect::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  Parameter* p = parameters.getParameter(id);
  // An unknown id passes the value through unchanged.
  return p ? p->toPlain(valueNormalized) : valueNormalized;
}

ParamValue SingleComponentEffect::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  Parameter* p = parameters.getParameter(id);
  return p ? p->toNormalized(plainValue) : plainValue;
}

ParamValue SingleComponentEffect::getParamNormalized(ParamID id) {
  Parameter* p = parameters.getParameter(id);
  return p ? p->getNormalized() : 0.;
}

tresult SingleComponentEffect::setParamNormalized(ParamID id, ParamValue value) {
  Parameter* p = parameters.getParameter(id);
  if (!p) return kResultFalse;
  // The changed flag from setNormalized is ignored and no handler is told, so a value set by the
  // host never comes back as an edit.
  p->setNormalized(value);
  return kResultTrue;
}

tresult SingleComponentEffect::setComponentHandler(IComponentHandler* handler) {
  // Setting the same handler again keeps its single reference; otherwise the new handler is
  // referenced before the old one is released, and null simply drops the old one.
  if (handler == componentHandler_) return kResultTrue;
  if (handler) handler->addRef();
  if (componentHandler_) componentHandler_->release();
  componentHandler_ = handler;
  return kResultTrue;
}

IPlugView* SingleComponentEffect::createView(FIDString) { return nullptr; }

tresult SingleComponentEffect::setKnobMode(int32 mode) {
  // Accepts mode 0, 1 or 2 only.
  if (mode < 0 || mode > 2) return kResultFalse;
  knobMode_ = mode;
  return kResultTrue;
}

tresult SingleComponentEffect::openHelp(TBool) { return kResultFalse; }
tresult SingleComponentEffect::openAboutBox(TBool) { return kResultFalse; }

tresult SingleComponentEffect::connect(IConnectionPoint* other) {
  if (!other) return kInvalidArgument;
  // Only one peer is kept; a second connect fails until disconnect is called with that same peer.
  if (peer_) return kResultFalse;
  peer_ = other;
  peer_->addRef();
  return kResultTrue;
}

tresult SingleComponentEffect::disconnect(IConnectionPoint* other) {
  // A different or absent peer leaves the current link untouched.
  if (!peer_ || other != peer_) return kResultFalse;
  ReleaseRef(peer_);
  return kResultTrue;
}

tresult SingleComponentEffect::notify(IMessage*) { return kResultFalse; }

tresult SingleComponentEffect::beginEdit(ParamID id) {
  // Without a handler set through setComponentHandler, the edit is dropped with kResultFalse.
  return componentHandler_ ? componentHandler_->beginEdit(id) : kResultFalse;
}

tresult SingleComponentEffect::performEdit(ParamID id, ParamValue valueNormalized) {
  return componentHandler_ ? componentHandler_->performEdit(id, valueNormalized) : kResultFalse;
}

tresult SingleComponentEffect::endEdit(ParamID id) {
  return componentHandler_ ? componentHandler_->endEdit(id) : kResultFalse;
}

AudioBus* SingleComponentEffect::addAudioInput(const char16_t* name, SpeakerArrangement arr, int32 busType,
                                               uint32 flags) {
  // The new bus is built from the name, type, flags and arrangement and handed to the input list,
  // whose add result is returned.
  return audioInputs.add(new AudioBus(name, busType, flags, arr));
}

AudioBus* SingleComponentEffect::addAudioOutput(const char16_t* name, SpeakerArrangement arr, int32 busType,
                                                uint32 flags) {
  return audioOutputs.add(new AudioBus(name, busType, flags, arr));
}

// Called by both terminate and the destructor, so buses added earlier are emptied either way.
void SingleComponentEffect::removeAudioBusses() {
  audioInputs.clear();
  audioOutputs.clear();
}

} // namespace vst3
