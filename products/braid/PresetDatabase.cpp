#include "products/braid/PresetDatabase.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <span>

#include <sqlite3.h>

#include "framework/plug/Utilities.h"

namespace {

constexpr const char* kCreatePragma = "PRAGMA auto_vacuum = INCREMENTAL; ";
constexpr const char* kReadVersion = "PRAGMA user_version; ";
// What Presets is in a schema (?1). Only a table is read: a view may never end (a recursive one),
// a virtual table runs another program's code. The name matches whatever its case, as SQLite
// resolves it.
constexpr const char* kPresetsKind = "SELECT type FROM pragma_table_list('Presets') WHERE schema = ?1;";
// Its columns; `hidden` marks generated ones, whose values cost what their expression costs.
constexpr const char* kPresetsColumns = "SELECT lower(name), hidden FROM pragma_table_xinfo('Presets', ?1);";
// The columns read of the own file (by position, as the list and load statements take them), and
// of a file merged in (by name).
constexpr std::array<const char*, 5> kOwnColumns = {"id", "name", "presetblob", "isglobal", "tags"};
constexpr std::array<const char*, 5> kMergedColumns = {"name", "presetblob", "isglobal", "tags", "modules"};
constexpr const char* kHasModules = "SELECT 1 FROM pragma_table_info('Presets') WHERE name = 'Modules';";
constexpr const char* kUpgrade = "ALTER TABLE 'Presets' ADD COLUMN Modules TEXT;";
constexpr const char* kListAll = "SELECT * from Presets";
// The filter is bound; ESCAPE makes %, _ and \ in it literal.
constexpr const char* kListFiltered =
    "SELECT * from Presets WHERE (Name LIKE '%' || ?1 || '%' ESCAPE '\\'"
    " OR Tags LIKE '%' || ?1 || '%' ESCAPE '\\' OR Modules Like '%' || ?1 || '%' ESCAPE '\\');";
constexpr const char* kLoad = "SELECT * from Presets WHERE ID = ?1;";
constexpr const char* kSaveNew = "INSERT INTO Presets (Name, PresetBlob, IsGlobal, Modules) VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kRename = "UPDATE Presets SET Name = ?2 WHERE ID = ?1;";
constexpr const char* kEditTags = "UPDATE Presets SET Tags = ?2 WHERE ID = ?1;";
constexpr const char* kUpdateState = "UPDATE Presets SET PresetBlob = ?2, IsGlobal = ?3, Modules = ?4 WHERE ID = ?1;";
constexpr const char* kCopy =
    "INSERT INTO Presets (Modules, Tags, PresetBlob, IsGlobal, Name) "
    "SELECT Modules, Tags, PresetBlob, isGlobal, ?2 FROM Presets WHERE ID = ?1;";
constexpr const char* kDelete = "DELETE FROM Presets WHERE ID = ?1;";
constexpr const char* kAttach = "ATTACH ?1 AS dbmerge;";
// The other file's rows are taken aside and the file let go before the insert: a file merged
// into itself would otherwise hold the read lock the insert waits for.
constexpr const char* kMergeAside =
    "CREATE TEMP TABLE dbmergerows AS SELECT Name, PresetBlob, IsGlobal, Tags, Modules FROM dbmerge.Presets;";
constexpr const char* kDetach = "DETACH dbmerge;";
// Old rows hold the state as a blob, newer ones as text: compared as text so both meet. A row
// without a state is never new (NULL matches nothing, so it would be taken again each time).
// The known states are gathered once, so the work grows with the rows, not their product. Every
// name is qualified, so a file without Presets never resolves to the other one.
constexpr const char* kMerge =
    "INSERT INTO main.Presets (Name, PresetBlob, IsGlobal, Tags, Modules) "
    "SELECT Name, PresetBlob, IsGlobal, Tags, Modules FROM temp.dbmergerows WHERE PresetBlob IS NOT NULL AND "
    "CAST(PresetBlob AS TEXT) NOT IN "
    "(SELECT CAST(PresetBlob AS TEXT) FROM main.Presets WHERE PresetBlob IS NOT NULL); ";
// Every operation runs on the editor thread: the step budget is counted in checks this far apart.
constexpr int kStepsPerCheck = 1000;

int SpendSteps(void* left) { return --*static_cast<int64_t*>(left) < 0 ? 1 : 0; }

bool Readable(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// One connection for one operation, its work bounded by the limits: a statement past the steps
// left stops with SQLITE_INTERRUPT, a value past its bytes with SQLITE_TOOBIG. Closed when it goes.
class Connection {
public:
  // An existing file is never created here; `create` makes a new one.
  Connection(const std::string& path, bool create, const PresetFileLimits& limits)
      : checksLeft_(std::max<int64_t>(limits.steps / kStepsPerCheck, 1)) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
      return;
    }
    sqlite3_busy_timeout(db_, PresetDatabase::kBusyTimeoutMs);
    sqlite3_progress_handler(db_, kStepsPerCheck, SpendSteps, &checksLeft_);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, limits.valueBytes);
  }
  ~Connection() { sqlite3_close(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  bool IsOpen() const { return db_ != nullptr; }
  sqlite3* Handle() const { return db_; }

private:
  sqlite3* db_ = nullptr;
  int64_t checksLeft_;
};

// One prepared statement, finalized when it goes. One that failed to prepare steps to the
// preparation's error.
class Statement {
public:
  Statement(sqlite3* db, const char* sql) {
    prepared_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    if (prepared_ != SQLITE_OK) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool IsPrepared() const { return stmt_ != nullptr; }
  void Bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int index, int value) { sqlite3_bind_int(stmt_, index, value); }
  int Step() { return stmt_ ? sqlite3_step(stmt_) : prepared_; }
  // Runs to the end: true when it completed.
  bool Run() { return Step() == SQLITE_DONE; }
  std::string Text(int column) const {
    const void* bytes = sqlite3_column_blob(stmt_, column);  // blob or text alike
    const int n = sqlite3_column_bytes(stmt_, column);
    return bytes && n > 0 ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(n)) : std::string();
  }
  int32_t Int(int column) const { return sqlite3_column_int(stmt_, column); }

private:
  sqlite3_stmt* stmt_ = nullptr;
  int prepared_ = SQLITE_OK;
};

