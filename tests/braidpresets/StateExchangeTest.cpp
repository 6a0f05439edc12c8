// The whole state as text: the clipboard's Copy and Paste, program files and preset rows, on a
// real instance. A text or file the state reader refuses changes nothing.
#include <filesystem>
#include <fstream>

#include "framework/plug/Utilities.h"
#include "products/braid/BraidPresets.h"
#include "products/braid/PresetDatabase.h"
#include "tests/braid/BraidFixture.h"

using braidtest::BraidTest;
namespace fs = std::filesystem;

namespace {

// A chain of two modules and edited parameters: unlike a fresh instance.
class StateExchangeTest : public BraidTest {
protected:
  // Tests of the preset file alone move the per-user folder; these use the instance's.
  StateExchangeTest() { ::setenv("APPDATA", braidtest::SettingsRoot().c_str(), 1); }
  // Two modules appended in order and three parameters moved off their defaults, so a restored
  // state can be told apart from both a fresh instance and an emptied one.
  void Build() {
    Append("Lucid EQ");
    Append("Lucid Gate");
    Edit(Braid::kInGain, 3.0);
    Edit(Braid::kOutGain, -2.0);
    Edit(Braid::kDbScale, -48.0);
  }
  // Scratch files sit in the same settings root that the constructor points APPDATA at.
  fs::path Scratch(const char* name) { return braidtest::SettingsRoot() / name; }
};

TEST_F(StateExchangeTest, FreshInstanceTextIsTheEncodedState) {
  // rfind with position 0 can only match at the start, so the second check is a starts-with test;
  // the length and opening characters pin the encoded state of an unedited instance, so any change
  // to the default state shows here.
  const std::string text = BraidPresets::StateText(*plug);
  EXPECT_EQ(text.size(), 172u);
  EXPECT_EQ(text.rfind("AAAAAADsw0ABAAAAE6B7/xOg", 0), 0u);
}

TEST_F(StateExchangeTest, CopyThenPasteRestoresChainAndParameters) {
  Build();
  const std::vector<uint8_t> built = State();
  EXPECT_TRUE(BraidPresets::CopyStateToClipboard(*plug));
  // Both the chain and a parameter are changed, and the ASSERT_NE proves the paste has something
  // to undo.
  plug->Chain()->DeleteAllModules();
  Edit(Braid::kInGain, 0.0);
  ASSERT_NE(State(), built);
  EXPECT_EQ(BraidPresets::LoadStateFromClipboard(*plug), "Loaded Preset");
  EXPECT_EQ(State(), built);
  EXPECT_EQ(plug->Chain()->GetModuleNames(), "Lucid EQ,Lucid Gate");
}

TEST_F(StateExchangeTest, RefusedTextsChangeNothing) {
  Build();
  const std::string text = BraidPresets::StateText(*plug);
  const std::vector<uint8_t> built = State();
  struct Case {
    const char* what;
    std::string clipboard;
  };
  // Each text is one the state reader refuses: cut short by 8 characters, cut in half, empty, and
  // plain words.
  const Case cases[] = {
      {"a cut text", text.substr(0, text.size() - 8)},
      {"the first half", text.substr(0, text.size() / 2)},
      {"an empty clipboard", ""},
      {"garbage", "not a state at all"},
  };
  for (const Case& c : cases) {
    CopyTextToClipboard(c.clipboard);
    EXPECT_EQ(BraidPresets::LoadStateFromClipboard(*plug), "Error Loading Preset") << c.what;
    EXPECT_EQ(State(), built) << c.what;
  }
}

TEST_F(StateExchangeTest, LargeStatesTravelWholeThroughAPresetRow) {
  {
    ScopedLock paint(plug->Editor()->Lock());
    Quill_PlugModSelector& chain = *plug->Chain();
    // Inserting at EntryCount() appends, so the fifteen modules stay in order; the editor lock is
    // held as the menu holds it.
    for (int i = 0; i < 15; ++i) chain.InsertModule("Lucid EQ", chain.EntryCount(), -1);
    ASSERT_EQ(chain.EntryCount(), 15);
  }
  const std::vector<uint8_t> built = State();
  // A state of 3070 bytes or more encodes to at least 4 * ((3070 + 2) / 3) = 4096 characters, so
  // the preset row must keep a text that long without cutting it.
  ASSERT_GT(built.size(), 3069u);
  const std::string text = BraidPresets::StateText(*plug);
  // Four characters for every started group of three bytes, padding included.
  EXPECT_EQ(text.size(), 4 * ((built.size() + 2) / 3));

  PresetDatabase db;
  ASSERT_EQ(db.Create(), PresetText::kCreated);
  db.ListPresets("*");
  const PresetDatabase::Saved saved = db.SavePreset("big", text, true, plug->Chain()->GetModuleNames());
  ASSERT_TRUE(saved.saved);
  // Emptying the chain before the load makes the final comparison depend on the row's text alone.
  plug->Chain()->DeleteAllModules();
  EXPECT_TRUE(BraidPresets::LoadStateText(*plug, db.LoadPreset(saved.id).stateText));
  EXPECT_EQ(State(), built);
  fs::remove(db.Path());
}

TEST_F(StateExchangeTest, ProgramFilesSaveAndLoadWithTheirTexts) {
  Build();
  ScopedLock paint(plug->Editor()->Lock());  // as the editor's menu runs it
  const std::vector<uint8_t> built = State();
  const fs::path file = Scratch("setting.fxp");
  // No path and an empty path both count as a cancelled dialog, and neither writes the file.
  EXPECT_EQ(BraidPresets::SaveFxp(*plug, std::nullopt), "Cancelled");
  EXPECT_EQ(BraidPresets::SaveFxp(*plug, std::string()), "Cancelled");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(BraidPresets::SaveFxp(*plug, file.string()), "Saved to FXP");
  // The folder "none" is never made, so the write fails.
  EXPECT_EQ(BraidPresets::SaveFxp(*plug, (Scratch("none") / "x.fxp").string()), "Error saving file");

  plug->Chain()->DeleteAllModules();
  const std::vector<uint8_t> emptied = State();
  EXPECT_EQ(BraidPresets::LoadFxp(*plug, std::nullopt), "Cancelled");
  const fs::path damaged = Scratch("damaged.fxp");
  // A file with the program file's opening and nothing after it.
  std::ofstream(damaged, std::ios::binary) << "CcnK and nothing more";
  EXPECT_EQ(BraidPresets::LoadFxp(*plug, damaged.string()), "Error Loading Preset");
  // The refused file leaves the emptied state as it was.
  EXPECT_EQ(State(), emptied);
  EXPECT_EQ(BraidPresets::LoadFxp(*plug, file.string()), "Loaded from FXP");
  EXPECT_EQ(State(), built);
}

} // namespace

