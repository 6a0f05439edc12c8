#pragma once
#include "resources/ImageSpec.h"

namespace resources {

// The first product's own rows: its four backgrounds, view, file, layout and bypass buttons,
// faders, gain knobs, the overlays over its meters and analyzer, and the settings panel's button.
// The bundle embeds them next to the shared rows; the other product draws its own pictures under
// some of these ids.
constexpr auto kBraidImages = std::to_array<ImageSpec>({
    {136, "000-Main-Interface-1.png", 1, 595, 345, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "", Product::Braid},
    {137, "000-Main-Interface-2.png", 1, 800, 354, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "", Product::Braid},
    {138, "000-Main-Interface-3.png", 1, 595, 600, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "", Product::Braid},
    {139, "000-Main-Interface-4.png", 1, 800, 600, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "", Product::Braid},
    // The top row's buttons sit 41 pixels apart.
    {101, "01-Preset.png", 2, 92, 20, FrameLayout::Stacked, ImageStyle::Button, kAccent, "PRESETS", Product::Braid},
    {102, "02-Module.png", 2, 92, 20, FrameLayout::Stacked, ImageStyle::Button, kAccent, "MODULES", Product::Braid},
    {103, "03-LOAD.png", 2, 38, 18, FrameLayout::Stacked, ImageStyle::Button, kAccent, "LOAD", Product::Braid},
    {104, "04-SAVE.png", 2, 38, 18, FrameLayout::Stacked, ImageStyle::Button, kAccent, "SAVE", Product::Braid},
    {124, "bypass_button.png", 2, 52, 18, FrameLayout::Stacked, ImageStyle::Button, kAccent, "BYPASS", Product::Braid},
    {109, "09-Layout1.png", 2, 28, 20, FrameLayout::Stacked, ImageStyle::Button, kAccent, "1", Product::Braid},
    {110, "10-Layout2.png", 2, 28, 20, FrameLayout::Stacked, ImageStyle::Button, kAccent, "2", Product::Braid},
    {111, "11-Layout3.png", 2, 28, 20, FrameLayout::Stacked, ImageStyle::Button, kAccent, "3", Product::Braid},
    {112, "12-Layout4.png", 2, 28, 20, FrameLayout::Stacked, ImageStyle::Button, kAccent, "4", Product::Braid},
    {113, "13-faderV.png", 60, 28, 199, FrameLayout::Stacked, ImageStyle::FaderTrack, kAccent, "", Product::Braid},
    {114, "14-faderH.png", 60, 524, 25, FrameLayout::Stacked, ImageStyle::FaderTrack, kAccent, "", Product::Braid},
    {115, "15-vol-in.png", 60, 48, 44, FrameLayout::Stacked, ImageStyle::Knob, kAccent, "", Product::Braid},
    {116, "16-vol-out.png", 60, 48, 44, FrameLayout::Stacked, ImageStyle::Knob, kAccent, "", Product::Braid},
    // The analyzer's frame: its opening is the analyzer area, 39 pixels in from the corner.
    {119, "19-Analyzer-ol.png", 1, 553, 230, FrameLayout::Stacked, ImageStyle::Overlay, kAccent, "", Product::Braid},
    // Over both meters of a pair.
    {123, "23-Meter-OL.png", 1, 28, 164, FrameLayout::Stacked, ImageStyle::Overlay, kAccent, "", Product::Braid},
    {134, "globalsetting_blankbuttonRECT.png", 2, 130, 22, FrameLayout::Stacked, ImageStyle::Button, kAccent, "",
     Product::Braid},
});

// The backgrounds show where each layout puts its status line, settings button (drawn here: the
// closed panel draws nothing), meters, analyzer, module panel, chain strip and browser; then the
// overlays' openings.
constexpr auto kBraidDecor = std::to_array<PanelDecor>({
    // Layout 1.
    {136, DecorKind::Rule, 10, 37, 585, 37, 0, ""},
    {136, DecorKind::Label, 6, 14, 56, 30, 12, "BRAID"},
    {136, DecorKind::Well, 80, 15, 173, 27, 0, ""},
    {136, DecorKind::Label, 80, 15, 173, 27, 9, "SETTINGS"},
    {136, DecorKind::Well, 7, 54, 35, 218, 0, ""},
    {136, DecorKind::Well, 559, 54, 587, 218, 0, ""},
    {136, DecorKind::Label, -1, 41, 43, 53, 10, "IN"},
    {136, DecorKind::Label, 551, 41, 595, 53, 10, "OUT"},
    {136, DecorKind::Well, 44, 64, 548, 253, 0, ""},
    {136, DecorKind::Well, 8, 262, 583, 330, 0, ""},
    {136, DecorKind::Label, 8, 332, 583, 343, 10, "CHAIN"},
    // Layout 2.
    {137, DecorKind::Rule, 10, 37, 790, 37, 0, ""},
    {137, DecorKind::Label, 6, 14, 56, 30, 12, "BRAID"},
    {137, DecorKind::Well, 59, 15, 256, 27, 0, ""},
    {137, DecorKind::Well, 258, 15, 351, 27, 0, ""},
    {137, DecorKind::Label, 258, 15, 351, 27, 9, "SETTINGS"},
    {137, DecorKind::Well, 8, 75, 199, 336, 0, ""},
    {137, DecorKind::Well, 213, 54, 241, 218, 0, ""},
    {137, DecorKind::Well, 765, 54, 793, 218, 0, ""},
    {137, DecorKind::Label, 205, 41, 249, 53, 10, "IN"},
    {137, DecorKind::Label, 757, 41, 801, 53, 10, "OUT"},
    {137, DecorKind::Well, 250, 64, 754, 253, 0, ""},
    {137, DecorKind::Well, 214, 262, 789, 330, 0, ""},
    {137, DecorKind::Label, 214, 332, 789, 343, 10, "CHAIN"},
    // Layout 3.
    {138, DecorKind::Rule, 10, 37, 585, 37, 0, ""},
    {138, DecorKind::Label, 6, 14, 56, 30, 12, "BRAID"},
    {138, DecorKind::Well, 80, 15, 173, 27, 0, ""},
    {138, DecorKind::Label, 80, 15, 173, 27, 9, "SETTINGS"},
    {138, DecorKind::Well, 7, 53, 566, 282, 0, ""},
    {138, DecorKind::Well, 7, 311, 35, 475, 0, ""},
    {138, DecorKind::Well, 559, 311, 587, 475, 0, ""},
    {138, DecorKind::Label, -1, 298, 43, 310, 10, "IN"},
    {138, DecorKind::Label, 551, 298, 595, 310, 10, "OUT"},
    {138, DecorKind::Well, 44, 321, 548, 510, 0, ""},
    {138, DecorKind::Well, 8, 519, 583, 587, 0, ""},
    {138, DecorKind::Label, 8, 589, 583, 600, 10, "CHAIN"},
    // Layout 4.
    {139, DecorKind::Rule, 10, 37, 790, 37, 0, ""},
    {139, DecorKind::Label, 6, 14, 56, 30, 12, "BRAID"},
    {139, DecorKind::Well, 59, 15, 256, 27, 0, ""},
    {139, DecorKind::Well, 258, 15, 351, 27, 0, ""},
    {139, DecorKind::Label, 258, 15, 351, 27, 9, "SETTINGS"},
    {139, DecorKind::Well, 10, 75, 200, 587, 0, ""},
    {139, DecorKind::Well, 213, 53, 772, 282, 0, ""},
    {139, DecorKind::Well, 213, 311, 241, 475, 0, ""},
    {139, DecorKind::Well, 765, 311, 793, 475, 0, ""},
    {139, DecorKind::Label, 205, 298, 249, 310, 10, "IN"},
    {139, DecorKind::Label, 757, 298, 801, 310, 10, "OUT"},
    {139, DecorKind::Well, 250, 321, 754, 510, 0, ""},
    {139, DecorKind::Well, 214, 519, 789, 587, 0, ""},
    {139, DecorKind::Label, 214, 589, 789, 600, 10, "CHAIN"},
    // Overlays.
    {119, DecorKind::Opening, 39, 39, 549, 226, 0, ""},
    {123, DecorKind::Opening, 2, 2, 26, 162, 0, ""},
    {123, DecorKind::Rule, 14, 3, 14, 160, 0, ""},
});

} // namespace resources
