/*
 * Tests how the plug-in base saves and restores its parameter state: the raw state chunk, float
 * comparison of stored values, preset slots and program files on disk. Each test builds a TestPlug
 * with the three parameters from SetupThree and changes some values. It then reads the state back
 * through SerializeParams, SaveState, LoadState or the file calls, and checks the values, the
 * change notifications and the logged host calls. File tests work in a fresh per-test directory
 * from TempDir and compare their output byte for byte with golden files found through DataFile.
 * Damaged files are made by patching or truncating a good one, and each failed load must leave the
 * StateBytes snapshot unchanged.
 */
#include "TestPlug.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// When QUILL_TEST_DATA is set it replaces this source file's directory as the root, and the golden
// files sit in its data subfolder either way.
fs::path DataFile(const char* name) {
  const char* dir = std::getenv("QUILL_TEST_DATA");
  return (dir ? fs::path(dir) : fs::path(__FILE__).parent_path()) / "data" / name;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, so a missing golden file fails the
  // comparison instead of throwing.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // Truncates any existing file, so a case written over an earlier one keeps none of the earlier
  // bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A snapshot of the serialized state as plain bytes, compared before and after a failed load to
// show nothing changed.
std::vector<uint8_t> StateBytes(IPlugBase& plug) {
  ByteBuffer chunk;
  plug.SaveState(chunk);
  return std::vector<uint8_t>(chunk.Data(), chunk.Data() + chunk.Size());
}

// Builds a state chunk by hand: an int32 count, the given doubles, then extraBytes filler bytes.
// Chunk(3, {2}, 5) is 4 + 8 + 5 = 17 bytes, so the second value, which would need bytes 12 to 19,
// runs past the end.
ByteBuffer Chunk(int32_t count, std::initializer_list<double> values, int extraBytes = 0) {
  ByteBuffer chunk;
  chunk.PutValue(count);
  for (double v : values) chunk.PutValue(v);
  for (int i = 0; i < extraBytes; ++i) chunk.PutValue(uint8_t(0xAB));
  return chunk;
}

class TempDir : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and separate tests apart, and removing the
    // directory first clears what an interrupted earlier run left.
    dir_ = fs::temp_directory_path() / ("quill-state-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// Remembers where and on what the state reader was called.
class ReaderProbe : public TestPlug {
public:
  using TestPlug::TestPlug;
  int LoadState(const ByteBuffer& chunk, int position) override {
    lastPosition = position;
    lastSize = chunk.Size();
    return TestPlug::LoadState(chunk, position);
  }
  // No real call produces these starting values: -2 is neither a position nor the -1 failure
  // result, so a test can tell whether the reader ran.
  int lastPosition = -2;
  int lastSize = -1;
};

TEST(ParamChunkTest, ThreeParametersMake28BytesAndRoundTrip) {
  TestPlug plug;
  SetupThree(plug);
  ByteBuffer chunk;
  ASSERT_TRUE(plug.SerializeParams(chunk));
  // A 4-byte count plus three 8-byte doubles: 4 + 3 * 8 = 28.
  ASSERT_EQ(chunk.Size(), 28);
  int32_t count = 0;
  double gain = 0;
  // GetValue returns the position after the value it read: 4 after the count, 12 after the first
  // double.
  EXPECT_EQ(chunk.GetValue(count, 0), 4);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(chunk.GetValue(gain, 4), 12);
  EXPECT_EQ(gain, 1.5);

  // The values are moved away from their defaults so the load has to restore each one.
  plug.ParameterAt(0)->Set(-7.0);
  plug.ParameterAt(1)->Set(0.0);
  plug.ParameterAt(2)->Set(0.0);
  plug.changed.clear();
  // The result is the position after the last value read, which here is the end of the chunk.
  EXPECT_EQ(plug.LoadState(chunk, 0), 28);
  EXPECT_EQ(plug.ParameterAt(0)->Value(), 1.5);
  EXPECT_EQ(plug.ParameterAt(1)->Value(), 3.0);
  EXPECT_EQ(plug.ParameterAt(2)->Value(), 1.0);
  EXPECT_EQ(plug.changed, (std::vector<int>{0, 1, 2}));

  // Appended to bytes already in the chunk, read from that position.
  ByteBuffer prefixed;
  prefixed.PutValue(int32_t(77));
  plug.SaveState(prefixed);
  EXPECT_EQ(prefixed.Size(), 32);
  // The 77 takes 4 bytes, so the state spans bytes 4 to 32, and the returned position counts from
  // the start of the buffer, not from the read position.
  EXPECT_EQ(plug.LoadState(prefixed, 4), 32);
}

TEST(ParamChunkTest, ReadingCases) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    ByteBuffer chunk;
    int next;
    double values[3]; // after reading, starting from (0.5, 1, 0)
  };
  // With count 5 only three values are read, so the next position is 4 + 3 * 8 = 28. The value
  // -100 clamps to Gain's minimum of -24, 7 clamps to Mode's maximum of 4, and -1 becomes 0 for
  // Bypass. A negative count reads only the count and returns 4. An empty or short buffer returns
  // -1 after setting the values that were complete.
  const Case cases[] = {
      {"more values than parameters", Chunk(5, {2, 4, 1, 9, 9}), 28, {2, 4, 1}},
      {"fewer values than parameters", Chunk(2, {2, 4}), 20, {2, 4, 0}},
      {"values outside the range are clamped", Chunk(3, {-100, 7, -1}), 28, {-24, 4, 0}},
      {"a short chunk stops where it ends", Chunk(3, {2}, 5), -1, {2, 1, 0}},
      {"no count", ByteBuffer(), -1, {0.5, 1, 0}},
      {"negative count", Chunk(-3, {2, 2, 2}), 4, {0.5, 1, 0}},
      {"NaN leaves the parameter", Chunk(3, {nan, 2, 1}), 28, {0.5, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlug plug;
    SetupThree(plug);
    // The parameters start away from their defaults so that a parameter the read skips is visibly
    // left alone.
    plug.ParameterAt(0)->Set(0.5);
    plug.ParameterAt(1)->Set(1);
    plug.ParameterAt(2)->Set(0);
    plug.changed.clear();
    EXPECT_EQ(plug.UnserializeParams(c.chunk, 0), c.next);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(plug.ParameterAt(i)->Value(), c.values[i]) << i;
    // Every parameter hears about the read, also those that were not in the chunk.
    EXPECT_EQ(plug.changed, (std::vector<int>{0, 1, 2}));
  }
  TestPlug plug;
  // A negative start position returns -1 even for a well-formed chunk.
  EXPECT_EQ(plug.UnserializeParams(Chunk(3, {0, 0, 0}), -1), -1);
}

TEST(ParamChunkTest, MatchesStateComparesAsFloats) {
  TestPlug plug;
  SetupThree(plug);
  // The first entry is padding, skipped by start index 1. The values are compared as floats, and
  // 1.5 + 1e-9 rounds to 1.5, so they match.
  const double same[] = {99, 1.5 + 1e-9, 3.0, 1.0};
  EXPECT_TRUE(plug.MatchesState(same, 4, 1));
  // An offset of 1e-4 is far above float precision near 1.5, which is about 1.2e-7, so this value
  // differs.
  const double off[] = {1.5 + 1e-4, 3.0, 1.0};
  EXPECT_FALSE(plug.MatchesState(off, 3, 0));
  // Too few values to compare every parameter.
  EXPECT_FALSE(plug.MatchesState(same, 3, 1));
  // Starting at 2 leaves only two of the four entries, one short of the three parameters.
  EXPECT_FALSE(plug.MatchesState(same, 4, 2));
  EXPECT_FALSE(plug.MatchesState(nullptr, 4, 0));
  EXPECT_FALSE(plug.MatchesState(same, 4, -1));
}

TEST(PresetTest, FreshSlotsBecomeNumberedUserPresets) {
  TestPlug plug;
  SetupThree(plug);
  auto* graphics = new FakeGraphics;
  plug.BindGraphics(graphics);
  // These are cleared after binding so that only what the activation sends is counted.
  graphics->applied.clear();
  plug.calls.clear();

  // Slot 2 was never set up. Activating it stores the current state, numbers it as the first fresh
  // slot and logs presetActivated but not presetChange.
  EXPECT_TRUE(plug.ActivatePreset(2));
  EXPECT_STREQ(plug.PresetAt(2)->name, "user preset 1");
  EXPECT_TRUE(plug.PresetAt(2)->initialized);
  EXPECT_EQ(plug.GetCurrentPresetIndex(), 2);
  EXPECT_EQ(plug.calls, (std::vector<std::string>{"presetActivated:-1"}));
  EXPECT_EQ(graphics->applied.size(), 3u); // the editor follows

  // This value goes into slot 0 when it is activated. The number in a preset's name counts fresh
  // slots activated so far, not slot indices.
  plug.ParameterAt(0)->Set(-3.0);
  EXPECT_TRUE(plug.ActivatePreset(0));
  EXPECT_STREQ(plug.PresetAt(0)->name, "user preset 2");
  EXPECT_STREQ(plug.PresetAt(1)->name, "empty");

  // A used slot brings its state back.
  EXPECT_TRUE(plug.ActivatePreset(2));
  // 1.5 is the Gain value slot 2 stored when it was first activated, before the -3 was set.
  EXPECT_EQ(plug.ParameterAt(0)->Value(), 1.5);
  EXPECT_STREQ(plug.PresetAt(2)->name, "user preset 1");

  // Index 4 is past the four slots of the default setup, and a failed activation keeps the current
  // index.
  EXPECT_FALSE(plug.ActivatePreset(4));
  EXPECT_FALSE(plug.ActivatePreset(-1));
  EXPECT_EQ(plug.GetCurrentPresetIndex(), 2);

  // Modifying stores the current state and renames; the flag stays.
  plug.ParameterAt(0)->Set(6.0);
  plug.ModifyCurrentPreset("Bright");
  EXPECT_STREQ(plug.PresetAt(2)->name, "Bright");
  // An empty name leaves the preset's name as it was.
  plug.ModifyCurrentPreset("");
  EXPECT_STREQ(plug.PresetAt(2)->name, "Bright");
  plug.ParameterAt(0)->Set(0.0);
  EXPECT_TRUE(plug.ActivatePreset(2));
  EXPECT_EQ(plug.ParameterAt(0)->Value(), 6.0);

  // A slot whose stored state is damaged does not become current.
  plug.PresetAt(1)->initialized = true;
  EXPECT_FALSE(plug.ActivatePreset(1));
  EXPECT_EQ(plug.GetCurrentPresetIndex(), 2);
}

using ProgramFileTest = TempDir;

TEST_F(ProgramFileTest, ChunkLayoutIsTheGoldenFileAndLoadsBack) {
  ReaderProbe plug;
  SetupThree(plug);
  // The save must match the golden file byte for byte and leave no temporary file beside it.
  ASSERT_TRUE(plug.SaveFxpFile(Path("a.fxp").c_str()));
  EXPECT_EQ(ReadBytes(Path("a.fxp")), ReadBytes(DataFile("program-chunk.fxp")));
  EXPECT_FALSE(fs::exists(Path("a.fxp.tmp")));

  ReaderProbe other;
  SetupThree(other);
  // These values are moved off the defaults so that equal snapshots prove the file was applied.
  other.ParameterAt(0)->Set(-20);
  other.ParameterAt(1)->Set(0);
  other.calls.clear();
  ASSERT_TRUE(other.LoadFxpFile(DataFile("program-chunk.fxp").string().c_str()));
  EXPECT_EQ(StateBytes(other), StateBytes(plug));
  // The state reader starts behind the framework header.
  EXPECT_EQ(other.lastPosition, 68);
  // A successful load ends by reporting the preset change to the host.
  EXPECT_EQ(other.calls.back(), "presetChange:-1");
  // The file names the program "empty"; activating the fresh slot names it as a user preset.
  EXPECT_STREQ(other.PresetAt(0)->name, "user preset 1");
}

TEST_F(ProgramFileTest, StateReaderStartsAt68AndSeesOnlyTheChunk) {
  std::vector<uint8_t> bytes = ReadBytes(DataFile("program-chunk.fxp"));
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7, 8}); // trailing bytes outside the chunk
  WriteBytes(Path("t.fxp"), bytes);
  // A plug without preset slots has nothing to re-activate afterwards.
  PlugSetup s;
  s.presets = 0;
  ReaderProbe plug(s);
  SetupThree(plug);
  ASSERT_TRUE(plug.LoadFxpFile(Path("t.fxp").c_str()));
  EXPECT_EQ(plug.lastPosition, 68);
  // 68 header bytes plus the 28-byte state make 96, so the reader's buffer ends with the chunk and
  // leaves out the 8 trailing bytes.
  EXPECT_EQ(plug.lastSize, 96);
}

