/*
 * Implements the parameter store, the per-id dirty tally and the base effect-parameters object. A
 * host value goes through UpdateParameterNormalizedValue: the manager finds the parameter by id,
 * the parameter stores the value, the dispatcher counts a mark for that id and the change counter
 * goes up. Each mark stays until TakeDirtyCount reads and erases it. Plug-in requests go through
 * SetParameterNormalizedValue to the automation delegate given to Initialize, or straight to the
 * update path when there is none.
 */
#include "sdk/aax/EffectParameters.h"

#include <cstring>

namespace {
// Shared by every effect object; being atomic, the count stays exact when objects are made and
// released on different threads.
std::atomic<int> liveObjects{0};
}

void AAX_CountObject(int delta) { liveObjects += delta; }
int AAX_CEffectParameters::LiveObjects() { return liveObjects.load(); }

void AAX_CParameterManager::AddParameter(AAX_IParameter* parameter) {
  if (!parameter) return;
  list_.emplace_back(parameter);
  // std::map::emplace keeps an existing key, so with two parameters of one id, lookups return the
  // first added while list_ owns both.
  byId_.emplace(parameter->Identifier(), parameter);
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index) const {
  // Negative or too-large indexes give null without touching the vector; with 3 parameters, index
  // 3 gives null.
  return index >= 0 && index < NumParameters() ? list_[static_cast<size_t>(index)].get() : nullptr;
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID id) const {
  if (!id) return nullptr;
  // The transparent comparator lets the lookup take a string_view without building a std::string.
  auto it = byId_.find(std::string_view(id));
  return it == byId_.end() ? nullptr : it->second;
}

AAX_Result AAX_CPacketDispatcher::SetDirty(AAX_CParamID id) {
  if (!id) return AAX_ERROR_INVALID_PARAMETER_ID;
  // operator[] creates a zero entry on the first mark, so three marks before a take give a count
  // of 3.
  ++dirty_[id];
  return AAX_SUCCESS;
}

int AAX_CPacketDispatcher::TakeDirtyCount(AAX_CParamID id) {
  auto it = dirty_.find(std::string_view(id));
  if (it == dirty_.end()) return 0;
  const int count = it->second;
  // Erasing makes the next take for this id answer 0 until the id is marked again.
  dirty_.erase(it);
  return count;
}

AAX_CEffectParameters::AAX_CEffectParameters() { AAX_CountObject(1); }
AAX_CEffectParameters::~AAX_CEffectParameters() { AAX_CountObject(-1); }

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller, AAX_IAutomationDelegate* automation) {
  mController = controller;
  mAutomation = automation;
  return EffectInit();
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameter(const char** id) const {
  if (!id) return AAX_ERROR_NULL_OBJECT;
  *id = kMasterBypassID;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID id, double value, AAX_EUpdateSource) {
  AAX_IParameter* parameter = GetParameterByID(id);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->UpdateNormalizedValue(value);
  // The value is stored before the packet is marked, and the change is counted even if marking
  // fails; the marking result is what the caller gets.
  const AAX_Result result = mPacketDispatcher.SetDirty(id);
  ++mNumPlugInChanges;
  return result;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID id, double value) {
  if (!GetParameterByID(id)) return AAX_ERROR_INVALID_PARAMETER_ID;
  // With automation nothing is stored here; the host records the request and must deliver it back
  // through UpdateParameterNormalizedValue.
  if (mAutomation) return mAutomation->PostSetValueRequest(id, value);
  return UpdateParameterNormalizedValue(id, value, AAX_EUpdateSource::Unspecified);
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID id) {
  if (!GetParameterByID(id)) return AAX_ERROR_INVALID_PARAMETER_ID;
  return mAutomation ? mAutomation->TouchParameter(id) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID id) {
  if (!GetParameterByID(id)) return AAX_ERROR_INVALID_PARAMETER_ID;
  return mAutomation ? mAutomation->ReleaseParameter(id) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t, AAX_CTypeID* chunkId) const {
  if (chunkId) *chunkId = 0;
  return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID, uint32_t*) { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID, AAX_SPlugInChunk*) { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID, const AAX_SPlugInChunk*) { return AAX_ERROR_UNIMPLEMENTED; }

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk*, bool* isEqual) {
  if (isEqual) *isEqual = true;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* data, uint32_t size) const {
  // A null block or zero size writes nothing, and the answer is success either way.
  if (data && size) std::memset(data, 0, size);
  return AAX_SUCCESS;
}
