/*
 * Draws text into kit bitmaps with FreeType. Font::Create maps a requested face name onto an
 * installed font file, opens it on one shared library and sizes it so a line matches the requested
 * height. Glyphs are rendered on first use into a per-font coverage cache. MeasureWidth and
 * DrawText decode UTF-8, split lines and sum advances from that cache, and DrawText blends each
 * covered pixel as source-over. A global lock guards the library and the count of open faces, a
 * per-font lock guards the cache, and the library is freed once unloading has begun and the last
 * face is closed, whichever comes second.
 */
#include "platform/bitmapkit/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace kit {
namespace {

// Folders are searched in this order for each style suffix.
constexpr const char* kFontFolders[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/"};

// Design face names and the DejaVu family standing in for each.
struct FaceMap {
  const char* name;
  const char* family;
};
// Names are matched case-insensitively; unlisted names use kDefaultFamily.
constexpr FaceMap kFaces[] = {
    {"Verdana", "DejaVuSans"},
    {"ClassicVGA", "DejaVuSansMono"},
    {"ProggyTinyTTSZ", "DejaVuSansMono"},
    {"DejaVu Sans", "DejaVuSans"},
    {"DejaVu Sans Mono", "DejaVuSansMono"},
};
constexpr const char* kDefaultFamily = "DejaVuSans";

// One FreeType library for the module. A host unloads a plug-in module with dlclose: the library
// goes with it, once the font cache (whose statics may be destroyed after ours) has closed its
// last face. Plain globals, so they stay valid while other statics are destroyed.
std::mutex gLibraryLock;
FT_Library gLibrary = nullptr;
// Initialisation is attempted once, and a failure is not retried.
bool gLibraryTried = false;
int gOpenFaces = 0;
bool gUnloading = false;

// Callers hold the lock.
void ReleaseLibraryWhenDone() {
  // Called both from the static destructor and from ~Font, so whichever of unloading and closing
  // the last face happens second frees the library.
  if (!gUnloading || gOpenFaces > 0 || !gLibrary) return;
  FT_Done_FreeType(gLibrary);
  gLibrary = nullptr;
}

struct LibraryRelease {
  ~LibraryRelease() {
    std::lock_guard<std::mutex> hold(gLibraryLock);
    gUnloading = true;
    ReleaseLibraryWhenDone();
  }
} gLibraryRelease;

// Callers hold the lock; none once the module is unloading.
FT_Library Library() {
  // Lazy initialisation on first use; after unloading begins it returns null, so Create fails
  // instead of opening faces on a library that is being released.
  if (!gLibraryTried && !gUnloading) {
    gLibraryTried = true;
    if (FT_Init_FreeType(&gLibrary) != 0) gLibrary = nullptr;
  }
  return gUnloading ? nullptr : gLibrary;
}

std::string FindFaceFile(const std::string& family, bool bold, bool italic) {
  // The exact style first, then the closest that is installed.
  const char* suffixes[4];
  int n = 0;
  // Bold italic tries "-BoldOblique", "-Bold", "-Oblique" and then the plain file, each in every
  // folder before the next suffix; at most four suffixes, so the array fits. None readable returns
  // an empty path.
  if (bold && italic) suffixes[n++] = "-BoldOblique";
  if (bold) suffixes[n++] = "-Bold";
  if (italic) suffixes[n++] = "-Oblique";
  suffixes[n++] = "";
  for (int i = 0; i < n; ++i)
    for (const char* folder : kFontFolders) {
      std::string path = std::string(folder) + family + suffixes[i] + ".ttf";
      if (access(path.c_str(), R_OK) == 0) return path;
    }
  return {};
}

// UTF-8 to code points; a byte that does not start a valid sequence stands for itself (Latin-1).
std::vector<uint32_t> Decode(const char* text, int length) {
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(length));
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  int i = 0;
  while (i < length) {
    const unsigned c = s[i];
    // Lead bytes 0xf0..0xf4 expect 3 continuation bytes, 0xe0..0xef expect 2 and 0xc2..0xdf expect
    // 1. Bytes from 0xf5 up get -1, and every other byte, continuation bytes included, gets 0.
    int extra = c >= 0xf0 && c < 0xf5 ? 3 : c >= 0xe0 ? (c < 0xf0 ? 2 : -1) : c >= 0xc2 ? 1 : 0;
    if (c < 0x80) extra = 0;
    uint32_t cp = c;
    // The whole sequence must lie within length.
    bool valid = extra >= 0 && i + extra < length;
    if (extra > 0 && valid) {
      // The mask keeps the lead's payload bits: 0xc3 0xa9 gives (0x03 << 6) | 0x29 = 0xe9.
      cp = c & (0x3f >> extra);
      for (int k = 1; k <= extra; ++k) {
        if ((s[i + k] & 0xc0) != 0x80) { valid = false; break; }
        cp = (cp << 6) | (s[i + k] & 0x3f);
      }
    }
    if (extra > 0 && valid) {
      out.push_back(cp);
      i += extra + 1;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

} // namespace

std::unique_ptr<Font> Font::Create(const FontSpec& spec) {
  // 0 means 12. A positive height is the line height, and a negative one is pixels per em.
  int height = spec.height == 0 ? 12 : spec.height;
  if (height > 2048 || height < -2048) return nullptr;  // not std::abs: it overflows at the int minimum
  std::string family = kDefaultFamily;
  // The last matching entry wins; weight 600 or more asks for bold.
  for (const FaceMap& f : kFaces)
    if (strcasecmp(f.name, spec.face.c_str()) == 0) family = f.family;
  const std::string path = FindFaceFile(family, spec.weight >= 600, spec.italic);
  if (path.empty()) return nullptr;

  std::lock_guard<std::mutex> hold(gLibraryLock);
  FT_Library lib = Library();
  if (!lib) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) return nullptr;
  ++gOpenFaces;
  const double asc = face->ascender, desc = -static_cast<double>(face->descender);
  // The design height is ascender plus descender in font units, or the em size if that sum is not
  // positive.
  const double design = asc + desc > 0 ? asc + desc : face->units_per_EM;
  double ppem;
  int lineHeight;
  if (height > 0) {
    // One line (ascender to descender) is exactly the requested height.
    ppem = height * face->units_per_EM / design;
    lineHeight = height;
  } else {
    ppem = -height;
    // -16 with the same metrics gives a line height of 16 * 2384 / 2048 = 18.6, rounded to 19.
    lineHeight = std::max(1, static_cast<int>(std::lround(-height * design / face->units_per_EM)));
  }
  // The size is in 26.6 fixed point at 72 dpi, so points equal pixels; on failure the face is
  // closed and the count undone.
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64.0)), 72, 72) != 0) {
    FT_Done_Face(face);
    --gOpenFaces;
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->face_ = face;
  font->path_ = path;
  font->aliased_ = spec.quality == FontQuality::Aliased;
  font->lineHeight_ = lineHeight;
  // The ascent is the line height's share above the baseline.
  font->ascent_ = static_cast<int>(std::lround(lineHeight * asc / design));
  return font;
}

