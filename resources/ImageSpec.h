#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The interface image rows: drawn by tools/imagegen at build time and embedded in the module
// under "resources/img/" + path. Each family keeps its rows in its own header.
namespace resources {

enum class ImageStyle : int {
  Panel,   // background panel: brushed face, header with the caption, wells and labels (PanelDecor)
  Knob,    // knob strip: the pointer and the value arc turn from -135 to +135 degrees over the frames
  Switch,  // two frames: a toggle with its lamp off and on; more: a selector with one lamp per position
  Lamp,    // round lamp, dark in the first frame and fully lit in the last
  Fader,   // fader cap (one frame); a frame wider than high is a horizontal cap
  Button,  // rounded button with the caption; frames after the first are pressed and lit
  FaderTrack,  // the whole fader per frame: the cap moves evenly from the low end (first frame,
               // bottom or left) to the high end (last frame); wider than high is horizontal
  KnobShadow,  // a knob's soft shadow under it, with an accent glow that grows over the frames
  Cover,       // first frame empty; later frames a dim plate with the caption over what it covers
  Shadow,     // a soft shadow under a knob or switch, the same in every frame
  LedMeter,   // LEDs along the long side, lit from the low end (left or bottom) up to the frame's value
  LedColumn,  // one LED per frame along the long side, from the top or left; the frame's own one lit
  Needle,  // a needle meter: lit face, scale with a hot end, the caption, and a needle swinging
           // from the left end (first frame) to the right end (last frame)
  NeedleMeter,  // a meter face whose needle swings from the left end (first frame) to the right (last)
  BarMeter,     // a row of lamp segments lit from the left, none in the first frame, all in the last
  PointerShadow,  // a soft shadow under a knob; a faint streak turns with the frames
  Overlay,     // transparent, with a bezel round each opening and the rules of its decor rows
};

// Which product's editor loads an image. A bundle embeds the shared rows and its product's rows,
// so ids are unique within each of those tables, not across products.
enum class Product : int { Shared, Braid, Ostra };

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
  Product product = Product::Shared;
};

enum class DecorKind : int {
  Well,   // a recessed area where controls or displays sit
  Label,  // a caption centred in the rectangle
  Rule,   // a thin engraved line from (left, top) to (right, bottom)
  Opening,  // on an Overlay image: a clear rectangle with a bezel round it
};

// Extra drawing on a Panel or Overlay image.
struct PanelDecor {
  int imageId;
  DecorKind kind;
  int left, top, right, bottom;
  int textSize;      // labels only
  const char* text;  // labels only
};

constexpr const char* kImageFolder = "resources/img/";
constexpr uint32_t kAccent = 0xff8200;  // the program's accent orange

// Joins the family tables into one, in order.
template <class T, size_t... N>
constexpr std::array<T, (N + ...)> JoinRows(const std::array<T, N>&... parts) {
  std::array<T, (N + ...)> out{};
  size_t k = 0;
  ((void)[&] {
    for (const T& row : parts) out[k++] = row;
  }(), ...);
  return out;
}

} // namespace resources
