// braid-fuzz-seeds CORPUS: writes the seeds of the Braid targets (state, AAX chunk, VST3 state,
// program file), of the chain section reader and of the module copy text reader, all saved by
// Braid itself: every module kind alone with its values at default, minimum and maximum, on
// either path of a split, inside the up-sampler in each mode, and mixed chains; and preset files
// holding such states among odd values and odd shapes of the table. Run from the source tree
// after a change to what states hold:
//   build/release/tests/fuzz/braid-fuzz-seeds tests/fuzz/corpus
#include <sqlite3.h>

#include <string>

#include "framework/graphics/IGraphicsWin.h"
#include "framework/plug/Base64.h"
#include "modules/core/ModuleIdentity.h"
#include "modules/core/OversampleModules.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "products/braid/Braid.h"
#include "products/braid/PresetDatabase.h"
#include "tests/fuzz/seeds/SeedWriter.h"

namespace {

using seeds::Setting;

// Where the editor's strip takes drops: before every tile, at the end, or on a path of the last
// section (upper row, lower row, or the middle of an up/down pair).
constexpr int kStripLeft = 233, kStripRight = 779;
constexpr int kUpperY = 530, kMiddleY = 553, kLowerY = 570;

class Maker {
public:
  explicit Maker(seeds::Folder& folder) : folder_(folder) {
    seeds::UseScratchSettings();
    plug_ = new Braid;  // as the fuzz targets make theirs
    plug_->Reset();
  }

  Braid& Plug() { return *plug_; }
  Quill_PlugModSelector& Chain() { return *plug_->Chain(); }

  void Clear() {
    {
      ScopedLock paint(plug_->Editor()->Lock());
      Chain().DeleteAllModules();
    }
    seeds::SetRange(*plug_, 0, Braid::kLayout, Setting::Default);
    seeds::SetRange(*plug_, Braid::kLayout + 1, Braid::kPoolStart, Setting::Default);
  }
  // Drops a module at x on the row y; the entry made (the newest of the name), or nullptr.
  ChainEntry* DropAt(int x, int y, const char* name) {
    ScopedLock paint(plug_->Editor()->Lock());
    Chain().DropModule(x, y, name);
    ChainEntry* made = nullptr;
    for (int i = 0; i < Chain().EntryCount(); ++i)
      if (Chain().EntryAt(i)->name == name && (!made || Chain().EntryAt(i)->key > made->key)) made = Chain().EntryAt(i);
    return made;
  }
  ChainEntry* Append(const char* name) { return DropAt(kStripRight, kMiddleY, name); }
  ChainEntry* Front(const char* name) { return DropAt(kStripLeft, kMiddleY, name); }
  // Inside the last section, just before its closing tile, on row y.
  ChainEntry* Inside(const char* name, int y) {
    const int n = Chain().EntryCount();
    return n > 0 ? DropAt(Chain().EntryAt(n - 1)->tileX - 1, y, name) : nullptr;
  }
  // Just before the newest tile of the closing name (a nested section's), on row y.
  ChainEntry* Before(const char* closing, const char* name, int y) {
    ChainEntry* end = nullptr;
    for (int i = 0; i < Chain().EntryCount(); ++i)
      if (Chain().EntryAt(i)->name == closing && (!end || Chain().EntryAt(i)->key > end->key)) end = Chain().EntryAt(i);
    return end ? DropAt(end->tileX - 1, y, name) : nullptr;
  }
  void SetBlock(ChainEntry* e, Setting s) {
    if (e) seeds::SetRange(*plug_, e->module->firstParam, e->module->endParam, s);
  }
  void SetUpSampler(ChainEntry* up, int mode, int rate) {
    if (!up) return;
    seeds::Set(*plug_, up->module->firstParam + kParamOversampleMode, mode);
    seeds::Set(*plug_, up->module->firstParam + kParamOversampleRate, rate);
  }

