#pragma once
#include "platform/bitmapkit/Bitmap.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kit {

// Text format flags of Font::DrawText.
enum TextFormat : unsigned {
  kTextLeft = 0,
  kTextCenter = 0x1,
  kTextRight = 0x2,
  kTextWordBreak = 0x10,      // accepted; lines break only at "\n"
  kTextSingleLine = 0x20,     // line breaks are dropped, the text is one line
  kTextNoClip = 0x100,        // draw beyond the rectangle (still inside the image)
  kTextCalcRect = 0x400,      // measure only: the rectangle's right and bottom take the extent
  kTextWordEllipsis = 0x40000,  // a single line too wide for the rectangle ends in "..."
  kTextUseColourAlpha = 0x40000000  // the text colour's alpha counts; otherwise text is opaque
};

enum class FontQuality { Default, Aliased, Antialiased, ClearType };

// What a font is made from. The face name picks a DejaVu face: "Verdana" and unknown names the
// sans face, "ClassicVGA" and "ProggyTinyTTSZ" the monospaced one (case ignored).
struct FontSpec {
  int height = 12;        // > 0: one line is exactly this many pixels; < 0: the em size; 0: 12
  int weight = 400;       // 600 and above draw bold
  bool italic = false;
  int escapement = 0;     // tenths of a degree; text is always drawn horizontally
  FontQuality quality = FontQuality::Default;  // Aliased renders without antialiasing
  std::string face = "Verdana";
};

struct TextRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A font ready to measure and draw; keeps the glyphs it rendered. Safe to share between threads.
class Font {
public:
  // nullptr when no face file can be loaded or the size is above 2048 pixels.
  static std::unique_ptr<Font> Create(const FontSpec& spec);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  void SetTextColour(Pixel colour) { colour_ = colour; }
  Pixel TextColour() const { return colour_; }
  // Pixels from one line's top to the next line's top.
  int LineHeight() const { return lineHeight_; }
  // Pixels from a line's top to its baseline.
  int Ascent() const { return ascent_; }
  // Advance width of the text in pixels (length < 0: up to the NUL); line breaks count nothing.
  int MeasureWidth(const char* text, int length = -1);
  // Draws text into rect of dst with the TextFormat flags, line by line from rect.top; with
  // kTextCalcRect it only sets rect.right = left + widest line and rect.bottom = top + lines x
  // LineHeight. Returns the height of the text; a null text returns 0.
  int DrawText(Bitmap* dst, const char* text, int length, TextRect& rect, unsigned flags);
  // The same in the given colour, for callers that share the font between threads.
  int DrawText(Bitmap* dst, const char* text, int length, TextRect& rect, unsigned flags, Pixel colour);
  const std::string& FacePath() const { return path_; }

private:
  struct Glyph {
    int advance = 0;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> coverage;
  };
  Font() = default;
  const Glyph& GlyphFor(uint32_t codepoint);
  int LineWidth(const std::vector<uint32_t>& line);

  void* face_ = nullptr;  // FT_Face
  std::string path_;
  bool aliased_ = false;
  int lineHeight_ = 0;
  int ascent_ = 0;
  Pixel colour_ = 0xff000000;
  std::mutex lock_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
};

} // namespace kit
