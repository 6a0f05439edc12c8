#pragma once
#include "modules/core/ModuleTypes.h"

#include <span>
#include <string_view>

// The 24 module classes, in the order of the identity table.
enum class ModuleClass : int32_t {
  LucidEQ, Co_EQ, LucidHLP, SurgeHLP,
  HERON, EMBER, Kiln, PLOVER, TERN, FINCH, LARK,
  LucidGate, Vexo, LucidCompressor, Vexa, Lumina, Voltra,
  Grit, SurgeGrit, Peakform,
  Splitter, Mixer, UpSample, DownSample,
};

// What makes a module class recognisable: names, kind, id and the size of its parameter block.
struct ModuleIdentity {
  ModuleClass cls;
  const char* name;      // module name: first part of its parameter names, key of chain states
  const char* category;  // the module's own category
  ModuleKind kind;
  int32_t id;
  int32_t paramCount;    // common block (offsets 0..9) plus its own parameters
  bool replaceable;      // a module dropped on its tile replaces it
  int32_t extraParams = 0;  // reserved with its block for the companion it brings
};

inline constexpr ModuleIdentity kModuleIdentities[] = {
    {ModuleClass::LucidEQ, "Lucid EQ", "EQ", ModuleKind::EqFilter, 10000, 22, true},
    {ModuleClass::Co_EQ, "Cobalt EQ", "EQ", ModuleKind::EqFilter, 10001, 23, true},
    {ModuleClass::LucidHLP, "Lucid HLP", "EQ", ModuleKind::EqFilter, 10002, 15, true},
    {ModuleClass::SurgeHLP, "Surge HLP", "EQ", ModuleKind::EqFilter, 10003, 20, true},
    {ModuleClass::HERON, "Heron Pre", "Analog", ModuleKind::Preamp, 10100, 18, true},
    {ModuleClass::EMBER, "Ember Pre", "Analog", ModuleKind::Preamp, 10101, 18, true},
    {ModuleClass::Kiln, "KilnPre", "Analog", ModuleKind::Preamp, 10102, 18, true},
    {ModuleClass::PLOVER, "Plover Pre", "Analog", ModuleKind::Preamp, 10103, 18, true},
    {ModuleClass::TERN, "Tern Pre", "Analog", ModuleKind::Preamp, 10104, 18, true},
    {ModuleClass::FINCH, "Finch Pre", "Analog", ModuleKind::Preamp, 10105, 18, true},
    {ModuleClass::LARK, "Lark Pre", "Analog", ModuleKind::Preamp, 10106, 17, true},
    {ModuleClass::LucidGate, "Lucid Gate", "Gate", ModuleKind::Gate, 10250, 14, true},
    {ModuleClass::Vexo, "Vexo", "Gate", ModuleKind::Gate, 10251, 18, true},
    {ModuleClass::LucidCompressor, "Lucid Comp", "Compressor", ModuleKind::Dynamics, 10252, 14, true},
    {ModuleClass::Vexa, "Vexa", "Compressor", ModuleKind::Dynamics, 10253, 21, true},
    {ModuleClass::Lumina, "Lumina", "Compressor", ModuleKind::Dynamics, 10254, 18, true},
    {ModuleClass::Voltra, "Voltra", "Compressor", ModuleKind::Dynamics, 10255, 19, true},
    {ModuleClass::Grit, "Grit", "Saturation", ModuleKind::Saturator, 10300, 12, true},
    {ModuleClass::SurgeGrit, "SurgeGrit", "Saturation", ModuleKind::Saturator, 10301, 19, true},
    {ModuleClass::Peakform, "Peakform", "Clip", ModuleKind::Clipper, 10350, 19, true},
    {ModuleClass::Splitter, "Splitter", "Split/Mixer", ModuleKind::Splitter, 10900, 11, false, 14},
    {ModuleClass::Mixer, "Mixer", "Split/Mixer", ModuleKind::Mixer, 10950, 13, false},
    {ModuleClass::UpSample, "Up Sample", "Oversample", ModuleKind::UpSampler, 10970, 13, false, 12},
    {ModuleClass::DownSample, "Down Sample", "Oversample", ModuleKind::DownSampler, 10985, 1, false},
};

