// The preset file: schema and upgrade, list order and search, every text bound, twins by id,
// merges, and files that are not preset files or cannot be written.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/braidpresets/PresetFixture.h"

using namespace presettest;

namespace {

using PresetDatabaseTest = PresetFolderTest;

// The path is the settings root, then "Quill-Audio", then the file name. Listing a missing file
// reports Missing. Create writes the table at version 0, and the first list raises it to 1.
TEST_F(PresetDatabaseTest, NewFileHoldsTheTableTextAndIsUpgradedByTheFirstList) {
  PresetDatabase db;
  EXPECT_EQ(db.Path(), (root / "Quill-Audio" / "Braid_Preset.db").string());
  EXPECT_FALSE(db.Exists());
  EXPECT_EQ(db.ListPresets("*").outcome, Outcome::Missing);
  EXPECT_FALSE(db.Exists()) << "listing never creates the file";

  EXPECT_EQ(db.Create(), PresetText::kCreated);
  EXPECT_EQ(Query(db.Path(), "SELECT sql FROM sqlite_master WHERE name = 'Presets';"),
            std::vector<std::string>{"CREATE TABLE \"Presets\" (`ID`\tINTEGER NOT NULL PRIMARY KEY AUTOINCREMENT "
                                     "UNIQUE, `Name` TEXT, `PresetBlob` BLOB, `IsGlobal` INTEGER, `Tags` TEXT, "
                                     "`Modules` TEXT )"});
  EXPECT_EQ(Query(db.Path(), "PRAGMA auto_vacuum;"), std::vector<std::string>{"2"});
  EXPECT_EQ(db.ReadSchemaVersion(), 0);

  const PresetDatabase::List list = db.ListPresets("*");
  EXPECT_EQ(list.outcome, Outcome::Listed);
  EXPECT_TRUE(list.rows.empty());
  EXPECT_EQ(list.status, "");
  EXPECT_EQ(db.ReadSchemaVersion(), 1);
  // Create on an existing file returns the same success text.
  EXPECT_EQ(db.Create(), PresetText::kCreated) << "an existing folder is no error";
}

// A version-0 table without Modules gains the column on the first list. Old rows hold NULL there,
// and the version becomes 1.
TEST_F(PresetDatabaseTest, OldFileWithoutModulesGainsTheColumn) {
  fs::create_directories(root / "Quill-Audio");
  PresetDatabase db;
  // Exec creates the old-style file directly at the preset path, inside the folder made above.
  Exec(db.Path(), "CREATE TABLE \"Presets\" (`ID`\tINTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, `Name` TEXT, "
                  "`PresetBlob` BLOB, `IsGlobal` INTEGER, `Tags` TEXT );"
                  "INSERT INTO Presets (Name, PresetBlob, IsGlobal, Tags) VALUES ('old', 'QUJD', 1, 'warm');");
  const PresetDatabase::List list = db.ListPresets("");
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].name, "old");
  EXPECT_EQ(list.rows[0].tags, "warm");
  EXPECT_EQ(db.ReadSchemaVersion(), 1);
  EXPECT_EQ(Query(db.Path(), "SELECT Modules FROM Presets;"), std::vector<std::string>{"(null)"});
  // Listing again neither alters twice nor changes the version.
  EXPECT_EQ(db.ListPresets("*").rows.size(), 1u);
  // The second list, checked just above, added no column and left the version at 1.
  EXPECT_EQ(db.ReadSchemaVersion(), 1);
}

// Version 0 with the Modules column already present: the list only sets the version to 1, with an
// empty status.
TEST_F(PresetDatabaseTest, VersionZeroFileWithModulesOnlyGetsItsVersion) {
  PresetDatabase db = Fresh();
  ASSERT_TRUE(db.WriteSchemaVersion(0));
  EXPECT_EQ(db.ListPresets("*").status, "");
  EXPECT_EQ(db.ReadSchemaVersion(), 1);
  EXPECT_TRUE(db.WriteSchemaVersion(-1));
  EXPECT_EQ(db.ReadSchemaVersion(), 2);
}

