// The preset browser as a user works it: clicks, the right-click menu, text entries, the top
// row's buttons and the settings panel's import and export, answered by the responder.
#include "tests/braidpresets/BrowserFixture.h"
#include "tests/braidpresets/PresetFixture.h"

#include <algorithm>

#include "framework/plug/Utilities.h"
#include "platform/os/WinCodes.h"

using namespace browsertest;
using os::MenuChoice;
using os::TextEntryAnswer;
using os::TextEntryEnding;

namespace {

// The right-click menu's labels when no row is selected, with separators as empty strings. The
// tests that select a row expect their row items appended after these nine entries.
const std::vector<std::string> kMenuWithoutSelection = {
    "Presets ...", "", "Save setting to FXP", "Load setting from FXP", "", "Save setting to clipboard",
    "Load setting from clipboard", "", "Save"};

// Making the instance asks the user nothing. The first menu opened over a missing file offers to
// create it through a message box, and the menu appears whatever the answer.
TEST_F(BrowserTest, TheFileIsOfferedWhenTheUserWorksWithTheBrowserNotWhenTheInstanceIsMade) {
  EXPECT_TRUE(User().messageBoxes.empty()) << "nothing asked while the instance was made";
  EXPECT_FALSE(Db().Exists());
  EXPECT_FALSE(Browser().hidden);

  Menu(MenuChoice{});  // Cancel: no file, the menu still shows
  // Exactly one box so far, the creation question, and the refusal leaves the file missing.
  ASSERT_EQ(User().messageBoxes.size(), 1u);
  EXPECT_EQ(User().messageBoxes[0].request.caption, "Create database?");
  EXPECT_EQ(User().messageBoxes[0].request.text, PresetText::kCreateQuestion);
  EXPECT_FALSE(Db().Exists());
  ASSERT_EQ(User().menus.size(), 1u);
  EXPECT_EQ(Labels(User().menus[0].request.items), kMenuWithoutSelection);

  // OK is queued before the second opening, so the file is created. Schema version 1 right
  // afterwards shows the browser listed the new file at once, because the first list is what
  // raises a new file from version 0.
  User().QueueMessageBoxAnswer(os::IDOK);
  Menu(MenuChoice{});
  EXPECT_TRUE(Db().Exists());
  EXPECT_EQ(presettest::Query(Db().Path(), "PRAGMA user_version;"), (std::vector<std::string>{"1"}))
      << "listed once created";
  // The creation text reaches the message line once across all three openings.
  EXPECT_EQ(std::count(status.texts.begin(), status.texts.end(), PresetText::kCreated), 1);

  // The count is two: the refused offer and the accepted one. The third opening finds the file and
  // adds no box.
  Menu(MenuChoice{});
  EXPECT_EQ(User().messageBoxes.size(), 2u) << "an existing file is not offered again";
}

// Names of up to fifteen characters appear whole in the menu. Longer ones keep twelve characters
// plus "...". For example, "Sixteen chars 12" (16 characters) becomes "Sixteen char" followed by
// "...".
TEST_F(BrowserTest, TheMenuNamesTheSelectedRowCutAfterFifteenCharacters) {
  const std::string state = BraidPresets::StateText(*plug);
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"Fifteen chars 1", "Fifteen chars 1"},
      {"Sixteen chars 12", "Sixteen char..."},
      {"Warm Vocal Chain 1", "Warm Vocal C..."},
  };
  // All three rows share one state, so only the names differ. Their list order equals this order
  // because the names already sort case-blind.
  Make({{cases[0].name, state}, {cases[1].name, state}, {cases[2].name, state}});
  ASSERT_EQ(Names(), (std::vector<std::string>{cases[0].name, cases[1].name, cases[2].name}));
  // Each pass selects row k by a click, then opens the menu with an empty choice. The menu's items
  // are recorded and the menu is dismissed.
  for (int k = 0; k < 3; ++k) {
    ClickRow(k);
    Menu(MenuChoice{});
    std::vector<std::string> expected = kMenuWithoutSelection;
    // After the nine base entries come Load and Rename with the cut name, then Edit tags, Save
    // Copy As..., and Delete with the cut name.
    for (const char* item : {"Load-> ", "Rename-> "}) expected.push_back(item + cases[k].shown);
    expected.insert(expected.end(), {"Edit tags", "Save Copy As...", "Delete-> " + cases[k].shown});
    EXPECT_EQ(Labels(User().menus.back().request.items), expected) << cases[k].name;
  }
  // A press on no row clears the selection: positions 0 to 8 again.
  const Quill_ScrollText& list = *Browser().List();
  // Five pixels above the list's bottom lies below the three rows but still inside the list, so
  // the press hits no row.
  Click(list.drawRect.left + 20, list.drawRect.bottom - 5);
  Menu(MenuChoice{});
  EXPECT_EQ(Labels(User().menus.back().request.items), kMenuWithoutSelection);
}

