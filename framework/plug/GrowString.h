#pragma once
#include "framework/plug/ByteBuffer.h"

#include <string>

// A NUL-terminated text kept in a ByteBuffer of granularity 128; empty reads as "".
class GrowString {
public:
  GrowString() : bytes_(128) {}
  explicit GrowString(const char* text) : bytes_(128) { Set(text); }

  const char* Get() const { return bytes_.Size() ? reinterpret_cast<const char*>(bytes_.Data()) : ""; }
  int Length() const;
  std::string Str() const { return Get(); }

  // Takes at most maxLength characters (all when maxLength <= 0); nullptr gives "".
  // The source may lie inside this string's own buffer.
  void Set(const char* text, int maxLength = 0);
  // printf-style; a longer result is cut to maxLength characters (maxLength <= 0: no cut).
  void Format(int maxLength, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Writes length characters of text at position, keeps the `keep` characters that stood at
  // position behind them and ends the text there. A negative position or length does nothing.
  void Splice(int position, const char* text, int length, int keep);
  // Cuts the text at its last "\" or "/" (searching down to index 1), behind it when
  // keepSeparator; returns the separator, or 0 (text emptied) when there is none.
  char StripFileName(bool keepSeparator);

private:
  ByteBuffer bytes_;
};
