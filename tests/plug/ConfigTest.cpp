#include "framework/plug/Quill_Config.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Points the per-user folder at a fresh temporary directory for each test.
class ConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("quill-config-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    if (const char* old = std::getenv("APPDATA")) oldAppData_ = old;
    ::setenv("APPDATA", root_.c_str(), 1);
  }
  void TearDown() override {
    if (oldAppData_.empty()) ::unsetenv("APPDATA");
    else ::setenv("APPDATA", oldAppData_.c_str(), 1);
    fs::remove_all(root_);
  }
  fs::path File() const { return root_ / "Quill-Audio" / "Braid_CONFIG.xml"; }
  std::string Read() const {
    std::stringstream s;
    s << std::ifstream(File(), std::ios::binary).rdbuf();
    return s.str();
  }
  void Write(const std::string& text) {
    fs::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::binary) << text;
  }

  fs::path root_;
  std::string oldAppData_;
  ZeroHub hub_;
};

constexpr const char* kSavedFile = "<?xml version=\"1.0\"?>\n<Config>\n\t<browser_size>0.75</browser_size>\n</Config>\n";

TEST_F(ConfigTest, FirstReadCreatesFolderAndFileWithDefault) {
  Quill_Config config("Braid", &hub_);
  config.AddDefaultNumber("browser_size", 0.75);
  EXPECT_DOUBLE_EQ(config.GetNumber("browser_size"), 0.75);
  EXPECT_EQ(Read(), kSavedFile);

  const auto stamp = fs::last_write_time(File());
  Quill_Config again("Braid", &hub_);
  again.AddDefaultNumber("browser_size", 0.75);
  EXPECT_DOUBLE_EQ(again.GetNumber("browser_size"), 0.75);
  EXPECT_EQ(fs::last_write_time(File()), stamp) << "a second read does not write";
  EXPECT_EQ(Read(), kSavedFile);
}

TEST_F(ConfigTest, ValuesFromTheFile) {
  Write("<?xml version=\"1.0\"?>\n<Config>\n\t<browser_size>0.5</browser_size>\n\t<empty></empty>\n"
        "\t<size>9</size>\n</Config>\n");
  const std::string before = Read();
  Quill_Config config("Braid", &hub_);
  config.AddDefaultNumber("browser_size", 0.75);
  EXPECT_DOUBLE_EQ(config.GetNumber("browser_size"), 0.5);
  EXPECT_DOUBLE_EQ(config.GetNumber("empty"), -8675309.0);
  EXPECT_EQ(config.GetString("ize"), "") << "names match exactly, not as parts of the key";
  EXPECT_EQ(Read(), before) << "no element is added for a key without default";
}

TEST_F(ConfigTest, SetWritesOnlyExistingChangedElements) {
  Quill_Config config("Braid", &hub_);
  config.AddDefaultText("default_mod", "Lucid EQ");
  EXPECT_EQ(config.GetText("default_mod"), "Lucid EQ");
  EXPECT_NE(Read().find("<default_mod>Lucid EQ</default_mod>"), std::string::npos);

  const auto stamp = fs::last_write_time(File());
  config.SetText("default_mod", "Lucid EQ");
  config.SetText("missing_key", "x");
  EXPECT_EQ(fs::last_write_time(File()), stamp);
  EXPECT_EQ(Read().find("missing_key"), std::string::npos);

  config.SetNumber("default_mod", 0.25);
  Quill_Config fresh("Braid", &hub_);
  EXPECT_DOUBLE_EQ(fresh.GetNumber("default_mod"), 0.25);
}

// An interrupted first write (a full disk, a crash) can leave an empty file behind: it holds
// nothing to keep, so it is written afresh instead of blocking every later save.
TEST_F(ConfigTest, EmptyFileIsWrittenAfresh) {
  Write("");
  Quill_Config config("Braid", &hub_);
  config.AddDefaultNumber("browser_size", 0.75);
  EXPECT_DOUBLE_EQ(config.GetNumber("browser_size"), 0.75);
  EXPECT_FALSE(config.Damaged());
  EXPECT_EQ(Read(), kSavedFile);
  config.SetNumber("browser_size", 0.5);
  Quill_Config later("Braid", &hub_);
  EXPECT_DOUBLE_EQ(later.GetNumber("browser_size"), 0.5);
}

// A hand-edited value reads as the element's own text and CDATA joined, reads the same after
// the object re-saved the file, and a written value replaces just that text: the user's
// comments and child elements stay.
TEST_F(ConfigTest, HandEditedValuesReadAndWriteTheTextTheFileHolds) {
  const struct {
    const char* element;  // the key's element as the user wrote it
    const char* value;    // what it reads
    const char* kept;     // what the file still holds after a new value was written
  } cases[] = {
      {"<skin>dark<!-- was: blue -->er</skin>", "darker", "<!-- was: blue -->"},
      {"<skin><a/>5</skin>", "5", "<a />"},
      {"<skin><a/></skin>", "", "<a />"},
      {"<skin>x<b>inner</b>y</skin>", "xy", "<b>inner</b>"},
      {"<skin><![CDATA[a<b]]>c</skin>", "a<bc", "<skin>"},
      {"<skin>a &amp; b</skin>", "a & b", "<skin>"},
      {"<skin>  </skin>", "  ", "<skin>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    Write(std::string("<?xml version=\"1.0\"?>\n<!-- mine -->\n<Config>\n\t") + c.element +
          "\n\t<size>1</size>\n</Config>\n");
    Quill_Config config("Braid", &hub_);
    EXPECT_EQ(config.GetString("skin"), c.value);
    config.SetString("size", "2");
    EXPECT_EQ(Quill_Config("Braid", &hub_).GetString("skin"), c.value) << "after a re-save:\n" << Read();

    config.SetString("skin", "light <&>");
    EXPECT_EQ(Quill_Config("Braid", &hub_).GetString("skin"), "light <&>") << Read();
    const std::string file = Read();
    EXPECT_NE(file.find(c.kept), std::string::npos) << file;
    EXPECT_NE(file.find("<!-- mine -->"), std::string::npos) << file;
    EXPECT_EQ(Quill_Config("Braid", &hub_).GetNumber("size"), 2.0);
  }
}

// The file is saved as UTF-8 under a declaration of its own, so a file the user saved in
// another encoding reads the same after a re-save.
TEST_F(ConfigTest, AFileInAnotherEncodingReadsTheSameAfterAReSave) {
  Write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Config>\n\t<skin>caf\xe9</skin>\n\t<size>1</size>\n</Config>\n");
  Quill_Config config("Braid", &hub_);
  EXPECT_EQ(config.GetString("skin"), "caf\xc3\xa9");
  config.SetString("size", "2");
  EXPECT_EQ(Quill_Config("Braid", &hub_).GetString("skin"), "caf\xc3\xa9") << Read();
}

TEST_F(ConfigTest, DamagedFileIsKeptAndDefaultsServe) {
  const std::string cases[] = {
      "<?xml version=\"1.0\"?>\n<Config>\n\t<browser_size>0.5</browser_",
      "<Other><browser_size>0.5</browser_size></Other>",
      "not xml at all \x01\x02",
  };
  for (const std::string& damaged : cases) {
    Write(damaged);
    Quill_Config config("Braid", &hub_);
    config.AddDefaultNumber("browser_size", 0.75);
    EXPECT_DOUBLE_EQ(config.GetNumber("browser_size"), 0.75);
    config.SetNumber("browser_size", 0.3);
    EXPECT_TRUE(config.Damaged());
    EXPECT_EQ(Read(), damaged) << "the user's file is never overwritten";
  }
}

} // namespace
