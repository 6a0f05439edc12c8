/*
 * Tests GrowString's bounded Set, Format cut to a length, Splice edits, and cutting a path down to
 * its folder.
 */
#include "framework/plug/GrowString.h"

#include <gtest/gtest.h>

namespace {

TEST(GrowStringTest, SetBoundsAndSelfSource) {
  GrowString s;
  EXPECT_STREQ(s.Get(), "");
  s.Set("abcdef", 3);
  EXPECT_STREQ(s.Get(), "abc");
  s.Set("ab", 10);
  EXPECT_STREQ(s.Get(), "ab");
  s.Set(nullptr);
  EXPECT_STREQ(s.Get(), "");
  s.Set("hello world");
  s.Set(s.Get() + 6);
  EXPECT_STREQ(s.Get(), "world") << "source inside its own buffer";
}

TEST(GrowStringTest, FormatCuts) {
  GrowString s;
  s.Format(5, "%s-%03d", "abcd", 7); // "abcd-007", 8 characters
  EXPECT_STREQ(s.Get(), "abcd-");
  // A limit of 0 cuts nothing, so all nine digits stay.
  s.Format(0, "%d", 123456789);
  EXPECT_STREQ(s.Get(), "123456789");
  s.Format(5, "%s", "123456789");
  EXPECT_STREQ(s.Get(), "12345");
}

TEST(GrowStringTest, Splice) {
  struct Case {
    const char* start;
    int position;
    const char* text;
    int length;
    int keep;
    const char* result;
  };
  // Splice writes length characters of text at position and keeps up to keep characters of what
  // followed the position: "abcdef" with "XY" at 2 and keep 1 keeps only "c" of "cdef", which
  // gives "abXYc".
  const Case cases[] = {
      {"abc", 3, "def", 3, 0, "abcdef"},    // append
      {"abef", 2, "cd", 2, 2, "abcdef"},    // insert
      {"abcdef", 2, "XY", 2, 1, "abXYc"},   // overwrite, keep one, end there
      {"abc", 0, "", 0, 0, ""},             // empties
      {"abc", -1, "x", 1, 0, "abc"},        // negative position: nothing
      {"abc", 1, "x", -1, 0, "abc"},        // negative length: nothing
      {"abc", 1, "xyz", 2, 5, "axybc"},     // keep clamped to the rest
  };
  for (const auto& c : cases) {
    GrowString s(c.start);
    s.Splice(c.position, c.text, c.length, c.keep);
    EXPECT_STREQ(s.Get(), c.result) << c.start << " @" << c.position;
  }
}

TEST(GrowStringTest, StripFileName) {
  struct Case {
    const char* path;
    bool keep;
    const char* result;
    char separator;
  };
  // StripFileName returns the last separator it finds after index 0, or 0 when there is none, and
  // then empties the string. keep decides whether the separator itself stays.
  const Case cases[] = {
      {"C:\\A\\b.xml", true, "C:\\A\\", '\\'},
      {"C:\\A\\b.xml", false, "C:\\A", '\\'},
      {"/home/u/x.db", true, "/home/u/", '/'},
      {"/x.db", false, "", 0}, // a separator at index 0 is not searched
      {"name.txt", true, "", 0},
      {"", true, "", 0},
  };
  for (const auto& c : cases) {
    GrowString s(c.path);
    EXPECT_EQ(s.StripFileName(c.keep), c.separator) << c.path;
    EXPECT_STREQ(s.Get(), c.result) << c.path;
  }
}

} // namespace