TEST_F(ProgramFileTest, ValueLayoutIsTheGoldenFileAndLoadsBack) {
  PlugSetup s;
  s.chunks = false;
  TestPlug plug(s);
  SetupThree(plug);
  // The golden file decides how this overlong name is stored.
  plug.ModifyCurrentPreset("A program name longer than twenty-seven");
  ASSERT_TRUE(plug.SaveFxpFile(Path("v.fxp").c_str()));
  EXPECT_EQ(ReadBytes(Path("v.fxp")), ReadBytes(DataFile("program-values.fxp")));

  for (bool chunks : {false, true}) {
    s.chunks = chunks; // accepted whatever the chunk setting
    TestPlug other(s);
    SetupThree(other);
    other.ParameterAt(0)->Set(0);
    other.ParameterAt(1)->Set(0);
    other.ParameterAt(2)->Set(0);
    other.changed.clear();
    ASSERT_TRUE(other.LoadFxpFile(Path("v.fxp").c_str()));
    EXPECT_EQ(other.ParameterAt(0)->Value(), 1.5);
    EXPECT_EQ(other.ParameterAt(1)->Value(), 3.0);
    EXPECT_EQ(other.ParameterAt(2)->Value(), 1.0);
    EXPECT_FALSE(other.changed.empty());
    // As with the chunk layout, slot 0 takes a numbered name instead of the name saved in v.fxp.
    EXPECT_STREQ(other.PresetAt(0)->name, "user preset 1");
  }
}

