#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/Quill_ScrollText.h"  // PresetRow: name, tags (empty for none), id

// The user's preset file: one SQLite database per user, shared by every instance and both
// formats. Every operation opens its own connection (waiting up to two seconds for a file another
// instance holds), binds every text, finalizes and closes before it returns; nothing here asks the
// user or takes the plug lock, so the browser runs it outside the lock and swaps the rows in.
// Each operation returns the text for the editor's message line; success texts only when the
// statement completed and changed a row.
//
// Any file may sit at the path, so every operation that reads or writes Presets first makes sure
// it is a preset table: a table whose rows are stored (no view, no virtual table, no column
// computed on read) holding ID, Name, PresetBlob, IsGlobal and Tags. Another kind of file gives
// the format error and keeps its bytes. The work of every connection is bounded besides (see
// PresetFileLimits), so no file makes the editor wait for long or fill the memory.

// The list order: names compared by upper-case characters over the shorter length, then the
// shorter first; names equal but for case by bytes, then the lower id first.
bool ComparePresetRows(const PresetRow& a, const PresetRow& b);

// The texts the operations report, and the questions the browser asks around them.
namespace PresetText {
inline constexpr const char* kOpenListFailed = "Error opening database - check file permissions";
inline constexpr const char* kCreateQuestion =
    "Current preset database NOT FOUND.  Would you like to create a new database?";
inline constexpr const char* kCreateCaption = "Create database?";
inline constexpr const char* kCreated = "Database file created";
inline constexpr const char* kCreateFailed = "Failed-Check Permissions";
inline constexpr const char* kOpenCreateFailed = "Error opening database - check permissions";
inline constexpr const char* kFolderFailed = "Error Creating Directory";
inline constexpr const char* kFolderBoxCaption = "Error";
inline constexpr const char* kFolderBoxText =
    "The folder for the maker's presets cannot be created.\nPlease see the user manual for instructions.";
inline constexpr const char* kOpenFailed = "Error opening database";
inline constexpr const char* kLoaded = " preset loaded";
inline constexpr const char* kLoadFailed = "Error Loading Preset";
inline constexpr const char* kSaved = " preset saved";
inline constexpr const char* kSaveFailed = "Error saving preset";
inline constexpr const char* kCopied = " preset copied";
inline constexpr const char* kDeleteFailed = "Error deleting preset";
inline constexpr const char* kMerged = "Imported all unique presets";
inline constexpr const char* kFormatError = "Error with db format";
inline constexpr const char* kMergeOpenFailed = "Can't open file to merge";
inline constexpr const char* kCancelled = "Cancelled";
inline constexpr const char* kDeleteQuestion = "Do you want to delete this preset.";
inline constexpr const char* kDeleteCaption = "Delete ?";
} // namespace PresetText

// What one operation may cost before it gives up and changes nothing: on every connection, the
// steps of SQLite's machine and the bytes of one value; and what a list keeps, its rows and the
// bytes of their names and tags. Far above any preset file a user gathers.
struct PresetFileLimits {
  int64_t steps = 100'000'000;  // about a second
  int valueBytes = 16 << 20;
  size_t listRows = 100'000;
  size_t listBytes = 16 << 20;
};

class PresetDatabase {
public:
  static constexpr const char* kFileName = "Braid_Preset.db";
  static constexpr int kSchemaVersion = 1;
  static constexpr int kBusyTimeoutMs = 2000;
  // The table as the file keeps it (sqlite_master holds this text).
  static constexpr const char* kCreateTable =
      "CREATE TABLE \"Presets\" (`ID`\tINTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, `Name` TEXT, "
      "`PresetBlob` BLOB, `IsGlobal` INTEGER, `Tags` TEXT, `Modules` TEXT )";

  // The file in the per-user folder.
  PresetDatabase();
  explicit PresetDatabase(std::string path, PresetFileLimits limits = {})
      : path_(std::move(path)), limits_(limits) {}
  const std::string& Path() const { return path_; }

  // True when the file can be opened for reading.
  bool Exists() const;
  // Makes the per-user folder (only its error result stops) and the file with its table, at
  // user_version 0. Status: created, failed, or one of the open/folder errors.
  std::string Create() const;
  // The file's user_version; -1 when it cannot be read.
  int ReadSchemaVersion() const;
  // Writes user_version (-1: the current one + 1); false when the write failed.
  bool WriteSchemaVersion(int version) const;

  enum class ListOutcome { Listed, Missing, Failed };
  struct List {
    ListOutcome outcome = ListOutcome::Failed;
    std::vector<PresetRow> rows;  // sorted
    std::string status;           // empty when listed
  };
  // Every row, or those whose name, tags or module names hold the filter literally in any ASCII
  // case ("*" and "" list all). A version-0 file holding Presets gains Modules when missing and
  // version 1 once it has it. Missing: the file is not there (the browser asks to create it).
  // A file that is no preset file, or whose list passes its limits, lists no row and gives the
  // format error.
  List ListPresets(const std::string& filter) const;

  struct Loaded {
    bool found = false;
    int32_t id = -1;
    std::string name;
    std::string stateText;  // the stored bytes, blob or text
    std::string status;     // set when the file cannot be opened or is no preset file
  };
  // The row with this id.
  Loaded LoadPreset(int32_t id) const;

  struct Saved {
    bool saved = false;
    int32_t id = -1;
    std::string status;
  };
  // Inserts a row (global bound as "1" or "0"); the new id when saved.
  Saved SavePreset(const std::string& name, const std::string& stateText, bool global,
                   const std::string& modules) const;

  enum class Update { Rename = 3, Tags = 4, State = 1 };
  // Rename and Tags set that column to `text`; State stores stateText, the flag and the module
  // names. The success text names `currentName`.
  std::string UpdatePreset(Update mode, bool global, int32_t id, const std::string& text,
                           const std::string& stateText, const std::string& modules,
                           const std::string& currentName) const;
  // Duplicates the row under a new name.
  std::string CopyPreset(const std::string& newName, int32_t id) const;
  // Deletes the row: an empty status when a row went, else the error text.
  std::string DeletePreset(int32_t id) const;
  // Appends the rows of another preset file whose state text is in no row here; rows without a
  // state are never new. The other file's Presets must be a preset table holding Name,
  // PresetBlob, IsGlobal, Tags and Modules (ID is not read). Success when the insert completed,
  // also when nothing was new; past the limits the merge gives up with the format error and
  // nothing changed.
  std::string MergeFrom(const std::string& otherPath) const;

  // The file's bytes, read inside one read transaction so that another instance's write cannot
  // tear them; false when the file cannot be read as a database (an empty file gives no bytes).
  bool Snapshot(std::string& bytes) const;

private:
  std::string path_;
  PresetFileLimits limits_;
};
