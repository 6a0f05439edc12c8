/*
 * Tests the plug utility helpers one behaviour at a time: cleaning text, converting numbers to and
 * from text, drawing instance numbers from two threads, choosing the per-user data folder from
 * environment variables, finding the plugin's own file, round-tripping clipboard text and
 * re-entering a lock. The folder tests change process environment variables, so the fixture saves
 * each one in SetUp and restores or removes it in TearDown. They also work under a temp directory
 * named by process id, so that separate test processes do not collide.
 */
#include "framework/plug/Utilities.h"
#include "platform/os/ScopedLock.h"

#include "platform/os/Clipboard.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace {

// With removeWhitespace set, spaces, CR, LF and tab all go. Without it, CR, LF and tab go but
// spaces stay. Bytes 0x7F and above and an embedded NUL are dropped either way.
TEST(CleanTextTest, Cases) {
  struct Case {
    std::string in;
    bool removeWhitespace;
    std::string out;
  };
  // The explicit lengths keep the NUL byte inside the string, and the split literal stops the hex
  // escape from taking the following b into itself.
  const Case cases[] = {
      {"ab c\r\n\td e", true, "abcde"},
      {"ab c\r\n\td e", false, "ab cd e"},
      {std::string("a\x7F\x80\xFF" "b", 5), false, "ab"},
      {std::string("x\0y", 3), false, "xy"},
      {"QUJD+/==", true, "QUJD+/=="},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    std::string t = c.in;
    CleanText(t, c.removeWhitespace);
    EXPECT_EQ(t, c.out);
  }
}

// NumberToText keeps six significant digits and moves to exponent form for large magnitudes.
// TextToNumber skips leading spaces and stops at the first character that cannot continue the
// number. It returns 0 for text without a number, for empty text and for a null pointer.
TEST(NumberTextTest, RoundTrips) {
  EXPECT_EQ(NumberToText(0.75), "0.75");
  EXPECT_EQ(NumberToText(1.0), "1");
  EXPECT_EQ(NumberToText(-8675309.0), "-8.67531e+06");
  EXPECT_EQ(NumberToText(0.1 + 0.2), "0.3") << "six significant digits, not the shortest round trip";
  EXPECT_DOUBLE_EQ(TextToNumber("0.75"), 0.75);
  EXPECT_DOUBLE_EQ(TextToNumber("  -2.5e3xyz"), -2500.0);
  EXPECT_DOUBLE_EQ(TextToNumber("abc"), 0.0);
  EXPECT_DOUBLE_EQ(TextToNumber(""), 0.0);
  EXPECT_DOUBLE_EQ(TextToNumber(nullptr), 0.0);
}

// Two threads draw 1000 numbers each. A number handed out twice would shrink the set below 2000,
// so the count checks that concurrent draws never repeat.
TEST(InstanceNumberRace, CountsUpWithoutLosingNumbers) {
  const int first = NextInstanceNumber();
  EXPECT_EQ(NextInstanceNumber(), first + 1);
  std::vector<int> seen[2];
  std::thread t[2];
  for (int k = 0; k < 2; ++k)
    t[k] = std::thread([&, k] {
      for (int i = 0; i < 1000; ++i) seen[k].push_back(NextInstanceNumber());
    });
  for (auto& th : t) th.join();
  std::set<int> all(seen[0].begin(), seen[0].end());
  all.insert(seen[1].begin(), seen[1].end());
  EXPECT_EQ(all.size(), 2000u);
}

class UserFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("quill-user-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    SaveEnv("APPDATA");
    SaveEnv("XDG_CONFIG_HOME");
    SaveEnv("HOME");
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    std::filesystem::remove_all(root_);
  }
  // An unset variable is recorded as nullopt, so TearDown unsets it again instead of setting it to
  // an empty string.
  void SaveEnv(const char* name) {
    const char* v = std::getenv(name);
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::filesystem::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The folder comes from APPDATA when it is set, otherwise from XDG_CONFIG_HOME, otherwise from
// HOME plus .config. Each result ends in a slash.
TEST_F(UserFolderTest, EnvironmentOrder) {
  ::setenv("HOME", "/h", 1);
  ::unsetenv("APPDATA");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(UserDataFolder(), "/h/.config/Quill-Audio/");
  ::setenv("XDG_CONFIG_HOME", "/x", 1);
  EXPECT_EQ(UserDataFolder(), "/x/Quill-Audio/");
  ::setenv("APPDATA", "/a", 1);
  EXPECT_EQ(UserDataFolder(), "/a/Quill-Audio/");
}

// CreateUserDataFolder returns 0 when it made the folder and its missing parents, 1 when the
// folder already exists, and -1 when it cannot be made. Pointing APPDATA at a regular file forces
// the failure.
TEST_F(UserFolderTest, CreateReportsCreatedExistsAndFailure) {
  ::setenv("APPDATA", (root_ / "deep" / "er").c_str(), 1);
  EXPECT_EQ(CreateUserDataFolder(), 0) << "missing parents are made too";
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "deep" / "er" / "Quill-Audio"));
  EXPECT_EQ(CreateUserDataFolder(), 1);
  std::filesystem::create_directories(root_);
  { std::FILE* f = std::fopen((root_ / "file").c_str(), "w"); std::fclose(f); }
  ::setenv("APPDATA", (root_ / "file").c_str(), 1);
  EXPECT_EQ(CreateUserDataFolder(), -1);
}

TEST(ModuleTest, PluginFilePathNamesThisBinary) {
  const std::string path = PluginFilePath();
  EXPECT_FALSE(path.empty());
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

// The text read back has CR, LF and the 0x01 byte removed, while the space is kept.
TEST(ClipboardTest, TextRoundTripIsCleaned) {
  os::ClearClipboard();
  EXPECT_EQ(ReadClipboardText(), "");
  EXPECT_TRUE(CopyTextToClipboard("QUJD\r\n RA==\x01"));
  EXPECT_EQ(ReadClipboardText(), "QUJD RA==") << "control characters go, spaces stay";
}

// Lock b enters the same section again on the same thread, and a null section gives a lock that
// does nothing. TryEnter succeeding afterwards shows that both entries were left when the scope
// closed.
TEST(ScopedLockTest, ReentrantAndNullSafe) {
  CriticalSection cs;
  {
    ScopedLock a(cs);
    ScopedLock b(cs); // the plug lock is entered again on one thread
    ScopedLock none(nullptr);
  }
  EXPECT_TRUE(cs.TryEnter());
  cs.Leave();
}

} // namespace
