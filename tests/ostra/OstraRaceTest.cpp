// Audio blocks on one thread while another edits, automates the oversampling, swaps modules,
// loads states and switches A/B as the editor and the host's state thread do. Run under
// ThreadSanitizer too.
#include "OstraFixture.h"

#include "tests/aax/AaxHostFixture.h"
#include "tests/support/AllocationCount.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace ostratest {
namespace {

TEST_F(OstraTest, BlocksRaceEditsSwapsLoadsAndABSwitches) {
  const std::vector<uint8_t> stateA = State();
  Swap("Vexa");
  Edit(Ostra::kOversampleMode, 3);
  Edit(Ostra::kOversampleRate, 1);
  Edit(Ostra::kOutGain, -4.0);
  const std::vector<uint8_t> stateB = State();
  const char* modules[] = {"Grit", "Lucid Comp", "Vexa", "Heron Pre"};

  AudioThread audio(*this);

  for (int round = 0; round < 32; ++round) {
    Edit(Ostra::kInGain, (round % 7) - 3.0);
    Edit(Ostra::kModuleMix, 10.0 * (round % 11));
    Edit(Ostra::kDbScale, -10.0 - round);
    Edit(Ostra::kBypass, round % 3 == 0);
    Edit(Ostra::kMeterView, round % 2);
    HostSet(Ostra::kOversampleMode, round % 5);
    HostSet(Ostra::kOversampleRate, round % 4);
    Edit(Ostra::kABCopy, round % 2);
    Edit(Ostra::kABCompare, 1);
    EXPECT_GT(Load(round % 2 ? stateA : stateB), 0);
    if (round % 4 == 0) Swap(modules[(round / 4) % 4]);
    if (round % 8 == 0) Edit(Ostra::kLayout, 1 + (round / 8) % 2);
    Tick();
  }
  EXPECT_EQ(audio.Stop(), 0);
}

// A host's interface thread converts plain values while its state thread loads states that swap
// the module: every conversion gives what it gave when the plug-in was added.
TEST_F(OstraTest, RacePlainConversionsWithStatesThatSwapTheModule) {
  std::vector<std::vector<uint8_t>> states;
  for (const char* name : {"Vexa", "Heron Pre", "Lucid EQ", "Grit"}) {
    Swap(name);
    states.push_back(State());  // a bare chunk: hosts keep some states so
  }
  const std::vector<vst3::ParameterInfo> records = quilltest::ParamRecords(plug);
  const std::vector<quilltest::PlainRange> first = quilltest::PlainRanges(plug, records);
  std::atomic<bool> stop{false};
  std::atomic<int> differed{0};
  std::thread host([&] {
    while (!stop.load()) {
      const std::vector<quilltest::PlainRange> now = quilltest::PlainRanges(plug, records);
      for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != first[i] || plug->plainParamToNormalized(now[i].id, now[i].high) != 1.0)
          ++differed;
    }
  });
  for (int round = 0; round < 200; ++round) {
    auto* stream = new vst3::MemoryStream(states[static_cast<size_t>(round) % states.size()]);
    EXPECT_EQ(static_cast<vst3::IComponent*>(plug)->setState(stream), vst3::kResultOk);
    stream->release();
  }
  stop = true;
  host.join();
  EXPECT_EQ(differed.load(), 0);
}

TEST_F(OstraTest, RaceDeferredResetsWithProgramFilesStatesAndPrograms) {
  Swap("Vexa");
  RaceResetsWithProgramsAndStates(Ostra::kOversampleMode, 5, Ostra::kOversampleRate, 4, 2000);
}

// The same through the AAX module: the host's thread automates the oversampling (a reset for the
// binding's worker) and sets a chunk, round after round.
TEST_F(OstraTest, RaceDeferredResetsWithAaxChunks) {
  const LoadedAaxModule aax(QUILL_OSTRA_AAX_MODULE, "com.Quill-Audio.aax.Ostra");
  ASSERT_NE(aax.effect, nullptr);
  aaxhost::Instance instance(*aax.effect, *aaxhost::ComponentFor(*aax.effect, 2));
  ASSERT_TRUE(instance.Create());
  const std::vector<uint8_t> chunk = instance.SaveChunk();
  const std::string mode = std::to_string(Ostra::kOversampleMode + 1), rate = std::to_string(Ostra::kOversampleRate + 1);
  for (int round = 0; round < 2000; ++round) {
    instance.Automate(mode.c_str(), (round % 5) / 4.0);
    instance.Automate(rate.c_str(), (round / 2 % 4) / 3.0);
    EXPECT_EQ(instance.RestoreChunk(chunk), AAX_SUCCESS);
  }
}

} // namespace
} // namespace ostratest
