/*
 * Builds the AAX side of an IPlugBase plug-in. EffectInit creates one host parameter per plug-in
 * parameter under the ids "1", "2", and so on. Host value updates then flow into the plug-in
 * parameter, its change handler and the editor. Plug-in edits go the other way as touch, set and
 * release calls, or only into the host's stored copy while EditsReachHost is false. The plug and
 * its graphics share one ContainerLink that points at the open view's container.
 */
#include "bindings/aax/IPlugAAX.h"

#include <atomic>
#include <cstdlib>
#include <map>

#include "bindings/aax/IPlugTaperDelegate.h"
#include "framework/graphics/IGraphics.h"

namespace {

constexpr int kContinuousSteps = 128;

// A parameter not set up when the host parameters were made (a module loaded later fills it):
// a plain 0..1 position whose name and texts ask the plug-in parameter as it is now.
class LivePlugParameter : public AAX_IParameter {
public:
  LivePlugParameter(const char* id, IPlugBase& plug, int index) : id_(id), plug_(plug), index_(index) {}
  const char* Identifier() const override { return id_.c_str(); }
  std::string Name() const override { return Param()->Name(); }
  // The position is kept here as an atomic double, apart from the plug-in parameter's own value,
  // and is read and written without ordering.
  double GetNormalizedValue() const override { return value_.load(std::memory_order_relaxed); }
  void UpdateNormalizedValue(double x) override {
    value_.store(x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x), std::memory_order_relaxed);
  }
  double GetNormalizedDefaultValue() const override { return Param()->NormalizeValue(Param()->Default()); }
  bool GetValueAsBool(bool* value) const override {
    *value = GetNormalizedValue() >= 0.5;
    return true;
  }
  bool GetNormalizedValueString(double x, std::string* text) const override {
    char buffer[PlugParam::kValueTextSize];
    Param()->FormatValueText(x, true, buffer, true);
    *text = buffer;
    return true;
  }
  bool Automatable() const override { return true; }
  // The setters ignore what they are given, so this stays a continuous parameter with
  // kContinuousSteps steps.
  int32_t GetNumberOfSteps() const override { return kContinuousSteps; }
  void SetNumberOfSteps(int32_t) override {}
  AAX_EParameterType GetType() const override { return AAX_EParameterType::Continuous; }
  void SetType(AAX_EParameterType) override {}

private:
  // The lookup is repeated on every call, so names, defaults and texts follow the plug-in
  // parameter at this index as it is now.
  const PlugParam* Param() const { return plug_.ParameterAt(index_); }
  std::string id_;
  IPlugBase& plug_;
  int index_;
  std::atomic<double> value_{0.0};
};

// The decimal number at the start of the id, minus 1; -1 when it does not start with a digit.
int IndexOfId(const char* id) {
  // Examples: "12" gives 11, "1" gives 0, "0" gives -1. An id whose first character is not a digit
  // gives -1 without calling strtol.
  if (!id || *id < '0' || *id > '9') return -1;
  return static_cast<int>(std::strtol(id, nullptr, 10)) - 1;
}

} // namespace

AAX_Result AAX_CIPlugParameters::ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const {
  if (field != kEffectField) return AAX_CEffectParameters::ResetFieldData(field, data, size);
  if (!data || size < sizeof(void*)) return AAX_ERROR_INVALID_ARGUMENT;
  const AAX_CIPlugParameters* self = this;
  // The pointer copied is this AAX_CIPlugParameters subobject's address, so a render callback
  // reading field 7 reaches the object whose RenderBlock it calls.
  std::memcpy(data, &self, sizeof self);
  return AAX_SUCCESS;
}

IPlugAAX::IPlugAAX(const PlugConfig& config)
    : IPlugBase([&config] {
        PlugConfig aax = config;
        aax.format = kFormatAAX;
        return aax;
      }()) {
  MarkInputsConnected(0, NInChannels(), true);
  MarkOutputsConnected(0, NOutChannels(), true);
  if (NInChannels() > 0) CreateLatencyDelay();
  ChangeBlockSize(kMaxBlock);
  SetHost("ProTools", GetVersionNumber(false));
}

