// quill-host run as a program, the way people use it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/host/AudioFile.h"

namespace {

struct Result {
  int code;
  std::string output;  // stdout and stderr
};

Result RunHost(const std::string& args) {
  std::string command = std::string(QUILL_HOST_PROGRAM) + " --quiet " + args + " 2>&1";
  Result r{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) r.output += buffer;
  int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class HostTool : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/quill-host-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string Path(const char* name) const { return dir + "/" + name; }

  std::string dir;
  const std::string bundle = std::string("--plugin ") + QUILL_TEST_BUNDLE + " ";
};

} // namespace

TEST_F(HostTool, ListsTheClass) {
  Result r = RunHost(std::string("--list ") + QUILL_TEST_BUNDLE);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Audio Module Class"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("F2AEE70D 00DE4F4E 516E6C62 51375473"), std::string::npos) << r.output;
}

TEST_F(HostTool, ProcessesAFileWithTheExpectedGainAndKeepsState) {
  AudioData in = TestSignal(44100., 2, 0.25);
  std::string error;
  ASSERT_TRUE(WriteAudioFile(Path("in.wav"), in, error)) << error;

  Result r = RunHost(bundle + "--set 0=0.625 --save-state " + Path("state.bin") + " " + Path("in.wav") + " " +
                     Path("out.wav"));
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("latency 32 samples"), std::string::npos) << r.output;
  AudioData out;
  ASSERT_TRUE(ReadAudioFile(Path("out.wav"), out, error)) << error;
  ASSERT_EQ(out.channels.size(), 2u);
  ASSERT_EQ(out.Frames(), in.Frames());
  EXPECT_EQ(out.sampleRate, 44100.);
  const double gain = std::pow(10., 6. / 20.);
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 0; i + 32 < in.channels[c].size(); ++i)
      ASSERT_NEAR(out.channels[c][i + 32], in.channels[c][i] * gain, 1e-6) << c << " " << i;

  // The saved state brings the same gain back without --set.
  r = RunHost(bundle + "--load-state " + Path("state.bin") + " " + Path("in.wav") + " " + Path("again.wav"));
  ASSERT_EQ(r.code, 0) << r.output;
  AudioData again;
  ASSERT_TRUE(ReadAudioFile(Path("again.wav"), again, error)) << error;
  EXPECT_EQ(again.channels, out.channels);
}

TEST_F(HostTool, ClearErrors) {
  std::ofstream(Path("text.wav")) << "not audio";
  std::ofstream(Path("state.bin")) << "QSTA";
  struct Case {
    std::string args;
    const char* message;
  };
  const std::string noExports = std::string(QUILL_TEST_BUNDLE) + "/../NoExports.vst3";
  const Case cases[] = {
      {"--plugin " + Path("Missing.vst3") + " --list", "no such bundle"},
      {"--plugin " + noExports + " --list", "does not export GetPluginFactory"},
      {bundle + Path("text.wav") + " " + Path("out.wav"), "cannot read"},
      {bundle + Path("none.wav") + " " + Path("out.wav"), "cannot read"},
      {bundle + "--load-state " + Path("state.bin") + " --signal " + Path("out.wav"), "cannot read the state file"},
      {bundle + "--set 0=2 --signal " + Path("out.wav"), "normalized value"},
  };
  for (const Case& c : cases) {
    Result r = RunHost(c.args);
    EXPECT_NE(r.code, 0) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
}
