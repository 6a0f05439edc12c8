// The preset file's export: one deflated entry holding the file's bytes, read back with minizip's
// unzip; a failed export leaves any old zip as it was.
#include <minizip/unzip.h>

#include <sstream>

#include "products/braid/ZipArchiveWriter.h"
#include "tests/braidpresets/PresetFixture.h"

using namespace presettest;

namespace {

// One zip entry as read back: its stored name, its compression method number and its uncompressed
// bytes.
struct Entry {
  std::string name;
  unsigned long method = 0;
  std::vector<char> bytes;
};

// Every entry of the zip; empty when it cannot be read.
std::vector<Entry> ReadZip(const fs::path& path) {
  std::vector<Entry> entries;
  // A missing or unreadable zip gives no handle, and the empty list is returned.
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return entries;
  // Walks the entries in stored order, stopping at the first step that is not UNZ_OK, which
  // includes the end of the list.
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    // Names longer than 255 characters come back cut.
    char name[256] = {};
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    Entry e{name, info.compression_method, std::vector<char>(info.uncompressed_size)};
    EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
    // An empty entry is opened and closed without a read, so no zero-length read is checked.
    if (!e.bytes.empty()) {
      EXPECT_EQ(unzReadCurrentFile(zip, e.bytes.data(), static_cast<unsigned>(e.bytes.size())),
                static_cast<int>(e.bytes.size()));
    }
    EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK) << "the entry's checksum holds";
    entries.push_back(std::move(e));
  }
  unzClose(zip);
  return entries;
}

using ZipExportTest = PresetFolderTest;

TEST_F(ZipExportTest, OneDeflatedEntryHoldingTheFile) {
  PresetDatabase db = Fresh();
  // Forty presets, each 3000 repeats of one letter: a file that deflate shrinks well, so the size
  // check at the end can hold.
  for (int i = 0; i < 40; ++i) Save(db, "preset " + std::to_string(i), std::string(3000, static_cast<char>('A' + i % 26)));
  const fs::path zip = root / "export.zip";
  EXPECT_EQ(ExportPresetFile(db, zip.string()), "File saved");
  const std::vector<Entry> entries = ReadZip(zip);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Braid_Preset.db");
  // In the zip format method 8 is deflate; a stored entry would read 0.
  EXPECT_EQ(entries[0].method, 8u);
  EXPECT_EQ(entries[0].bytes, FileBytes(db.Path()));
  // The temporary file beside the target is gone once the export succeeds.
  EXPECT_FALSE(fs::exists(zip.string() + ".part"));
  EXPECT_LT(fs::file_size(zip), fs::file_size(db.Path())) << "deflated";
}

TEST_F(ZipExportTest, EmptyFileGivesAnEmptyEntry) {
  // No Fresh() here: the folder is made by hand and an empty preset file written into it.
  fs::create_directories(root / "Quill-Audio");
  PresetDatabase db;
  WriteBytes(db.Path(), "");
  const fs::path zip = root / "empty.zip";
  EXPECT_EQ(ExportPresetFile(db, zip.string()), "File saved");
  const std::vector<Entry> entries = ReadZip(zip);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Braid_Preset.db");
  EXPECT_TRUE(entries[0].bytes.empty());
}

TEST_F(ZipExportTest, FailuresKeepTheOldZip) {
  PresetDatabase db = Fresh();
  Save(db, "a", "AAAA");
  const fs::path zip = root / "old.zip";
  WriteBytes(zip, "old zip bytes");
  const std::vector<char> old = FileBytes(zip);

  struct Case {
    const char* what;
    std::string path;
  };
  // The writer cannot make its file beside the path: a folder stands where it goes.
  fs::create_directories(zip.string() + ".part");
  // Each case must fail and leave the old zip's bytes untouched.
  const Case cases[] = {
      {"the file beside cannot be made", zip.string()},
      {"a folder that does not exist", (root / "none" / "x.zip").string()},
      {"a path of 4 characters", "a.zi"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExportPresetFile(db, c.path), "Error saving file") << c.what;
    EXPECT_EQ(FileBytes(zip), old) << c.what;
  }
  // The blocking folder is removed so the later exports can make their file beside the zip.
  fs::remove(zip.string() + ".part");

  // A preset file another instance holds past the timeout.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(db.Path().c_str(), &holder), SQLITE_OK);
  // An exclusive transaction on a second connection keeps the preset file locked until the
  // ROLLBACK below.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(ExportPresetFile(db, zip.string()), "Error saving file");
  sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(FileBytes(zip), old);

  // With the preset file removed there is nothing to pack.
  fs::remove(db.Path());
  EXPECT_EQ(ExportPresetFile(db, zip.string()), "Error saving file") << "no preset file";
  EXPECT_EQ(FileBytes(zip), old);

  // A whole export replaces the old zip.
  Fresh();
  EXPECT_EQ(ExportPresetFile(db, zip.string()), "File saved");
  EXPECT_EQ(ReadZip(zip).size(), 1u);
}

TEST(ZipArchiveWriter, EntryNamesLoseLeadingSeparatorsAndNothingOpenRefusesWork) {
  // The process id keeps the name apart from other runs sharing the temporary folder.
  const fs::path path = fs::temp_directory_path() / ("braid-zip-" + std::to_string(::getpid()) + ".zip");
  ZipArchiveWriter zip;
  std::istringstream none("x");
  // Before Open the writer refuses both to begin an entry and to write one.
  EXPECT_FALSE(zip.BeginEntry("a"));
  EXPECT_FALSE(zip.WriteFromStream(none));
  ASSERT_TRUE(zip.Open(path.string(), false));
  std::istringstream first("first"), second("second");
  // Leading slashes and backslashes in any mix are stripped; the separator inside the name stays,
  // giving "dir/one.txt".
  EXPECT_TRUE(zip.BeginEntry("\\/\\dir/one.txt"));
  EXPECT_TRUE(zip.WriteFromStream(first));
  EXPECT_TRUE(zip.BeginEntry("two.txt"));
  EXPECT_TRUE(zip.WriteFromStream(second));
  EXPECT_TRUE(zip.Close());
  const std::vector<Entry> entries = ReadZip(path);
  // Entries come back in the order they were begun.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "dir/one.txt");
  EXPECT_EQ(std::string(entries[0].bytes.begin(), entries[0].bytes.end()), "first");
  EXPECT_EQ(entries[1].name, "two.txt");
  EXPECT_EQ(std::string(entries[1].bytes.begin(), entries[1].bytes.end()), "second");
  fs::remove(path);
}

} // namespace
