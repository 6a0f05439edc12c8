/*
 * Declares, as constexpr tables, the images and panel decorations of three shaping modules: Grit,
 * Peakform and SurgeGrit. Each ImageSpec row gives an id, a path under Shape/, a frame count, a
 * width and height, the frame layout, a drawing style, kAccent and a caption. Each PanelDecor row
 * names the image it is drawn on, a kind, two corners as x1, y1, x2, y2, a text size that is 0 for
 * wells, and the text. The decor rows use only the panel ids 740, 770 and 790 from the image
 * table, so both tables must keep those ids in step.
 */
#pragma once
#include "resources/ImageSpec.h"

// The saturators and the clipper: thumbnails, panels and their controls.
namespace resources {

// Each module sits in its own id block: Grit uses 740 to 742 with thumbnail 749, Peakform 770 to
// 780 with thumbnail 789, and SurgeGrit 790 to 803 with thumbnail 809. The thumbnails match the
// preamp ones at one frame of 167 by 75. Continuous knobs and sliders have 60 frames and the Type
// selectors 742 and 792 have 7, one per position. The Lock switch and the cover have 2. Each
// SurgeGrit shadow has its knob's frame count (798 and 791 both 60, 799 and 792 both 7) but a
// larger size, for example 175 by 139 against 60 by 77.
constexpr auto kSaturationImages = std::to_array<ImageSpec>({
    {749, "Shape/Grit/Grit_03-Grit_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "GRIT"},
    {789, "Shape/Peakform/00-Peakform_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "PEAKFORM"},
    {809, "Shape/SurgeGrit/SurgeGrit_022-SurgeGrit_thumb.png", 1, 167, 75, FrameLayout::Stacked, ImageStyle::Panel,
     kAccent, "SURGEGRIT"},
    // Grit: panel, the Saturation knob and the seven-way Type selector.
    {740, "Shape/Grit/Grit_00-BG.png", 1, 504, 189, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "GRIT"},
    {741, "Shape/Grit/Grit_01-Saturation.png", 60, 138, 134, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {742, "Shape/Grit/Grit_02-Mode.png", 7, 88, 82, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    // Peakform: panel, six knobs, the two clip sliders, the Lock switch and the cover that lies
    // over Attack and Release while locked.
    {770, "Shape/Peakform/00-Peakform_BG.png", 1, 504, 189, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "PEAKFORM"},
    {771, "Shape/Peakform/01_input.png", 60, 49, 46, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {772, "Shape/Peakform/02_shape.png", 60, 49, 46, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {773, "Shape/Peakform/03_attack.png", 60, 54, 51, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {774, "Shape/Peakform/04_release.png", 60, 55, 51, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {775, "Shape/Peakform/05_harmonic.png", 60, 52, 46, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {776, "Shape/Peakform/06_out.png", 60, 53, 46, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {777, "Shape/Peakform/07_init.png", 60, 349, 24, FrameLayout::Stacked, ImageStyle::FaderTrack, kAccent, ""},
    {778, "Shape/Peakform/08_end.png", 60, 349, 24, FrameLayout::Stacked, ImageStyle::FaderTrack, kAccent, ""},
    {779, "Shape/Peakform/09_link.png", 2, 22, 22, FrameLayout::Stacked, ImageStyle::Switch, kAccent, ""},
    {780, "Shape/Peakform/10_hide_at_rel_alt.png", 2, 136, 76, FrameLayout::Stacked, ImageStyle::Cover, kAccent,
     "LOCKED"},
    // SurgeGrit: panel, five knobs and the Type selector, each with its shadow, and the gate LED.
    {790, "Shape/SurgeGrit/SurgeGrit_00_BG.png", 1, 504, 189, FrameLayout::Stacked, ImageStyle::Panel, kAccent,
     "SURGEGRIT"},
    {791, "Shape/SurgeGrit/SurgeGrit_01_Static.png", 60, 60, 77, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {792, "Shape/SurgeGrit/SurgeGrit_02_mode.png", 7, 69, 60, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {793, "Shape/SurgeGrit/SurgeGrit_03_dynamic.png", 60, 90, 77, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {794, "Shape/SurgeGrit/SurgeGrit_04_attack.png", 60, 50, 48, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {795, "Shape/SurgeGrit/SurgeGrit_05_threshold.png", 60, 50, 48, FrameLayout::Stacked, ImageStyle::Knob, kAccent,
     ""},
    {796, "Shape/SurgeGrit/SurgeGrit_06_release.png", 60, 53, 48, FrameLayout::Stacked, ImageStyle::Knob, kAccent, ""},
    {797, "Shape/SurgeGrit/SurgeGrit_07_LED.png", 60, 20, 20, FrameLayout::Stacked, ImageStyle::Lamp, kAccent, ""},
    {798, "Shape/SurgeGrit/SurgeGrit_08_static_shadow.png", 60, 175, 139, FrameLayout::Stacked, ImageStyle::KnobShadow,
     kAccent, ""},
    {799, "Shape/SurgeGrit/SurgeGrit_09_mode_shadow.png", 7, 175, 124, FrameLayout::Stacked, ImageStyle::KnobShadow,
     kAccent, ""},
    {800, "Shape/SurgeGrit/SurgeGrit_10_dynamic_shadow.png", 60, 103, 124, FrameLayout::Stacked,
     ImageStyle::KnobShadow, kAccent, ""},
    {801, "Shape/SurgeGrit/SurgeGrit_11_attack_shadow.png", 60, 82, 61, FrameLayout::Stacked, ImageStyle::KnobShadow,
     kAccent, ""},
    {802, "Shape/SurgeGrit/SurgeGrit_12_threshold_shadow.png", 60, 76, 61, FrameLayout::Stacked,
     ImageStyle::KnobShadow, kAccent, ""},
    {803, "Shape/SurgeGrit/SurgeGrit_13_release_shadow.png", 60, 84, 61, FrameLayout::Stacked, ImageStyle::KnobShadow,
     kAccent, ""},
});

// Rectangles are in the panel's own pixels, and several match the image widths above. Grit's
// SATURATION label runs from 128 to 266, which is 138 wide, the width of knob 741, and sits
// centred in the well from 122 to 272. Its TYPE label runs from 336 to 424, which is 88 wide, the
// width of selector 742. The caption "0  1  2  3  4  5  6" gives one digit per frame of that
// seven-frame selector. Peakform's well reaches x 502 on a 504-wide panel. Module and clip
// captions use size 11, and most knob captions use size 10.
constexpr auto kSaturationDecor = std::to_array<PanelDecor>({
    // Grit: the knob's and the selector's captions.
    {740, DecorKind::Well, 122, 24, 272, 168, 0, ""},
    {740, DecorKind::Label, 128, 170, 266, 184, 11, "SATURATION"},
    {740, DecorKind::Label, 336, 140, 424, 154, 11, "TYPE"},
    {740, DecorKind::Label, 326, 40, 434, 52, 9, "0  1  2  3  4  5  6"},
    // Peakform: the clip sliders, the fire display's well between them, the knob row.
    {770, DecorKind::Label, 20, 42, 112, 56, 11, "INITIAL CLIP"},
    {770, DecorKind::Label, 20, 74, 112, 88, 11, "END CLIP"},
    {770, DecorKind::Label, 108, 66, 158, 78, 10, "LOCK"},
    {770, DecorKind::Well, 154, 30, 502, 72, 0, ""},
    {770, DecorKind::Label, 155, 171, 204, 185, 10, "INPUT"},
    {770, DecorKind::Label, 203, 148, 260, 162, 10, "SHAPE"},
    {770, DecorKind::Label, 257, 168, 319, 182, 10, "ATTACK"},
    {770, DecorKind::Label, 326, 168, 389, 182, 10, "RELEASE"},
    {770, DecorKind::Label, 383, 148, 447, 162, 10, "HARMONIC"},
    {770, DecorKind::Label, 437, 171, 498, 185, 10, "OUTPUT"},
    // SurgeGrit: the knobs' captions and the gate LED's.
    {790, DecorKind::Label, 140, 104, 224, 118, 10, "STATIC"},
    {790, DecorKind::Label, 277, 100, 358, 114, 10, "TYPE"},
    {790, DecorKind::Label, 399, 104, 489, 118, 10, "DYNAMIC"},
    {790, DecorKind::Label, 132, 121, 202, 133, 10, "ATTACK"},
    {790, DecorKind::Label, 212, 121, 282, 133, 10, "THRESHOLD"},
    {790, DecorKind::Label, 293, 121, 362, 133, 10, "RELEASE"},
    {790, DecorKind::Label, 455, 116, 500, 128, 10, "GATE"},
});

} // namespace resources
