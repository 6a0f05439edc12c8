// quill-host run as a program, the way people use it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/vst3/HostProgram.h"
#include "tools/host/AudioFile.h"

namespace {

using Result = HostResult;

Result RunHost(const std::string& args) { return RunHostProgram(QUILL_HOST_PROGRAM, args); }

// The first line of the output holding key, or the empty text.
std::string LineWith(const std::string& output, const std::string& key) {
  const size_t at = output.find(key);
  if (at == std::string::npos) return "";
  const size_t start = output.rfind('\n', at) + 1;  // npos + 1 is 0
  return output.substr(start, output.find('\n', at) - start);
}

class HostTool : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(scratch.Ok()); }
  std::string Path(const char* name) const { return scratch.Path(name); }

  ScratchFolder scratch;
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

// A bypass switched on with --set and saved comes back with --load-state: the second run passes
// the signal through (delayed by the latency) instead of bringing it down by 24 dB.
TEST_F(HostTool, SavedBypassStaysOnAfterLoadingTheState) {
  Result r = RunHost(bundle + "--set 0=0 --set bpas=1 --save-state " + Path("state.bin") + " --signal " +
                     Path("first.wav"));
  ASSERT_EQ(r.code, 0) << r.output;
  r = RunHost(bundle + "--params --load-state " + Path("state.bin") + " --signal " + Path("again.wav"));
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(LineWith(r.output, "'bpas'").find("value 1.0000"), std::string::npos) << r.output;
  EXPECT_NE(LineWith(r.output, "Gain").find("value 0.0000"), std::string::npos) << r.output;

  const AudioData in = TestSignal(48000., 2);
  std::string error;
  AudioData out;
  ASSERT_TRUE(ReadAudioFile(Path("again.wav"), out, error)) << error;
  ASSERT_EQ(out.Frames(), in.Frames());
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 0; i + 32 < in.channels[c].size(); ++i)
      ASSERT_NEAR(out.channels[c][i + 32], in.channels[c][i], 1e-7) << c << " " << i;
}

// --params shows the values the --set values gave, with their texts.
TEST_F(HostTool, ParamsShowTheSetValues) {
  Result r = RunHost(bundle + "--params --set 0=0.625 --set 2=1");
  ASSERT_EQ(r.code, 0) << r.output;
  const std::string gain = LineWith(r.output, "Gain"), invert = LineWith(r.output, "Invert");
  EXPECT_NE(gain.find("value 0.6250  \"6.0\""), std::string::npos) << r.output;
  EXPECT_NE(invert.find("value 1.0000  \"on\""), std::string::npos) << r.output;
}