// With no current preset, the Save button opens a text entry over the search box starting at
// "{NEW}". A backspace-only answer erases that text, leaving an empty name that saves nothing.
TEST_F(BrowserTest, SaveWithoutSelectionAsksForANameAndAnEmptyAnswerSavesNothing) {
  Make({});
  User().QueueTextEntry(TextEntryAnswer{"\b", TextEntryEnding::Enter});
  Button(Braid::kSave);
  ASSERT_EQ(User().textEntries.size(), 1u);
  EXPECT_EQ(User().textEntries[0].request.initialText, "{NEW}");
  const PixelRect search = Browser().SearchRect();
  // The entry's rectangle is the search rectangle with its right and bottom each one greater.
  EXPECT_EQ(User().textEntries[0].request.rect,
            (os::Rect{search.left, search.top, search.right + 1, search.bottom + 1}));
  // One more frame is run before the list and the file are read, as with the named save below.
  Tick();
  EXPECT_TRUE(Browser().Rows().empty());
  EXPECT_EQ(presettest::Query(Db().Path(), "SELECT count(*) FROM Presets;"), (std::vector<std::string>{"0"}));

  // With a module in the chain and a name given, the save does four things. It lists the row,
  // makes it current, names the row on the message line and stores the chain's module names.
  Append("Lucid EQ");
  User().QueueTextEntry(TextEntryAnswer{"Bright", TextEntryEnding::Enter});
  Button(Braid::kSave);
  Tick();
  ASSERT_EQ(Names(), (std::vector<std::string>{"Bright"}));
  EXPECT_EQ(status.Last(), "Bright preset saved");
  EXPECT_EQ(Browser().CurrentId(), Browser().Rows()[0].id);
  EXPECT_EQ(presettest::Query(Db().Path(), "SELECT Modules FROM Presets;"), (std::vector<std::string>{"Lucid EQ"}));
  // The button is a parameter, and it reads 0 again once its action has run.
  EXPECT_EQ(plug->ParameterAt(Braid::kSave)->Value(), 0.0) << "the button is released";
}

