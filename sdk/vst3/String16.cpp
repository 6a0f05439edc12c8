/*
 * Converts texts between 8-bit, UTF-16 and UTF-8 forms for the host interface. The fixed-buffer
 * copies stop one unit short of capacity, so a terminating zero always fits, and they turn a null
 * source into an empty text. ToUtf8 and FromUtf8 instead build growing strings, with PutUtf8
 * encoding one code point for ToUtf8; no function keeps state between calls.
 */
#include "sdk/vst3/String16.h"

#include <cstring>

namespace vst3 {

int WidenCopy(char16_t* out, int capacity, const char* text) {
  if (!out || capacity <= 0) return 0;
  int n = 0;
  if (text)
    for (; n < capacity - 1 && text[n]; ++n) out[n] = static_cast<char16_t>(static_cast<unsigned char>(text[n]));
  out[n] = 0;
  return n;
}

int NarrowCopy(char* out, int capacity, const char16_t* text) {
  if (!out || capacity <= 0) return 0;
  int n = 0;
  if (text)
    for (; n < capacity - 1 && text[n]; ++n) out[n] = static_cast<char>(text[n] & 0xFF);
  out[n] = 0;
  return n;
}

void CopyField(char* out, int capacity, const char* text) {
  if (!out || capacity <= 0) return;
  // Zeroing the whole field first leaves every byte past the text at zero, which is also the
  // terminator, since at most capacity - 1 bytes are copied.
  std::memset(out, 0, static_cast<size_t>(capacity));
  if (!text) return;
  size_t n = std::strlen(text);
  if (n > static_cast<size_t>(capacity - 1)) n = static_cast<size_t>(capacity - 1);
  std::memcpy(out, text, n);
}

int Length16(const char16_t* text) {
  int n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

// The lead byte carries the top bits and each continuation byte carries six more. Example: 0xE9 is
// under 0x800, so it writes 0xC3 then 0xA9.
static void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string ToUtf8(const char16_t* text) {
  std::string out;
  if (!text) return out;
  for (int i = 0; text[i]; ++i) {
    char32_t c = text[i];
    // A high surrogate joins the low surrogate after it. Reading text[i + 1] stays in bounds
    // because a high surrogate is non-zero, so the terminator is at i + 1 at the latest. Example:
    // 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    PutUtf8(out, c);
  }
  return out;
}

std::u16string FromUtf8(const std::string& text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t c = 0xFFFD;
    // extra is the number of continuation bytes the lead byte announces: 110xxxxx gives 1,
    // 1110xxxx gives 2 and 11110xxx gives 3. A stray continuation byte or a byte from 0xF8 up
    // gives -1 and falls to the last branch.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
      c = b;
    } else if (extra > 0 && i + static_cast<size_t>(extra) < text.size() + 0) {
      // 0x3F >> extra keeps the payload bits of the lead byte: 5 bits for two-byte forms, 4 for
      // three-byte forms and 3 for four-byte forms.
      c = b & (0x3F >> extra);
      bool ok = true;
      for (int k = 1; k <= extra; ++k) {
        unsigned char t = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((t >> 6) != 2) { ok = false; break; }
        c = (c << 6) | (t & 0x3F);
      }
      // On a bad continuation byte only the lead byte is consumed, so the next pass reads the
      // offending byte as a new start.
      if (!ok) { c = 0xFFFD; extra = 0; }
    } else {
      extra = 0;
    }
    i += static_cast<size_t>(extra) + 1;
    // Code points past 0xFFFF split into a surrogate pair: 0x1F600 - 0x10000 = 0xF600, which gives
    // 0xD83D and 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

} // namespace vst3