// A WAV file cut short of the frames its header declares stops the run, unless asked to go on
// with what is there.
TEST_F(HostTool, TruncatedInputFailsUnlessAllowed) {
  const AudioData in = TestSignal(44100., 2, 0.25);  // 11025 frames of 8 bytes
  std::string error;
  ASSERT_TRUE(WriteAudioFile(Path("in.wav"), in, error)) << error;
  std::ifstream whole(Path("in.wav"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  std::ofstream(Path("cut.wav"), std::ios::binary) << bytes.substr(0, bytes.size() - (8 * 1000 + 3));

  Result r = RunHost(bundle + Path("cut.wav") + " " + Path("out.wav"));
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("truncated: 10024 of 11025 declared frames read"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--allow-truncated"), std::string::npos) << r.output;
  EXPECT_EQ(access(Path("out.wav").c_str(), F_OK), -1) << "nothing written";

  r = RunHost(bundle + "--allow-truncated " + Path("cut.wav") + " " + Path("out.wav"));
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("10024 of 11025"), std::string::npos) << r.output;
  AudioData out;
  ASSERT_TRUE(ReadAudioFile(Path("out.wav"), out, error)) << error;
  EXPECT_EQ(out.Frames(), 10024);

  // A whole file says nothing of it.
  r = RunHost(bundle + Path("in.wav") + " " + Path("out.wav"));
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output.find("truncated"), std::string::npos) << r.output;
}

TEST_F(HostTool, ClearErrors) {
  std::ofstream(Path("text.wav")) << "not audio";
  std::ofstream(Path("state.bin")) << "QSTA";
  struct Case {
    std::string args;
    const char* message;
    int code;
  };
  const std::string noExports = std::string(QUILL_TEST_BUNDLE) + "/../NoExports.vst3";
  const Case cases[] = {
      {"--plugin " + Path("Missing.vst3") + " --list", "no such bundle", 1},
      {"--plugin " + noExports + " --list", "does not export GetPluginFactory", 1},
      {bundle + Path("text.wav") + " " + Path("out.wav"), "cannot read", 1},
      {bundle + Path("none.wav") + " " + Path("out.wav"), "cannot read", 1},
      {bundle + "--load-state " + Path("state.bin") + " --signal " + Path("out.wav"), "cannot read the state file", 1},
      {bundle + "--set 0=2 --signal " + Path("out.wav"), "normalized value", 2},
      {bundle + "--set 0= --signal " + Path("out.wav"), "normalized value", 2},
      {bundle + "--set 0=nan --signal " + Path("out.wav"), "normalized value", 2},
      {bundle + "--set 4294967296=1 --signal " + Path("out.wav"), "--set needs ID=VALUE", 2},
      {bundle + "--set 0x100000000=1 --signal " + Path("out.wav"), "--set needs ID=VALUE", 2},
      {bundle + "--set -4294967295=1 --signal " + Path("out.wav"), "--set needs ID=VALUE", 2},
      {bundle + "--rate nan --signal " + Path("out.wav"), "--rate needs 8000 to 768000", 2},
      {bundle + "--rate 48000hz --signal " + Path("out.wav"), "--rate needs 8000 to 768000", 2},
      {bundle + "--block 256.5 --signal " + Path("out.wav"), "--block needs 1 to 65536", 2},
      {bundle + "--block 4294967808 --signal " + Path("out.wav"), "--block needs 1 to 65536", 2},
      {bundle + "--set 77=0.5 --signal " + Path("out.wav"), "has no parameter 77", 1},
      {bundle + "--set 0=0.5 --set zzzz=1 --params", "has no parameter 'zzzz'", 1},
  };
  for (const Case& c : cases) {
    Result r = RunHost(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
}

// A FLAC file of a few bytes whose header declares 2^30 stereo frames: read as the little it
// holds, reported as cut short, under a memory limit far below what the claim would take.
TEST_F(HostTool, DeclaredLengthIsNotTrustedBeforeReading) {
  std::string flac = "fLaC";
  flac += std::string{'\x80', 0, 0, 34};  // the last metadata block: stream info, 34 bytes
  flac += std::string{0x10, 0, 0x10, 0, 0, 0, 0, 0, 0, 0};  // block sizes 4096, frame sizes unknown
  const uint64_t packed = uint64_t{44100} << 44 | uint64_t{1} << 41 | uint64_t{15} << 36 | uint64_t{1} << 30;
  for (int shift = 56; shift >= 0; shift -= 8) flac += static_cast<char>(packed >> shift & 0xff);
  flac += std::string(16, '\0');  // no signature
  flac += std::string(197 - flac.size(), '\0');
  std::ofstream(Path("claim.flac"), std::ios::binary) << flac;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const char* limit = "";  // a sanitizer reserves more address space; its allocator refuses the claim itself
#else
  const char* limit = "ulimit -v 2097152; ";
#endif
  const Result r = RunHostProgram(limit + std::string(QUILL_HOST_PROGRAM), bundle + Path("claim.flac") + " " + Path("out.wav"));
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("of 1073741824 declared frames read"), std::string::npos) << r.output;
  EXPECT_EQ(access(Path("out.wav").c_str(), F_OK), -1) << "nothing written";
}