// Saving while a row is selected asks before updating it. No answer is queued, so the box cancels.
// The stored blob stays the plain state and no rename entry follows.
TEST_F(BrowserTest, UpdateAndDeleteAskFirstAndCancelKeepsTheRow) {
  const std::string plain = BraidPresets::StateText(*plug);
  Make({{"Keep", plain}});
  // The cast lets the stored state compare as text with the state string.
  const std::string stored = "SELECT CAST(PresetBlob AS TEXT) FROM Presets;";
  ClickRow(0);
  // The chain changes after the row is selected, so an update would store a state different from
  // the row's.
  Append("Lucid Gate");

  Button(Braid::kSave);  // the policy answers Cancel
  ASSERT_EQ(User().messageBoxes.size(), 1u);
  EXPECT_EQ(User().messageBoxes[0].request.caption, "Update ?");
  EXPECT_EQ(User().messageBoxes[0].request.text, "Do you want to update this preset.");
  EXPECT_EQ(presettest::Query(Db().Path(), stored), (std::vector<std::string>{plain}));
  EXPECT_TRUE(User().textEntries.empty());

  // OK answers the update box, then Escape answers the rename entry the update offers afterwards.
  User().QueueMessageBoxAnswer(os::IDOK);
  User().QueueTextEntry(TextEntryAnswer{"", TextEntryEnding::Escape});
  Button(Braid::kSave);
  // The row now holds the current state text, which includes the appended gate.
  EXPECT_EQ(presettest::Query(Db().Path(), stored), (std::vector<std::string>{BraidPresets::StateText(*plug)}));
  EXPECT_EQ(status.Last(), "Keep preset saved");
  EXPECT_EQ(Browser().CurrentId(), Browser().Rows()[0].id);
  ASSERT_EQ(User().textEntries.size(), 1u) << "then offers to rename it";
  EXPECT_EQ(User().textEntries[0].request.initialText, "Keep");
  Tick();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Keep"})) << "an escaped rename keeps the name";

  // Delete is reached by its menu label. No answer is queued, so the box cancels and the row
  // stays.
  Menu("Delete-> Keep");  // Cancel
  EXPECT_EQ(User().messageBoxes.back().request.caption, "Delete ?");
  EXPECT_EQ(User().messageBoxes.back().request.text, "Do you want to delete this preset.");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Keep"}));
  // Once OK is given, the row leaves both the list and the file, and no preset is current (-1).
  User().QueueMessageBoxAnswer(os::IDOK);
  Menu("Delete-> Keep");
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(presettest::Query(Db().Path(), "SELECT count(*) FROM Presets;"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Browser().CurrentId(), -1);
  EXPECT_EQ(status.Last(), "") << "the message line is cleared";
}

// Two rows named "twin" hold different states. Each load route, whether double-click, Load button
// or menu item, must follow the row's id, not its name.
TEST_F(BrowserTest, TwinsEachLoadTheirOwnRowByDoubleClickLoadButtonAndMenu) {
  // StateWith empties the chain before and after, so each text holds only its one module and the
  // chain ends empty.
  const std::string eq = StateWith({"Lucid EQ"}), gate = StateWith({"Lucid Gate"});
  Make({{"twin", eq}, {"twin", gate}, {"zz other", eq}});
  ASSERT_EQ(Names(), (std::vector<std::string>{"twin", "twin", "zz other"}));

  const auto [x1, y1] = RowPoint(1);
  // DoubleClick holds the test clock still, so both presses land at one time and count as a
  // double-click.
  DoubleClick(x1, y1);
  EXPECT_EQ(Modules(), "Lucid Gate");
  EXPECT_EQ(status.Last(), "twin preset loaded");
  const auto [x0, y0] = RowPoint(0);
  DoubleClick(x0, y0);
  EXPECT_EQ(Modules(), "Lucid EQ");

  // Selecting row 1 and pressing Load loads by that row's id and makes it the current preset.
  ClickRow(1);
  Button(Braid::kLoad);
  EXPECT_EQ(Modules(), "Lucid Gate");
  EXPECT_EQ(Browser().CurrentId(), Browser().Rows()[1].id);
  // The menu's Load item names the selected row. With twins it must still load row 1 rather than
  // the last row of that name.
  Menu("Load-> twin");
  EXPECT_EQ(Modules(), "Lucid Gate") << "the selected twin, not the last of the name";

  ClearChain();
  // The Presets submenu picks a row by its label path. "zz other" is unique, so its state with the
  // EQ comes back into the emptied chain.
  Menu(MenuChoice{{"Presets ...", "zz other"}, {}});
  EXPECT_EQ(Modules(), "Lucid EQ");
  EXPECT_EQ(status.Last(), "zz other preset loaded");

  // A double-click below the rows loads nothing.
  ClearChain();
  // The message count before the double-click on empty space, to show the double-click adds no
  // message.
  const size_t said = status.texts.size();
  const Quill_ScrollText& list = *Browser().List();
  DoubleClick(list.drawRect.left + 20, list.drawRect.bottom - 5);
  EXPECT_EQ(Modules(), "");
  EXPECT_EQ(status.texts.size(), said);
}

// Row "cut" holds the first half of a valid state text, which the state reader rejects. The load
// leaves the plug-in's state byte for byte as it was.
TEST_F(BrowserTest, ARowTheStateReaderRefusesChangesNothing) {
  const std::string eq = StateWith({"Lucid EQ"});
  Make({{"cut", eq.substr(0, eq.size() / 2)}, {"good", eq}});
  Append("Lucid Gate");
  const std::vector<uint8_t> before = State();
  ClickRow(0);
  Button(Braid::kLoad);
  EXPECT_EQ(status.Last(), "Error Loading Preset");
  EXPECT_EQ(State(), before);
  EXPECT_EQ(Browser().CurrentId(), -1) << "the current preset stays the one loaded before";
}

TEST_F(BrowserTest, TheSearchBoxFiltersByNameTagsAndModules) {
  ASSERT_EQ(Db().Create(), PresetText::kCreated);
  const std::string state = BraidPresets::StateText(*plug);
  // "Air" matches "comp" only through its modules text, and "Vocal" only through the tags "warm
  // comp" given by the update.
  Db().SavePreset("Comp bus", state, true, "");
  Db().SavePreset("Air", state, true, "Lucid COMP");
  const int32_t tagged = Db().SavePreset("Vocal", state, true, "").id;
  Db().UpdatePreset(PresetDatabase::Update::Tags, true, tagged, "warm comp", "", "", "Vocal");
  Db().SavePreset("Drums", state, true, "Lucid EQ");
  Db().SavePreset("50% wet", state, true, "");
  {
    // The list is rebuilt under the editor's lock, as Make does.
    ScopedLock paint(plug->Editor()->Lock());
    Browser().ListPresets("*");
  }
  ASSERT_EQ(Names().size(), 5u);
  // Each case answers a queued entry with Enter after a click inside the search box, then runs one
  // more frame before the rows are read.
  const PixelRect box = Browser().SearchRect();
  struct Case {
    std::string typed;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"comp", {"Air", "Comp bus", "Vocal"}},
      {"50%", {"50% wet"}},
      {"*", {"50% wet", "Air", "Comp bus", "Drums", "Vocal"}},
      {"o'brien", {}},
      {"\b", {"50% wet", "Air", "Comp bus", "Drums", "Vocal"}},
  };
  for (const Case& c : cases) {
    User().QueueTextEntry(TextEntryAnswer{c.typed, TextEntryEnding::Enter});
    Click(box.left + 5, box.top + 5);
    Tick();
    EXPECT_EQ(Names(), c.names) << c.typed;
    // The backspace answer erases the text, so all rows show and the stored search is empty.
    EXPECT_EQ(Browser().SearchText(), c.typed == "\b" ? "" : c.typed);
  }
  // The second entry opened on "comp" because the first case left that search in place.
  EXPECT_EQ(User().textEntries[1].request.initialText, "comp") << "the box opens on the shown search";

  // After an operation the list still matches the search shown.
  User().QueueTextEntry(TextEntryAnswer{"comp", TextEntryEnding::Enter});
  // The search is set back to "comp", then row 0, "Air", gets the tags "bright". Air stays listed
  // because it still matches through its modules, not its tags.
  Click(box.left + 5, box.top + 5);
  Tick();
  ClickRow(0);
  User().QueueTextEntry(TextEntryAnswer{"bright", TextEntryEnding::Enter});
  Menu("Edit tags");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Air", "Comp bus", "Vocal"}));
  EXPECT_EQ(Browser().Rows()[0].tags, "bright");
}

