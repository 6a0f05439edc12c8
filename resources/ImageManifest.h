#pragma once
#include "resources/ColourDynamicsImages.h"
#include "resources/DynamicsImages.h"
#include "resources/EqImages.h"
#include "resources/ImageSpec.h"
#include "resources/PreampImages.h"
#include "resources/SaturationImages.h"

namespace resources {

// The product editors, the chain strip and the routing modules.
constexpr auto kSharedImages = std::to_array<ImageSpec>({
    {136, "000-Main-Interface-1.png", 1, 800, 600, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "BRAID"},
    // The first product's layout buttons, faders, gain knobs and the settings panel's blank button.
    {109, "09-Layout1.png", 2, 28, 20, FrameLayout::Stacked, ImageStyle::Button, kAccent, "1", Product::Braid},
    {110, "10-Layout2.png", 2, 28, 20, FrameLayout::Stacked, ImageStyle::Button, kAccent, "2", Product::Braid},
    {111, "11-Layout3.png", 2, 28, 20, FrameLayout::Stacked, ImageStyle::Button, kAccent, "3", Product::Braid},
    {112, "12-Layout4.png", 2, 28, 20, FrameLayout::Stacked, ImageStyle::Button, kAccent, "4", Product::Braid},
    {113, "13-faderV.png", 60, 28, 199, FrameLayout::Stacked, ImageStyle::FaderTrack, kAccent, "", Product::Braid},
    {114, "14-faderH.png", 60, 524, 25, FrameLayout::Stacked, ImageStyle::FaderTrack, kAccent, "", Product::Braid},
    {115, "15-vol-in.png", 60, 48, 44, FrameLayout::Stacked, ImageStyle::Knob, kAccent, "", Product::Braid},
    {116, "16-vol-out.png", 60, 48, 44, FrameLayout::Stacked, ImageStyle::Knob, kAccent, "", Product::Braid},
    // The chain strip's scroll buttons and the icons under a tile.
    {117, "17-Prev.png", 2, 16, 68, FrameLayout::Stacked, ImageStyle::Button, kAccent, "<"},
    {118, "18-Next.png", 2, 16, 68, FrameLayout::Stacked, ImageStyle::Button, kAccent, ">"},
    {120, "20-Mute.png", 2, 14, 14, FrameLayout::Stacked, ImageStyle::Button, kAccent, "M"},
    {121, "21-Solo.png", 2, 14, 14, FrameLayout::Stacked, ImageStyle::Button, kAccent, "S"},
    {122, "22-Del.png", 2, 14, 14, FrameLayout::Stacked, ImageStyle::Button, kAccent, "X"},
    {134, "globalsetting_blankbuttonRECT.png", 2, 130, 22, FrameLayout::Stacked, ImageStyle::Button, kAccent, "",
     Product::Braid},
    // Module panel headers: copy, paste and the two A/B buttons (also on the main editor).
    {105, "05-COPY.png", 2, 38, 18, FrameLayout::Stacked, ImageStyle::Button, kAccent, "COPY"},
    {106, "06-PASTE.png", 2, 38, 18, FrameLayout::Stacked, ImageStyle::Button, kAccent, "PASTE"},
    {107, "07-A-B.png", 2, 38, 18, FrameLayout::Stacked, ImageStyle::Button, kAccent, "A=B"},
    {108, "08-ABswitch.png", 2, 38, 18, FrameLayout::Stacked, ImageStyle::Button, kAccent, "A/B"},
    // Splitter and mixer panels.
    {500, "SplitterMixer/SplitterMixer_00a-Splitter.png", 1, 504, 189, FrameLayout::Stacked, ImageStyle::Panel,
     kAccent, "SPLITTER"},
    {501, "SplitterMixer/SplitterMixer_00b-Mixer.png", 1, 504, 189, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "MIXER"},
    {502, "SplitterMixer/SplitterMixer_01-knob.png", 60, 112, 113, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {503, "SplitterMixer/SplitterMixer_02-Button1.png", 2, 44, 28, FrameLayout::Stacked, ImageStyle::Switch, kAccent,
     ""},
    {504, "SplitterMixer/SplitterMixer_03-Button2.png", 2, 44, 28, FrameLayout::Stacked, ImageStyle::Switch, kAccent,
     ""},
    // Up- and down-sampler panels and their quality, mode and rate selectors.
    {470, "Oversample/Oversample_00a-Upsampler-BG.png", 1, 504, 189, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "UP SAMPLE"},
    {471, "Oversample/Oversample_00b-Downsampler-BG.png", 1, 504, 189, FrameLayout::Stacked, ImageStyle::Panel,
     kAccent, "DOWN SAMPLE"},
    {472, "Oversample/Oversample_01-Switch1.png", 2, 60, 28, FrameLayout::Stacked, ImageStyle::Switch, kAccent, ""},
    {473, "Oversample/Oversample_02-Switch2.png", 3, 60, 28, FrameLayout::Stacked, ImageStyle::Switch, kAccent, ""},
    {474, "Oversample/Oversample_03-Switch3.png", 4, 60, 28, FrameLayout::Stacked, ImageStyle::Switch, kAccent, ""},
    // The routing modules' catalogue thumbnails.
    {509, "SplitterMixer/SplitterMixer_003-Splitter_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel,
     kAccent, "SPLITTER"},
    {479, "Oversample/Oversample_004-Oversampler_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel,
     kAccent, "UP SAMPLE"},
    // The first product's other backgrounds, its view, file and bypass buttons, and the small
    // overlays drawn over its meters and analyzer.
    {137, "000-Main-Interface-2.png", 1, 800, 354, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "BRAID",
     Product::Braid},
    {138, "000-Main-Interface-3.png", 1, 595, 600, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "BRAID",
     Product::Braid},
    {139, "000-Main-Interface-4.png", 1, 800, 600, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "BRAID",
     Product::Braid},
    {101, "01-Preset.png", 2, 92, 20, FrameLayout::Stacked, ImageStyle::Button, kAccent, "PRESETS", Product::Braid},
    {102, "02-Module.png", 2, 92, 20, FrameLayout::Stacked, ImageStyle::Button, kAccent, "MODULES", Product::Braid},
    {103, "03-LOAD.png", 2, 38, 18, FrameLayout::Stacked, ImageStyle::Button, kAccent, "LOAD", Product::Braid},
    {104, "04-SAVE.png", 2, 38, 18, FrameLayout::Stacked, ImageStyle::Button, kAccent, "SAVE", Product::Braid},
    {124, "bypass_button.png", 2, 52, 18, FrameLayout::Stacked, ImageStyle::Button, kAccent, "BYPASS", Product::Braid},
    {119, "19-Analyzer-ol.png", 1, 8, 8, FrameLayout::Stacked, ImageStyle::Lamp, kAccent, "", Product::Braid},
    {123, "23-Meter-OL.png", 1, 8, 8, FrameLayout::Stacked, ImageStyle::Lamp, kAccent, "", Product::Braid},
});

constexpr auto kSharedDecor = std::to_array<PanelDecor>({
    // Main layout 1: meters and analyzer on top, module panel in the middle, chain strip below.
    {136, DecorKind::Well, 16, 56, 784, 300, 0, ""},
    {136, DecorKind::Label, 16, 302, 784, 316, 10, "ANALYZER"},
    {136, DecorKind::Well, 16, 321, 222, 587, 0, ""},
    {136, DecorKind::Label, 16, 588, 222, 600, 10, "PRESETS"},
    {136, DecorKind::Well, 250, 321, 754, 510, 0, ""},
    {136, DecorKind::Well, 232, 519, 771, 587, 0, ""},
    {136, DecorKind::Label, 232, 588, 771, 600, 10, "CHAIN"},
    {136, DecorKind::Rule, 16, 48, 784, 48, 0, ""},
    // Splitter and mixer: the balance knob's ends and the two path switches.
    {500, DecorKind::Well, 250, 30, 386, 172, 0, ""},
    {500, DecorKind::Label, 190, 88, 250, 102, 11, "PATH A"},
    {500, DecorKind::Label, 386, 88, 446, 102, 11, "PATH B"},
    {501, DecorKind::Well, 250, 30, 386, 172, 0, ""},
    {501, DecorKind::Label, 60, 47, 146, 61, 11, "PATH A"},
    {501, DecorKind::Label, 60, 134, 146, 148, 11, "PATH B"},
    {501, DecorKind::Label, 386, 88, 446, 102, 11, "BALANCE"},
    // Up-sampler: the three rate texts above the quality, mode and rate selectors.
    {470, DecorKind::Well, 150, 45, 484, 83, 0, ""},
    {470, DecorKind::Label, 154, 30, 254, 44, 11, "HOST"},
    {470, DecorKind::Label, 266, 30, 366, 44, 11, "OVERSAMPLED"},
    {470, DecorKind::Label, 379, 30, 479, 44, 11, "ADVICE"},
    {470, DecorKind::Label, 179, 142, 259, 156, 11, "QUALITY"},
    {470, DecorKind::Label, 291, 142, 371, 156, 11, "MODE"},
    {470, DecorKind::Label, 405, 142, 485, 156, 11, "RATE"},
    // Down-sampler: the oversampled and host rates.
    {471, DecorKind::Well, 262, 86, 484, 124, 0, ""},
    {471, DecorKind::Label, 266, 70, 366, 84, 11, "OVERSAMPLED"},
    {471, DecorKind::Label, 380, 70, 480, 84, 11, "HOST"},
    // Main layout 4: analyzer on top, browser on the left, meters either side of the module panel.
    {139, DecorKind::Well, 216, 53, 772, 282, 0, ""},
    {139, DecorKind::Well, 10, 75, 200, 587, 0, ""},
    {139, DecorKind::Well, 213, 311, 241, 475, 0, ""},
    {139, DecorKind::Well, 765, 311, 793, 475, 0, ""},
    {139, DecorKind::Well, 250, 321, 754, 510, 0, ""},
    {139, DecorKind::Well, 214, 519, 789, 587, 0, ""},
    {139, DecorKind::Label, 214, 588, 789, 600, 10, "CHAIN"},
    {139, DecorKind::Rule, 10, 48, 790, 48, 0, ""},
});

// Every row the bundle embeds, in table order.
constexpr auto kImages = JoinRows(kSharedImages, kPreampImages, kDynamicsImages, kEqImages, kSaturationImages,
                                   kColourDynamicsImages);
constexpr auto kPanelDecor = JoinRows(kSharedDecor, kPreampDecor, kDynamicsDecor, kEqDecor, kSaturationDecor,
                                       kColourDynamicsDecor);

} // namespace resources
