/*
 * Describes the plug-in to an AAX host and supplies the entry points the host calls back.
 * GetEffectDescriptions passes the product info to DescribeEffect, which adds names and category,
 * one component per parsed channel-IO pair (at most two), and the parameter and GUI creators, then
 * registers the effect. Each component routes processing to AlgorithmProcessCallback, which hands
 * every instance's field block to that instance's parameters object.
 */
#include "bindings/aax/AaxDescription.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "bindings/aax/AaxEffectGUI.h"
#include "bindings/aax/IPlugAAX.h"
#include "framework/plug/IPlugBase.h"
#include "sdk/aax/exports/AcfExports.h"

namespace {

// Indexed by channel count minus one, covering 1 to 8 channels.
constexpr AAX_EStemFormat kStemFormats[] = {
    AAX_eStemFormat::Mono,         AAX_eStemFormat::Stereo,       AAX_eStemFormat::LCR,
    AAX_eStemFormat::Quad,         AAX_eStemFormat::Surround_5_0, AAX_eStemFormat::Surround_5_1,
    AAX_eStemFormat::Surround_6_1, AAX_eStemFormat::Surround_7_1_DTS,
};

struct TypeIds {
  int32_t native, audioSuite;
};
// One pair of type ids per described IO row; with two rows, later channel-IO pieces are skipped.
constexpr TypeIds kTypeIds[] = {{MakeFourCC("EFN1"), MakeFourCC("EFA1")}, {MakeFourCC("EFN2"), MakeFourCC("EFA2")}};

// Calls take(piece) for each line-feed separated piece; an empty piece ends the list.
template <typename Take>
void ForEachLine(const char* list, Take take) {
  // A null list is treated as empty.
  std::string text = list ? list : "";
  size_t start = 0;
  while (start < text.size()) {
    // find gives npos after the last line feed, and min clamps it so the last piece runs to the
    // end.
    const size_t end = std::min(text.find('\n', start), text.size());
    // For "A\n\nB" only A is taken; a trailing line feed ends the loop without an empty call.
    if (end == start) break;
    // The substring is temporary, so take must not keep the pointer past the call.
    take(text.substr(start, end - start).c_str());
    start = end + 1;
  }
}

} // namespace

AAX_EStemFormat ChannelCountToStemFormat(int channels) {
  // For example, 2 gives Stereo, while 0 or 9 give None.
  return channels >= 1 && channels <= 8 ? kStemFormats[channels - 1] : AAX_eStemFormat::None;
}

AAX_Result DescribeEffectComponent(AAX_IEffectDescriptor* descriptor, const AaxComponentSetup& setup) {
  AAX_IComponentDescriptor* component = descriptor->NewComponentDescriptor();
  if (!component) return AAX_ERROR_NULL_OBJECT;
  AAX_Result result = AAX_SUCCESS;
  // Errors are OR-ed into result so that any failure bit survives, while every later call still
  // runs.
  result |= component->AddPrivateData(5, 4, 0);
  result |= component->AddPrivateData(4, 4, 0);
  result |= component->AddMIDINode(IPlugAAX::kTransportField, AAX_eMIDINodeType_Transport, "Transport", 0xffff);
  result |= component->AddAudioIn(IPlugAAX::kInputsField);
  result |= component->AddAudioOut(IPlugAAX::kOutputsField);
  result |= component->AddAudioBufferLength(IPlugAAX::kLengthField);
  result |= component->AddPrivateData(8, 4, 0);
  // AlgorithmProcessCallback reads this field as a pointer to the parameters object pointer.
  result |= component->AddPrivateData(AAX_CIPlugParameters::kEffectField, 8, 0);

  AAX_IPropertyMap* properties = component->NewPropertyMap();
  // Returning here leaves the component unadded.
  if (!properties) return result | AAX_ERROR_NULL_OBJECT;
  result |= properties->AddProperty(AAX_eProperty::LatencyContribution, setup.latency);
  result |= properties->AddProperty(AAX_eProperty::InputStemFormat, setup.inputStemFormat);
  result |= properties->AddProperty(AAX_eProperty::OutputStemFormat, setup.outputStemFormat);
  result |= properties->AddProperty(AAX_eProperty::CanBypass, setup.canBypass ? 1 : 0);
  result |= properties->AddProperty(AAX_eProperty::ManufacturerID, setup.manufacturerId);
  result |= properties->AddProperty(AAX_eProperty::ProductID, setup.productId);
  result |= properties->AddProperty(AAX_eProperty::PlugInID_Native, setup.nativeTypeId);
  result |= properties->AddProperty(AAX_eProperty::PlugInID_AudioSuite, setup.audioSuiteTypeId);
  result |= component->AddProcessProc_Native(AlgorithmProcessCallback, properties);
  result |= descriptor->AddComponent(component);
  return result;
}