  // The state (through the bindings for mixed chains and every fourth other), and the chain
  // section alone.
  void Save(const std::string& name, bool mixed = false) {
    const int n = saved_++;
    seeds::WriteForms(*plug_, folder_, "braid", name,
                      n % 8 == 0   ? seeds::Forms::BindingsAndController
                      : mixed || n % 4 == 0 ? seeds::Forms::Bindings
                                            : seeds::Forms::State);
    ByteBuffer section;
    Chain().WriteChainState(section);
    folder_.Write("chain_state", "braid-" + name, {section.Data(), section.Data() + section.Size()});
  }
  // The copy text of the module, for the reader of its kind.
  void SaveCopyText(ChainEntry* e, const std::string& name) {
    if (!e) return;
    std::vector<uint8_t> bytes{static_cast<uint8_t>(e->module->identity.cls)};
    const std::string text = e->module->MakeCopyText();
    bytes.insert(bytes.end(), text.begin(), text.end());
    folder_.Write("module_copy_text", name, bytes);
  }

private:
  seeds::Folder& folder_;
  Braid* plug_ = nullptr;
  int saved_ = 0;
};

bool Plain(const ModuleIdentity& id) {
  return id.cls != ModuleClass::Splitter && id.cls != ModuleClass::Mixer && id.cls != ModuleClass::UpSample &&
         id.cls != ModuleClass::DownSample;
}

// A preset file made by `sql` (small pages, so the seed stays small), with `states` bound to
// ?1, ?2, ... of it; `version` its user_version.
void WriteDatabase(seeds::Folder& folder, const std::string& name, const std::string& sql,
                   const std::vector<std::string>& states = {}) {
  const seeds::fs::path path = folder.Scratch().replace_extension(".db");
  seeds::fs::remove(path);
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA page_size = 512;", nullptr, nullptr, nullptr) == SQLITE_OK;
  const char* rest = sql.c_str();
  while (ok && *rest) {
    sqlite3_stmt* s = nullptr;
    ok = sqlite3_prepare_v2(db, rest, -1, &s, &rest) == SQLITE_OK;
    if (!s) continue;  // blanks after the last statement
    for (int i = 1; i <= sqlite3_bind_parameter_count(s); ++i) {
      const std::string& state = states.at(static_cast<size_t>(i - 1) % states.size());
      sqlite3_bind_text(s, i, state.data(), static_cast<int>(state.size()), SQLITE_TRANSIENT);
    }
    const int step = sqlite3_step(s);
    ok = ok && (step == SQLITE_DONE || step == SQLITE_ROW);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  if (!ok) std::fprintf(stderr, "braid-fuzz-seeds: %s: %s\n", name.c_str(), sql.c_str());
  std::ifstream in(path, std::ios::binary);
  folder.Write("preset_database", name + ".db", {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  seeds::fs::remove(path);
}

// Preset files with states Braid saved (as base64 text, the way it stores them) among odd values
// and odd shapes of the table.
void WriteDatabases(seeds::Folder& folder, const std::vector<std::string>& states) {
  const std::string table = PresetDatabase::kCreateTable;
  const std::string insert = "INSERT INTO Presets (Name, PresetBlob, IsGlobal, Tags, Modules) VALUES ";
  WriteDatabase(folder, "made-states",
                table + ";PRAGMA user_version = 1;" + insert +
                    "('fresh', ?1, 1, 'warm', ''), ('chain', ?2, 0, NULL, 'Up Sample,Grit'), ('again', ?1, 1, '', '');",
                states);
  WriteDatabase(folder, "without-modules-version-0",
                "CREATE TABLE Presets (`ID` INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, `Name` TEXT, "
                "`PresetBlob` BLOB, `IsGlobal` INTEGER, `Tags` TEXT);"
                "INSERT INTO Presets (Name, PresetBlob, IsGlobal, Tags) VALUES ('old', ?1, 1, 'x'), ('old too', ?2, 0, NULL);",
                states);
  WriteDatabase(folder, "nulls", table + ";PRAGMA user_version = 1;" + insert +
                                     "(NULL, NULL, NULL, NULL, NULL), ('no state', NULL, 1, 't', 'Grit'), (NULL, ?1, NULL, NULL, NULL);",
                states);
  WriteDatabase(folder, "state-types",
                table + ";PRAGMA user_version = 1;" + insert +
                    "('blob', CAST(?1 AS BLOB), 1, '', ''), ('integer', 42, 1, '', ''), ('real', 1e308, 0, '', ''),"
                    "('empty', '', 1, '', ''), ('raw bytes', X'0000000000005940010000009312F7FF9312F7FF', 1, '', ''),"
                    "('cut', substr(?2, 1, 40), 1, '', ''), ('not base64', '!!!***', 1, '', '');",
                states);
  WriteDatabase(folder, "odd-names",
                table + ";PRAGMA user_version = 1;" + insert +
                    "(CAST(X'41004200' AS TEXT), ?1, 1, '', ''), (CAST(X'C328FF' AS TEXT), ?1, 1, '', ''),"
                    "(printf('%.3000c', 'n'), ?2, 1, printf('%.2000c', 't'), printf('%.2000c', 'm')),"
                    "('100% _off_ \\', ?1, 1, '%', '_'), ('', ?2, 1, '', ''), ('zz', ?1, 1, '', ''), ('ZZ', ?1, 1, '', '');",
                states);
  WriteDatabase(folder, "odd-ids",
                table + ";PRAGMA user_version = 1;"
                        "INSERT INTO Presets (ID, Name, PresetBlob, IsGlobal, Tags, Modules) VALUES "
                        "(-7, 'negative', ?1, 1, '', ''), (0, 'zero', ?2, 1, '', ''), (2147483647, 'int max', ?1, 1, '', ''),"
                        "(2147483648, 'past int', ?2, 1, '', ''), (9223372036854775807, 'last', ?1, 1, '', '');",
                states);
  WriteDatabase(folder, "odd-flags",
                table + ";PRAGMA user_version = 1;" + insert +
                    "('text flag', ?1, 'yes', '', ''), ('negative flag', ?2, -1, '', ''), ('half flag', ?1, 2.5, '', ''),"
                    "('blob flag', ?2, X'01', '', ''), ('number tags', ?1, 1, 12, 3.5);",
                states);
  WriteDatabase(folder, "extra-columns-other-order",
                "CREATE TABLE Presets (Modules TEXT, Extra BLOB, Tags TEXT, IsGlobal INTEGER, PresetBlob BLOB, Name TEXT,"
                " ID INTEGER PRIMARY KEY);PRAGMA user_version = 1;"
                "INSERT INTO Presets (Modules, Extra, Tags, IsGlobal, PresetBlob, Name) VALUES ('Grit', X'FF', 't', 1, ?1, 'x');",
                states);
  WriteDatabase(folder, "lower-case-table",
                "CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, presetblob BLOB, isglobal INTEGER, tags TEXT,"
                " modules TEXT);PRAGMA user_version = 1;"
                "INSERT INTO presets (name, presetblob, isglobal, tags, modules) VALUES ('lower', ?1, 1, '', '');",
                states);
  WriteDatabase(folder, "without-rowid",
                "CREATE TABLE Presets (ID INTEGER PRIMARY KEY, Name TEXT, PresetBlob BLOB, IsGlobal INTEGER, Tags TEXT,"
                " Modules TEXT) WITHOUT ROWID;PRAGMA user_version = 1;"
                "INSERT INTO Presets VALUES (5, 'no rowid', ?1, 1, '', ''), (3, 'three', ?2, 0, '', '');",
                states);
  WriteDatabase(folder, "view-of-a-table",
                "CREATE TABLE Rows (ID INTEGER PRIMARY KEY, Name TEXT, PresetBlob BLOB, IsGlobal INTEGER, Tags TEXT,"
                " Modules TEXT);INSERT INTO Rows VALUES (1, 'viewed', ?1, 1, '', '');"
                "CREATE VIEW Presets AS SELECT * FROM Rows;PRAGMA user_version = 1;",
                states);
  WriteDatabase(folder, "virtual-table",
                "CREATE VIRTUAL TABLE Presets USING fts5(ID, Name, PresetBlob, IsGlobal, Tags, Modules);"
                "INSERT INTO Presets VALUES (1, 'virtual', ?1, 1, '', '');PRAGMA user_version = 1;",
                states);
  WriteDatabase(folder, "index-and-trigger",
                table + ";CREATE INDEX ByState ON Presets (PresetBlob);CREATE TABLE Log (n);"
                        "CREATE TRIGGER Logged AFTER INSERT ON Presets BEGIN INSERT INTO Log VALUES (new.ID); END;"
                        "PRAGMA user_version = 1;" + insert + "('indexed', ?1, 1, '', '');",
                states);
  WriteDatabase(folder, "version-99-wal",
                "PRAGMA journal_mode = WAL;" + table + ";PRAGMA user_version = 99;" + insert + "('wal', ?1, 1, '', '');"
                "PRAGMA wal_checkpoint(TRUNCATE);",
                states);
  WriteDatabase(folder, "version-negative", table + ";PRAGMA user_version = -1;" + insert + "('v', ?1, 1, '', '');",
                states);
  WriteDatabase(folder, "many-rows",
                table + ";PRAGMA user_version = 1;WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r "
                        "WHERE n < 300) " + insert.substr(0, insert.size() - 8) +
                    " SELECT 'p' || n, CASE n % 50 WHEN 0 THEN ?1 WHEN 1 THEN ?2 ELSE 'S' || n END, n % 2, 'tag' || (n % 7),"
                    " '' FROM r;",
                states);

  // Files that may not be read whole, however small: Presets that never ends, or whose reads or
  // writes cost what their schema makes them cost.
  const std::string endless =
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
      "SELECT x AS ID, 'p' || x AS Name, 'S' AS PresetBlob, 1 AS IsGlobal, '' AS Tags, '' AS Modules FROM c";
  WriteDatabase(folder, "recursive-view", "CREATE VIEW Presets AS " + endless + ";");
  WriteDatabase(folder, "recursive-view-lower-case-version-1",
                "CREATE VIEW presets AS " + endless + ";PRAGMA user_version = 1;");
  WriteDatabase(folder, "recursive-view-taking-writes",
                "CREATE TABLE Log (n);CREATE VIEW Presets AS " + endless + ";"
                "CREATE TRIGGER Added INSTEAD OF INSERT ON Presets BEGIN INSERT INTO Log VALUES (new.Name); END;"
                "CREATE TRIGGER Changed INSTEAD OF UPDATE ON Presets BEGIN INSERT INTO Log VALUES (new.Name); END;"
                "CREATE TRIGGER Gone INSTEAD OF DELETE ON Presets BEGIN INSERT INTO Log VALUES (old.Name); END;"
                "PRAGMA user_version = 1;");
  WriteDatabase(folder, "view-of-a-billion-rows",
                "CREATE TABLE t (x);WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 1000) "
                "INSERT INTO t SELECT n FROM r;CREATE VIEW Presets AS SELECT a.x AS ID, 'p' AS Name, 'S' AS PresetBlob,"
                " 1 AS IsGlobal, '' AS Tags, '' AS Modules FROM t a, t b, t c;PRAGMA user_version = 1;");
  WriteDatabase(folder, "fts4-table",
                "CREATE VIRTUAL TABLE Presets USING fts4(ID, Name, PresetBlob, IsGlobal, Tags, Modules);"
                "INSERT INTO Presets VALUES (1, 'virtual', ?1, 1, '', '');PRAGMA user_version = 1;",
                states);
  // A trigger whose work never ends: the rows list, every write gives up.
  WriteDatabase(folder, "trigger-never-ending",
                table + ";PRAGMA user_version = 1;" + insert + "('kept', ?1, 1, '', '');CREATE VIEW Endless AS " +
                    endless + ";CREATE TRIGGER Added AFTER INSERT ON Presets BEGIN SELECT count(*) FROM Endless; END;"
                    "CREATE TRIGGER Changed AFTER UPDATE ON Presets BEGIN SELECT count(*) FROM Endless; END;",
                states);
  // Names computed on read, each as long as a value may be: written as a plain table, then the
  // schema text changed, since writing the rows would compute them.
  WriteDatabase(folder, "huge-names-computed-on-read",
                "CREATE TABLE Presets (ID INTEGER PRIMARY KEY, PresetBlob BLOB, IsGlobal INTEGER, Tags TEXT,"
                " Modules TEXT);PRAGMA user_version = 1;WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r"
                " WHERE n < 20) INSERT INTO Presets (PresetBlob, IsGlobal, Tags, Modules) SELECT 'S', 1, '', '' FROM r;"
                "PRAGMA writable_schema = ON;UPDATE sqlite_master SET sql = 'CREATE TABLE Presets (ID INTEGER PRIMARY"
                " KEY, Name TEXT AS (zeroblob(16000000)) VIRTUAL, PresetBlob BLOB, IsGlobal INTEGER, Tags TEXT,"
                " Modules TEXT)' WHERE name = 'Presets';PRAGMA writable_schema = OFF;");
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: braid-fuzz-seeds CORPUS\n");
    return 2;
  }
  seeds::Folder folder(argv[1]);
  Maker m(folder);
  std::vector<const char*> plain;
  for (const ModuleIdentity& id : kModuleIdentities)
    if (Plain(id)) plain.push_back(id.name);

  // Every kind alone, the sections with their companions.
  for (const CatalogueRow& row : kCatalogueRows) {
    for (Setting s : {Setting::Default, Setting::Min, Setting::Max}) {
      m.Clear();
      ChainEntry* e = m.Append(row.name);
      m.SetBlock(e, s);
      const std::string name = seeds::Slug(row.name) + "-" + seeds::SettingName(s);
      m.Save(name);
      m.SaveCopyText(e, name);
      if (e && e->module->identity.cls == ModuleClass::Splitter) m.SaveCopyText(m.Chain().EntryAt(1), "mixer-of-" + name);
      if (e && e->module->identity.cls == ModuleClass::UpSample) m.SaveCopyText(m.Chain().EntryAt(1), "down-sample-of-" + name);
    }
  }
  // Each kind on a path of a split, its neighbour in the list on the other.
  for (size_t i = 0; i < plain.size(); ++i) {
    m.Clear();
    m.Append("Splitter");
    m.Inside(plain[i], i % 2 ? kLowerY : kUpperY);
    m.Inside(plain[(i + 1) % plain.size()], i % 2 ? kUpperY : kLowerY);
    m.Save("split-" + seeds::Slug(plain[i]));
  }
  // Each kind inside the up-sampler, the modes and rates taken in turn.
  constexpr int kModes = 3, kRates = 4;
  for (size_t i = 0; i < plain.size(); ++i) {
    m.Clear();
    ChainEntry* up = m.Append("Up Sample");
    m.SetUpSampler(up, static_cast<int>(i % kModes), static_cast<int>(i % kRates));
    m.Inside(plain[i], kMiddleY);
    m.Save("oversampled-" + seeds::Slug(plain[i]));
  }

  // Mixed chains.
  // Every plain kind in rows of five (the strip's width), at their maxima, then at their minima.
  for (size_t first = 0; first < plain.size(); first += 5) {
    m.Clear();
    std::string name = "row";
    for (size_t i = first; i < plain.size() && i < first + 5; ++i) {
      m.SetBlock(m.Append(plain[i]), Setting::Max);
      name += "-" + seeds::Slug(plain[i]);
    }
    m.Save(name + "-max", true);
    for (int i = 0; i < m.Chain().EntryCount(); ++i) m.SetBlock(m.Chain().EntryAt(i), Setting::Min);
    m.Save(name + "-min", true);
  }

  m.Clear();  // a split inside an x16 FIR section, modules before and after
  m.Append("Lucid Gate");
  m.SetUpSampler(m.Append("Up Sample"), static_cast<int>(OversampleMode::Fir), 3);
  m.Inside("Heron Pre", kMiddleY);
  m.Inside("Splitter", kMiddleY);
  m.Before("Mixer", "Vexa", kUpperY);
  m.Before("Mixer", "Grit", kLowerY);
  m.Append("Peakform");
  m.Save("nested-split-in-oversampled", true);

  m.Clear();  // modules put in front after a section was made
  m.Append("Up Sample");
  m.Inside("Grit", kMiddleY);
  m.Front("Lucid EQ");
  m.Save("front-after-up-sample", true);
  m.Clear();
  m.Append("Splitter");
  m.Inside("Vexo", kLowerY);
  m.Front("Cobalt EQ");
  m.Front("Surge HLP");
  m.Save("front-after-splitter", true);

  m.Clear();  // the demo's chain: five modules in an x4 FIR pair
  m.SetUpSampler(m.Append("Up Sample"), static_cast<int>(OversampleMode::Fir), 1);
  for (const char* name : {"Heron Pre", "Lucid EQ", "Vexa", "Grit", "Peakform"}) m.Inside(name, kMiddleY);
  m.Save("demo-chain", true);

  for (Setting s : {Setting::Min, Setting::Max}) {  // the fixed values (not the layout) at their ends
    m.Clear();
    m.Append("Lumina");
    seeds::SetRange(m.Plug(), 0, Braid::kLayout, s);
    seeds::SetRange(m.Plug(), Braid::kLayout + 1, Braid::kPoolStart, s);
    m.Save(std::string("fixed-values-") + seeds::SettingName(s), true);
  }
  // Preset files holding a fresh state and a chain, as the browser stores them (base64 text).
  std::vector<std::string> texts;
  for (bool chain : {false, true}) {
    m.Clear();
    if (chain) {
      m.Append("Up Sample");
      m.Inside("Grit", kMiddleY);
    }
    ByteBuffer state;
    m.Plug().SaveState(state);
    std::string text(static_cast<size_t>(Base64EncodedSize(state.Size())), '\0');
    Base64Encode(state.Data(), text.data(), state.Size());
    text.pop_back();  // the terminator
    texts.push_back(text);
  }
  WriteDatabases(folder, texts);
  std::printf("braid-fuzz-seeds: %d files\n", folder.Written());
  return 0;
}
