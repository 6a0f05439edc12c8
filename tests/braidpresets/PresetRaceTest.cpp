// Audio blocks on one thread while the editor's thread saves, loads and merges presets, pastes and
// writes and reads program files, directly and through the preset browser. Run under
// ThreadSanitizer too.
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

#include "framework/plug/Utilities.h"
#include "products/braid/BraidPresets.h"
#include "products/braid/PresetDatabase.h"
#include "tests/braid/BraidFixture.h"
#include "tests/braidpresets/BrowserFixture.h"

// The fixtures under names the race run picks.
class PresetRaceTest : public braidtest::BraidTest {};
class BrowserRaceTest : public browsertest::BrowserTest {};

TEST_F(PresetRaceTest, BlocksRunThroughPresetWork) {
  ::setenv("APPDATA", braidtest::SettingsRoot().c_str(), 1);
  PresetDatabase db;
  std::filesystem::remove(db.Path());
  ASSERT_EQ(db.Create(), PresetText::kCreated);
  db.ListPresets("*");
  const std::string fxp = (braidtest::SettingsRoot() / "race.fxp").string();

  AudioThread audio(*this);

  for (int round = 0; round < 12; ++round) {
    // Everything below runs as the editor's dispatch runs it: under the graphics lock, not the
    // plug lock.
    ScopedLock paint(plug->Editor()->Lock());
    if (round % 3 == 0) Append("Lucid EQ");
    const PresetDatabase::Saved saved =
        db.SavePreset("p" + std::to_string(round), BraidPresets::StateText(*plug), true, plug->Chain()->GetModuleNames());
    EXPECT_TRUE(saved.saved);
    const PresetDatabase::List list = db.ListPresets("p");
    EXPECT_FALSE(list.rows.empty());
    if (!list.rows.empty()) {
      EXPECT_TRUE(BraidPresets::LoadStateText(*plug, db.LoadPreset(list.rows.front().id).stateText));
    }
    EXPECT_EQ(db.MergeFrom(db.Path()), PresetText::kMerged);
    BraidPresets::CopyStateToClipboard(*plug);
    EXPECT_EQ(BraidPresets::LoadStateFromClipboard(*plug), "Loaded Preset");
    EXPECT_EQ(BraidPresets::SaveFxp(*plug, fxp), "Saved to FXP");
    EXPECT_EQ(BraidPresets::LoadFxp(*plug, fxp), "Loaded from FXP");
    Tick();
  }
  audio.Stop();
  std::filesystem::remove(db.Path());
}

// The program file calls from a thread that holds neither lock, beside the editor's tick, which
// takes the graphics lock and then the plug lock: both orders the same, no deadlock.
TEST_F(PresetRaceTest, ProgramFilesTakeTheLocksInTheEditorsOrder) {
  const std::string fxp = (braidtest::SettingsRoot() / "order.fxp").string();
  AudioThread audio(*this);
  std::thread files([&] {
    for (int round = 0; round < 8; ++round) {
      EXPECT_EQ(BraidPresets::SaveFxp(*plug, fxp), "Saved to FXP");
      EXPECT_EQ(BraidPresets::LoadFxp(*plug, fxp), "Loaded from FXP");
    }
  });
  for (int tick = 0; tick < 40; ++tick) Tick();
  files.join();
  audio.Stop();
  std::filesystem::remove(fxp);
}

// The browser's work as the user starts it, answered by the responder, while blocks run: new
// presets, loads by double-click, stored states, merges, exports, program files and the clipboard.
TEST_F(BrowserRaceTest, BlocksRunWhileTheBrowserWorks) {
  using os::TextEntryAnswer;
  using os::TextEntryEnding;
  Make({});
  const std::string zip = (path / "race.zip").string();
  AudioThread audio(*this);
  for (int round = 0; round < 4; ++round) {
    if (round % 2 == 0) Append("Lucid EQ");
    User().QueueTextEntry(TextEntryAnswer{"p" + std::to_string(round), TextEntryEnding::Enter});
    Button(Braid::kSave);
    Tick();
    EXPECT_EQ(status.Last(), "p" + std::to_string(round) + " preset saved");
    const auto [x, y] = RowPoint(0);
    DoubleClick(x, y);
    EXPECT_EQ(status.Last(), "p0 preset loaded");
    User().QueueMessageBoxAnswer(os::IDOK);
    User().QueueTextEntry(TextEntryAnswer{"", TextEntryEnding::Escape});
    Button(Braid::kSave);  // the double-click selected p0: stored into it
    EXPECT_EQ(status.Last(), "p0 preset saved");
    Tick();  // the offered rename closes
    User().QueueFile(Db().Path());
    Button(Braid::kImportDb);
    EXPECT_EQ(status.Last(), "Imported all unique presets");
    User().QueueFile(zip);
    Button(Braid::kExportDb);
    EXPECT_EQ(status.Last(), "File saved");
    const std::string fxp = (path / ("race" + std::to_string(round) + ".fxp")).string();
    User().QueueFile(fxp);
    Menu("Save setting to FXP");
    User().QueueFile(fxp);
    Menu("Load setting from FXP");
    EXPECT_EQ(status.Last(), "Loaded from FXP");
    Edit(Braid::kPresetView, 1.0);
    Menu("Save setting to clipboard");
    Menu("Load setting from clipboard");
    EXPECT_EQ(status.Last(), "Loaded Preset");
    // A press below the rows: no selection for the next new preset.
    const Quill_ScrollText& list = *Browser().List();
    Click(list.drawRect.left + 20, list.drawRect.bottom - 5);
  }
  audio.Stop();
  EXPECT_EQ(Browser().Rows().size(), 4u);
}