namespace {

// Records the status lines the instance shows.
struct StatusLine : ZeroObject {
  explicit StatusLine(ZeroHub* hub) : ZeroObject(hub) {}
  // Each message is appended, so the test reads the newest one with shown.back().
  void ShowMessage(std::string text) override { shown.push_back(std::move(text)); }
  std::vector<std::string> shown;
};

TEST_F(StateExchangeTest, CopyAndPasteButtonsExchangeTheState) {
  Build();
  const std::vector<uint8_t> built = State();
  StatusLine status(&plug->Hub());
  // Edit on the Copy parameter puts the state on the clipboard, which the Paste below reads back
  // after the chain is emptied.
  Edit(Braid::kCopy, 1);
  EXPECT_EQ(plug->ParameterAt(Braid::kCopy)->Value(), 0.0) << "the button springs back";
  plug->Chain()->DeleteAllModules();
  Edit(Braid::kPaste, 1);
  EXPECT_EQ(State(), built);
  EXPECT_EQ(status.shown.back(), "Loaded Preset");

  // With garbage on the clipboard the paste is refused, the status line says so and the emptied
  // state stays.
  CopyTextToClipboard("garbage");
  plug->Chain()->DeleteAllModules();
  const std::vector<uint8_t> emptied = State();
  Edit(Braid::kPaste, 1);
  EXPECT_EQ(status.shown.back(), "Error Loading Preset");
  EXPECT_EQ(State(), emptied);
  // A value from the host only stores itself.
  CopyTextToClipboard("unchanged");
  // HostSet takes the host's path, so the clipboard keeps the text put there just before.
  HostSet(Braid::kCopy, 1);
  EXPECT_EQ(ReadClipboardText(), "unchanged");
}

} // namespace
