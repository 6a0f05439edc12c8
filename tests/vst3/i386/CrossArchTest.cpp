// The 32-bit build against the native one: the same bundle folder, run by each architecture's
// quill-host, gives the same audio and saves the same state bytes.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/vst3/HostProgram.h"
#include "tools/host/AudioFile.h"
#include "tools/host/Vst3Module.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs one host on the built-in signal; leaves <tag>.wav and <tag>.state in the folder.
void RunOn(const char* program, const std::string& args, const ScratchFolder& files, const std::string& tag) {
  const std::string wav = files.Path((tag + ".wav").c_str()), state = files.Path((tag + ".state").c_str());
  HostResult r = RunHostProgram(program, args + " --save-state " + state + " --signal " + wav);
  ASSERT_EQ(r.code, 0) << program << " " << args << "\n" << r.output;
}

void ExpectSameRun(const std::string& args) {
  ScratchFolder files;
  ASSERT_TRUE(files.Ok());
  RunOn(QUILL_NATIVE_HOST_PROGRAM, args, files, "native");
  RunOn(QUILL_HOST_PROGRAM, args, files, "i386");

  AudioData native, i386;
  std::string error;
  ASSERT_TRUE(ReadAudioFile(files.Path("native.wav"), native, error)) << error;
  ASSERT_TRUE(ReadAudioFile(files.Path("i386.wav"), i386, error)) << error;
  ASSERT_EQ(i386.channels.size(), native.channels.size()) << args;
  ASSERT_EQ(i386.Frames(), native.Frames()) << args;
  for (size_t c = 0; c < native.channels.size(); ++c)
    for (size_t i = 0; i < native.channels[c].size(); ++i)
      ASSERT_NEAR(i386.channels[c][i], native.channels[c][i], 1e-6) << args << " channel " << c << " frame " << i;

  const std::string nativeState = FileBytes(files.Path("native.state"));
  EXPECT_FALSE(nativeState.empty()) << args;
  EXPECT_EQ(FileBytes(files.Path("i386.state")), nativeState) << args;
}

} // namespace

// A 32-bit host opens the i386-linux object of a bundle, never the x86-64 one beside it.
TEST(CrossArch, OpensItsOwnArchitecturesFolder) {
  Vst3Module module;
  ASSERT_TRUE(module.Open(QUILL_TEST_BUNDLE)) << module.Error();
  const std::string path = module.LibraryPath(), tail = "/Contents/i386-linux/Test.so";
  ASSERT_GE(path.size(), tail.size());
  EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
}

TEST(CrossArch, TestBundleRunsAlikeOnBothHosts) {
  const std::string bundle = std::string("--plugin ") + QUILL_TEST_BUNDLE;
  const std::string cases[] = {
      bundle,
      bundle + " --set 0=0.625 --set 2=1",
      bundle + " --set 0=0.3 --double --block 37",
      bundle + " --set 0=0 --set bpas=1 --mono",
  };
  for (const std::string& args : cases) ExpectSameRun(args);
}

// Every other bundle built for both architectures, as it comes: its default state and sound.
TEST(CrossArch, EveryBundleRunsAlikeOnBothHosts) {
  const std::filesystem::path folder = std::filesystem::path(QUILL_TEST_BUNDLE).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().stem().string();
    if (name == "Test" || !std::filesystem::exists(entry.path() / "Contents/i386-linux" / (name + ".so")) ||
        !std::filesystem::exists(entry.path() / "Contents/x86_64-linux" / (name + ".so")))
      continue;
    ExpectSameRun("--plugin " + entry.path().string());
  }
}

// The demo's chain (preamp hiss and jitter included, their seeds fixed for both runs) in
// 32-bit and 64-bit blocks of two sizes, and bypassed.
TEST(CrossArch, DemoChainRunsAlikeOnBothHosts) {
  ::setenv("QUILL_RANDOM_SEED", "1", 1);
  const std::filesystem::path bundle = std::filesystem::path(QUILL_TEST_BUNDLE).parent_path() / "Braid.vst3";
  const std::string chain = "--plugin " + bundle.string() + " --load-state " + QUILL_DEMO_CHAIN_FILE;
  for (const std::string& args : {chain, chain + " --double --block 300", chain + " --set bpas=1"}) ExpectSameRun(args);
  ::unsetenv("QUILL_RANDOM_SEED");
}