// True when the statement gives at least one row.
bool HasRow(sqlite3* db, const char* sql) {
  Statement s(db, sql);
  return s.Step() == SQLITE_ROW;
}

// Runs a statement that writes: true only when it completed and changed a row.
bool ChangedRow(sqlite3* db, Statement& s) { return s.Run() && sqlite3_changes(db) > 0; }

// What a schema's Presets turned out to be. Unread: the file is busy or cannot be read now.
enum class Shape { PresetTable, Foreign, Unread };

bool Busy(int rc) { return rc == SQLITE_BUSY || rc == SQLITE_LOCKED || (rc & 0xff) == SQLITE_IOERR; }

// Presets in `schema` is a preset table when it is a table whose rows are stored and holds every
// column named (in any case). Every operation asks this before it touches Presets; the question
// itself costs a few rows of SQLite's own tables.
Shape PresetsShape(sqlite3* db, const char* schema, std::span<const char* const> columns) {
  Statement kind(db, kPresetsKind);
  kind.Bind(1, std::string(schema));
  const int rc = kind.Step();
  if (Busy(rc)) return Shape::Unread;
  if (rc != SQLITE_ROW || kind.Text(0) != "table") return Shape::Foreign;
  Statement s(db, kPresetsColumns);
  s.Bind(1, std::string(schema));
  size_t found = 0;
  int step;
  while ((step = s.Step()) == SQLITE_ROW) {
    if (s.Int(1) != 0) return Shape::Foreign;  // generated
    const std::string name = s.Text(0);
    found += static_cast<size_t>(std::count(columns.begin(), columns.end(), name));
  }
  if (Busy(step)) return Shape::Unread;
  return step == SQLITE_DONE && found == columns.size() ? Shape::PresetTable : Shape::Foreign;
}

// Why an operation on the own file must not touch its Presets: the connection did not open
// (`openFailed`), Presets is another kind of table (the format error) or could not be read now
// (`failed`); nullptr when it may.
const char* Refusal(const Connection& c, const char* openFailed, const char* failed) {
  if (!c.IsOpen()) return openFailed;
  const Shape shape = PresetsShape(c.Handle(), "main", kOwnColumns);
  return shape == Shape::PresetTable ? nullptr : shape == Shape::Foreign ? PresetText::kFormatError : failed;
}

// How a bounded read of rows ended: every row read, the limits reached (rows, bytes kept, steps
// or a value's size), or another failure (a busy or damaged file).
enum class ReadEnd { Whole, PastLimits, Failed };

// Steps through the rows, handing each to `take`, which answers the bytes it kept, until the end
// or the list's limits. Only one row's values are held at a time, so what is kept is what grows.
template <class Take>
ReadEnd ReadRows(Statement& s, const PresetFileLimits& limits, Take&& take) {
  size_t rows = 0, bytes = 0;
  int step;
  while ((step = s.Step()) == SQLITE_ROW) {
    if (++rows > limits.listRows) return ReadEnd::PastLimits;
    bytes += take(s);
    if (bytes > limits.listBytes) return ReadEnd::PastLimits;
  }
  if (step == SQLITE_DONE) return ReadEnd::Whole;
  return step == SQLITE_INTERRUPT || step == SQLITE_TOOBIG || step == SQLITE_NOMEM ? ReadEnd::PastLimits
                                                                                   : ReadEnd::Failed;
}

