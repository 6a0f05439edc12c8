/*
 * Checks the Base64 encoder and decoder against the standard's known answers, a round trip of
 * every length from 0 to 69 bytes, where decoding stops, and the decoder's output limit. The two
 * helpers also check the encoder's final zero and that the decoder stays inside its capacity.
 */
#include "framework/plug/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Encode(const std::string& bytes) {
  // Filling with 'x' means the check below passes only if the encoder writes the terminating zero
  // into the last of the Base64EncodedSize bytes.
  std::vector<char> out(Base64EncodedSize(static_cast<int>(bytes.size())), 'x');
  Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), out.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(out.back(), '\0');
  return out.data();
}

std::string Decode(const char* text, int capacity) {
  // The byte past the capacity is a guard set to 0xEE, and a decode that overruns changes it.
  std::vector<uint8_t> out(static_cast<size_t>(capacity) + 1, 0xEE);
  const int n = Base64Decode(text, out.data(), capacity);
  EXPECT_EQ(out[static_cast<size_t>(capacity)], 0xEE) << "wrote past the capacity";
  return std::string(out.begin(), out.begin() + n);
}

TEST(Base64Test, KnownAnswersOfTheStandard) {
  const std::pair<std::string, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"}, {std::string("\x00\x10\x83", 3), "ABCD"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Encode(bytes), text) << text;
    EXPECT_EQ(Decode(text, 16), bytes) << text;
  }
  EXPECT_EQ(Encode(std::string("\0\0", 2)), "AAA=");
}

TEST(Base64Test, EveryLengthRoundTrips) {
  std::string bytes;
  for (int n = 0; n < 70; ++n) {
    EXPECT_EQ(Decode(Encode(bytes).c_str(), 100), bytes) << n;
    bytes.push_back(static_cast<char>(n * 37 + 11));
  }
}

TEST(Base64Test, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
  EXPECT_EQ(Decode("Zm9v\nYmFy", 16), "foo");
  EXPECT_EQ(Decode("Zm9v YmFy", 16), "foo");
  EXPECT_EQ(Decode("Zm8=Zm9v", 16), "fo");
}

TEST(Base64Test, TheCapacityCutsTheOutput) {
  EXPECT_EQ(Decode("Zm9v", 2), "fo");
  EXPECT_EQ(Decode("Zm9v", 0), "");
}

} // namespace
