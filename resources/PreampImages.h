/*
 * Lists the preamp modules' thumbnails as ImageSpec rows, plus an empty decoration table.
 */
#pragma once
#include "resources/ImageSpec.h"

// The preamp modules: thumbnails, panels and their controls.
namespace resources {

// Every row is a single frame of 167 by 75 in Panel style with the module's name as caption. The
// rows stop after the caption, so the product field takes ImageSpec's default, whereas the Ostra
// rows name Product::Ostra.
constexpr auto kPreampImages = std::to_array<ImageSpec>({
    {529, "Preamp/HeronPre/HeronPre_005-HeronPre_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel,
     kAccent, "HERON PRE"},
    {219, "Preamp/EmberPre/EmberPre_006-EmberPre_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel,
     kAccent, "EMBER PRE"},
    {239, "Preamp/KilnPre/KilnPre_007-KilnPre_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "KILNPRE"},
    {559, "Preamp/PloverPre/PloverPre_010-PloverPre_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel,
     kAccent, "PLOVER PRE"},
    {589, "Preamp/TernPre/TernPre_010-TernPre_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "TERN PRE"},
    {609, "Preamp/FinchPre/FinchPre_008-FinchPre_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel,
     kAccent, "FINCH PRE"},
    {639, "Preamp/LarkPre/LarkPre_012-LarkPre_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "LARK PRE"},
});

// A zero-length array of PanelDecor, the same element type as the other decor tables; iterating it
// visits nothing.
constexpr std::array<PanelDecor, 0> kPreampDecor{};

} // namespace resources