IPlugAAX::~IPlugAAX() {
  // The graphics pointer is cleared only when it points at this object's link, so the graphics
  // keep no pointer into a destroyed plug.
  if (auto* graphics = dynamic_cast<IGraphics*>(GetGraphics()); graphics && graphics->hostViewContainer == &viewContainer_)
    graphics->hostViewContainer = nullptr;
}

const char* IPlugAAX::ParamId(int index) const {
  return index >= 0 && index < static_cast<int>(ids_.size()) ? ids_[static_cast<size_t>(index)].c_str() : "";
}

AAX_IParameter* IPlugAAX::MakeHostParameter(int index) {
  const PlugParam& p = *ParameterAt(index);
  const char* id = ids_[static_cast<size_t>(index)].c_str();
  AAX_IParameter* made = nullptr;
  switch (p.Type()) {
  case kTypeBool:
  case kTypeEnum: {
    std::map<int, std::string> texts;
    for (int j = 0; j < p.DisplayTextCount(); ++j) {
      int value = 0;
      const char* text = p.DisplayTextAt(j, &value);
      // Texts are keyed by value, so they reach the display delegate sorted by value. Of two
      // entries with the same value, the first one is kept.
      texts.emplace(value, text);  // an earlier entry of the same value stays
    }
    made = new AAX_CParameter<int>(id, p.Name(), static_cast<int>(p.Default()),
                                   AAX_CLinearTaperDelegate<int>(static_cast<int>(p.Min()), static_cast<int>(p.Max())),
                                   AAX_CStringDisplayDelegate<int>(std::move(texts)), p.CanAutomate());
    // The step count is the number of display texts, not the number of distinct values left in the
    // map.
    made->SetNumberOfSteps(p.DisplayTextCount());
    made->SetType(AAX_EParameterType::Discrete);
    break;
  }
  case kTypeInt:
    made = new AAX_CParameter<int>(id, p.Name(), static_cast<int>(p.Default()),
                                   AAX_CLinearTaperDelegate<int>(static_cast<int>(p.Min()), static_cast<int>(p.Max())),
                                   AAX_CUnitDisplayDelegateDecorator<int>(AAX_CNumberDisplayDelegate<int>(2),
                                                                          p.UnitLabelForHost()),
                                   p.CanAutomate());
    made->SetNumberOfSteps(kContinuousSteps);
    made->SetType(AAX_EParameterType::Continuous);
    break;
  case kTypeDouble:
    made = new AAX_CParameter<double>(id, p.Name(), p.Default(), AAX_CIPlugTaperDelegate<double>(p.Min(), p.Max(), p.Curve()),
                                      AAX_CUnitDisplayDelegateDecorator<double>(AAX_CNumberDisplayDelegate<double>(2),
                                                                                p.UnitLabelForHost()),
                                      p.CanAutomate());
    made->SetNumberOfSteps(kContinuousSteps);
    made->SetType(AAX_EParameterType::Continuous);
    break;
  default:
    made = new LivePlugParameter(id, *this, index);
    break;
  }
  return made;
}

