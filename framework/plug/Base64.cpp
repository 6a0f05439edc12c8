/*
 * Converts bytes to and from base64 by pushing 8 or 6 bits into an accumulator and taking out
 * whole 6- or 8-bit groups as they build up.
 */
#include "framework/plug/Base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

} // namespace

void Base64Encode(const uint8_t* bytes, char* out, int count) {
  uint32_t bits = 0;
  int pending = 0;
  for (int i = 0; i < count; ++i) {
    // Older bits are shifted out of the top. Only the low pending bits are ever read, through the
    // mask or the byte cast.
    bits = (bits << 8) | bytes[i];
    pending += 8;
    while (pending >= 6) {
      pending -= 6;
      *out++ = kAlphabet[(bits >> pending) & 63];
    }
  }
  // Leftover bits come from count % 3. Two bytes leave 4 bits, padded with zeros into one
  // character plus "="; one byte leaves 2 bits, giving one character plus "==".
  if (pending == 4) {
    *out++ = kAlphabet[(bits << 2) & 63];
    *out++ = '=';
  } else if (pending == 2) {
    *out++ = kAlphabet[(bits << 4) & 63];
    *out++ = '=';
    *out++ = '=';
  }
  *out = '\0';
}

int32_t Base64Decode(const char* text, uint8_t* out, int capacity) {
  uint32_t bits = 0;
  int pending = 0;
  int32_t written = 0;
  for (; *text; ++text) {
    const int v = ValueOf(*text);
    // The first character outside the alphabet, "=" included, ends decoding.
    if (v < 0) break;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      // Bytes past capacity are dropped, so the count returned never exceeds capacity.
      if (written < capacity) out[written++] = static_cast<uint8_t>(bits >> pending);
    }
  }
  return written;
}
