#pragma once
#include "resources/ImageSpec.h"

// The saturators and the clipper: thumbnails, panels and their controls.
namespace resources {

constexpr auto kSaturationImages = std::to_array<ImageSpec>({
    {749, "Shape/Grit/Grit_03-Grit_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "GRIT"},
    {789, "Shape/Peakform/00-Peakform_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "PEAKFORM"},
    {809, "Shape/SurgeGrit/SurgeGrit_022-SurgeGrit_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel,
     kAccent, "SURGEGRIT"},
});

constexpr std::array<PanelDecor, 0> kSaturationDecor{};

} // namespace resources