TEST_F(ProgramFileTest, ForeignShortOrDamagedFilesChangeNothing) {
  const std::vector<uint8_t> good = ReadBytes(DataFile("program-chunk.fxp"));
  const std::vector<uint8_t> values = ReadBytes(DataFile("program-values.fxp"));
  // Copies the bytes and overwrites them starting at offset at, leaving the rest of the good file
  // as it was. The cut lambda below truncates the copy to size instead.
  auto patched = [](std::vector<uint8_t> bytes, size_t at, std::initializer_list<uint8_t> with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  auto cut = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool chunks;
  };
  // The offsets patched below are: 0 for the magic, 8 for the layout tag, 12 for the format
  // version, 16 for the plug-in id (Q7Br in a good file), 24 for the value count of the value
  // layout, and 56 for the chunk size.
  const Case cases[] = {
      {"another plug-in", patched(good, 16, {'Q', '7', 'O', 's'}), true},
      {"wrong magic", patched(good, 0, {'C', 'c', 'n', 'X'}), true},
      {"format version 2", patched(good, 12, {0, 0, 0, 2}), true},
      {"unknown layout", patched(good, 8, {'F', 'B', 'C', 'h'}), true},
      {"opaque chunk for a plug without chunks", good, false},
      {"empty file", {}, true},
      {"header cut short", cut(good, 40), true},
      {"no chunk size", cut(good, 58), true},
      {"chunk cut short", cut(good, 90), true},
      {"chunk size beyond the file", patched(good, 56, {0, 0, 1, 0}), true},
      {"negative chunk size", patched(good, 56, {0xFF, 0xFF, 0xFF, 0xF0}), true},
      // The chunk size cuts the chunk inside the second value: the reader fails half-way.
      {"state the plug rejects", patched(good, 56, {0, 0, 0, 30}), true},
      {"values cut short", cut(values, 64), true},
      {"negative value count", patched(values, 24, {0x80, 0, 0, 0}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Path("bad.fxp"), c.bytes);
    PlugSetup s;
    s.chunks = c.chunks;
    TestPlug plug(s);
    SetupThree(plug);
    // -9 differs from the file's 1.5, so a load that applied even part of the file would show up
    // in the snapshot.
    plug.ParameterAt(0)->Set(-9.0);
    const auto before = StateBytes(plug);
    plug.calls.clear();
    EXPECT_FALSE(plug.LoadFxpFile(Path("bad.fxp").c_str()));
    EXPECT_EQ(StateBytes(plug), before);
    EXPECT_STREQ(plug.PresetAt(0)->name, "empty");
    EXPECT_FALSE(plug.PresetAt(0)->initialized);
    for (const std::string& call : plug.calls) EXPECT_NE(call, "presetChange:-1");
  }
  TestPlug plug;
  // A missing file, an empty path and a null path each return false.
  EXPECT_FALSE(plug.LoadFxpFile(Path("missing.fxp").c_str()));
  EXPECT_FALSE(plug.LoadFxpFile(""));
  EXPECT_FALSE(plug.LoadFxpFile(nullptr));
}

TEST_F(ProgramFileTest, FailedSaveKeepsAnExistingFile) {
  TestPlug plug;
  EXPECT_FALSE(plug.SaveFxpFile(""));
  // A folder that does not exist cannot hold the file, so the save reports failure.
  EXPECT_FALSE(plug.SaveFxpFile(Path("no-such-folder/x.fxp").c_str()));
  // A file in the way of the temporary name makes the save fail; the old file stays whole.
  WriteBytes(Path("keep.fxp"), {1, 2, 3});
  fs::create_directories(Path("keep.fxp.tmp"));
  EXPECT_FALSE(plug.SaveFxpFile(Path("keep.fxp").c_str()));
  // The old contents survive, showing that a failure at the temporary file leaves the target as it
  // was.
  EXPECT_EQ(ReadBytes(Path("keep.fxp")), (std::vector<uint8_t>{1, 2, 3}));
}

} // namespace
