/*
 * Tests the lookup from a host's reported name to a HostId, the display name of each id, and the
 * bounded lowercase copy. Keywords are searched in the lowercased text in table order, so the
 * first keyword found decides the id, and only the first 255 characters are looked at.
 */
#include "framework/plug/HostId.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(HostIdTest, KeywordTable) {
  struct Case {
    const char* text;
    HostId id;
  };
  const Case cases[] = {
      {"Cubase Nuendo bundle", 3}, // first keyword in table order wins
      {"Nuendo 12", 4},
      {"REAPER", 1},
      {"Ableton Live 11", 9},
      {"Deliverance", 9},          // any "live" that matched nothing earlier
      {"Melodyne", 12},
      {"WaveLab Elements 11", 33},
      {"WaveLab Pro", 34},
      {"Bitwig Studio", 31},
      {"VST3PluginTestHost", 27},
      {"Pro Tools", 0},            // keyword is "protools"
      {"ProTools", 2},
      {"Cakewalk by BandLab", 5},
      {"Studio One (PreSonus)", 26},
      {"", 0},
      {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupHostId(c.text), c.id) << (c.text ? c.text : "(null)");
}

TEST(HostIdTest, OnlyFirst255CharactersCount) {
  std::string text(255, 'x');
  text += "reaper";
  // The keyword starts at index 255, just past the part that is searched, so nothing matches.
  EXPECT_EQ(LookupHostId(text.c_str()), 0);
}

TEST(HostIdTest, DisplayNames) {
  struct Case {
    HostId id;
    const char* name;
  };
  const Case cases[] = {
      {5, "Sonar"},      {7, "FLStudio"},   {26, "StudioOne"}, {12, "Unknown"}, {0, "Unknown"},
      {19, "Unknown"},   {-1, "Unknown"},   {35, "Unknown"},   {31, "Bitwig\xA0Studio"},
      {34, "WaveLab"},   {33, "WaveLab Elements"}, {27, "VST3PluginTestHost"}, {2, "ProTools"},
  };
  for (const auto& c : cases) EXPECT_STREQ(HostDisplayName(c.id), c.name) << c.id;
  // Every id in and around the range, invalid ones included, must give a name of at most 18
  // characters.
  for (int id = -2; id < 40; ++id) EXPECT_LE(std::strlen(HostDisplayName(id)), 18u);
}

TEST(HostIdTest, LowercaseCopyIsBounded) {
  char out[4];
  LowercaseCopy(out, sizeof out, "ABCDEF");
  EXPECT_STREQ(out, "abc");
  char high[4];
  // Bytes above 127 pass through unchanged, and only the ASCII letter is lowered.
  LowercaseCopy(high, sizeof high, "\xC4X");
  EXPECT_EQ(static_cast<unsigned char>(high[0]), 0xC4);
  EXPECT_EQ(high[1], 'x');
}

} // namespace