Font::~Font() {
  if (face_) {
    std::lock_guard<std::mutex> hold(gLibraryLock);
    FT_Done_Face(static_cast<FT_Face>(face_));
    --gOpenFaces;
    ReleaseLibraryWhenDone();
  }
}

// Callers hold lock_. Control codes below 32 and glyphs that fail to load are cached as a default
// Glyph, so they are not tried again.
const Font::Glyph& Font::GlyphFor(uint32_t codepoint) {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  auto face = static_cast<FT_Face>(face_);
  const FT_UInt index = FT_Get_Char_Index(face, codepoint);
  const FT_Int32 load = FT_LOAD_RENDER | (aliased_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
  if (codepoint >= 32 && FT_Load_Glyph(face, index, load) == 0) {
    FT_GlyphSlot slot = face->glyph;
    // The advance is rounded from 26.6 fixed point to whole pixels.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    for (int y = 0; y < g.height; ++y) {
      const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      for (int x = 0; x < g.width; ++x) {
        uint8_t v;
        // Mono bitmaps pack one pixel per bit, most significant first, and are expanded to 0 or
        // 255.
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        else v = row[x];
        g.coverage[static_cast<size_t>(y) * g.width + x] = v;
      }
    }
  }
  return glyphs_.emplace(codepoint, std::move(g)).first->second;
}

int Font::LineWidth(const std::vector<uint32_t>& line) {
  int w = 0;
  for (uint32_t c : line) w += GlyphFor(c).advance;
  return w;
}

int Font::MeasureWidth(const char* text, int length) {
  if (!text) return 0;
  // A negative length measures up to the terminator.
  if (length < 0) length = static_cast<int>(std::strlen(text));
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<uint32_t> cps = Decode(text, length);
  // Line breaks are dropped, so all lines are measured as one run.
  cps.erase(std::remove_if(cps.begin(), cps.end(), [](uint32_t c) { return c == '\n' || c == '\r'; }), cps.end());
  return LineWidth(cps);
}

