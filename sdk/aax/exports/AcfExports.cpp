/*
 * Defines the module's C entry points that a host looks up by name; they forward to the plug-in's
 * GetEffectDescriptions and to the count of live effect objects.
 */
#include "sdk/aax/exports/AcfExports.h"

#include "sdk/aax/EffectParameters.h"

// extern "C" keeps the names unmangled for dlsym, and default visibility keeps them exported even
// when other symbols are hidden.
#define ACF_EXPORT extern "C" __attribute__((visibility("default")))

ACF_EXPORT AAX_Result ACFStartup() { return AAX_SUCCESS; }
ACF_EXPORT AAX_Result ACFShutdown() { return AAX_SUCCESS; }

ACF_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* version) {
  if (!version) return AAX_ERROR_NULL_OBJECT;
  *version = AAX_SDK_VERSION;
  return AAX_SUCCESS;
}

ACF_EXPORT AAX_Result ACFRegisterPlugin(AAX_ICollection* collection) {
  return collection ? GetEffectDescriptions(collection) : AAX_ERROR_NULL_OBJECT;
}

ACF_EXPORT AAX_Result ACFRegisterComponent(AAX_ICollection*, uint32_t index) {
  return index == 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_ARGUMENT;
}

ACF_EXPORT AAX_Result ACFGetClassFactory(const char* effectId, int32_t procId, AAX_CCreateProc* factory) {
  if (!factory) return AAX_ERROR_NULL_OBJECT;
  *factory = nullptr;
  // A private collection is built on each call, so a factory can be found without the host having
  // registered first.
  AAX_CCollection own;
  GetEffectDescriptions(&own);
  const AAX_CEffectDescriptor* effect = own.Effect(effectId);
  *factory = effect ? effect->ProcPtr(procId) : nullptr;
  return *factory ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

ACF_EXPORT AAX_Result ACFCanUnloadNow() {
  // Any effect object that has not yet been released keeps the module loaded.
  return AAX_CEffectParameters::LiveObjects() == 0 ? AAX_SUCCESS : AAX_ERROR_MODULE_IN_USE;
}
