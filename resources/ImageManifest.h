#pragma once
#include <cstdint>

// The interface images: each row is drawn by tools/imagegen at build time and embedded in the
// module under "resources/img/" + path. Add a row per image a layout or panel loads.
namespace resources {

enum class ImageStyle : int {
  Panel,   // background panel: brushed face, header with the caption, wells and labels (PanelDecor)
  Knob,    // knob strip: the pointer and the value arc turn from -135 to +135 degrees over the frames
  Switch,  // two frames: a toggle with its lamp off and on; more: a selector with one lamp per position
  Lamp,    // round lamp, dark in the first frame and fully lit in the last
  Fader,   // fader cap (one frame); a frame wider than high is a horizontal cap
  Button,  // rounded button with the caption; frames after the first are pressed and lit
};

enum class FrameLayout : int { Stacked, SideBySide };

struct ImageSpec {
  int id;                 // resource id the code loads it by
  const char* path;       // under "resources/img/"
  int frames;             // >= 1
  int frameWidth, frameHeight;
  FrameLayout layout;
  ImageStyle style;
  uint32_t accent;        // 0xRRGGBB: lamp, arc and highlight colour
  const char* caption;    // panel title or button text; may be empty
};

enum class DecorKind : int {
  Well,   // a recessed area where controls or displays sit
  Label,  // a caption centred in the rectangle
  Rule,   // a thin engraved line from (left, top) to (right, bottom)
};

// Extra drawing on a Panel image.
struct PanelDecor {
  int imageId;
  DecorKind kind;
  int left, top, right, bottom;
  int textSize;      // labels only
  const char* text;  // labels only
};

constexpr const char* kImageFolder = "resources/img/";
constexpr uint32_t kAccent = 0xff8200;  // the program's accent orange

constexpr ImageSpec kImages[] = {
    {136, "000-Main-Interface-1.png", 1, 800, 600, FrameLayout::Stacked, ImageStyle::Panel, kAccent, "BRAID"},
};

constexpr PanelDecor kPanelDecor[] = {
    // Main layout 1: meters and analyzer on top, module panel in the middle, chain strip below.
    {136, DecorKind::Well, 16, 56, 784, 300, 0, ""},
    {136, DecorKind::Label, 16, 302, 784, 316, 10, "ANALYZER"},
    {136, DecorKind::Well, 16, 321, 222, 587, 0, ""},
    {136, DecorKind::Label, 16, 588, 222, 600, 10, "PRESETS"},
    {136, DecorKind::Well, 250, 321, 754, 510, 0, ""},
    {136, DecorKind::Well, 232, 519, 771, 587, 0, ""},
    {136, DecorKind::Label, 232, 588, 771, 600, 10, "CHAIN"},
    {136, DecorKind::Rule, 16, 48, 784, 48, 0, ""},
};

} // namespace resources