int Font::DrawText(Bitmap* dst, const char* text, int length, TextRect& rect, unsigned flags) {
  return DrawText(dst, text, length, rect, flags, colour_);
}

int Font::DrawText(Bitmap* dst, const char* text, int length, TextRect& rect, unsigned flags, Pixel colour) {
  if (!text) return 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  std::lock_guard<std::mutex> hold(lock_);
  const std::vector<uint32_t> cps = Decode(text, length);
  // There is always at least one line. '\r' is dropped, and in single-line mode '\n' is removed
  // instead of starting a new line.
  std::vector<std::vector<uint32_t>> lines(1);
  for (uint32_t c : cps) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!(flags & kTextSingleLine)) lines.emplace_back();
      continue;
    }
    lines.back().push_back(c);
  }
  const int total = static_cast<int>(lines.size()) * lineHeight_;

  // Only the rectangle's right and bottom are set, and nothing is drawn.
  if (flags & kTextCalcRect) {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, LineWidth(line));
    // Held in the int range however far out the rectangle starts.
    rect.right = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(rect.left) + widest, INT32_MAX));
    rect.bottom = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(rect.top) + total, INT32_MAX));
    return total;
  }
  if (!dst || dst->Empty()) return total;

  // Positions in 64 bits: the rectangle may lie anywhere in the int range.
  const int64_t rectWidth = static_cast<int64_t>(rect.right) - rect.left;
  // Only single-line text is shortened: glyphs are removed until the line plus three dots fits,
  // and the line may end up as just the dots.
  if ((flags & kTextSingleLine) && (flags & kTextWordEllipsis) && LineWidth(lines[0]) > rectWidth) {
    std::vector<uint32_t>& line = lines[0];
    const int dots = 3 * GlyphFor('.').advance;
    while (!line.empty() && LineWidth(line) + dots > rectWidth) line.pop_back();
    line.insert(line.end(), 3, '.');
  }

  // The clip is the image, narrowed to the rectangle unless kTextNoClip is set.
  int clipL = 0, clipT = 0, clipR = dst->Width(), clipB = dst->Height();
  if (!(flags & kTextNoClip)) {
    clipL = std::max(clipL, rect.left);
    clipT = std::max(clipT, rect.top);
    clipR = std::min(clipR, rect.right);
    clipB = std::min(clipB, rect.bottom);
  }
  // The ink is forced opaque so the weight alone carries the colour's alpha, which counts only
  // with kTextUseColourAlpha.
  const int alpha = (flags & kTextUseColourAlpha) ? AlphaOf(colour) : 255;
  const Pixel ink = colour | 0xff000000u;

  for (size_t i = 0; i < lines.size(); ++i) {
    const int width = LineWidth(lines[i]);
    int64_t x = rect.left;
    // Centring uses the floor of half the spare width, which is negative when the line is wider:
    // width 100 with a 41-pixel line gives 29.
    if (flags & kTextCenter) x = rect.left + static_cast<int64_t>(std::floor((rectWidth - width) / 2.0));
    else if (flags & kTextRight) x = static_cast<int64_t>(rect.right) - width;
    // Each baseline sits one ascent below the top of its line.
    const int64_t baseline = static_cast<int64_t>(rect.top) + static_cast<int64_t>(i) * lineHeight_ + ascent_;
    for (uint32_t c : lines[i]) {
      const Glyph& g = GlyphFor(c);
      const int64_t gx = x + g.left, gy = baseline - g.top;
      for (int y = 0; y < g.height; ++y) {
        const int64_t py = gy + y;
        if (py < clipT || py >= clipB) continue;
        Pixel* row = dst->Row(static_cast<int>(py));
        for (int k = 0; k < g.width; ++k) {
          const int64_t px = gx + k;
          if (px < clipL || px >= clipR) continue;
          const int cov = g.coverage[static_cast<size_t>(y) * g.width + k];
          if (cov == 0) continue;
          // Full coverage at alpha 255 gives weight 1.0.
          row[px] = BlendPixel(row[px], ink, static_cast<float>(cov * alpha) / (255.0f * 255.0f),
                               kBlitCopy | kBlitUseSourceAlpha);
        }
      }
      x += g.advance;
    }
  }
  return total;
}

} // namespace kit
