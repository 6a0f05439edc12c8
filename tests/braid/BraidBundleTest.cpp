// Braid.vst3 as hosts meet it: listed and rendered by quill-host, and loaded through its exports.
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "sdk/vst3/MemoryStream.h"
#include "tests/braid/BraidFixture.h"
#include "tools/host/AudioFile.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Vst3Module.h"

using braidtest::BraidTest;
using braidtest::ProcessorState;

namespace {

// The exit code is -1 when the pipe cannot open or the process does not exit normally; output
// holds stdout and stderr together.
struct Result {
  int code;
  std::string output;
};

Result RunHost(const std::string& args) {
  Result r{-1, ""};
  // The command runs through the shell, and 2>&1 folds stderr into the pipe, so failures show in
  // the assertion message.
  FILE* pipe = popen((std::string(QUILL_HOST_PROGRAM) + " --quiet " + args + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) r.output += buffer;
  // pclose waits for the process and returns its wait status, which is decoded by WIFEXITED and
  // WEXITSTATUS.
  const int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

} // namespace

TEST(BraidBundle, HostListsTheClassAndItsParameters) {
  braidtest::SettingsRoot();
  const Result r = RunHost(std::string("--list ") + QUILL_BRAID_BUNDLE);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("class   Braid\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("F2AEE70D 00DE4F4E 516E6C62 51374272"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("parameters  516\n"), std::string::npos) << r.output;
}

// A chain saved in-process, rendered by quill-host from the state file, matches the same state
// rendered in-process; the bundle loaded through its exports saves the state it was given.
TEST_F(BraidTest, ChainFromAStateFileRendersAsInProcess) {
  Append("Up Sample");
  Append("Grit");
  Append("Peakform");
  Edit(Braid::kInGain, 3.0);
  Edit(Braid::kOutGain, -2.0);
  // These bytes are written as the state file and later serve as the expected save through the
  // exports.
  const std::vector<uint8_t> processor = ProcessorState(static_cast<vst3::IComponent*>(plug));

  // mkdtemp fills in the Xs in place, so folder then names the created directory.
  char folder[] = "/tmp/braid-bundle-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder, stateFile = dir + "/chain.state", outFile = dir + "/out.wav";
  ASSERT_TRUE(WriteStateFile(stateFile, processor, {}));
  const Result r = RunHost(std::string("--plugin ") + QUILL_BRAID_BUNDLE + " --double --load-state " + stateFile +
                           " --signal " + outFile);
  ASSERT_EQ(r.code, 0) << r.output;
  AudioData rendered;
  std::string error;
  ASSERT_TRUE(ReadAudioFile(outFile, rendered, error)) << error;
  // The folder is removed only after the render is read; an assertion failing earlier leaves it
  // behind.
  std::system(("rm -rf '" + dir + "'").c_str());

  // In-process: the same state restored as the host restores it, the same signal in blocks of 512.
  auto* stream = new vst3::MemoryStream(processor);
  ASSERT_EQ(static_cast<vst3::IComponent*>(plug)->setState(stream), vst3::kResultOk);
  // This balances the new, since the stream is released rather than deleted.
  stream->release();
  const AudioData signal = TestSignal(48000., 2);
  ASSERT_EQ(rendered.Frames(), signal.Frames());
  std::vector<double> outL, outR;
  // The last block takes whatever frames remain when the count is not a multiple of 512.
  for (int at = 0; at < signal.Frames(); at += 512) {
    const int n = std::min(512, signal.Frames() - at);
    std::vector<double> l(signal.channels[0].begin() + at, signal.channels[0].begin() + at + n);
    std::vector<double> rr(signal.channels[1].begin() + at, signal.channels[1].begin() + at + n);
    std::vector<double> ol(n), orr(n);
    Process64(l, rr, ol, orr);
    outL.insert(outL.end(), ol.begin(), ol.end());
    outR.insert(outR.end(), orr.begin(), orr.end());
  }
  int differing = 0;
  for (int i = 0; i < signal.Frames(); ++i)
    differing += static_cast<float>(outL[i]) != static_cast<float>(rendered.channels[0][i]) ||
                 static_cast<float>(outR[i]) != static_cast<float>(rendered.channels[1][i]);
  EXPECT_EQ(differing, 0);

  // Through the exports: the state goes in and comes back out the same.
  Vst3Module module;
  ASSERT_TRUE(module.Open(QUILL_BRAID_BUNDLE)) << module.Error();
  const Vst3Module::ClassEntry* cls = module.FindClass(vst3::kVstAudioEffectClass);
  ASSERT_NE(cls, nullptr);
  PluginInstance instance(module);
  ASSERT_TRUE(instance.Create(*cls) && instance.SetChannels(2, 2) && instance.Setup(48000., 512, false) &&
              instance.Activate())
      << instance.Error();
  ASSERT_TRUE(instance.LoadState(processor, {})) << instance.Error();
  std::vector<uint8_t> saved, controller;
  ASSERT_TRUE(instance.SaveState(saved, controller));
  EXPECT_EQ(saved, processor);
  // The controller state saved back equals the processor state.
  EXPECT_EQ(controller, processor);
}
