#pragma once
#include "platform/bitmapkit/Bitmap.h"
#include "platform/bitmapkit/Font.h"

#include <cstdint>

// The plain records every GUI part shares.

// A rectangle in pixels: left and top inside, right and bottom outside. All zeros is empty:
// it never hits, never intersects and is skipped by the dirty union.
struct PixelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  bool Empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  // The point lies inside; never for an empty rectangle.
  bool Contains(int x, int y) const { return !Empty() && x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const PixelRect&) const = default;
  // The overlap; all zeros when either is empty or they do not overlap. Rectangles that only
  // touch at the far edge count as overlapping ({0,0,10,10} and {10,0,20,10} give {10,0,10,10}).
  PixelRect Intersect(const PixelRect& other) const;
};

// A colour as alpha, red, green, blue, each 0..255.
struct ArgbColour {
  int32_t alpha = 255, red = 0, green = 0, blue = 0;

  // {alpha, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255}.
  static constexpr ArgbColour FromRgb(int rgb, int alpha) {
    return {alpha, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255};
  }
  // The kit's pixel: alpha << 24 | red << 16 | green << 8 | blue.
  constexpr kit::Pixel Packed() const { return kit::PackArgb(alpha, red, green, blue); }
  bool operator==(const ArgbColour&) const = default;
};

// How text is drawn and how a text entry with this style looks.
struct TextStyle {
  char face[32] = "Verdana";
  int32_t size = 12;                // font height in pixels: one measured line is this high
  ArgbColour colour{255, 0, 0, 0};
  ArgbColour entryBackground{255, 255, 255, 255};
  ArgbColour entryForeground{255, 0, 0, 0};
  int32_t style = 0;                // 0 normal, 1 bold, 2 italic
  int32_t align = 1;                // 0 left, 1 centre, 2 right
  int32_t orientation = 0;          // degrees
  int32_t quality = 0;              // 0 default, 1 not antialiased, 2 antialiased, 3 ClearType
  kit::Font* font = nullptr;        // filled by IGraphics::GetCachedFont; owned by the font cache
};

// Blend mode and opacity of a drawing operation. A missing spec means {0, 1.0}.
struct BlendSpec {
  enum Mode : int32_t { kAlpha = 0, kOpaque = 1, kAdd = 2, kDodge = 3 };
  int32_t mode = kAlpha;
  float weight = 1.0f;

  // The kit's blit mode: none or 0 -> copy with source alpha, 1 -> plain copy, 2 -> add with
  // source alpha, 3 -> dodge with source alpha, anything else -> copy with source alpha.
  static int ToKitMode(const BlendSpec* spec);
  // The weight, 1.0 for none.
  static float GetWeight(const BlendSpec* spec) { return spec ? spec->weight : 1.0f; }
};

// Mouse buttons and modifier keys at an event.
struct MouseKeys {
  bool left = false, right = false, shift = false, ctrl = false, alt = false;
};

// Key numbers handed to IControl::HandleKey: space, the arrows, digits 0..9 as 5..14 and
// letters A..Z as 15..40.
enum KeyCode : int {
  kKeySpace = 0,
  kKeyUp = 1,
  kKeyDown = 2,
  kKeyLeft = 3,
  kKeyRight = 4,
  kKeyDigit0 = 5,
  kKeyDigit9 = 14,
  kKeyA = 15,
  kKeyZ = 40,
};

// Event kinds of IGraphics::ForwardMouseEvent (5 and others forward nothing).
enum MouseEventKind : int {
  kMousePress = 0,
  kMouseRelease = 1,
  kMouseDrag = 2,
  kMouseDoubleClick = 3,
  kMouseWheel = 4,
  kMouseOver = 6,
  kMouseLeave = 7,
};

// A loaded image seen as equal frames, stacked or side by side. An empty strip (no image)
// draws nothing. The image belongs to the image cache.
struct BitmapStrip {
  kit::Bitmap* image = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t frames = 1;
  bool framesHorizontal = false;

  // One frame's size (integer division).
  int32_t FrameWidth() const { return framesHorizontal && frames > 0 ? width / frames : width; }
  int32_t FrameHeight() const { return !framesHorizontal && frames > 0 ? height / frames : height; }
};