constexpr const ModuleIdentity& IdentityOf(ModuleClass cls) { return kModuleIdentities[static_cast<int>(cls)]; }

// One insertable module as the catalogue builds it: its name (also the display name), the
// category the catalogue lists it under and its one-frame thumbnail.
struct CatalogueRow {
  const char* name;
  const char* category;
  int32_t thumbnailId;
  const char* thumbnailPath;
};

// In build order; the catalogue sorts them (CatalogueEntryLess). Mixer and Down Sample only come
// as companions and are not listed.
inline constexpr CatalogueRow kCatalogueRows[] = {
    {"Lucid EQ", "EQ", 429, "resources/img/EQ/LucidEQ/LucidEQ_thumb.png"},
    {"Lucid Gate", "Gate", 489, "resources/img/CompGates/LucidGate/LucidGate_012-LucidGate_thumb_rev1.png"},
    {"Lucid Comp", "Compressor", 499, "resources/img/CompGates/LucidComp/LucidComp_013-LucidComp_thumb_rev1.png"},
    {"Splitter", "Split/Mix", 509, "resources/img/SplitterMixer/SplitterMixer_003-Splitter_thumb.png"},
    {"Lucid HLP", "EQ", 759, "resources/img/EQ/LucidHLP/LucidHLP_05-LucidHLP_thumb.png"},
    {"Grit", "Saturation", 749, "resources/img/Shape/Grit/Grit_03-Grit_thumb.png"},
    {"Peakform", "Clipping", 789, "resources/img/Shape/Peakform/00-Peakform_thumb.png"},
    {"Cobalt EQ", "EQ", 469, "resources/img/EQ/CobaltEQ/CobaltEQ_002-CobaltEQ_thumb.png"},
    {"Up Sample", "Oversample", 479, "resources/img/Oversample/Oversample_004-Oversampler_thumb.png"},
    {"Heron Pre", "Analog", 529, "resources/img/Preamp/HeronPre/HeronPre_005-HeronPre_thumb.png"},
    {"Ember Pre", "Analog", 219, "resources/img/Preamp/EmberPre/EmberPre_006-EmberPre_thumb.png"},
    {"KilnPre", "Analog", 239, "resources/img/Preamp/KilnPre/KilnPre_007-KilnPre_thumb.png"},
    {"Plover Pre", "Analog", 559, "resources/img/Preamp/PloverPre/PloverPre_010-PloverPre_thumb.png"},
    {"Tern Pre", "Analog", 589, "resources/img/Preamp/TernPre/TernPre_010-TernPre_thumb.png"},
    {"Finch Pre", "Analog", 609, "resources/img/Preamp/FinchPre/FinchPre_008-FinchPre_thumb.png"},
    {"Lark Pre", "Analog", 639, "resources/img/Preamp/LarkPre/LarkPre_012-LarkPre_thumb.png"},
    {"Vexa", "Compressor", 669, "resources/img/CompGates/Vexa/Vexa_015-Vexa_thumbs.png"},
    {"Vexo", "Gate", 699, "resources/img/CompGates/Vexo/Vexo_014-Vexo_thumbs.png"},
    {"Lumina", "Compressor", 719, "resources/img/CompGates/Lumina/Lumina_016-Lumina_thumb.png"},
    {"Surge HLP", "EQ", 739, "resources/img/EQ/SurgeHLP/SurgeHLP_19-SurgeHLP_thumb.png"},
    {"Voltra", "Compressor", 769, "resources/img/CompGates/Voltra/Voltra_020-Voltra_thumb.png"},
    {"SurgeGrit", "Saturation", 809, "resources/img/Shape/SurgeGrit/SurgeGrit_022-SurgeGrit_thumb.png"},
};
