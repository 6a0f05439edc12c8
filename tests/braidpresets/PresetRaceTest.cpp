// Audio blocks on one thread while the editor's thread saves, loads and merges presets, pastes and
// writes and reads program files. Run under ThreadSanitizer too.
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

#include "framework/plug/Utilities.h"
#include "products/braid/BraidPresets.h"
#include "products/braid/PresetDatabase.h"
#include "tests/braid/BraidFixture.h"

using braidtest::BraidTest;

TEST_F(BraidTest, BlocksRunThroughPresetWork) {
  ::setenv("APPDATA", braidtest::SettingsRoot().c_str(), 1);
  PresetDatabase db;
  std::filesystem::remove(db.Path());
  ASSERT_EQ(db.Create(), PresetText::kCreated);
  db.ListPresets("*");
  const std::string fxp = (braidtest::SettingsRoot() / "race.fxp").string();

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    std::vector<double> inL(256), inR(256), outL(256), outR(256);
    for (int i = 0; i < 256; ++i) inL[i] = inR[i] = std::sin(i * 0.1) * 0.3;
    while (!stop.load()) {
      Process64(inL, inR, outL, outR);
      ++blocks;
    }
  });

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
    if (!list.rows.empty())
      EXPECT_TRUE(BraidPresets::LoadStateText(*plug, db.LoadPreset(list.rows.front().id).stateText));
    EXPECT_EQ(db.MergeFrom(db.Path()), PresetText::kMerged);
    BraidPresets::CopyStateToClipboard(*plug);
    EXPECT_EQ(BraidPresets::LoadStateFromClipboard(*plug), "Loaded Preset");
    EXPECT_EQ(BraidPresets::SaveFxp(*plug, fxp), "Saved to FXP");
    EXPECT_EQ(BraidPresets::LoadFxp(*plug, fxp), "Loaded from FXP");
    plug->EditorTick();
  }
  while (blocks.load() < 20) std::this_thread::yield();
  stop = true;
  audio.join();
  std::filesystem::remove(db.Path());
}
