#pragma once
#include <cstdint>
#include <mutex>
#include <new>

#include "sdk/aax/Descriptors.h"

class IPlugAAX;

// What an AAX module says about its effect: one row per product.
struct AaxEffectInfo {
  const char* names = "";              // long name, then short name, separated by a line feed
  const char* effectId = "";
  const char* manufacturerNames = "";  // separated by line feeds
  uint32_t packageVersion = 0;
  const char* channelIO = "";          // "%d-%d" pairs separated by spaces
  int32_t manufacturerId = 0;
  int32_t productId = 0;
  int32_t latency = 0;
  uint32_t category = 0;
};

// Served by the product: its row and its instance factory (null when none was made).
const AaxEffectInfo& AaxProductEffect();
IPlugAAX* CreatePlugInstance();

// The module's lock around instance creation: hosts may create instances from several threads.
std::mutex& AaxCreationLock();
// A product's CreatePlugInstance in one line: a new Plug under the creation lock; null when the
// allocation fails.
template <class Plug>
IPlugAAX* CreateAaxInstance() {
  std::lock_guard<std::mutex> lock(AaxCreationLock());
  return new (std::nothrow) Plug;
}

// One algorithm component, built afresh per channel configuration.
struct AaxComponentSetup {
  AAX_EStemFormat inputStemFormat = 0;
  AAX_EStemFormat outputStemFormat = 0;
  bool canBypass = true;
  int32_t manufacturerId = 0;
  int32_t productId = 0;
  int32_t nativeTypeId = 0;
  int32_t audioSuiteTypeId = 0;
  int32_t latency = 0;
};

// 1 mono, 2 stereo, 3 LCR, 4 quad, 5 "5.0", 6 "5.1", 7 "6.1", 8 "7.1" (DTS layout); else none.
AAX_EStemFormat ChannelCountToStemFormat(int channels);
// Describes the effect of the row into the collection; -20004 when no descriptor is given.
AAX_Result DescribeEffect(AAX_ICollection* collection, const AaxEffectInfo& info);
// Adds one component; the OR of every call's result.
AAX_Result DescribeEffectComponent(AAX_IEffectDescriptor* descriptor, const AaxComponentSetup& setup);
// For each render context whose field 7 leads to an effect object, that object's render call.
void AlgorithmProcessCallback(void* const* begin, void* const* end);
// Procedures 0 and 1.
void* CreateEffectParameters();
void* CreateEffectGUI();