// Layout 1 hides the browser and its list. The first Load press switches to layout 4 and shows the
// browser. Only the second press loads the selected row.
TEST_F(BrowserTest, LoadInTheNarrowLayoutOpensTheBrowserAndLoadsNothing) {
  Make({{"eq", StateWith({"Lucid EQ"})}});
  ClickRow(0);
  Edit(Braid::kLayout, 1);
  ASSERT_TRUE(Browser().hidden);
  ASSERT_TRUE(Browser().List()->hidden);
  Button(Braid::kLoad);
  EXPECT_EQ(plug->CurrentLayout(), 4);
  EXPECT_FALSE(Browser().hidden);
  EXPECT_EQ(Modules(), "") << "the first press only opens the browser";
  Button(Braid::kLoad);
  EXPECT_EQ(Modules(), "Lucid EQ");
}

// Clipboard round trip: the text written is the state text, and loading it back restores the state
// bytes exactly, gain of 3.0 included.
TEST_F(BrowserTest, TheMenuExchangesTheStateThroughClipboardAndProgramFiles) {
  Make({});
  Append("Lucid EQ");
  Edit(Braid::kInGain, 3.0);
  const std::vector<uint8_t> built = State();
  Menu("Save setting to clipboard");
  EXPECT_EQ(ReadClipboardText(), BraidPresets::StateText(*plug));
  ClearChain();
  Menu("Load setting from clipboard");
  EXPECT_EQ(status.Last(), "Loaded Preset");
  EXPECT_EQ(State(), built);

  // The program file is placed in the test's own folder.
  const fs::path fxp = path / "strip.fxp";
  User().QueueFile(fxp.string());
  Menu("Save setting to FXP");
  ASSERT_EQ(User().files.size(), 1u);
  const os::FileRequest& asked = User().files[0].request;
  EXPECT_TRUE(asked.save);
  EXPECT_EQ(asked.defaultExtension, "fxp");
  // The save dialog starts in the folder holding the plug-in file, given with a trailing slash.
  EXPECT_EQ(asked.initialFolder, fs::path(PluginFilePath()).parent_path().string() + "/")
      << "starts in the plug-in's folder";
  EXPECT_EQ(status.Last(), "Saved to FXP");
  ClearChain();
  Edit(Braid::kInGain, 0.0);
  User().QueueFile(fxp.string());
  Menu("Load setting from FXP");
  EXPECT_EQ(status.Last(), "Loaded from FXP");
  EXPECT_EQ(Modules(), "Lucid EQ");
  EXPECT_EQ(plug->ParameterAt(Braid::kInGain)->Value(), 3.0);

  Edit(Braid::kPresetView, 1.0);  // the activated preset shows the module browser
  // Answering the file dialog with no file makes the save report Cancelled.
  User().QueueFile(std::nullopt);
  Menu("Save setting to FXP");
  EXPECT_EQ(status.Last(), "Cancelled");
}