// Only the integer is spliced in.
bool SetVersion(sqlite3* db, int version) {
  const std::string sql = "PRAGMA user_version = '" + std::to_string(version) + "';";
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string EscapeLike(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '%' || c == '_') out += '\\';
    out += c;
  }
  return out;
}

} // namespace

bool ComparePresetRows(const PresetRow& a, const PresetRow& b) {
  const size_t n = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = std::toupper(static_cast<unsigned char>(a.name[i]));
    const int y = std::toupper(static_cast<unsigned char>(b.name[i]));
    if (x != y) return x < y;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  if (a.name != b.name) return a.name < b.name;
  return a.id < b.id;
}

PresetDatabase::PresetDatabase() : path_(UserDataFolder() + kFileName) {}

bool PresetDatabase::Exists() const { return Readable(path_); }

std::string PresetDatabase::Create() const {
  if (CreateUserDataFolder() == -1) return PresetText::kFolderFailed;
  {
    Connection c(path_, true, limits_);
    if (!c.IsOpen()) return PresetText::kOpenCreateFailed;
    const std::string sql = std::string(kCreatePragma) + kCreateTable + ";";
    sqlite3_exec(c.Handle(), sql.c_str(), nullptr, nullptr, nullptr);
  }
  return Exists() ? PresetText::kCreated : PresetText::kCreateFailed;
}

int PresetDatabase::ReadSchemaVersion() const {
  Connection c(path_, false, limits_);
  if (!c.IsOpen()) return -1;
  Statement s(c.Handle(), kReadVersion);
  return s.Step() == SQLITE_ROW ? s.Int(0) : -1;
}

bool PresetDatabase::WriteSchemaVersion(int version) const {
  if (version == -1) version = ReadSchemaVersion() + 1;
  Connection c(path_, false, limits_);
  if (!c.IsOpen()) return false;
  return SetVersion(c.Handle(), version);
}

PresetDatabase::List PresetDatabase::ListPresets(const std::string& filter) const {
  List list;
  if (!Exists()) {
    list.outcome = ListOutcome::Missing;
    return list;
  }
  if (ReadSchemaVersion() == 0) {
    // Upgrade only a preset file: another program's database keeps its bytes.
    Connection c(path_, false, limits_);
    if (c.IsOpen() && PresetsShape(c.Handle(), "main", kOwnColumns) == Shape::PresetTable) {
      // One transaction: a file whose rows cannot be read once upgraded is left as it was.
      sqlite3* db = c.Handle();
      const bool began = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
      if (began && !HasRow(db, kHasModules)) sqlite3_exec(db, kUpgrade, nullptr, nullptr, nullptr);
      bool upgraded = began && HasRow(db, kHasModules) && SetVersion(db, kSchemaVersion);
      if (upgraded) {
        Statement rows(db, kListAll);
        upgraded = ReadRows(rows, limits_, [](const Statement&) { return size_t{0}; }) == ReadEnd::Whole;
      }
      if (upgraded) upgraded = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
      if (began && !upgraded) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      if (!upgraded) list.status = PresetText::kOpenListFailed;  // a read-only or busy file: listed as it is
    }
  }
  Connection c(path_, false, limits_);
  if (const char* why = Refusal(c, PresetText::kOpenListFailed, PresetText::kOpenListFailed)) {
    list.status = why;
    return list;
  }
  const bool all = filter.empty() || filter == "*";
  Statement s(c.Handle(), all ? kListAll : kListFiltered);
  if (!s.IsPrepared()) {
    list.status = PresetText::kFormatError;
    return list;
  }
  if (!all) s.Bind(1, EscapeLike(filter));
  const ReadEnd end = ReadRows(s, limits_, [&](const Statement& row) {
    list.rows.push_back({row.Text(1), row.Text(4), row.Int(0)});
    return list.rows.back().name.size() + list.rows.back().tags.size();
  });
  if (end != ReadEnd::Whole) {
    list.rows.clear();
    list.status = end == ReadEnd::PastLimits ? PresetText::kFormatError : PresetText::kOpenListFailed;
    return list;
  }
  std::stable_sort(list.rows.begin(), list.rows.end(), ComparePresetRows);
  list.outcome = ListOutcome::Listed;
  return list;
}

PresetDatabase::Loaded PresetDatabase::LoadPreset(int32_t id) const {
  Loaded loaded;
  Connection c(path_, false, limits_);
  if (const char* why = Refusal(c, PresetText::kOpenFailed, "")) {
    loaded.status = why;
    return loaded;
  }
  Statement s(c.Handle(), kLoad);
  s.Bind(1, id);
  if (s.Step() == SQLITE_ROW) {
    loaded.found = true;
    loaded.id = s.Int(0);
    loaded.name = s.Text(1);
    loaded.stateText = s.Text(2);
  }
  return loaded;
}

