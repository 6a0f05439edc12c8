#pragma once
#include <cstdint>

#include "sdk/vst3/IPluginFactory.h"

class IPlugVST3;

// What a product tells the module exports about its one class.
struct Vst3ProductInfo {
  const char* name;      // class name, e.g. "Braid"
  int32_t uniqueId;      // the plug-in's four-character code
  int32_t makerId;       // the maker's four-character code
  const char* version;   // e.g. "1.2.0"
};

// Defined by the product built into the bundle: its class and its instance factory
// (serialised under a process-wide lock; null when no object could be made).
const Vst3ProductInfo& Vst3ProductClass();
IPlugVST3* CreatePlugInstance();

// The factory record: vendor, web and support addresses, Unicode flag; unused bytes zero.
vst3::PFactoryInfo BuildFactoryInfo();
// The class id: F2AEE70D, 00DE4F4E, the maker's code, the plug-in's code.
vst3::Uid ProductClassId(const Vst3ProductInfo& product);
// The class record: many instances, "Audio Module Class", flags 2, "Fx", no vendor, the
// version, "VST 3.6.5"; unused bytes zero.
vst3::PClassInfo2 BuildFactoryClassInfo(const vst3::Uid& classId, const Vst3ProductInfo& product);
// Makes one product instance and hands out its audio processor side (one reference); null
// when no object was made.
vst3::FUnknown* CreateVst3Instance(void* context);