// Rename, tag editing and copying each go through one queued text entry placed on the selected
// row.
TEST_F(BrowserTest, RenameTagsAndCopyGoThroughTextEntriesOnTheRow) {
  Make({{"first", BraidPresets::StateText(*plug)}});
  ClickRow(0);
  const PixelRect control = Browser().drawRect, row = Browser().List()->SelectionRect(0);

  // The backspace erases "first", so the rename gets an empty name and the row keeps its name.
  User().QueueTextEntry(TextEntryAnswer{"\b", TextEntryEnding::Enter});
  Menu("Rename-> first");
  ASSERT_EQ(User().textEntries.size(), 1u);
  EXPECT_EQ(User().textEntries[0].request.initialText, "first");
  EXPECT_EQ(User().textEntries[0].request.rect, (os::Rect{control.left, row.top, control.right - 9, row.bottom + 1}))
      << "over the row, to the control's right edge less 10";
  EXPECT_EQ(Names(), (std::vector<std::string>{"first"})) << "an empty name renames nothing";

  // A name with a quote is stored and listed as typed.
  User().QueueTextEntry(TextEntryAnswer{"O'Brien", TextEntryEnding::Enter});
  Menu("Rename-> first");
  EXPECT_EQ(Names(), (std::vector<std::string>{"O'Brien"}));
  EXPECT_EQ(status.Last(), "O'Brien preset saved");

  User().QueueTextEntry(TextEntryAnswer{"warm; bus", TextEntryEnding::Enter});
  Menu("Edit tags");
  EXPECT_EQ(Browser().Rows()[0].tags, "warm; bus");

  // Save Copy As opens with an empty entry. The copy sorts before "O'Brien" because 'c' precedes
  // 'o' case-blind, and it carries the source row's tags.
  User().QueueTextEntry(TextEntryAnswer{"copy", TextEntryEnding::Enter});
  Menu("Save Copy As...");
  EXPECT_EQ(User().textEntries.back().request.initialText, "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"copy", "O'Brien"}));
  EXPECT_EQ(status.Last(), "copy preset copied");
  EXPECT_EQ(Browser().Rows()[0].tags, "warm; bus");
}

// Menu Save with no current preset asks for a name in an entry covering the whole control. Once a
// preset is current, a second Save writes into it with no entry and no box.
TEST_F(BrowserTest, MenuSaveAsksForANameOnlyWithoutACurrentPreset) {
  Make({});
  Append("Lucid EQ");
  User().QueueTextEntry(TextEntryAnswer{"new one", TextEntryEnding::Enter});
  Menu("Save");
  ASSERT_EQ(User().textEntries.size(), 1u);
  const PixelRect control = Browser().drawRect;
  EXPECT_EQ(User().textEntries[0].request.rect,
            (os::Rect{control.left, control.top, control.right + 1, control.bottom + 1}));
  ASSERT_EQ(Names(), (std::vector<std::string>{"new one"}));
  const int32_t id = Browser().CurrentId();
  EXPECT_EQ(id, Browser().Rows()[0].id);

  Append("Lucid Gate");
  Menu("Save");
  EXPECT_EQ(User().textEntries.size(), 1u) << "stored into the current preset without a question";
  EXPECT_TRUE(User().messageBoxes.empty());
  // The chain's modules are stored in order, joined by commas.
  EXPECT_EQ(presettest::Query(Db().Path(), "SELECT Modules FROM Presets;"),
            (std::vector<std::string>{"Lucid EQ,Lucid Gate"}));
  EXPECT_EQ(status.Last(), "new one preset saved");
}

// Import and export both ask for a file and start on the desktop path the editor reports.
TEST_F(BrowserTest, ImportAndExportAskForTheirFilesOnTheDesktop) {
  const std::string state = BraidPresets::StateText(*plug);
  Make({{"mine", state}});
  // Another machine's file: one row shared, one new.
  const fs::path other = path / "other.db";
  {
    // The other file is built inside its own scope, so its database object is gone before the
    // import. Its first list upgrades it like the browser's own file.
    PresetDatabase theirs(other.string());
    ASSERT_EQ(theirs.Create(), PresetText::kCreated);
    theirs.ListPresets("*");
    // "mine", with the same state, is the row both files share, so the import adds only "theirs".
    theirs.SavePreset("mine", state, true, "");
    theirs.SavePreset("theirs", StateWith({"Lucid EQ"}), true, "Lucid EQ");
  }
  User().QueueFile(other.string());
  Button(Braid::kImportDb);
  ASSERT_EQ(User().files.size(), 1u);
  EXPECT_FALSE(User().files[0].request.save);
  EXPECT_EQ(User().files[0].request.defaultExtension, "db");
  GrowString desktop;
  plug->Editor()->GetDesktopPath(desktop);
  EXPECT_EQ(User().files[0].request.initialFolder, desktop.Str());
  EXPECT_EQ(status.Last(), "Imported all unique presets");
  EXPECT_EQ(Names(), (std::vector<std::string>{"mine", "theirs"}));

  // Importing the preset file into itself reports success and adds nothing.
  User().QueueFile(Db().Path());
  Button(Braid::kImportDb);
  EXPECT_EQ(status.Last(), "Imported all unique presets");
  EXPECT_EQ(Names().size(), 2u) << "merging into itself adds nothing";

  const fs::path zip = path / "presets.zip";
  User().QueueFile(zip.string());
  Button(Braid::kExportDb);
  EXPECT_EQ(User().files.back().request.defaultExtension, "zip");
  EXPECT_TRUE(User().files.back().request.save);
  EXPECT_EQ(status.Last(), "File saved");
  EXPECT_TRUE(fs::exists(zip));

  // With no file chosen, export reports an error while import reports Cancelled.
  User().QueueFile(std::nullopt);
  Button(Braid::kExportDb);
  EXPECT_EQ(status.Last(), "Error saving file");
  User().QueueFile(std::nullopt);
  Button(Braid::kImportDb);
  EXPECT_EQ(status.Last(), "Cancelled");
}

// A file at the preset path that may not be read whole, listed from the search box, filtered or
// not, and by an instance made over it: no row, the format error, and the file keeps its bytes.
TEST_F(BrowserTest, AFileThatIsNoPresetFileListsNoRowAndSaysSo) {
  const std::string state = BraidPresets::StateText(*plug);
  const PixelRect box = Browser().SearchRect();
  // For each refused file, a good file is made and listed first, then replaced at the same path by
  // the file the case's SQL builds.
  for (const presettest::RefusedFile& f : presettest::RefusedFiles()) {
    SCOPED_TRACE(f.what);
    // The old file is removed so that Make's Create starts a new one.
    fs::remove(Db().Path());
    Make({{"mine", state}});
    ASSERT_EQ(Names(), std::vector<std::string>{"mine"});
    fs::remove(Db().Path());
    presettest::Exec(Db().Path(), f.sql);
    const std::vector<char> before = presettest::FileBytes(Db().Path());
    // A search for all rows and a filtered one must each give the format error and no rows.
    for (const char* typed : {"*", "p"}) {
      User().QueueTextEntry(TextEntryAnswer{typed, TextEntryEnding::Enter});
      Click(box.left + 5, box.top + 5);
      Tick();
      EXPECT_EQ(status.Last(), PresetText::kFormatError) << typed;
      EXPECT_TRUE(Names().empty()) << typed;
    }
    // The first menu item, Presets ..., must offer an empty submenu.
    Menu(MenuChoice{});
    ASSERT_FALSE(User().menus.back().request.items.empty());
    EXPECT_TRUE(User().menus.back().request.items[0].submenu.empty()) << "no preset offered";
    EXPECT_EQ(presettest::FileBytes(Db().Path()), before);
  }
  EXPECT_TRUE(User().messageBoxes.empty()) << "an existing file is never offered for creation";

  fs::remove(Db().Path());
  presettest::Exec(Db().Path(), presettest::RefusedFiles()[0].sql);
  const std::vector<char> before = presettest::FileBytes(Db().Path());
  // A new instance reads the refused file while it is built, and its browser lists nothing. It is
  // released through its component interface.
  Braid* made = new Braid;  // its browser lists the file as it is made
  EXPECT_TRUE(made->Placed().presetBrowser->Rows().empty());
  static_cast<vst3::IComponent*>(made)->release();
  EXPECT_EQ(presettest::FileBytes(Db().Path()), before);
}

// With no preset file, export reports an error without showing a file dialog or a creation offer.
TEST_F(BrowserTest, ExportWithoutAPresetFileAsksNothing) {
  Button(Braid::kExportDb);
  EXPECT_EQ(status.Last(), "Error saving file");
  EXPECT_TRUE(User().files.empty());
  EXPECT_TRUE(User().messageBoxes.empty());
}

} // namespace

