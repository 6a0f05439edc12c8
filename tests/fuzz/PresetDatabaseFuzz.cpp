// The preset file from any bytes: listed, its rows loaded, merged into a good preset file, and a
// good file merged into it. Nothing crashes and every operation ends within its limits (a view
// that never ends, a huge row count); a file that is refused keeps every byte, reads change
// nothing, a merge source is only read, and a refused merge or save leaves its file as it was.
#include "products/braid/PresetDatabase.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzz::Require;

namespace {

// A tenth of the steps: the same ways of giving up, each input done in a tenth of the time under
// the sanitizers (a trigger that never ends costs the whole budget).
constexpr PresetFileLimits kLimits{.steps = 10'000'000};

// A good preset file with one row, written once and copied back before every run.
const std::vector<uint8_t>& GoodBytes(const std::filesystem::path& path) {
  static const std::vector<uint8_t> bytes = [&] {
    ::setenv("APPDATA", fuzz::ScratchFolder().c_str(), 1);
    std::filesystem::remove(path);
    PresetDatabase good(path.string(), kLimits);
    good.Create();
    good.ListPresets("*");
    good.SavePreset("seed", "AAAA", true, "Gate");
    return fuzz::ReadFile(path);
  }();
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = fuzz::ScratchFolder();
  const std::filesystem::path goodPath = folder / "good.db";
  const std::filesystem::path inputPath = folder / "input.db";
  const std::vector<uint8_t>& good = GoodBytes(goodPath);
  fuzz::WriteFile(goodPath, good.data(), good.size());
  fuzz::WriteFile(inputPath, data, size);
  const std::vector<uint8_t> input(data, data + size);

  // Merging from it only reads it; a refused merge changes nothing in the good file.
  PresetDatabase target(goodPath.string(), kLimits);
  if (target.MergeFrom(inputPath.string()) != PresetText::kMerged)
    Require(fuzz::ReadFile(goodPath) == good, "a refused merge leaves the good file");
  Require(fuzz::ReadFile(inputPath) == input, "a merge source is only read");

  PresetDatabase db(inputPath.string(), kLimits);
  const PresetDatabase::List list = db.ListPresets("*");
  if (list.outcome != PresetDatabase::ListOutcome::Listed) {
    Require(fuzz::ReadFile(inputPath) == input, "a refused file keeps its bytes");
    db.LoadPreset(1);
    Require(fuzz::ReadFile(inputPath) == input, "a load only reads");
    if (!db.SavePreset("n", "AAAA", true, "Gate").saved)
      Require(fuzz::ReadFile(inputPath) == input, "a refused save keeps the bytes");
    return 0;
  }
  // Listed, perhaps upgraded: from here on reads change nothing.
  const std::vector<uint8_t> listed = fuzz::ReadFile(inputPath);
  for (const PresetRow& row : list.rows) {
    const PresetDatabase::Loaded loaded = db.LoadPreset(row.id);
    Require(!loaded.found || loaded.id == row.id, "a row loads by its own id");
  }
  db.ListPresets("a%_");
  Require(fuzz::ReadFile(inputPath) == listed, "reads change nothing");
  if (db.MergeFrom(goodPath.string()) != PresetText::kMerged)
    Require(fuzz::ReadFile(inputPath) == listed, "a refused merge keeps the bytes");
  return 0;
}
