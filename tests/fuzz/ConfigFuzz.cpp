// The settings file (Quill_Config) read from any bytes. A file the object cannot use is never
// rewritten; a usable one reads the same values after the object re-saved it, and a value
// written into it reads back exactly while the other keys keep theirs.
#include <cstdlib>

#include "framework/plug/Quill_Config.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzz::Require;

namespace {

// The keys the seeds and the dictionary use; two have defaults, so reading adds them.
const char* const kKeys[] = {"skin", "size", "k", "a"};

std::vector<std::string> ReadAll(Quill_Config& config) {
  std::vector<std::string> values;
  values.reserve(std::size(kKeys));
  for (const char* key : kKeys) values.push_back(config.GetString(key));
  return values;
}

// The object on the scratch file, with the defaults the product registers.
struct Settings {
  ZeroHub hub;
  Quill_Config config{"Fuzz", &hub};
  Settings() {
    config.AddDefaultText("skin", "blue");
    config.AddDefaultNumber("size", 0.5);
  }
};

// What a later start of the product reads.
std::vector<std::string> ReadFresh() {
  Settings fresh;
  return ReadAll(fresh.config);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("APPDATA", fuzz::ScratchFolder().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::ScratchFolder() / "Quill-Audio" / "Fuzz_CONFIG.xml";
  std::filesystem::create_directories(file.parent_path());
  fuzz::WriteFile(file, data, size);

  Settings settings;
  Quill_Config& config = settings.config;
  config.Load();
  if (config.Damaged()) {
    ReadAll(config);
    for (const char* key : kKeys) config.SetString(key, "changed");
    Require(fuzz::ReadFile(file) == std::vector<uint8_t>(data, data + size), "an unusable settings file is never rewritten");
    return 0;
  }

  const std::vector<std::string> values = ReadAll(config);
  // Two saves: a different size, then the one the file held.
  config.SetString("size", (values[1] + "0").c_str());
  config.SetString("size", values[1].c_str());
  Require(ReadFresh() == values, "values read the same after the file was re-saved");

  const char* written = "x ]]> <&> \"y\"";
  config.SetString("skin", written);
  std::vector<std::string> expected = values;
  expected[0] = written;
  Require(ReadFresh() == expected, "a written value reads back and the others stay");
  return 0;
}