AAX_Result DescribeEffect(AAX_ICollection* collection, const AaxEffectInfo& info) {
  AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
  if (!descriptor) return AAX_ERROR_NULL_OBJECT;
  AAX_Result result = AAX_SUCCESS;
  ForEachLine(info.names, [&](const char* name) {
    result |= descriptor->AddName(name);
    collection->AddPackageName(name);
  });
  result |= descriptor->AddCategory(info.category);

  size_t row = 0;
  std::string io = info.channelIO ? info.channelIO : "";
  // For "1-1 2-2", row 0 is mono to mono and row 1 stereo to stereo; unparseable pieces are
  // skipped without using a row.
  for (size_t start = 0; start < io.size();) {
    const size_t end = std::min(io.find(' ', start), io.size());
    const std::string piece = io.substr(start, end - start);
    // start advances before any continue, so a skipped piece cannot stall the loop.
    start = end + 1;
    int inputs = 0, outputs = 0;
    if (std::sscanf(piece.c_str(), "%d-%d", &inputs, &outputs) != 2 || row >= std::size(kTypeIds)) continue;
    result |= DescribeEffectComponent(descriptor, {.inputStemFormat = ChannelCountToStemFormat(inputs),
                                                   .outputStemFormat = ChannelCountToStemFormat(outputs),
                                                   .manufacturerId = info.manufacturerId,
                                                   .productId = info.productId,
                                                   .nativeTypeId = kTypeIds[row].native,
                                                   .audioSuiteTypeId = kTypeIds[row].audioSuite,
                                                   .latency = info.latency});
    ++row;
  }
  result |= descriptor->AddProcPtr(CreateEffectParameters, AAX_eProcPtrID_Create_EffectParameters);
  result |= descriptor->AddProcPtr(CreateEffectGUI, AAX_eProcPtrID_Create_EffectGUI);
  // The effect is added only if every earlier call succeeded; otherwise the collected error is
  // returned.
  if (result == AAX_SUCCESS) result = collection->AddEffect(info.effectId, descriptor);
  ForEachLine(info.manufacturerNames, [&](const char* name) { collection->SetManufacturerName(name); });
  collection->SetPackageVersion(info.packageVersion);
  return result;
}

AAX_Result GetEffectDescriptions(AAX_ICollection* collection) { return DescribeEffect(collection, AaxProductEffect()); }

// Each entry is one instance's field array; a null array or a null parameters slot is skipped.
void AlgorithmProcessCallback(void* const* begin, void* const* end) {
  for (void* const* it = begin; it != end; ++it) {
    auto* const* fields = static_cast<void* const*>(*it);
    if (!fields) continue;
    auto* block = static_cast<AAX_CIPlugParameters* const*>(fields[AAX_CIPlugParameters::kEffectField]);
    if (block && *block) (*block)->RenderBlock(fields);
  }
}

std::mutex& AaxCreationLock() {
  static std::mutex creation;
  return creation;
}

void* CreateEffectParameters() {
  IPlugAAX* plug = CreatePlugInstance();
  // Converts to the AAX_CEffectParameters base; a null instance stays null.
  return plug ? static_cast<AAX_CEffectParameters*>(plug) : nullptr;
}

// nothrow new gives null on allocation failure instead of throwing.
void* CreateEffectGUI() { return static_cast<AAX_CEffectGUI*>(new (std::nothrow) AAX_CEffectGUI_IPLUG); }
