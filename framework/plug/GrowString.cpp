/*
 * Keeps a NUL-terminated text in a ByteBuffer and edits it by building the new text aside, in a
 * std::string or vector, then handing it to Set, which alone writes the buffer; so Format, Splice
 * and StripFileName can read the current text while producing the next.
 */
#include "framework/plug/GrowString.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

int GrowString::Length() const { return static_cast<int>(std::strlen(Get())); }

void GrowString::Set(const char* text, int maxLength) {
  if (!text || !*text) {
    bytes_.Resize(0);
    return;
  }
  const size_t n = maxLength > 0 ? strnlen(text, static_cast<size_t>(maxLength)) : std::strlen(text);
  // Copy first: the source may be our own buffer, which Resize can move.
  std::string copy(text, n);
  // A failed allocation keeps the old size, so the size comparison catches it and the old text
  // stays in place.
  if (!bytes_.Resize(static_cast<int>(n + 1)) || bytes_.Size() != static_cast<int>(n + 1)) return;
  std::memcpy(bytes_.Data(), copy.data(), n);
  bytes_.Data()[n] = 0;
}

void GrowString::Format(int maxLength, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The first vsnprintf pass only measures and uses up its va_list, so the copy feeds the second
  // pass that writes.
  va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (needed < 0) {
    va_end(again);
    return;
  }
  std::vector<char> out(static_cast<size_t>(needed) + 1);
  std::vsnprintf(out.data(), out.size(), format, again);
  va_end(again);
  Set(out.data(), maxLength);
}

void GrowString::Splice(int position, const char* text, int length, int keep) {
  if (position < 0 || length < 0) return;
  const std::string old = Get();
  const int oldLength = static_cast<int>(old.size());
  position = std::min(position, oldLength);
  keep = std::clamp(keep, 0, oldLength - position);
  // A text shorter than length contributes what it has.
  const std::string inserted = text ? std::string(text, strnlen(text, static_cast<size_t>(length))) : std::string();
  // Example: "abcdef", position 2, text "XY", length 2, keep 1 gives "ab" + "XY" + "c" = "abXYc";
  // keep 10 would be clamped to the 4 characters behind position.
  const std::string result = old.substr(0, position) + inserted + old.substr(position, keep);
  Set(result.c_str());
}

char GrowString::StripFileName(bool keepSeparator) {
  std::string text = Get();
  // Example: "a/b/c.wav" stops at index 3 and leaves "a/b", or "a/b/" with keepSeparator; a
  // separator at index 0 alone is never reached, so "/x" is emptied.
  for (int i = static_cast<int>(text.size()) - 1; i >= 1; --i) {
    const char c = text[i];
    if (c == '\\' || c == '/') {
      text.resize(keepSeparator ? i + 1 : i);
      Set(text.c_str());
      return c;
    }
  }
  Set(nullptr);
  return 0;
}
