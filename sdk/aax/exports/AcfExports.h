#pragma once
#include <cstdint>

#include "sdk/aax/Descriptors.h"

// The module entry points an AAX host resolves, with our own plain signatures.
extern "C" {
// 0 always; the host calls it first.
AAX_Result ACFStartup();
AAX_Result ACFShutdown();
AAX_Result ACFGetSDKVersion(uint64_t* version);
// Describes the module's effects into the host's collection.
AAX_Result ACFRegisterPlugin(AAX_ICollection* collection);
// Components are registered with the effect; index 0 answers 0, others an invalid argument.
AAX_Result ACFRegisterComponent(AAX_ICollection* collection, uint32_t index);
// The factory registered under procId for the effect; null and an error when there is none.
AAX_Result ACFGetClassFactory(const char* effectId, int32_t procId, AAX_CCreateProc* factory);
// 0 when no effect or editor object of the module is alive.
AAX_Result ACFCanUnloadNow();
}

using ACFStartupProc = AAX_Result (*)();
using ACFShutdownProc = AAX_Result (*)();
using ACFGetSDKVersionProc = AAX_Result (*)(uint64_t*);
using ACFRegisterPluginProc = AAX_Result (*)(AAX_ICollection*);
using ACFRegisterComponentProc = AAX_Result (*)(AAX_ICollection*, uint32_t);
using ACFGetClassFactoryProc = AAX_Result (*)(const char*, int32_t, AAX_CCreateProc*);
using ACFCanUnloadNowProc = AAX_Result (*)();

// Served by the plug-in: fills the collection with its effect.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);