PresetDatabase::Saved PresetDatabase::SavePreset(const std::string& name, const std::string& stateText, bool global,
                                                 const std::string& modules) const {
  Saved saved;
  if (name.empty()) return saved;
  Connection c(path_, false, limits_);
  if (const char* why = Refusal(c, PresetText::kOpenFailed, PresetText::kSaveFailed)) {
    saved.status = why;
    return saved;
  }
  Statement s(c.Handle(), kSaveNew);
  s.Bind(1, name);
  s.Bind(2, stateText);
  s.Bind(3, std::string(global ? "1" : "0"));
  s.Bind(4, modules);
  if (!ChangedRow(c.Handle(), s)) {
    saved.status = PresetText::kSaveFailed;
    return saved;
  }
  saved.saved = true;
  saved.id = static_cast<int32_t>(sqlite3_last_insert_rowid(c.Handle()));
  saved.status = name + PresetText::kSaved;
  return saved;
}

std::string PresetDatabase::UpdatePreset(Update mode, bool global, int32_t id, const std::string& text,
                                         const std::string& stateText, const std::string& modules,
                                         const std::string& currentName) const {
  Connection c(path_, false, limits_);
  if (const char* why = Refusal(c, PresetText::kOpenFailed, PresetText::kSaveFailed)) return why;
  const char* sql = mode == Update::Rename ? kRename : mode == Update::Tags ? kEditTags : kUpdateState;
  Statement s(c.Handle(), sql);
  s.Bind(1, id);
  if (mode == Update::Rename || mode == Update::Tags) {
    s.Bind(2, text);
  } else {
    s.Bind(2, stateText);
    s.Bind(3, global ? 1 : 0);
    s.Bind(4, modules);
  }
  return ChangedRow(c.Handle(), s) ? currentName + PresetText::kSaved : PresetText::kSaveFailed;
}

std::string PresetDatabase::CopyPreset(const std::string& newName, int32_t id) const {
  if (newName.empty() || id < 0) return {};
  Connection c(path_, false, limits_);
  if (const char* why = Refusal(c, PresetText::kOpenFailed, PresetText::kSaveFailed)) return why;
  Statement s(c.Handle(), kCopy);
  s.Bind(1, id);
  s.Bind(2, newName);
  return ChangedRow(c.Handle(), s) ? newName + PresetText::kCopied : PresetText::kSaveFailed;
}

std::string PresetDatabase::DeletePreset(int32_t id) const {
  Connection c(path_, false, limits_);
  if (const char* why = Refusal(c, PresetText::kOpenFailed, PresetText::kDeleteFailed)) return why;
  Statement s(c.Handle(), kDelete);
  s.Bind(1, id);
  return ChangedRow(c.Handle(), s) ? std::string() : PresetText::kDeleteFailed;
}

std::string PresetDatabase::MergeFrom(const std::string& otherPath) const {
  if (!Exists()) return {};
  Connection c(path_, false, limits_);
  if (!c.IsOpen()) return PresetText::kOpenFailed;
  if (otherPath.empty()) return PresetText::kCancelled;
  if (!Readable(otherPath)) return PresetText::kMergeOpenFailed;
  Statement attach(c.Handle(), kAttach);
  attach.Bind(1, otherPath);
  if (!attach.Run()) return PresetText::kFormatError;
  if (PresetsShape(c.Handle(), "main", kOwnColumns) != Shape::PresetTable ||
      PresetsShape(c.Handle(), "dbmerge", kMergedColumns) != Shape::PresetTable ||
      sqlite3_exec(c.Handle(), kMergeAside, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(c.Handle(), kDetach, nullptr, nullptr, nullptr) != SQLITE_OK)
    return PresetText::kFormatError;
  Statement merge(c.Handle(), kMerge);
  return merge.Run() ? PresetText::kMerged : PresetText::kFormatError;
}

bool PresetDatabase::Snapshot(std::string& bytes) const {
  Connection c(path_, false, limits_);
  if (!c.IsOpen()) return false;
  if (sqlite3_exec(c.Handle(), "BEGIN;", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  bool whole = HasRow(c.Handle(), "SELECT count(*) FROM sqlite_master;");  // takes the shared lock
  if (whole) {
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(c.Handle(), "main", &size, 0);
    whole = size == 0 || (image && size > 0);
    bytes.clear();
    if (whole && size > 0) bytes.assign(reinterpret_cast<const char*>(image), static_cast<size_t>(size));
    sqlite3_free(image);
  }
  sqlite3_exec(c.Handle(), "COMMIT;", nullptr, nullptr, nullptr);
  return whole;
}
