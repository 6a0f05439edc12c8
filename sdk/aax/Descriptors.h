#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/aax/AAX.h"

class AAX_CEffectParameters;
class AAX_CEffectGUI;

// The algorithm callback: [begin, end) of render-context pointers; each context is an array of
// pointer-sized fields.
using AAX_CProcessProc = void (*)(void* const* begin, void* const* end);
using AAX_CCreateProc = void* (*)();

// The description interfaces a plug-in fills while it is registered. The recording classes
// below are what the module's own exports and the test host hand it.
class AAX_IPropertyMap {
public:
  virtual ~AAX_IPropertyMap() = default;
  virtual AAX_Result AddProperty(int32_t property, int32_t value) = 0;
};

class AAX_IComponentDescriptor {
public:
  virtual ~AAX_IComponentDescriptor() = default;
  virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t bytes, uint32_t options) = 0;
  virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t type, const char* name, uint32_t channelMask) = 0;
  virtual AAX_IPropertyMap* NewPropertyMap() = 0;
  virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties) = 0;
};

class AAX_IEffectDescriptor {
public:
  virtual ~AAX_IEffectDescriptor() = default;
  virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
  virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddCategory(uint32_t category) = 0;
  virtual AAX_Result AddProcPtr(AAX_CCreateProc proc, int32_t procId) = 0;
};

class AAX_ICollection {
public:
  virtual ~AAX_ICollection() = default;
  virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
  virtual AAX_Result AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
};

// A registered field of a component.
struct AAX_FieldRecord {
  enum class Kind { AudioIn, AudioOut, BufferLength, PrivateData, MIDINode } kind = Kind::AudioIn;
  AAX_CFieldIndex field = 0;
  int32_t bytes = 0;  // private data
  int32_t nodeType = 0;
  std::string nodeName{};
  uint32_t channelMask = 0;
};

class AAX_CPropertyMap : public AAX_IPropertyMap {
public:
  AAX_Result AddProperty(int32_t property, int32_t value) override;
  // In the order added.
  std::vector<std::pair<int32_t, int32_t>> properties;
  // The value of the property; fallback when it was not added.
  int32_t Get(int32_t property, int32_t fallback = 0) const;
};

class AAX_CComponentDescriptor : public AAX_IComponentDescriptor {
public:
  AAX_Result AddAudioIn(AAX_CFieldIndex field) override;
  AAX_Result AddAudioOut(AAX_CFieldIndex field) override;
  AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override;
  AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t bytes, uint32_t options) override;
  AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t type, const char* name, uint32_t channelMask) override;
  AAX_IPropertyMap* NewPropertyMap() override;
  AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties) override;

  std::vector<AAX_FieldRecord> fields;  // in the order registered
  std::vector<std::unique_ptr<AAX_CPropertyMap>> maps;
  AAX_CProcessProc process = nullptr;
  const AAX_CPropertyMap* processProperties = nullptr;
};

class AAX_CEffectDescriptor : public AAX_IEffectDescriptor {
public:
  AAX_IComponentDescriptor* NewComponentDescriptor() override;
  AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
  AAX_Result AddName(const char* name) override;
  AAX_Result AddCategory(uint32_t category) override;
  AAX_Result AddProcPtr(AAX_CCreateProc proc, int32_t procId) override;
  // The factory registered under the id, or null.
  AAX_CCreateProc ProcPtr(int32_t procId) const;

  std::vector<std::string> names;
  std::vector<uint32_t> categories;
  std::vector<std::unique_ptr<AAX_CComponentDescriptor>> made;  // every component descriptor made
  std::vector<const AAX_CComponentDescriptor*> components;      // those added, in order
  std::vector<std::pair<int32_t, AAX_CCreateProc>> procs;
};

// Keeps the whole description of a module.
class AAX_CCollection : public AAX_ICollection {
public:
  AAX_IEffectDescriptor* NewDescriptor() override;
  AAX_Result AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) override;
  AAX_Result SetManufacturerName(const char* name) override;
  AAX_Result AddPackageName(const char* name) override;
  AAX_Result SetPackageVersion(uint32_t version) override;
  // The effect added under the id, or null.
  const AAX_CEffectDescriptor* Effect(const char* effectId) const;

  std::vector<std::unique_ptr<AAX_CEffectDescriptor>> descriptors;
  std::vector<std::pair<std::string, const AAX_CEffectDescriptor*>> effects;
  std::vector<std::string> manufacturerNames;
  std::vector<std::string> packageNames;
  uint32_t packageVersion = 0;
  // A test may make NewDescriptor answer nothing.
  bool refuseDescriptors = false;
};
