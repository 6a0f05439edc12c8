/*
 * Tests path and user-folder helpers. FolderOfPath is checked on absolute, relative, bare and
 * empty paths, and the host and plugin folders must end with '/'. Desktop, documents and
 * application-data folders are resolved from HOME, a user-dirs file under .config and XDG
 * variables. ScratchHome saves and unsets those variables, points HOME at a per-process temporary
 * folder, and restores everything afterwards, so each test starts from a known environment.
 */
#include "platform/os/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(FolderOfPathTest, Cases) {
  struct Case {
    const char* path;
    const char* folder;
  };
  // The expected folders keep the final '/', and a path with no '/' gives the empty string.
  const Case cases[] = {
      {"/usr/lib/vst3/Braid.vst3/Contents/x86_64-linux/Braid.so", "/usr/lib/vst3/Braid.vst3/Contents/x86_64-linux/"},
      {"/host", "/"},
      {"relative/name", "relative/"},
      {"name", ""},
      {"/ends/with/", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(os::FolderOfPath(c.path), c.folder) << c.path;
}

TEST(FolderOfPathTest, HostAndPluginFoldersEndWithASeparator) {
  const std::string host = os::HostFolder();
  ASSERT_FALSE(host.empty());
  EXPECT_EQ(host.back(), '/');
  // The host folder must contain a file named test_os.
  EXPECT_TRUE(fs::exists(host + "test_os")) << host;
  const std::string plugin = os::PluginFolder();
  ASSERT_FALSE(plugin.empty());
  EXPECT_EQ(plugin.back(), '/');
}

// Points the user's environment at a scratch home for one test.
class ScratchHome : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id in the name keeps concurrently running test processes from sharing one
    // scratch home.
    home_ = fs::temp_directory_path() / ("quill-os-home-" + std::to_string(::getpid()));
    fs::create_directories(home_);
    // saved_ is filled in kVariables order because TearDown restores by index. An unset variable
    // is saved as nullopt so it is unset again rather than set to empty.
    for (const char* name : kVariables) {
      const char* v = std::getenv(name);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      ::unsetenv(name);
    }
    ::setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      if (saved_[i]) ::setenv(kVariables[i], saved_[i]->c_str(), 1);
      else ::unsetenv(kVariables[i]);
    }
    // The variables are restored before the scratch folder is removed.
    fs::remove_all(home_);
  }
  static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR",
                                               "XDG_DATA_HOME", "XDG_DATA_DIRS"};
  fs::path home_;
  std::vector<std::optional<std::string>> saved_;
};

using UserFoldersTest = ScratchHome;

TEST_F(UserFoldersTest, DesktopAndDocumentsFollowTheUsersSettings) {
  const std::string home = home_.string();
  EXPECT_EQ(os::DesktopFolder(), home) << "no desktop folder: the home folder";
  fs::create_directories(home_ / "Desktop");
  EXPECT_EQ(os::DesktopFolder(), home + "/Desktop");

  fs::create_directories(home_ / ".config");
  // The file's "$HOME" is expanded to the scratch home, and the documents entry loses its trailing
  // '/'.
  std::ofstream(home_ / ".config/user-dirs.dirs") << "# written by the desktop\n"
                                                  << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                  << "XDG_DOCUMENTS_DIR=\"/data/docs/\"\n";
  EXPECT_EQ(os::DesktopFolder(), home + "/Schreibtisch");
  EXPECT_EQ(os::DocumentsFolder(), "/data/docs") << "no trailing separator";

  ::setenv("XDG_DESKTOP_DIR", "/override/desk", 1);
  EXPECT_EQ(os::DesktopFolder(), "/override/desk");
  ::setenv("XDG_DESKTOP_DIR", "not/absolute", 1);
  EXPECT_EQ(os::DesktopFolder(), home + "/Schreibtisch");
}

TEST_F(UserFoldersTest, ApplicationDataFolders) {
  // Per-user data defaults to .local/share under HOME, and XDG_DATA_HOME replaces it with its
  // trailing '/' dropped. The system-wide folder defaults to /usr/local/share. Otherwise it is the
  // first absolute entry of XDG_DATA_DIRS with its trailing '/' dropped.
  EXPECT_EQ(os::AppDataFolder(false), home_.string() + "/.local/share");
  ::setenv("XDG_DATA_HOME", "/xdg/data/", 1);
  EXPECT_EQ(os::AppDataFolder(false), "/xdg/data");
  EXPECT_EQ(os::AppDataFolder(true), "/usr/local/share");
  ::setenv("XDG_DATA_DIRS", "relative:/opt/share/:/usr/share", 1);
  EXPECT_EQ(os::AppDataFolder(true), "/opt/share");
}

} // namespace