// Rows are compared case-blind first; a shorter name comes first ("alph" before "Alpha"); then
// bytes ("Alpha" before "alpha", as 'A' is below 'a'); then ids ("alpha" 1 before 2). Because the
// order is total, the stable sort's input order decides nothing.
TEST(PresetRowOrder, CaseBlindThenShorterThenBytesThenId) {
  std::vector<PresetRow> rows = {{"beta", "", 3}, {"Alpha", "", 5}, {"alpha", "", 2}, {"alph", "", 7},
                                 {"alpha", "", 1}};
  std::stable_sort(rows.begin(), rows.end(), ComparePresetRows);
  std::vector<std::pair<std::string, int>> got;
  for (const PresetRow& r : rows) got.emplace_back(r.name, r.id);
  const std::vector<std::pair<std::string, int>> want = {{"alph", 7}, {"Alpha", 5}, {"alpha", 1}, {"alpha", 2}, {"beta", 3}};
  EXPECT_EQ(got, want);
}

TEST_F(PresetDatabaseTest, ListIsSortedAndFiltersLiterallyInAnyCase) {
  PresetDatabase db = Fresh();
  // Save's fourth argument fills Modules, so "alph" can match "Comp" through "COMPRESSOR", and "x"
  // through its tags.
  Save(db, "beta", "S1");
  Save(db, "Alpha", "S2");
  Save(db, "alph", "S3", "Gate,COMPRESSOR");
  const int32_t tagged = Save(db, "x", "S4");
  EXPECT_EQ(db.UpdatePreset(PresetDatabase::Update::Tags, true, tagged, "my Comp", "", "", "x"), "x preset saved");
  Save(db, "comp bus", "S5");
  Save(db, "50%", "S6");
  Save(db, "O'Brien", "S7");
  Save(db, "'; DROP TABLE Presets; --", "S8");
  Save(db, "a_b", "S9");
  Save(db, "a\\b", "S10");

  // The expected order fits a case-blind comparison that folds to upper case. 'L' is 0x4C and '\'
  // is 0x5C, so "alph" precedes "a\b". '_' is 0x5F, so "a\b" precedes "a_b". The quote, 0x27, puts
  // the SQL-like name first.
  EXPECT_EQ(Names(db.ListPresets("*")),
            (std::vector<std::string>{"'; DROP TABLE Presets; --", "50%", "alph", "Alpha", "a\\b", "a_b", "beta",
                                      "comp bus", "O'Brien", "x"}));
  struct Case {
    std::string filter;
    std::vector<std::string> names;
  };
  // The filters "%", "_", "\" and "'" each match only names holding that character, so none acts
  // as a wildcard or breaks the query.
  const Case cases[] = {
      {"Comp", {"alph", "comp bus", "x"}},
      {"%", {"50%"}},
      {"_", {"a_b"}},
      {"\\", {"a\\b"}},
      {"'", {"'; DROP TABLE Presets; --", "O'Brien"}},
      {"O'Brien", {"O'Brien"}},
      {"'; DROP TABLE Presets; --", {"'; DROP TABLE Presets; --"}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    const PresetDatabase::List list = db.ListPresets(c.filter);
    EXPECT_EQ(list.outcome, Outcome::Listed) << c.filter;
    EXPECT_EQ(Names(list), c.names) << c.filter;
  }
  // An empty filter lists all ten rows, as "*" does.
  EXPECT_EQ(db.ListPresets("").rows.size(), 10u);
}

// Each write stores texts holding quotes, percent signs and SQL verbatim. The check query joins
// every column with '|' so one string covers them all.
TEST_F(PresetDatabaseTest, EveryWriteBindsItsTexts) {
  PresetDatabase db = Fresh();
  const std::string odd = "'; DROP TABLE Presets; --";
  const int32_t id = Save(db, "plain", "S1", odd);
  EXPECT_EQ(db.UpdatePreset(PresetDatabase::Update::Rename, true, id, odd, "", "", odd), odd + " preset saved");
  EXPECT_EQ(db.UpdatePreset(PresetDatabase::Update::Tags, true, id, "50% O'Brien", "", "", odd), odd + " preset saved");
  // A state update with false stores IsGlobal 0 and replaces both the blob and the modules.
  EXPECT_EQ(db.UpdatePreset(PresetDatabase::Update::State, false, id, "", "St'ate", "Gate,O'Brien", odd),
            odd + " preset saved");
  // The copy takes its tags, state, flag and modules from the source row, under the new name.
  EXPECT_EQ(db.CopyPreset("copy 'x'", id), "copy 'x' preset copied");
  EXPECT_EQ(Query(db.Path(), "SELECT Name || '|' || Tags || '|' || PresetBlob || '|' || IsGlobal || '|' || Modules || "
                             "'|' || typeof(PresetBlob) FROM Presets ORDER BY ID;"),
            (std::vector<std::string>{odd + "|50% O'Brien|St'ate|0|Gate,O'Brien|text",
                                      "copy 'x'|50% O'Brien|St'ate|0|Gate,O'Brien|text"}));
  const PresetDatabase::Loaded loaded = db.LoadPreset(id);
  EXPECT_TRUE(loaded.found);
  EXPECT_EQ(loaded.name, odd);
  EXPECT_EQ(loaded.stateText, "St'ate");
}

TEST_F(PresetDatabaseTest, SaveStoresTextStateAndGlobalOne) {
  PresetDatabase db = Fresh();
  // The state is stored with text type, and IsGlobal as the integer 1.
  Save(db, "a", "AAAA", "Gate");
  EXPECT_EQ(Query(db.Path(), "SELECT typeof(PresetBlob) || typeof(IsGlobal) || IsGlobal FROM Presets;"),
            std::vector<std::string>{"textinteger1"});
  EXPECT_FALSE(db.SavePreset("", "AAAA", true, "").saved) << "an empty name saves nothing";
  EXPECT_EQ(db.ListPresets("*").rows.size(), 1u);
}

TEST_F(PresetDatabaseTest, TwinsEachLoadTheirOwnRow) {
  PresetDatabase db = Fresh();
  // Equal names get distinct ids. The list orders them by id, and each load by id returns that
  // row's own state.
  const int32_t first = Save(db, "twin", "FIRST");
  const int32_t second = Save(db, "twin", "SECOND");
  EXPECT_NE(first, second);
  const PresetDatabase::List list = db.ListPresets("*");
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[0].id, first) << "equal names by id";
  EXPECT_EQ(db.LoadPreset(first).stateText, "FIRST");
  EXPECT_EQ(db.LoadPreset(second).stateText, "SECOND");
  EXPECT_FALSE(db.LoadPreset(999).found);
}

