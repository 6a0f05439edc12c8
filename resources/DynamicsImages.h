/*
 * Catalogue thumbnails for the gate, expander and compressor modules, joined into the shared
 * "Module" tables by ImageManifest.h.
 */
#pragma once
#include "resources/ImageSpec.h"

// The gate, expander and compressors: thumbnails, panels and their controls.
namespace resources {

// Each row is a single 167 by 75 Panel frame with its caption drawn in the header; with no product
// given, each row is shared.
constexpr auto kDynamicsImages = std::to_array<ImageSpec>({
    {489, "CompGates/LucidGate/LucidGate_012-LucidGate_thumb_rev1.png", 1, 167, 75, FrameLayout::Stacked,
     ImageStyle::Panel, kAccent, "LUCID GATE"},
    {499, "CompGates/LucidComp/LucidComp_013-LucidComp_thumb_rev1.png", 1, 167, 75, FrameLayout::Stacked,
     ImageStyle::Panel, kAccent, "LUCID COMP"},
    {669, "CompGates/Vexa/Vexa_015-Vexa_thumbs.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "VEXA"},
    {699, "CompGates/Vexo/Vexo_014-Vexo_thumbs.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "VEXO"},
    {719, "CompGates/Lumina/Lumina_016-Lumina_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "LUMINA"},
    {769, "CompGates/Voltra/Voltra_020-Voltra_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "VOLTRA"},
});

// A zero-length array, so JoinRows can still take it as a part; it adds no decor rows.
constexpr std::array<PanelDecor, 0> kDynamicsDecor{};

} // namespace resources
