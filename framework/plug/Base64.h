#pragma once
#include <cstdint>

// Standard base64 (A-Z, a-z, 0-9, "+", "/", "=" padding, no line breaks) over caller buffers,
// in one pass and without allocation. State chunks and module settings travel as such text.

// The output size Base64Encode needs for n bytes, terminator included: 4 * ceil(n / 3) + 1.
constexpr int Base64EncodedSize(int n) { return n > 0 ? 4 * ((n + 2) / 3) + 1 : 1; }
// Writes the text of `count` bytes and its terminator; a count of 0 or less writes only the
// terminator. `out` holds Base64EncodedSize(count) characters.
void Base64Encode(const uint8_t* bytes, char* out, int count);
// Decodes the zero-terminated text into at most `capacity` bytes and returns how many were
// written. The first character outside the alphabet ("=", line breaks, blanks included) ends
// the text; bits that do not make a whole byte are dropped. Never fails.
int32_t Base64Decode(const char* text, uint8_t* out, int capacity);
