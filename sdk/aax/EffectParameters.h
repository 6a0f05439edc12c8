#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/aax/AAX.h"
#include "sdk/aax/Parameters.h"

// The effect's host parameters, owned, in the order added.
class AAX_CParameterManager {
public:
  void AddParameter(AAX_IParameter* parameter);
  int32_t NumParameters() const { return static_cast<int32_t>(list_.size()); }
  AAX_IParameter* GetParameter(int32_t index) const;
  // null for an unknown id.
  AAX_IParameter* GetParameterByID(AAX_CParamID id) const;

private:
  std::vector<std::unique_ptr<AAX_IParameter>> list_;
  std::map<std::string, AAX_IParameter*, std::less<>> byId_;
};

// Marks the parameter packets the algorithm must be sent; the host reads and clears them.
class AAX_CPacketDispatcher {
public:
  AAX_Result SetDirty(AAX_CParamID id);
  // How many times the id was marked since the last call, then forgets them.
  int TakeDirtyCount(AAX_CParamID id);

private:
  std::map<std::string, int, std::less<>> dirty_;
};

// The plug-in's effect-parameters object: parameters, automation, chunks, the change counter
// and the host's controller. The host makes it through the description's procedure 0, calls
// Initialize once, and ends it with Release.
class AAX_CEffectParameters {
public:
  static constexpr const char* kMasterBypassID = "MasterBypassID";

  AAX_CEffectParameters();
  virtual ~AAX_CEffectParameters();
  AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
  AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

  // Keeps the host's controller and automation (both may be null), then EffectInit.
  AAX_Result Initialize(AAX_IController* controller, AAX_IAutomationDelegate* automation);
  // Deletes the object inside the module that made it.
  void Release() { delete this; }

  int32_t GetNumberOfParameters() const { return mParameterManager.NumParameters(); }
  AAX_IParameter* GetParameter(int32_t index) const { return mParameterManager.GetParameter(index); }
  AAX_IParameter* GetParameterByID(AAX_CParamID id) const { return mParameterManager.GetParameterByID(id); }
  AAX_Result GetMasterBypassParameter(const char** id) const;
  int32_t GetNumberOfChanges() const { return mNumPlugInChanges.load(); }
  int TakeDirtyCount(AAX_CParamID id) { return mPacketDispatcher.TakeDirtyCount(id); }

  // The host delivers a value: stored, packet marked, change counted.
  virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, AAX_EUpdateSource source);
  // The plug-in asks the host to set a value; the host answers later through
  // UpdateParameterNormalizedValue (at once when it has no automation).
  AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value);
  AAX_Result TouchParameter(AAX_CParamID id);
  AAX_Result ReleaseParameter(AAX_CParamID id);

  virtual int32_t GetNumberOfChunks() const { return 1; }
  virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const;
  virtual AAX_Result GetChunkSize(AAX_CTypeID chunkId, uint32_t* size);
  virtual AAX_Result GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk);
  virtual AAX_Result SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk);
  virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual);
  // Fills a render context's private block; zero-filled here.
  virtual AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const;
  virtual AAX_Result EffectInit() { return AAX_SUCCESS; }

  AAX_IController* Controller() const { return mController; }
  // Live effect and GUI objects of this module.
  static int LiveObjects();

protected:
  AAX_CParameterManager mParameterManager;
  AAX_CPacketDispatcher mPacketDispatcher;
  std::atomic<int32_t> mNumPlugInChanges{0};

private:
  AAX_IController* mController = nullptr;
  AAX_IAutomationDelegate* mAutomation = nullptr;
};

// Counts the module's live objects for ACFCanUnloadNow.
void AAX_CountObject(int delta);