AAX_Result IPlugAAX::EffectInit() {
  const char* bypassId = nullptr;
  GetMasterBypassParameter(&bypassId);
  // The bypass is added before any plug-in parameter and kept in bypass_, which RenderBlock reads
  // each block.
  auto* bypass = new AAX_CParameter<bool>(bypassId, "Master Bypass", false, AAX_CBinaryTaperDelegate<bool>(),
                                          AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
  bypass->SetNumberOfSteps(2);
  bypass->SetType(AAX_EParameterType::Discrete);
  mParameterManager.AddParameter(bypass);
  bypass_ = bypass;

  ids_.clear();
  ids_.reserve(static_cast<size_t>(NParams()));
  // All ids are built before any host parameter because MakeHostParameter reads ids_ by index.
  // Parameter i gets the id i + 1, so index 0 is "1".
  for (int i = 0; i < NParams(); ++i) ids_.push_back(std::to_string(i + 1));
  for (int i = 0; i < NParams(); ++i) mParameterManager.AddParameter(MakeHostParameter(i));

  AAX_CSampleRate rate = 0.f;
  // The rate is stored only when a controller exists, answers with success and gives a positive
  // rate. Otherwise the stored rate stays as it was.
  if (Controller() && Controller()->GetSampleRate(&rate) == AAX_SUCCESS && rate > 0.f) StoreSampleRate(rate);
  {
    HostEditsMuted quiet;
    Reset();
  }
  // The host's latency hears the reset's figure too, later.
  DeferWork(DeferredKind::Latency);
  ServeWithWorker();
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::UpdateParameterNormalizedValue(AAX_CParamID id, double value, AAX_EUpdateSource) {
  AAX_IParameter* parameter = GetParameterByID(id);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->UpdateNormalizedValue(value);
  // Only ids that start with a digit and fall inside the list reach the plug-in; "3" gives index
  // 2. Any other known id just stores its value, marks the packet and counts a change.
  const int index = IndexOfId(id);
  if (index >= 0 && index < NParams()) {
    // The handler may apply its editor side at once (outside a block), and the controls move.
    EditorThenPlugLock lock(*this);
    HostEditsMuted quiet;
    PlugParam* p = ParameterAt(index);
    p->SetFromNormalized(value);
    HandleParamChange(index);
    // The editor is moved to the plug-in parameter's normalized value as read back after setting,
    // not to the host's raw value.
    if (IGraphicsLink* graphics = GetGraphics()) graphics->ApplyPlugValueToParam(index, p->NormalizedValue(), true);
  }
  // The packet is marked even when no plug-in parameter was reached. The marking's result is what
  // the host gets back.
  const AAX_Result result = mPacketDispatcher.SetDirty(id);
  ++mNumPlugInChanges;
  return result;
}

void IPlugAAX::BeginParamEdit(int paramIndex) {
  if (EditsReachHost()) TouchParameter(ParamId(paramIndex));
}

void IPlugAAX::ReportParamValue(int paramIndex, double normalized) {
  if (EditsReachHost()) {
    SetParameterNormalizedValue(ParamId(paramIndex), normalized);
  } else if (AAX_IParameter* parameter = GetParameterByID(ParamId(paramIndex))) {
    parameter->UpdateNormalizedValue(normalized);  // the host's copy follows, with no request
  }
}

void IPlugAAX::EndParamEdit(int paramIndex) {
  if (EditsReachHost()) ReleaseParameter(ParamId(paramIndex));
}

uint32_t IPlugAAX::ContainerLink::GetModifiers() {
  uint32_t bits = 0;
  if (container) container->GetModifiers(&bits);
  return bits;
}

int IPlugAAX::ContainerLink::HandleParameterMouseDown(const char* paramId, uint32_t modifiers) {
  return container ? container->HandleParameterMouseDown(paramId, modifiers) : AAX_ERROR_NULL_OBJECT;
}

void IPlugAAX::AttachViewContainer(AAX_IViewContainer* container) {
  viewContainer_.container = container;
  if (auto* graphics = dynamic_cast<IGraphics*>(GetGraphics()))
    graphics->hostViewContainer = container ? &viewContainer_ : nullptr;
}

void IPlugAAX::ResizeEditor(int width, int height) {
  if (!GetGraphics()) return;
  // The host container is asked for the size only while a view is open. OnEditorResized runs
  // either way once graphics exist.
  if (AAX_IViewContainer* container = viewContainer_.container)
    container->SetViewSize({.vert = static_cast<float>(height), .horz = static_cast<float>(width)});
  OnEditorResized();
}
