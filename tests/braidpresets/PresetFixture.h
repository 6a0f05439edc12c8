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

// Files at the preset path that no operation may read, or not whole: Presets in another form
// than a table of stored rows with the columns read, or a preset table too large to list. Each
// is written with `sql` on a fresh file (user_version 0 unless the text sets it).
struct RefusedFile {
  const char* what;
  std::string sql;
  bool presetTable = false;  // only its list passes the limits: a row still loads
  bool mergeSource = false;  // a merge, which reads no ID, takes its rows
};

// Rows ID, Name, PresetBlob, IsGlobal, Tags, Modules, counting up without end.
inline constexpr const char* kEndlessRows =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
    "SELECT x AS ID, 'p' || x AS Name, 'S' AS PresetBlob, 1 AS IsGlobal, '' AS Tags, '' AS Modules FROM c";

inline std::vector<RefusedFile> RefusedFiles() {
  const std::string table = PresetDatabase::kCreateTable;
  const PresetFileLimits limits;
  return {
      {"a recursive view", std::string("CREATE VIEW Presets AS ") + kEndlessRows + ";"},
      {"a recursive view in lower case at version 1",
       std::string("CREATE VIEW presets AS ") + kEndlessRows + ";PRAGMA user_version = 1;"},
      {"a recursive view taking writes through triggers",
       std::string("CREATE TABLE Log (n);CREATE VIEW Presets AS ") + kEndlessRows + ";" +
           "CREATE TRIGGER Added INSTEAD OF INSERT ON Presets BEGIN INSERT INTO Log VALUES (new.Name); END;"
           "CREATE TRIGGER Changed INSTEAD OF UPDATE ON Presets BEGIN INSERT INTO Log VALUES (new.Name); END;"
           "CREATE TRIGGER Gone INSTEAD OF DELETE ON Presets BEGIN INSERT INTO Log VALUES (old.Name); END;"
           "PRAGMA user_version = 1;"},
      {"a view of a table",
       table + ";INSERT INTO Presets (Name, PresetBlob) VALUES ('r', 'S');"
               "ALTER TABLE Presets RENAME TO Rows;CREATE VIEW Presets AS SELECT * FROM Rows;"},
      {"a virtual table", "CREATE VIRTUAL TABLE Presets USING fts5(ID, Name, PresetBlob, IsGlobal, Tags, Modules);"
                          "INSERT INTO Presets VALUES (1, 'v', 'S', 1, '', '');PRAGMA user_version = 1;"},
      {"no Tags column", "CREATE TABLE Presets (ID INTEGER PRIMARY KEY, Name TEXT, PresetBlob BLOB, IsGlobal INTEGER,"
                         " Modules TEXT);INSERT INTO Presets (Name, PresetBlob) VALUES ('t', 'S');"},
      {.what = "no ID column",
       .sql = "CREATE TABLE Presets (Name TEXT, PresetBlob BLOB, IsGlobal INTEGER, Tags TEXT, Modules TEXT);"
              "INSERT INTO Presets (Name, PresetBlob) VALUES ('t', 'S');PRAGMA user_version = 1;",
       .mergeSource = true},
      // Cheap here, but such an expression may cost anything on each read.
      {"a column computed on read",
       "CREATE TABLE Presets (ID INTEGER PRIMARY KEY, Name TEXT AS ('p' || ID), PresetBlob BLOB, IsGlobal INTEGER,"
       " Tags TEXT, Modules TEXT);INSERT INTO Presets (PresetBlob) VALUES ('S');"},
      {.what = "more rows than a list takes",
       .sql = table + ";WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < " +
              std::to_string(limits.listRows + 1) +
              ") INSERT INTO Presets (Name, PresetBlob, IsGlobal, Tags, Modules) SELECT 'p' || n, 'S', 1, '', ''"
              " FROM r;",
       .presetTable = true},
      {.what = "a value past its size",
       .sql = table + ";INSERT INTO Presets (Name, PresetBlob, IsGlobal, Tags, Modules) VALUES"
                      " ('p small', 'S', 1, '', ''), ('p big', zeroblob(" + std::to_string(limits.valueBytes + 1) +
              "), 1, '', '');PRAGMA user_version = 1;",
       .presetTable = true},
  };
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
