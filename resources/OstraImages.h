#pragma once
#include "resources/ImageSpec.h"

// The single-module strip's own images. Their ids repeat ids of the other product and of the
// down-sampler's panel: each product's bundle embeds its own rows, found by id and path.
namespace resources {

constexpr auto kOstraImages = std::to_array<ImageSpec>({
    // Layout 1 (compact) and layout 2 (full) backgrounds.
    {136, "000-Main-Interface-1.png", 1, 595, 256, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "",
     Product::Ostra},
    {137, "000-Main-Interface-2.png", 1, 595, 518, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "",
     Product::Ostra},
    {104, "bypass_button.png", 2, 54, 13, FrameLayout::Stacked, ImageStyle::Button, kAccent, "BYPASS", Product::Ostra},
    {109, "layout.png", 2, 24, 16, FrameLayout::Stacked, ImageStyle::Button, kAccent, "1|2", Product::Ostra},
    {110, "mix_slider.png", 60, 100, 13, FrameLayout::Stacked, ImageStyle::FaderTrack, kAccent, "", Product::Ostra},
    // One frame per oversampling mode and per rate; the pop-up switch shows them all at once.
    {470, "oversample_button.png", 5, 80, 13, FrameLayout::Stacked, ImageStyle::Switch, kAccent, "OS MODE",
     Product::Ostra},
    {471, "orate_button.png", 4, 40, 13, FrameLayout::Stacked, ImageStyle::Switch, kAccent, "RATE", Product::Ostra},
    // The faders, gain knobs, overlays and settings buttons, drawn for this editor's bundle.
    {113, "13-faderV.png", 60, 28, 199, FrameLayout::Stacked, ImageStyle::FaderTrack, kAccent, "", Product::Ostra},
    {114, "14-faderH.png", 60, 524, 25, FrameLayout::Stacked, ImageStyle::FaderTrack, kAccent, "", Product::Ostra},
    {115, "15-vol-in.png", 60, 48, 44, FrameLayout::Stacked, ImageStyle::Knob, kAccent, "", Product::Ostra},
    {116, "16-vol-out.png", 60, 48, 44, FrameLayout::Stacked, ImageStyle::Knob, kAccent, "", Product::Ostra},
    // The analyzer's frame: its opening is the analyzer area, 39 pixels in from the corner.
    {119, "19-Analyzer-ol.png", 1, 553, 230, FrameLayout::Stacked, ImageStyle::Overlay, kAccent, "", Product::Ostra},
    {123, "23-Meter-OL.png", 1, 28, 164, FrameLayout::Stacked, ImageStyle::Overlay, kAccent, "", Product::Ostra},
    {134, "globalsetting_blankbuttonRECT.png", 2, 130, 22, FrameLayout::Stacked, ImageStyle::Button, kAccent, "",
     Product::Ostra},
});

// Wells for the meters, the analyzer and the module panel, and the module button beside the
// label; layout 1 is layout 2's lower part moved up by 257 rows.
constexpr auto kOstraDecor = std::to_array<PanelDecor>({
    {137, DecorKind::Well, 50, 59, 560, 246, 0, ""},
    {137, DecorKind::Well, 44, 321, 548, 510, 0, ""},
    {137, DecorKind::Well, 7, 311, 35, 475, 0, ""},
    {137, DecorKind::Well, 559, 311, 587, 475, 0, ""},
    {137, DecorKind::Well, 507, 299, 540, 312, 0, ""},
    {137, DecorKind::Label, 507, 299, 540, 312, 9, "MODULE"},
    {137, DecorKind::Rule, 44, 290, 548, 290, 0, ""},
    {136, DecorKind::Well, 44, 64, 548, 253, 0, ""},
    {136, DecorKind::Well, 7, 54, 35, 218, 0, ""},
    {136, DecorKind::Well, 559, 54, 587, 218, 0, ""},
    {136, DecorKind::Well, 507, 43, 540, 56, 0, ""},
    {136, DecorKind::Label, 507, 43, 540, 56, 9, "MODULE"},
    // The top row of both layouts: status line and the closed settings button (the closed
    // panel draws nothing).
    {137, DecorKind::Label, 2, 13, 62, 29, 13, "OSTRA"},
    {137, DecorKind::Well, 63, 15, 221, 27, 0, ""},
    {137, DecorKind::Well, 223, 15, 319, 27, 0, ""},
    {137, DecorKind::Label, 223, 15, 319, 27, 9, "SETTINGS"},
    {136, DecorKind::Label, 2, 13, 62, 29, 13, "OSTRA"},
    {136, DecorKind::Well, 63, 15, 221, 27, 0, ""},
    {136, DecorKind::Well, 223, 15, 319, 27, 0, ""},
    {136, DecorKind::Label, 223, 15, 319, 27, 9, "SETTINGS"},
    // Overlays.
    {119, DecorKind::Opening, 39, 39, 549, 226, 0, ""},
    {123, DecorKind::Opening, 2, 2, 26, 162, 0, ""},
    {123, DecorKind::Rule, 14, 3, 14, 160, 0, ""},
});

} // namespace resources
