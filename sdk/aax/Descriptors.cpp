/*
 * Records what a plug-in declares while it is described, so a host or test can read it back
 * afterwards. Each level owns what it creates (property maps, component descriptors and effect
 * descriptors) in unique_ptr vectors and hands out raw pointers. A call that takes such a pointer
 * back searches the owner's list and answers AAX_ERROR_NULL_OBJECT when the object was not made
 * there. Lookups by id scan in order of addition and return the first match.
 */
#include "sdk/aax/Descriptors.h"

#include <algorithm>
#include <cstring>

AAX_Result AAX_CPropertyMap::AddProperty(int32_t property, int32_t value) {
  // A property added twice is stored twice, and nothing is replaced.
  properties.emplace_back(property, value);
  return AAX_SUCCESS;
}

// The first added value wins: adding (56, 0) and then (56, 64) makes Get(56) return 0.
int32_t AAX_CPropertyMap::Get(int32_t property, int32_t fallback) const {
  for (const auto& [id, value] : properties)
    if (id == property) return value;
  return fallback;
}

AAX_Result AAX_CComponentDescriptor::AddAudioIn(AAX_CFieldIndex field) {
  fields.push_back({.kind = AAX_FieldRecord::Kind::AudioIn, .field = field});
  return AAX_SUCCESS;
}

AAX_Result AAX_CComponentDescriptor::AddAudioOut(AAX_CFieldIndex field) {
  fields.push_back({.kind = AAX_FieldRecord::Kind::AudioOut, .field = field});
  return AAX_SUCCESS;
}

AAX_Result AAX_CComponentDescriptor::AddAudioBufferLength(AAX_CFieldIndex field) {
  fields.push_back({.kind = AAX_FieldRecord::Kind::BufferLength, .field = field});
  return AAX_SUCCESS;
}

AAX_Result AAX_CComponentDescriptor::AddPrivateData(AAX_CFieldIndex field, int32_t bytes, uint32_t) {
  // A zero or negative size is refused before anything is recorded, and the options argument is
  // ignored.
  if (bytes <= 0) return AAX_ERROR_INVALID_ARGUMENT;
  fields.push_back({.kind = AAX_FieldRecord::Kind::PrivateData, .field = field, .bytes = bytes});
  return AAX_SUCCESS;
}

AAX_Result AAX_CComponentDescriptor::AddMIDINode(AAX_CFieldIndex field, int32_t type, const char* name,
                                                 uint32_t channelMask) {
  // A null name is stored as an empty string, because building a std::string from a null pointer
  // is undefined.
  fields.push_back({.kind = AAX_FieldRecord::Kind::MIDINode, .field = field, .nodeType = type,
                    .nodeName = name ? name : "", .channelMask = channelMask});
  return AAX_SUCCESS;
}

AAX_IPropertyMap* AAX_CComponentDescriptor::NewPropertyMap() {
  maps.push_back(std::make_unique<AAX_CPropertyMap>());
  return maps.back().get();
}

AAX_Result AAX_CComponentDescriptor::AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties) {
  // The map must come from this same component's NewPropertyMap, because a map from another
  // component is not found. A later successful call replaces the earlier proc and map.
  auto it = std::find_if(maps.begin(), maps.end(), [&](const auto& m) { return m.get() == properties; });
  if (!proc || it == maps.end()) return AAX_ERROR_NULL_OBJECT;
  process = proc;
  processProperties = it->get();
  return AAX_SUCCESS;
}

AAX_IComponentDescriptor* AAX_CEffectDescriptor::NewComponentDescriptor() {
  made.push_back(std::make_unique<AAX_CComponentDescriptor>());
  return made.back().get();
}

AAX_Result AAX_CEffectDescriptor::AddComponent(AAX_IComponentDescriptor* component) {
  // Only descriptors made by this effect are accepted. Adding the same one twice lists it twice.
  auto it = std::find_if(made.begin(), made.end(), [&](const auto& c) { return c.get() == component; });
  if (it == made.end()) return AAX_ERROR_NULL_OBJECT;
  components.push_back(it->get());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectDescriptor::AddName(const char* name) {
  // Null is refused here, unlike the collection's names, which record an empty string.
  if (!name) return AAX_ERROR_NULL_OBJECT;
  names.emplace_back(name);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectDescriptor::AddCategory(uint32_t category) {
  categories.push_back(category);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectDescriptor::AddProcPtr(AAX_CCreateProc proc, int32_t procId) {
  if (!proc) return AAX_ERROR_NULL_OBJECT;
  procs.emplace_back(procId, proc);
  return AAX_SUCCESS;
}

AAX_CCreateProc AAX_CEffectDescriptor::ProcPtr(int32_t procId) const {
  // The first factory registered under an id shadows any later ones.
  for (const auto& [id, proc] : procs)
    if (id == procId) return proc;
  return nullptr;
}

AAX_IEffectDescriptor* AAX_CCollection::NewDescriptor() {
  // With refuseDescriptors set, nothing is made and the caller receives null.
  if (refuseDescriptors) return nullptr;
  descriptors.push_back(std::make_unique<AAX_CEffectDescriptor>());
  return descriptors.back().get();
}

AAX_Result AAX_CCollection::AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) {
  auto it = std::find_if(descriptors.begin(), descriptors.end(), [&](const auto& d) { return d.get() == descriptor; });
  // Both the id and a descriptor made by this collection are required. A repeated id adds a second
  // entry, which Effect never reaches.
  if (!effectId || it == descriptors.end()) return AAX_ERROR_NULL_OBJECT;
  effects.emplace_back(effectId, it->get());
  return AAX_SUCCESS;
}

AAX_Result AAX_CCollection::SetManufacturerName(const char* name) {
  manufacturerNames.emplace_back(name ? name : "");
  return AAX_SUCCESS;
}

AAX_Result AAX_CCollection::AddPackageName(const char* name) {
  packageNames.emplace_back(name ? name : "");
  return AAX_SUCCESS;
}

AAX_Result AAX_CCollection::SetPackageVersion(uint32_t version) {
  // Each call overwrites the previous version, while names accumulate.
  packageVersion = version;
  return AAX_SUCCESS;
}

const AAX_CEffectDescriptor* AAX_CCollection::Effect(const char* effectId) const {
  for (const auto& [id, descriptor] : effects)
    if (effectId && id == effectId) return descriptor;
  return nullptr;
}