// Updates, a copy and a delete aimed at the missing id 999 give failure texts. Deleting an
// existing row returns an empty status.
TEST_F(PresetDatabaseTest, SuccessTextsOnlyWhenARowChanged) {
  PresetDatabase db = Fresh();
  const int32_t id = Save(db, "kept", "S");
  EXPECT_EQ(db.UpdatePreset(PresetDatabase::Update::Rename, true, 999, "n", "", "", "kept"), PresetText::kSaveFailed);
  EXPECT_EQ(db.UpdatePreset(PresetDatabase::Update::State, true, 999, "", "T", "", "kept"), PresetText::kSaveFailed);
  EXPECT_EQ(db.CopyPreset("c", 999), PresetText::kSaveFailed);
  EXPECT_EQ(db.DeletePreset(999), PresetText::kDeleteFailed);
  EXPECT_EQ(db.DeletePreset(id), "");
  EXPECT_TRUE(db.ListPresets("*").rows.empty());
}

// A merge compares states, not names. "blob twin" holds SAME as a blob and is not added, while
// "new" is added.
TEST_F(PresetDatabaseTest, MergeAddsOnlyUnknownStatesWhateverTheirType) {
  PresetDatabase db = Fresh();
  Save(db, "mine", "SAME");
  Save(db, "twice", "TWICE");
  EXPECT_EQ(db.MergeFrom(db.Path()), PresetText::kMerged) << "merging into itself";
  EXPECT_EQ(db.ListPresets("*").rows.size(), 2u);

  // Another file, named as an injection, holding the same state as a blob, and a new one.
  const fs::path other = root / "'; DROP TABLE Presets; --.db";
  // The other file gets the same table text as a preset file, with both rows stored as blobs.
  Exec(other, std::string(PresetDatabase::kCreateTable) +
                  ";INSERT INTO Presets (Name, PresetBlob, IsGlobal, Tags, Modules) VALUES "
                  "('blob twin', CAST('SAME' AS BLOB), 1, NULL, 'Gate'), ('new', CAST('NEW' AS BLOB), 1, 't', 'Gate');");
  const std::vector<char> otherBytes = FileBytes(other);
  EXPECT_EQ(db.MergeFrom(other.string()), PresetText::kMerged);
  EXPECT_EQ(Names(db.ListPresets("*")), (std::vector<std::string>{"mine", "new", "twice"}));
  EXPECT_EQ(FileBytes(other), otherBytes) << "the other file is only read";
  EXPECT_EQ(db.MergeFrom(other.string()), PresetText::kMerged);
  EXPECT_EQ(db.ListPresets("*").rows.size(), 3u) << "a second merge adds nothing";

  // An empty path means the user cancelled. A missing file fails to open and is not created by the
  // attempt.
  EXPECT_EQ(db.MergeFrom(""), PresetText::kCancelled);
  EXPECT_EQ(db.MergeFrom((root / "absent.db").string()), PresetText::kMergeOpenFailed);
  EXPECT_FALSE(fs::exists(root / "absent.db"));
}

