/*
 * Builds the vendor and class records a VST3 plug-in factory publishes, and makes plug-in
 * instances for it. Each record starts zeroed and gets its text fields copied in; the class id
 * joins two fixed words with the product's maker and plug-in codes.
 */
#include "bindings/vst3/Vst3Factory.h"

#include <cstring>

#include "bindings/vst3/IPlugVST3.h"
#include "sdk/vst3/String16.h"

using namespace vst3;

namespace {

constexpr const char* kVendor = "Quill-Audio";
constexpr const char* kVendorUrl = "https://www.quill-audio.com";
constexpr const char* kVendorEmail = "support@quill-audio.com";
constexpr uint32 kClassIdWord1 = 0xF2AEE70D;
constexpr uint32 kClassIdWord2 = 0x00DE4F4E;
constexpr uint32 kClassFlags = 2;
constexpr const char* kSdkVersion = "VST 3.6.5";

} // namespace

PFactoryInfo BuildFactoryInfo() {
  PFactoryInfo info;
  // Zeroing first leaves every byte CopyField does not write at zero, so unused text space and
  // unset fields read as empty.
  std::memset(&info, 0, sizeof info);
  CopyField(info.vendor, sizeof info.vendor, kVendor);
  CopyField(info.url, sizeof info.url, kVendorUrl);
  CopyField(info.email, sizeof info.email, kVendorEmail);
  info.flags = PFactoryInfo::kUnicode;
  return info;
}

Uid ProductClassId(const Vst3ProductInfo& product) {
  return Uid(kClassIdWord1, kClassIdWord2, static_cast<uint32>(product.makerId), static_cast<uint32>(product.uniqueId));
}

PClassInfo2 BuildFactoryClassInfo(const Uid& classId, const Vst3ProductInfo& product) {
  PClassInfo2 info;
  std::memset(&info, 0, sizeof info);
  classId.CopyTo(info.cid);
  info.cardinality = PClassInfo::kManyInstances;
  CopyField(info.category, sizeof info.category, kVstAudioEffectClass);
  CopyField(info.name, sizeof info.name, product.name);
  info.classFlags = kClassFlags;
  CopyField(info.subCategories, sizeof info.subCategories, kFxSubCategory);
  CopyField(info.version, sizeof info.version, product.version);
  CopyField(info.sdkVersion, sizeof info.sdkVersion, kSdkVersion);
  return info;
}

FUnknown* CreateVst3Instance(void*) {
  IPlugVST3* plug = CreatePlugInstance();
  // The cast selects the IAudioProcessor base, so the host receives the processor side of the
  // object; a failed creation gives null.
  return plug ? static_cast<IAudioProcessor*>(plug) : nullptr;
}
