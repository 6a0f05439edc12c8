/*
 * Catalogue thumbnails for the equaliser and high/low-pass modules, joined into the shared tables
 * by ImageManifest.h.
 */
#pragma once
#include "resources/ImageSpec.h"

// The equalisers and high/low-pass modules: thumbnails, panels and their controls.
namespace resources {

// Single-frame 167 by 75 panels captioned with the module's name; the ids do not need to be in
// order.
constexpr auto kEqImages = std::to_array<ImageSpec>({
    {429, "EQ/LucidEQ/LucidEQ_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "LUCID EQ"},
    {759, "EQ/LucidHLP/LucidHLP_05-LucidHLP_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "LUCID HLP"},
    {469, "EQ/CobaltEQ/CobaltEQ_002-CobaltEQ_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "COBALT EQ"},
    {739, "EQ/SurgeHLP/SurgeHLP_19-SurgeHLP_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "SURGE HLP"},
});

// Empty, so these thumbnails get no wells or labels.
constexpr std::array<PanelDecor, 0> kEqDecor{};

} // namespace resources
