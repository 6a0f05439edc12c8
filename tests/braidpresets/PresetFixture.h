#pragma once
// A per-user folder of each test's own, and a few direct looks into SQLite files.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "products/braid/PresetDatabase.h"

namespace presettest {

namespace fs = std::filesystem;
using Outcome = PresetDatabase::ListOutcome;

inline std::vector<char> FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs statements on a connection of the test's own.
inline void Exec(const fs::path& p, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The first column of every row, as text.
inline std::vector<std::string> Query(const fs::path& p, const std::string& sql) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  sqlite3_open(p.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(s, 0);
    out.push_back(t ? reinterpret_cast<const char*>(t) : "(null)");
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

inline std::vector<std::string> Names(const PresetDatabase::List& list) {
  std::vector<std::string> names;
  for (const PresetRow& r : list.rows) names.push_back(r.name);
  return names;
}

class PresetFolderTest : public ::testing::Test {
protected:
  PresetFolderTest() {
    root = fs::temp_directory_path() / ("braid-presets-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    if (const char* before = std::getenv("APPDATA")) appDataBefore = before;
    ::setenv("APPDATA", root.c_str(), 1);
  }
  ~PresetFolderTest() override {
    if (appDataBefore.empty()) ::unsetenv("APPDATA");
    else ::setenv("APPDATA", appDataBefore.c_str(), 1);
    std::error_code ignored;
    fs::permissions(root / "Quill-Audio", fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
  }
  // A created and listed preset file (version 1).
  PresetDatabase Fresh() {
    PresetDatabase db;
    EXPECT_EQ(db.Create(), PresetText::kCreated);
    EXPECT_EQ(db.ListPresets("*").outcome, Outcome::Listed);
    return db;
  }
  int32_t Save(const PresetDatabase& db, const std::string& name, const std::string& state,
               const std::string& modules = "") {
    const PresetDatabase::Saved s = db.SavePreset(name, state, true, modules);
    EXPECT_TRUE(s.saved) << name;
    EXPECT_EQ(s.status, name + " preset saved");
    return s.id;
  }
  fs::path root;
  std::string appDataBefore;
};

} // namespace presettest