// Foreign files whose Presets is no real table with the columns read: refused at once, whatever
// reading them would cost, and the preset file keeps its bytes.
TEST_F(PresetDatabaseTest, MergeTakesOnlyARealTableWithTheColumns) {
  PresetDatabase db = Fresh();
  Save(db, "mine", "SAME");
  const std::vector<char> before = FileBytes(db.Path());
  const std::string table = PresetDatabase::kCreateTable;
  struct Case {
    const char* what;
    std::string sql;
  };
  // Each case offers something other than a table named Presets with the five columns. The
  // recursive view yields rows without end, yet it is refused before any row is read.
  const Case cases[] = {
      {"a recursive view",
       "CREATE VIEW Presets AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
       "SELECT 'v' AS Name, n AS PresetBlob, 1 AS IsGlobal, '' AS Tags, '' AS Modules FROM r;"},
      {"a view of a table", "CREATE TABLE t (Name, PresetBlob, IsGlobal, Tags, Modules);"
                            "INSERT INTO t VALUES ('v', 'NEW', 1, '', '');"
                            "CREATE VIEW presets AS SELECT * FROM t;"},
      {"a virtual table", "CREATE VIRTUAL TABLE Presets USING fts5(Name, PresetBlob, IsGlobal, Tags, Modules);"
                          "INSERT INTO Presets VALUES ('v', 'NEW', 1, '', '');"},
      {"no Tags column", "CREATE TABLE Presets (Name, PresetBlob, IsGlobal, Modules);"
                         "INSERT INTO Presets VALUES ('v', 'NEW', 1, '');"},
      {"a table of another name", "CREATE TABLE PresetsOld (Name, PresetBlob, IsGlobal, Tags, Modules);"
                                  "INSERT INTO PresetsOld VALUES ('v', 'NEW', 1, '', '');"},
  };
  // Each case gets its own foreign file, numbered from 0.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path other = root / ("foreign" + std::to_string(n++) + ".db");
    Exec(other, c.sql);
    EXPECT_EQ(db.MergeFrom(other.string()), PresetText::kFormatError);
    EXPECT_EQ(FileBytes(db.Path()), before);
  }
  // The same columns in another case and order are the table read.
  const fs::path mixed = root / "mixed.db";
  // An upper-case table name with lower-case columns in reverse order is accepted and merged.
  Exec(mixed, "CREATE TABLE PRESETS (modules, TAGS, isglobal, presetblob, name);"
              "INSERT INTO PRESETS VALUES ('', '', 1, 'NEW', 'mixed');");
  EXPECT_EQ(db.MergeFrom(mixed.string()), PresetText::kMerged);
  EXPECT_EQ(Names(db.ListPresets("*")), (std::vector<std::string>{"mine", "mixed"}));
}

