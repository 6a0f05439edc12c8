/*
 * Image rows for the Lumina and Voltra compressor panels, plus the labels drawn on their
 * backgrounds. No row sets a product, so each defaults to Product::Shared. ImageManifest.h joins
 * both tables into the shared "Module" tables after the saturation rows, so every id here must
 * stay unique across all shared rows. The decor rows point at a background by its id, so
 * renumbering a panel means renumbering its labels as well.
 */
#pragma once
#include "resources/ImageSpec.h"

// The optical and FET compressors' panels and their controls.
namespace resources {

// Knobs and needle meters have 60 frames, so a knob's 270-degree sweep moves about 4.6 degrees per
// frame (270 over 59 steps). Each shadow row copies the frame count of the control it sits under,
// for example 4 for the channel switch, even though every frame of a Shadow image looks the same.
// Switches with 3 or 4 frames are selectors with one lamp per position. A panel's caption is drawn
// in its header.
constexpr auto kColourDynamicsImages = std::to_array<ImageSpec>({
    // Lumina: background, needle meter, four knobs with their shadows, channel and meter switches.
    {700, "CompGates/Lumina/Lumina_00-BG.png", 1, 504, 189, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "LUMINA"},
    {701, "CompGates/Lumina/Lumina_06-VU.png", 60, 150, 78, FrameLayout::Stacked, ImageStyle::Needle, kAccent, "GR"},
    {702, "CompGates/Lumina/Lumina_01-Gain.png", 60, 73, 70, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {703, "CompGates/Lumina/Lumina_08-Gain_shadow.png", 60, 104, 92, FrameLayout::Stacked, ImageStyle::Shadow,
     kAccent, ""},
    {704, "CompGates/Lumina/Lumina_02-Reduction.png", 60, 78, 70, FrameLayout::Stacked, ImageStyle::Knob, kAccent,
     ""},
    {705, "CompGates/Lumina/Lumina_09-Reduction_shadow.png", 60, 104, 97, FrameLayout::Stacked, ImageStyle::Shadow,
     kAccent, ""},
    {706, "CompGates/Lumina/Lumina_03-Ratio.png", 60, 62, 59, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {707, "CompGates/Lumina/Lumina_10-Ratio_shadow.png", 60, 83, 75, FrameLayout::Stacked, ImageStyle::Shadow, kAccent,
     ""},
    {708, "CompGates/Lumina/Lumina_04-Channel.png", 4, 63, 59, FrameLayout::Stacked, ImageStyle::Switch, kAccent, ""},
    {709, "CompGates/Lumina/Lumina_11-Channel_shadow.png", 4, 82, 56, FrameLayout::Stacked, ImageStyle::Shadow,
     kAccent, ""},
    {710, "CompGates/Lumina/Lumina_05-Emphasize.png", 60, 65, 59, FrameLayout::Stacked, ImageStyle::Knob, kAccent,
     ""},
    {711, "CompGates/Lumina/Lumina_12-Emphasize_shadow.png", 60, 90, 75, FrameLayout::Stacked, ImageStyle::Shadow,
     kAccent, ""},
    {712, "CompGates/Lumina/Lumina_07-Switch.png", 3, 29, 19, FrameLayout::Stacked, ImageStyle::Switch, kAccent, ""},
    {713, "CompGates/Lumina/Lumina_13-switch_shadow.png", 3, 43, 30, FrameLayout::Stacked, ImageStyle::Shadow,
     kAccent, ""},
    // Voltra: background, four knobs, channel mode and meter switches, ratio buttons, needle meter.
    {760, "CompGates/Voltra/Voltra_00-BG.png", 1, 504, 189, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "VOLTRA"},
    {761, "CompGates/Voltra/Voltra_01-input.png", 60, 89, 85, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {762, "CompGates/Voltra/Voltra_02-output.png", 60, 93, 85, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {763, "CompGates/Voltra/Voltra_03-attack.png", 60, 60, 57, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {764, "CompGates/Voltra/Voltra_04-mode.png", 4, 61, 58, FrameLayout::Stacked, ImageStyle::Switch, kAccent, ""},
    {765, "CompGates/Voltra/Voltra_05-release.png", 60, 63, 57, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {766, "CompGates/Voltra/Voltra_06-switch.png", 3, 32, 21, FrameLayout::Stacked, ImageStyle::Switch, kAccent, ""},
    {767, "CompGates/Voltra/Voltra_07-buttons.png", 4, 20, 84, FrameLayout::Stacked, ImageStyle::Switch, kAccent, ""},
    {768, "CompGates/Voltra/Voltra_08-VU.png", 60, 150, 76, FrameLayout::Stacked, ImageStyle::Needle, kAccent, "VU"},
});

// Label rectangles are in pixels on the 504 by 189 panel named by imageId, with the text centred
// in each. Voltra's 20, 12, 8 and 4 sit in four 21-pixel boxes running from y 9 to 93. Together
// these make 84 pixels, the height of the four-frame button strip 767.
constexpr auto kColourDynamicsDecor = std::to_array<PanelDecor>({
    {700, DecorKind::Label, 126, 94, 199, 106, 10, "GAIN"},
    {700, DecorKind::Label, 400, 94, 478, 106, 10, "REDUCTION"},
    {700, DecorKind::Label, 151, 170, 213, 182, 10, "RATIO"},
    {700, DecorKind::Label, 379, 172, 444, 184, 10, "EMPHASIS"},
    {700, DecorKind::Label, 214, 148, 267, 160, 10, "CHANNEL"},
    {700, DecorKind::Label, 236, 96, 286, 108, 10, "METER"},
    {760, DecorKind::Label, 112, 94, 201, 106, 10, "INPUT"},
    {760, DecorKind::Label, 399, 94, 492, 106, 10, "OUTPUT"},
    {760, DecorKind::Label, 152, 170, 212, 182, 10, "ATTACK"},
    {760, DecorKind::Label, 381, 170, 444, 182, 10, "RELEASE"},
    {760, DecorKind::Label, 205, 9, 226, 30, 9, "20"},
    {760, DecorKind::Label, 205, 30, 226, 51, 9, "12"},
    {760, DecorKind::Label, 205, 51, 226, 72, 9, "8"},
    {760, DecorKind::Label, 205, 72, 226, 93, 9, "4"},
    {760, DecorKind::Label, 214, 149, 269, 161, 10, "MODE"},
    {760, DecorKind::Label, 250, 92, 301, 104, 10, "METER"},
});

} // namespace resources
