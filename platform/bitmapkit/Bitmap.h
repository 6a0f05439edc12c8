#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The bitmap kit: 32-bit ARGB memory images and the drawing operations the editor uses.
// Pixels are 0xAARRGGBB with straight (not premultiplied) alpha.
namespace kit {

using Pixel = uint32_t;

constexpr Pixel PackArgb(int a, int r, int g, int b) {
  return (static_cast<Pixel>(a & 255) << 24) | (static_cast<Pixel>(r & 255) << 16) |
         (static_cast<Pixel>(g & 255) << 8) | static_cast<Pixel>(b & 255);
}
constexpr int AlphaOf(Pixel p) { return static_cast<int>(p >> 24); }
constexpr int RedOf(Pixel p) { return static_cast<int>((p >> 16) & 255); }
constexpr int GreenOf(Pixel p) { return static_cast<int>((p >> 8) & 255); }
constexpr int BlueOf(Pixel p) { return static_cast<int>(p & 255); }

// Blit modes: the low byte picks the operation, the flags refine it.
enum BlitMode : int {
  kBlitCopy = 0,            // out = src, mixed with dst by the opacity
  kBlitAdd = 1,             // out = dst + src * opacity, saturating at 255
  kBlitDodge = 2,           // out = dst / (1 - src), mixed with dst by the opacity
  kBlitOperationMask = 0xff,
  kBlitFilterBilinear = 0x100,   // scaled blits interpolate between source pixels
  kBlitUseSourceAlpha = 0x10000  // the source alpha scales the opacity per pixel
};

// A memory image; also serves as the editor's drawing surface.
class Bitmap {
public:
  Bitmap() = default;
  Bitmap(int width, int height) { Resize(width, height); }

  // New size with every pixel 0 (transparent black); negative sizes count as 0.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  Pixel* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
  const Pixel* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
  Pixel* Data() { return pixels_.data(); }
  const Pixel* Data() const { return pixels_.data(); }

  // Reads 0 outside the image.
  Pixel Get(int x, int y) const {
    return Inside(x, y) ? Row(y)[x] : 0;
  }
  // Writes are ignored outside the image.
  void Set(int x, int y, Pixel p) {
    if (Inside(x, y)) Row(y)[x] = p;
  }
  void Fill(Pixel p);
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> pixels_;
};

// Mixes src into dst with the blit mode's operation; weight is the opacity 0..1
// (values outside are clamped). With kBlitUseSourceAlpha the source alpha scales the weight.
// Copy with source alpha is "source over": a transparent destination takes the source colour.
Pixel BlendPixel(Pixel dst, Pixel src, float weight, int mode);

// Copies a w x h block from (srcX, srcY) of src to (dstX, dstY) of dst; the block is clipped
// to both images, so parts outside either are skipped. Opacity <= 0 draws nothing.
void Blit(Bitmap& dst, const Bitmap& src, int dstX, int dstY, int srcX, int srcY, int w, int h,
          float opacity, int mode);

// Draws the source rectangle (srcX, srcY, srcW, srcH) of src stretched over the destination
// rectangle (dstX, dstY, dstW, dstH). Bilinear with kBlitFilterBilinear, else nearest pixel.
// Samples never read outside the source rectangle; empty rectangles draw nothing.
void ScaledBlit(Bitmap& dst, const Bitmap& src, int dstX, int dstY, int dstW, int dstH,
                float srcX, float srcY, float srcW, float srcH, float opacity, int mode);

// Fills w x h pixels at (x, y), clipped to the image; colour's alpha counts with source alpha.
void FillRect(Bitmap& dst, int x, int y, int w, int h, Pixel colour, float opacity, int mode);

// A line through the pixel centres (x1, y1) .. (x2, y2), both end points drawn. Aliased lines
// step one pixel per major-axis step; antialiased ones spread each step over two pixels.
void Line(Bitmap& dst, int x1, int y1, int x2, int y2, Pixel colour, float opacity, int mode,
          bool antialias);
// The antialiased line with float end points; non-finite end points draw nothing.
void FLine(Bitmap& dst, float x1, float y1, float x2, float y2, Pixel colour, float opacity,
           int mode, bool antialias = true);

// A filled circle around the pixel centre (cx, cy). Aliased: the pixels whose centres lie within
// the radius; antialiased: each pixel covered by the fraction of the edge that passes it.
void FillCircle(Bitmap& dst, float cx, float cy, float radius, Pixel colour, float opacity,
                int mode, bool antialias);

} // namespace kit