// A row without a state is never new, so merging the same file again adds nothing.
TEST_F(PresetDatabaseTest, MergeNeverTakesARowWithoutAState) {
  PresetDatabase db = Fresh();
  Save(db, "mine", "SAME");
  const fs::path other = root / "nulls.db";
  // Two of the three rows have a NULL state; only "new" can be taken, on both passes.
  Exec(other, std::string(PresetDatabase::kCreateTable) +
                  ";INSERT INTO Presets (Name, PresetBlob, IsGlobal, Tags, Modules) VALUES "
                  "('empty', NULL, 1, NULL, NULL), ('empty too', NULL, 0, 't', 'Gate'), ('new', 'NEW', 1, '', '');");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(db.MergeFrom(other.string()), PresetText::kMerged);
    EXPECT_EQ(Names(db.ListPresets("*")), (std::vector<std::string>{"mine", "new"}));
  }
}

// The work a merge may do is bounded: past it the merge gives up with the format error and the
// preset file keeps its bytes; within it the same file merges whole.
TEST_F(PresetDatabaseTest, MergeGivesUpPastItsWork) {
  PresetDatabase db = Fresh();
  Save(db, "mine", "SAME");
  const std::vector<char> before = FileBytes(db.Path());
  const fs::path other = root / "many.db";
  // The other file holds 5000 generated rows.
  Exec(other, std::string(PresetDatabase::kCreateTable) +
                  ";WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5000) "
                  "INSERT INTO Presets (Name, PresetBlob, IsGlobal, Tags, Modules) "
                  "SELECT 'p' || n, 'S' || n, 1, '', '' FROM r;");
  for (const int64_t limit : {int64_t{1}, int64_t{20'000}}) {
    SCOPED_TRACE(limit);
    // Both 1 and 20,000 steps are too few for these 5000 rows. The default limits of db merge all
    // of them, giving 5001 rows with "mine".
    EXPECT_EQ(PresetDatabase(db.Path(), {.steps = limit}).MergeFrom(other.string()), PresetText::kFormatError);
    EXPECT_EQ(FileBytes(db.Path()), before);
  }
  EXPECT_EQ(db.MergeFrom(other.string()), PresetText::kMerged);
  EXPECT_EQ(db.ListPresets("*").rows.size(), 5001u);
}

// Whatever sits at the preset path, no operation reads more of it than a preset table's rows
// within the limits: another kind of file lists no row, loads none and takes no write, each with
// the format error; a preset table too large to list still loads a row; and not a byte changes.
TEST_F(PresetDatabaseTest, OnlyAPresetTableIsReadAndOnlyWithinTheLimits) {
  fs::create_directories(root / "Quill-Audio");
  PresetDatabase db;
  const fs::path good = root / "good.db";
  Exec(good, std::string(PresetDatabase::kCreateTable) + ";INSERT INTO Presets (Name, PresetBlob) VALUES ('g', 'G');");
  const std::vector<char> goodBytes = FileBytes(good);
  // RefusedFiles gives each case's SQL and two flags. presetTable marks a real preset table that
  // is too large to list, whose row 1 still loads with state "S". Every other case refuses each
  // operation.
  for (const RefusedFile& f : RefusedFiles()) {
    SCOPED_TRACE(f.what);
    fs::remove(db.Path());
    Exec(db.Path(), f.sql);
    const std::vector<char> before = FileBytes(db.Path());
    for (const char* filter : {"*", "p"}) {
      const PresetDatabase::List list = db.ListPresets(filter);
      EXPECT_EQ(list.outcome, Outcome::Failed) << filter;
      EXPECT_TRUE(list.rows.empty()) << filter;
      EXPECT_EQ(list.status, PresetText::kFormatError) << filter;
    }
    const PresetDatabase::Loaded loaded = db.LoadPreset(1);
    if (f.presetTable) {
      EXPECT_TRUE(loaded.found);
      EXPECT_EQ(loaded.stateText, "S");
    } else {
      EXPECT_FALSE(loaded.found);
      EXPECT_EQ(loaded.status, PresetText::kFormatError);
      EXPECT_EQ(db.SavePreset("n", "S", true, "").status, PresetText::kFormatError);
      EXPECT_EQ(db.UpdatePreset(PresetDatabase::Update::Rename, true, 1, "n", "", "", "n"), PresetText::kFormatError);
      EXPECT_EQ(db.UpdatePreset(PresetDatabase::Update::State, true, 1, "", "T", "", "n"), PresetText::kFormatError);
      EXPECT_EQ(db.CopyPreset("c", 1), PresetText::kFormatError);
      EXPECT_EQ(db.DeletePreset(1), PresetText::kFormatError);
      EXPECT_EQ(db.MergeFrom(good.string()), PresetText::kFormatError);
    }
    // A case that is neither a preset table nor a merge source is also refused as a merge source
    // into the good file, whose bytes stay unchanged.
    if (!f.presetTable && !f.mergeSource) {
      EXPECT_EQ(PresetDatabase(good.string()).MergeFrom(db.Path()), PresetText::kFormatError);
      EXPECT_EQ(FileBytes(good), goodBytes);
    }
    EXPECT_EQ(FileBytes(db.Path()), before);
  }
}

// A list gives up past any of its limits, and within them the same file lists whole.
TEST_F(PresetDatabaseTest, AListGivesUpPastEachLimit) {
  PresetDatabase db = Fresh();
  // 5000 short rows plus two names of 300,000 characters each, 5002 rows in all.
  Exec(db.Path(), "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5000) "
                  "INSERT INTO Presets (Name, PresetBlob, IsGlobal, Tags, Modules) "
                  "SELECT 'p' || n, 'S' || n, 1, '', '' FROM r;"
                  "INSERT INTO Presets (Name, PresetBlob) VALUES (printf('%.300000c', 'n'), 'S'), "
                  "(printf('%.300000c', 'm'), 'S');");
  const std::vector<char> before = FileBytes(db.Path());
  struct Case {
    const char* what;
    PresetFileLimits limits;
  };
  // Each case lowers one limit just below what this file needs. Its 5002 rows exceed 5001, and its
  // two long names alone exceed 500,000 bytes. Each long name exceeds 299,999 bytes, and listing
  // everything takes more than 20,000 steps.
  const Case cases[] = {
      {"rows", {.listRows = 5001}},
      {"bytes of names and tags", {.listBytes = 500'000}},
      {"bytes of one value", {.valueBytes = 299'999}},
      {"steps", {.steps = 20'000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PresetDatabase::List list = PresetDatabase(db.Path(), c.limits).ListPresets("*");
    EXPECT_EQ(list.outcome, Outcome::Failed);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ(list.status, PresetText::kFormatError);
    EXPECT_EQ(FileBytes(db.Path()), before);
  }
  // These limits suffice for 5002 rows, two 300,000-byte names and the short texts within 800,000
  // bytes; steps stay at the default.
  const PresetFileLimits enough{.valueBytes = 300'000, .listRows = 5002, .listBytes = 800'000};
  EXPECT_EQ(PresetDatabase(db.Path(), enough).ListPresets("*").rows.size(), 5002u);
}

// A write whose trigger never ends gives up within the steps and changes nothing; the rows,
// which no trigger touches when read, still list.
TEST_F(PresetDatabaseTest, AWriteWhoseTriggerNeverEndsGivesUp) {
  const PresetDatabase made = Fresh();
  const int32_t id = Save(made, "kept", "S");
  // Each trigger copies the endless view into Log, so any insert, update or delete on Presets
  // keeps running until the step limit stops it.
  std::string triggers = std::string("CREATE TABLE Log (n);CREATE VIEW Endless AS ") + kEndlessRows + ";";
  for (const char* event : {"INSERT", "UPDATE", "DELETE"})
    triggers += std::string("CREATE TRIGGER After") + event + " AFTER " + event +
                " ON Presets BEGIN INSERT INTO Log SELECT ID FROM Endless; END;";
  Exec(made.Path(), triggers);
  const fs::path other = root / "other.db";
  Exec(other, std::string(PresetDatabase::kCreateTable) +
                  ";INSERT INTO Presets (Name, PresetBlob, IsGlobal, Tags, Modules) VALUES ('new', 'NEW', 1, '', '');");
  const std::vector<char> before = FileBytes(made.Path());
  // The file is reopened with one million steps, so each trigger is cut off there.
  const PresetDatabase db(made.Path(), {.steps = 1'000'000});
  EXPECT_EQ(db.SavePreset("n", "T", true, "").status, PresetText::kSaveFailed);
  EXPECT_EQ(db.UpdatePreset(PresetDatabase::Update::Rename, true, id, "n", "", "", "n"), PresetText::kSaveFailed);
  EXPECT_EQ(db.UpdatePreset(PresetDatabase::Update::State, true, id, "", "T", "", "kept"), PresetText::kSaveFailed);
  EXPECT_EQ(db.CopyPreset("c", id), PresetText::kSaveFailed);
  EXPECT_EQ(db.DeletePreset(id), PresetText::kDeleteFailed);
  // The merge reports the format error rather than a save failure.
  EXPECT_EQ(db.MergeFrom(other.string()), PresetText::kFormatError);
  EXPECT_EQ(FileBytes(made.Path()), before);
  // Reading fires no trigger, so the list and the load still work on the same file.
  EXPECT_EQ(Names(db.ListPresets("*")), std::vector<std::string>{"kept"});
  EXPECT_EQ(db.LoadPreset(id).stateText, "S");
}

// Files that are not preset files, or cannot be written: an error text, and not a byte changes.
TEST_F(PresetDatabaseTest, BadFilesGiveAnErrorAndKeepTheirBytes) {
  fs::create_directories(root / "Quill-Audio");
  PresetDatabase db;
  const fs::path path = db.Path();
  const fs::path good = root / "good.db";
  {
    Exec(good, std::string(PresetDatabase::kCreateTable) + ";INSERT INTO Presets (Name, PresetBlob) VALUES ('g', 'G');");
  }
  const std::vector<char> goodBytes = FileBytes(good);
  // 3000 bytes from a fixed seed, so every run writes the same file.
  std::string random(3000, '\0');
  uint32_t x = 12345;
  for (char& c : random) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);

  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {{"random bytes", random}, {"a 0-byte file", ""}};
  for (const Case& c : cases) {
    WriteBytes(path, c.bytes);
    const std::vector<char> before = FileBytes(path);
    const PresetDatabase::List list = db.ListPresets("*");
    EXPECT_EQ(list.outcome, Outcome::Failed) << c.what;
    EXPECT_FALSE(list.status.empty()) << c.what;
    EXPECT_FALSE(db.LoadPreset(1).found) << c.what;
    EXPECT_FALSE(db.SavePreset("n", "S", true, "").saved) << c.what;
    EXPECT_EQ(db.MergeFrom(good.string()), PresetText::kFormatError) << c.what;
    EXPECT_EQ(FileBytes(path), before) << c.what;
    // The same file offered to a good database for a merge.
    PresetDatabase target(good.string());
    // The bad file is also offered as a merge source into a good database. Neither file changes.
    EXPECT_EQ(target.MergeFrom(path.string()), PresetText::kFormatError) << c.what;
    EXPECT_EQ(FileBytes(path), before) << c.what;
    EXPECT_EQ(FileBytes(good), goodBytes) << c.what << ": a merge source is only read";
  }

  // Another program's database, at version 0: not upgraded, not versioned.
  fs::remove(path);
  // The table belongs to another program, so the list fails without adding Presets or raising the
  // version.
  Exec(path, "CREATE TABLE Contacts (Name TEXT); INSERT INTO Contacts VALUES ('x');");
  const std::vector<char> before = FileBytes(path);
  EXPECT_EQ(db.ListPresets("*").outcome, Outcome::Failed);
  EXPECT_EQ(db.ReadSchemaVersion(), 0);
  EXPECT_FALSE(db.SavePreset("n", "S", true, "").saved);
  EXPECT_EQ(PresetDatabase(good.string()).MergeFrom(path.string()), PresetText::kFormatError);
  EXPECT_EQ(FileBytes(path), before);
}

// Makes the file unwritable for this process: by its mode, or for the superuser, whom modes do
// not bind, by the immutable flag. False when neither is possible here.
bool SetReadOnly(const fs::path& p, bool readOnly) {
  // Without root, mode 0444 removes write access and 0644 gives it back. As root, the file's flags
  // are read, only the immutable bit is changed, and the flags are written back.
  if (::geteuid() != 0) return ::chmod(p.c_str(), readOnly ? 0444 : 0644) == 0;
  const int fd = ::open(p.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

TEST_F(PresetDatabaseTest, ReadOnlyFileListsButTakesNoWrite) {
  PresetDatabase db = Fresh();
  const int32_t id = Save(db, "kept", "S");
  ASSERT_TRUE(db.WriteSchemaVersion(0));
  // The test is skipped when the file cannot be made read-only here.
  if (!SetReadOnly(db.Path(), true)) GTEST_SKIP() << "no way to make a file read-only here";
  const std::vector<char> before = FileBytes(db.Path());

  const PresetDatabase::List list = db.ListPresets("*");  // the version-0 upgrade fails, once
  // Version 0 makes the list try its upgrade write, which fails: the status is the open-list
  // failure, yet the row still lists.
  EXPECT_EQ(list.status, PresetText::kOpenListFailed);
  EXPECT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(db.SavePreset("n", "S", true, "").status, PresetText::kSaveFailed);
  EXPECT_EQ(db.UpdatePreset(PresetDatabase::Update::Rename, true, id, "n", "", "", "kept"), PresetText::kSaveFailed);
  EXPECT_EQ(db.CopyPreset("c", id), PresetText::kSaveFailed);
  EXPECT_EQ(db.DeletePreset(id), PresetText::kDeleteFailed);
  // Merging a read-only file into itself reports the format error.
  EXPECT_EQ(db.MergeFrom(db.Path()), PresetText::kFormatError);
  EXPECT_EQ(FileBytes(db.Path()), before);
  // The file is made writable again so the folder can be removed.
  EXPECT_TRUE(SetReadOnly(db.Path(), false));
}

TEST_F(PresetDatabaseTest, LockedFileGivesUpAfterTheTimeout) {
  PresetDatabase db = Fresh();
  const int32_t id = Save(db, "kept", "S");
  const std::vector<char> before = FileBytes(db.Path());
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(db.Path().c_str(), &holder), SQLITE_OK);
  // The exclusive transaction on a second connection keeps this database from reading and writing.
  // List, save and load each fail once their wait runs out.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);

  EXPECT_EQ(db.ListPresets("*").outcome, Outcome::Failed);
  EXPECT_EQ(db.SavePreset("n", "S", true, "").status, PresetText::kSaveFailed);
  EXPECT_FALSE(db.LoadPreset(id).found);

  sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(FileBytes(db.Path()), before);
  // After the rollback, the bytes are unchanged and listing works again.
  EXPECT_EQ(db.ListPresets("*").rows.size(), 1u);
}

} // namespace
