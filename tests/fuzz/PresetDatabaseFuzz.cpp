// The preset file from any bytes: listed, its rows loaded, merged into a good preset file, and a
// good file merged into it. Nothing crashes; a file that is refused keeps every byte, a merge
// source is only read, and a refused merge leaves the good file as it was.
#include "products/braid/PresetDatabase.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzz::Require;

namespace {

// A good preset file with one row, written once and copied back before every run.
const std::vector<uint8_t>& GoodBytes(const std::filesystem::path& path) {
  static const std::vector<uint8_t> bytes = [&] {
    ::setenv("APPDATA", fuzz::ScratchFolder().c_str(), 1);
    std::filesystem::remove(path);
    PresetDatabase good(path.string());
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
  PresetDatabase target(goodPath.string());
  if (target.MergeFrom(inputPath.string()) != PresetText::kMerged)
    Require(fuzz::ReadFile(goodPath) == good, "a refused merge leaves the good file");
  Require(fuzz::ReadFile(inputPath) == input, "a merge source is only read");

  PresetDatabase db(inputPath.string());
  const PresetDatabase::List list = db.ListPresets("*");
  if (list.outcome != PresetDatabase::ListOutcome::Listed) {
    Require(fuzz::ReadFile(inputPath) == input, "a refused file keeps its bytes");
    return 0;
  }
  for (const PresetRow& row : list.rows) {
    const PresetDatabase::Loaded loaded = db.LoadPreset(row.id);
    Require(!loaded.found || loaded.id == row.id, "a row loads by its own id");
  }
  db.ListPresets("a%_");
  db.MergeFrom(goodPath.string());
  return 0;
}