namespace {

// Fifty rows, p00 to p49, are zero-padded below 10 so the names sort in numeric order. With 34
// rows visible, 16 can scroll out of view.
TEST_F(BrowserTest, ALongListScrollsByWheelAndThumbAndAClickSelectsTheRowShown) {
  const std::string state = BraidPresets::StateText(*plug);
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < 50; ++i) rows.push_back({(i < 10 ? "p0" : "p") + std::to_string(i), state});
  Make(rows);
  const Quill_ScrollText& list = *Browser().List();
  ASSERT_EQ(list.visibleRows, 34);

  const auto [x, y] = RowPoint(3);
  MoveTo(x, y);
  // At 120 per notch, a negative amount scrolls toward the end. Ten notches bring the scroll value
  // to 0.5.
  os::SimulateWheel(-10 * 120);  // ten notches toward the end
  os::PumpMessages();
  EXPECT_NEAR(list.value, 0.5, 1e-12);
  ClickRow(0);
  EXPECT_EQ(list.SelectedName(), "p08") << "(50 - 34) x 0.5 rows scrolled away";

  // The thumb dragged to the bottom shows the last rows; once released, a drag elsewhere scrolls nothing.
  MoveTo(list.thumbRect.left + 3, list.thumbRect.top + 3);
  // The press on the thumb, a one-pixel move, then a move far below the list drag the thumb past
  // the end. The scroll value stops at 1.0.
  os::SimulateMouseButton(os::MouseButton::Left, true);
  MoveTo(list.thumbRect.left + 3, list.thumbRect.top + 4);
  MoveTo(list.thumbRect.left + 3, list.drawRect.bottom + 5);
  os::SimulateMouseButton(os::MouseButton::Left, false);
  os::PumpMessages();
  EXPECT_EQ(list.value, 1.0);
  ClickRow(0);
  // At 1.0 all 16 hidden rows are scrolled away, so the first shown row is p16.
  EXPECT_EQ(list.SelectedName(), "p16");
  MoveTo(x, y);
  // A press on a row followed by an upward drag is not on the thumb, so the scroll value stays
  // 1.0.
  os::SimulateMouseButton(os::MouseButton::Left, true);
  MoveTo(x, y - 1);
  MoveTo(x, list.drawRect.top + 2);
  os::SimulateMouseButton(os::MouseButton::Left, false);
  os::PumpMessages();
  EXPECT_EQ(list.value, 1.0);
}

} // namespace
