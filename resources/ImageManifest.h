#pragma once
#include "resources/BraidImages.h"
#include "resources/ColourDynamicsImages.h"
#include "resources/DynamicsImages.h"
#include "resources/EqImages.h"
#include "resources/OstraImages.h"
#include "resources/ImageSpec.h"
#include "resources/PreampImages.h"
#include "resources/SaturationImages.h"

namespace resources {

// The chain strip, the module panel headers and the routing modules.
constexpr auto kSharedImages = std::to_array<ImageSpec>({
    // The chain strip's scroll buttons and the icons under a tile.
    {117, "17-Prev.png", 2, 16, 68, FrameLayout::Stacked, ImageStyle::Button, kAccent, "<"},
    {118, "18-Next.png", 2, 16, 68, FrameLayout::Stacked, ImageStyle::Button, kAccent, ">"},
    {120, "20-Mute.png", 2, 14, 14, FrameLayout::Stacked, ImageStyle::Button, kAccent, "M"},
    {121, "21-Solo.png", 2, 14, 14, FrameLayout::Stacked, ImageStyle::Button, kAccent, "S"},
    {122, "22-Del.png", 2, 14, 14, FrameLayout::Stacked, ImageStyle::Button, kAccent, "X"},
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
});

constexpr auto kSharedDecor = std::to_array<PanelDecor>({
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
});

// The rows every bundle embeds, in table order; each product adds its own table (BraidImages.h).
constexpr auto kImages = JoinRows(kSharedImages, kPreampImages, kDynamicsImages, kEqImages, kSaturationImages,
                                   kColourDynamicsImages);
constexpr auto kPanelDecor = JoinRows(kSharedDecor, kPreampDecor, kDynamicsDecor, kEqDecor, kSaturationDecor,
                                       kColourDynamicsDecor);

// The embedded tables tools/imagegen writes: "Module" holds the shared rows, each product's table
// its own rows; a bundle links the shared table and its product's.
struct ImageTable {
  const char* name;
  const ImageSpec* rows;
  int count;
  const PanelDecor* decor;
  int decorCount;
};
constexpr ImageTable kImageTables[] = {
    {"Module", kImages.data(), static_cast<int>(kImages.size()), kPanelDecor.data(), static_cast<int>(kPanelDecor.size())},
    {"Braid", kBraidImages.data(), static_cast<int>(kBraidImages.size()), kBraidDecor.data(),
     static_cast<int>(kBraidDecor.size())},
    {"Ostra", kOstraImages.data(), static_cast<int>(kOstraImages.size()), kOstraDecor.data(),
     static_cast<int>(kOstraDecor.size())},
};

} // namespace resources
