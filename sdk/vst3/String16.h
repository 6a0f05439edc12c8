#pragma once
#include <string>

// UTF-16 texts of the host interface.
namespace vst3 {

// Widens an 8-bit text character by character into out (capacity units, always terminated);
// a null text gives the empty text. Returns the number of units written before the zero.
int WidenCopy(char16_t* out, int capacity, const char* text);
// Narrows by keeping the low byte of each unit (capacity bytes, always terminated).
int NarrowCopy(char* out, int capacity, const char16_t* text);
// Copies an 8-bit text into a fixed field and zeroes the rest of it (always terminated).
void CopyField(char* out, int capacity, const char* text);
// Number of units before the terminating zero; 0 for null.
int Length16(const char16_t* text);
// UTF-8 form of a UTF-16 text (surrogate pairs joined, lone surrogates as U+FFFD).
std::string ToUtf8(const char16_t* text);
// UTF-16 form of a UTF-8 text; malformed bytes become U+FFFD.
std::u16string FromUtf8(const std::string& text);

} // namespace vst3
