/*
 * Declares the factory interfaces a host uses to list a module's classes and create them, along
 * with the records those calls fill and size checks on each record. IPluginFactory2 and
 * IPluginFactory3 each derive from the one before, so a pointer to the newest also serves the
 * older calls.
 */
#pragma once
#include "sdk/vst3/FUnknown.h"

// The factory a module hands out through GetPluginFactory, and its records.
namespace vst3 {

// Vendor texts are fixed char arrays; 64 + 256 + 128 bytes put flags at 448, ending the record at
// 452. The enum bits go into flags.
struct PFactoryInfo {
  enum : int32 { kClassesDiscardable = 1, kLicenseCheck = 2, kComponentNonDiscardable = 8, kUnicode = 16 };
  char vendor[64];
  char url[256];
  char email[128];
  int32 flags;
};
QUILL_VST3_SIZE(PFactoryInfo, 452);
QUILL_VST3_OFFSET(PFactoryInfo, vendor, 0);
QUILL_VST3_OFFSET(PFactoryInfo, url, 64);
QUILL_VST3_OFFSET(PFactoryInfo, email, 320);
QUILL_VST3_OFFSET(PFactoryInfo, flags, 448);

// cid is 16 bytes, so cardinality sits at 16; kManyInstances as the cardinality means no instance
// limit.
struct PClassInfo {
  enum : int32 { kManyInstances = 0x7FFFFFFF };
  TUID cid;
  int32 cardinality;
  char category[32];
  char name[64];
};
QUILL_VST3_SIZE(PClassInfo, 116);
QUILL_VST3_OFFSET(PClassInfo, cid, 0);
QUILL_VST3_OFFSET(PClassInfo, cardinality, 16);
QUILL_VST3_OFFSET(PClassInfo, category, 20);
QUILL_VST3_OFFSET(PClassInfo, name, 52);

// Starts with the same four fields at the same offsets as PClassInfo, then adds classFlags and 128
// bytes of subcategories, followed by three 64-byte texts.
struct PClassInfo2 {
  TUID cid;
  int32 cardinality;
  char category[32];
  char name[64];
  uint32 classFlags;
  char subCategories[128];
  char vendor[64];
  char version[64];
  char sdkVersion[64];
};
QUILL_VST3_SIZE(PClassInfo2, 440);
QUILL_VST3_OFFSET(PClassInfo2, cid, 0);
QUILL_VST3_OFFSET(PClassInfo2, cardinality, 16);
QUILL_VST3_OFFSET(PClassInfo2, category, 20);
QUILL_VST3_OFFSET(PClassInfo2, name, 52);
QUILL_VST3_OFFSET(PClassInfo2, classFlags, 116);
QUILL_VST3_OFFSET(PClassInfo2, subCategories, 120);
QUILL_VST3_OFFSET(PClassInfo2, vendor, 248);
QUILL_VST3_OFFSET(PClassInfo2, version, 312);
QUILL_VST3_OFFSET(PClassInfo2, sdkVersion, 376);

// Only named for the third factory's slots; this module offers no Unicode class records.
struct PClassInfoW;

class IPluginFactory : public FUnknown {
public:
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
  virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
  static constexpr Uid iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
};

class IPluginFactory2 : public IPluginFactory {
public:
  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
  static constexpr Uid iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};
};

class IPluginFactory3 : public IPluginFactory2 {
public:
  virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  virtual tresult setHostContext(FUnknown* context) = 0;
  static constexpr Uid iid{0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931};
};

// Texts of the class records.
inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";
// Category text for a controller class; kFxSubCategory goes into subCategories.
inline constexpr const char* kVstComponentControllerClass = "Component Controller Class";
inline constexpr const char* kFxSubCategory = "Fx";

} // namespace vst3
