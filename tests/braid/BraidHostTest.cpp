// Braid.vst3 in a strict host with no editor ever made: what a session does with the windows
// closed (restores, automation, program changes) takes effect, and nothing comes back to the host
// from inside its calls or as an edit no user made.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "modules/core/ModuleIdentity.h"
#include "sdk/vst3/String16.h"
#include "tests/braid/BraidFixture.h"
#include "tests/support/StrictHost.h"

using braidtest::BraidTest;
using quilltest::ChunkOfFrame;
using quilltest::StrictInstance;
using quilltest::TestSignal;

namespace {

class BraidHostTest : public BraidTest {
protected:
  void SetUp() override { ASSERT_TRUE(module.Open(QUILL_BRAID_BUNDLE)) << module.Error(); }
  // The in-process instance's state, framed as the bundle's processor state.
  std::vector<uint8_t> Framed() { return quilltest::FrameOf(State()); }
  // The pool's parameters whose names end in the label, in order.
  std::vector<vst3::ParamID> ParamsNamed(const char* label) {
    std::vector<vst3::ParamID> found;
    for (int i = Braid::kPoolStart; i < Braid::kPoolEnd; ++i) {
      const std::string name = plug->ParameterAt(i)->Name();
      if (name.size() >= std::strlen(label) && name.compare(name.size() - std::strlen(label), std::string::npos, label) == 0)
        found.push_back(static_cast<vst3::ParamID>(i));
    }
    return found;
  }
  // The first of them, or -1.
  int ParamNamed(const char* label) {
    const std::vector<vst3::ParamID> found = ParamsNamed(label);
    return found.empty() ? -1 : static_cast<int>(found.front());
  }

  Vst3Module module;
};

} // namespace

TEST_F(BraidHostTest, DemoChainStateLoadsWholeBeforeTheFirstBlock) {
  std::vector<uint8_t> processor, controller;
  ASSERT_TRUE(ReadStateFile(QUILL_DEMO_CHAIN_FILE, processor, controller));
  const std::vector<double> signal = TestSignal(8192);
  // The analog stages' noise repeats from a fixed seed in each fresh load of the module.
  module.Close();
  ::setenv("QUILL_RANDOM_SEED", "1234", 1);

  // A block right after the state, and one after everything deferred ran: the same sound.
  const auto render = [&](bool settle) {
    Vst3Module fresh;
    EXPECT_TRUE(fresh.Open(QUILL_BRAID_BUNDLE)) << fresh.Error();
    StrictInstance a(fresh);
    EXPECT_TRUE(a.Ok());
    EXPECT_TRUE(a.Handler().WaitFor(vst3::kLatencyChanged));  // the set-up's own figure
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int before = a.Handler().Count(vst3::kLatencyChanged);
    EXPECT_EQ(a.SetState(processor), vst3::kResultOk);
    EXPECT_EQ(a.Latency(), 31u);
    if (settle) {
      EXPECT_TRUE(a.Handler().WaitFor(vst3::kLatencyChanged, before + 1));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<double> out = a.Run(signal);
    // The host hears of the latency once, soon, and from outside its calls.
    EXPECT_TRUE(a.Handler().WaitFor(vst3::kLatencyChanged, before + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(a.Handler().Count(vst3::kLatencyChanged), before + 1);
    a.ExpectClean();
    return out;
  };
  const std::vector<double> first = render(false), later = render(true);
  ::unsetenv("QUILL_RANDOM_SEED");
  ASSERT_EQ(first.size(), later.size());
  double worst = 0.0;
  for (size_t i = 0; i < first.size(); ++i) worst = std::max(worst, std::fabs(first[i] - later[i]));
  EXPECT_LE(worst, 1e-9);
}

TEST_F(BraidHostTest, RestoredValuesStayAndSendNoEdit) {
  Append("Heron Pre");
  const int noise = ParamNamed(":Noise Enable");
  ASSERT_GE(noise, 0);
  Edit(noise, 0.0);
  const std::vector<uint8_t> saved = Framed();

  StrictInstance first(module), second(module);
  ASSERT_TRUE(first.Ok() && second.Ok());
  ASSERT_EQ(first.SetState(saved), vst3::kResultOk);
  first.EchoPositionsAsFloats();
  first.Run(TestSignal(2048));
  EXPECT_EQ(first.Normalized(static_cast<vst3::ParamID>(noise)), 0.0);
  const std::vector<uint8_t> again = first.GetState();
  EXPECT_EQ(again, saved);
  ASSERT_EQ(second.SetState(again), vst3::kResultOk);
  EXPECT_EQ(second.Normalized(static_cast<vst3::ParamID>(noise)), 0.0);
  EXPECT_EQ(second.GetState(), saved);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  first.ExpectClean();
  second.ExpectClean();
}

// Every module kind, its own values off their defaults: save, reload in another instance, save
// again gives the same bytes, through the bundle, with no edit sent back.
TEST_F(BraidHostTest, EveryModuleKindSavesReloadsAndSavesTheSameBytes) {
  StrictInstance a(module), b(module);
  ASSERT_TRUE(a.Ok() && b.Ok());
  for (const CatalogueRow& row : kCatalogueRows) {
    SCOPED_TRACE(row.name);
    plug->Chain()->DeleteAllModules();
    const int key = Append(row.name);
    const Quill_PlugModule& m = *plug->Chain()->FindEntry(key)->module;
    {
      ScopedLock paint(plug->Editor()->Lock());
      for (int i = m.firstParam + 10; i < m.endParam; ++i)
        if (plug->ParameterAt(i)->CanAutomate()) plug->SetParameterFromGUI(i, 0.37);
    }
    quilltest::ExpectSameBytesThroughTwo(a, b, Framed());
  }
  a.ExpectClean();
  b.ExpectClean();
}

TEST_F(BraidHostTest, ProgramChangeInABlockLoadsWithinTheNextBlocks) {
  StrictInstance a(module);
  ASSERT_TRUE(a.Ok());
  auto* units = vst3::QueryInterface<vst3::IUnitInfo>(a.Raw().Controller());
  ASSERT_NE(units, nullptr);
  const auto programName = [&](int slot) {
    vst3::String128 name{};
    quilltest::HostCall call;
    units->getProgramName(static_cast<vst3::int32>(IPlugVST3::kPresetParamId), slot, name);
    return vst3::ToUtf8(name);
  };
  ASSERT_EQ(programName(3), "empty");
  a.Queue(IPlugVST3::kPresetParamId, 3.5 / 20);
  const std::vector<double> block = TestSignal(256);
  a.Run(block);
  for (int i = 0; i < 2000 && programName(3) == "empty"; ++i) {
    a.Run(block);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(programName(3).rfind("user preset ", 0), 0u) << programName(3);
  units->release();
  a.ExpectClean();
}

// Hosts read each record once, when the plug-in is added, and some never again: every pool slot
// is automatable and continuous from the start, empty or not. A restore or a program the host
// loads renames the slots by the time the call or the load is done, and changes nothing else.
TEST_F(BraidHostTest, RecordsKeepAllButTheirTextsWhichFollowEveryRestoreAtOnce) {
  StrictInstance a(module);
  ASSERT_TRUE(a.Ok());
  for (int i = Braid::kPoolStart; i < Braid::kPoolEnd; ++i) {
    const vst3::ParameterInfo* r = quilltest::RecordOf(a.InitialInfos(), static_cast<vst3::ParamID>(i));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->flags, vst3::ParameterInfo::kCanAutomate) << "slot " << i;
    EXPECT_EQ(r->stepCount, 0) << "slot " << i;
    EXPECT_EQ(vst3::ToUtf8(r->title), "Unused " + std::to_string(i));
  }
  // The fixed parameters keep their own steps and flags.
  EXPECT_EQ(quilltest::RecordOf(a.InitialInfos(), Braid::kLayout)->stepCount, 3);
  EXPECT_EQ(quilltest::RecordOf(a.InitialInfos(), Braid::kLayout)->flags, vst3::ParameterInfo::kNoFlags);

  Append("Up Sample");
  Append("Lucid EQ");
  Append("Vexa");
  const std::vector<uint8_t> chain = Framed();
  ASSERT_EQ(a.SetState(chain), vst3::kResultOk);
  quilltest::ExpectTextsOf(*plug, a.InfosAfterLoad());

  // Slot 3 keeps this chain; an empty chain renames every slot back; the program brings it again.
  auto* units = vst3::QueryInterface<vst3::IUnitInfo>(a.Raw().Controller());
  ASSERT_NE(units, nullptr);
  const auto programName = [&] {
    vst3::String128 name{};
    quilltest::HostCall call;
    units->getProgramName(static_cast<vst3::int32>(IPlugVST3::kPresetParamId), 3, name);
    return vst3::ToUtf8(name);
  };
  // Program 3 asked for in a block, then blocks until `loaded` (the deferred work loads it).
  const std::vector<double> block = TestSignal(256);
  const auto askForProgram3Until = [&](auto loaded) {
    a.Queue(IPlugVST3::kPresetParamId, 3.5 / 20);
    for (int i = 0; i < 2000 && !loaded(); ++i) {
      a.Run(block);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  askForProgram3Until([&] { return programName() != "empty"; });
  ASSERT_NE(programName(), "empty");
  units->release();
  plug->Chain()->DeleteAllModules();
  ASSERT_EQ(a.SetState(Framed()), vst3::kResultOk);
  quilltest::ExpectTextsOf(*plug, a.InfosAfterLoad());

  ASSERT_EQ(Load(quilltest::ChunkOfFrame(chain)), static_cast<int>(quilltest::ChunkOfFrame(chain).size()));
  const std::string expected = plug->ParameterAt(Braid::kPoolStart + 2)->Name();
  askForProgram3Until(
      [&] { return vst3::ToUtf8(quilltest::RecordOf(a.Infos(), Braid::kPoolStart + 2)->title) == expected; });
  quilltest::ExpectTextsOf(*plug, a.Infos());
  a.ExpectClean();
}

// A host working in plain values builds its controls when the plug-in is added (here with an
// empty chain) and keeps their ranges: through them the demo chain, restored later, is reached
// from the bottom to the top of every module's Mix and In Gain.
TEST_F(BraidHostTest, PlainValueControlsOfAnEmptyChainReachAChainRestoredLaterWhole) {
  std::vector<uint8_t> processor, controller;
  ASSERT_TRUE(ReadStateFile(QUILL_DEMO_CHAIN_FILE, processor, controller));
  StrictInstance a(module);
  ASSERT_TRUE(a.Ok());
  ASSERT_EQ(a.SetState(processor), vst3::kResultOk);  // every plain range stays as it was read
  const std::vector<uint8_t> chain = ChunkOfFrame(processor);
  ASSERT_EQ(Load(chain), static_cast<int>(chain.size()));
  std::vector<vst3::ParamID> ids = ParamsNamed(":Module Mix");
  for (vst3::ParamID id : ParamsNamed(":Module In Gain")) ids.push_back(id);
  ASSERT_GE(ids.size(), 10u);

  const auto [top, bottom] = quilltest::MovePlainControlsToTheirEnds(a, ids);
  for (const auto& [state, atTop] : {std::pair{top, true}, std::pair{bottom, false}}) {
    const std::vector<uint8_t> saved = ChunkOfFrame(state);
    ASSERT_EQ(Load(saved), static_cast<int>(saved.size()));
    for (vst3::ParamID id : ids) {
      const PlugParam& p = *plug->ParameterAt(static_cast<int>(id));
      EXPECT_EQ(p.Value(), atTop ? p.Max() : p.Min()) << p.Name();
    }
  }
  // The value's text is the module's own, and reads back as the position it names.
  const vst3::ParamID mix = ids.front();
  EXPECT_EQ(a.Text(mix, 0.5), "50");
  EXPECT_DOUBLE_EQ(a.PositionOfText(mix, a.Text(mix, 0.25)), 0.25);
  a.ExpectClean();
}

// An empty slot holds the position a host sets, by call or in a block, until a module takes the
// slot: then the module's value replaces it and the host is told to read the values again.
TEST_F(BraidHostTest, AnEmptySlotKeepsWhatTheHostSetsUntilAModuleTakesIt) {
  StrictInstance a(module);
  ASSERT_TRUE(a.Ok());
  constexpr vst3::ParamID kTakenByCall = Braid::kPoolStart + int{kParamMix},
                         kTakenByBlock = Braid::kPoolStart + int{kParamInGain};
  constexpr vst3::ParamID kFreeByCall = 300, kFreeByBlock = 301;
  for (vst3::ParamID id : {kTakenByCall, kFreeByCall}) ASSERT_EQ(a.SetNormalized(id, 0.25), vst3::kResultOk);
  for (vst3::ParamID id : {kTakenByBlock, kFreeByBlock}) a.Queue(id, 0.25);
  a.Run(TestSignal(64), 64);
  for (vst3::ParamID id : {kTakenByCall, kTakenByBlock, kFreeByCall, kFreeByBlock})
    EXPECT_EQ(a.Normalized(id), 0.25) << "slot " << id;
  EXPECT_EQ(a.Text(kFreeByCall, 0.25), "0.25");
  EXPECT_EQ(a.PositionOfText(kFreeByCall, "0.25"), 0.25);

  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int told = a.Handler().Count(vst3::kParamValuesChanged);
  Append("Vexa");
  ASSERT_EQ(a.SetState(Framed()), vst3::kResultOk);
  for (vst3::ParamID id : {kTakenByCall, kTakenByBlock}) {
    const double held = plug->ParameterAt(static_cast<int>(id))->NormalizedValue();
    EXPECT_NE(held, 0.25);
    EXPECT_EQ(a.Normalized(id), held) << "slot " << id;
  }
  for (vst3::ParamID id : {kFreeByCall, kFreeByBlock}) EXPECT_EQ(a.Normalized(id), 0.25) << "slot " << id;
  EXPECT_TRUE(a.Handler().WaitFor(vst3::kParamValuesChanged, told + 1));
  a.ExpectClean();
}

// Some hosts initialize twice (component and controller are one object here), and slot 0 is
// activated again while the plug-in still holds its state: nothing changes, so nothing is told,
// from a thread of the plug-in's own, to a host still setting the plug-in up.
TEST_F(BraidHostTest, ASecondInitializeTellsTheHostNothing) {
  StrictInstance a(module);
  ASSERT_TRUE(a.Ok());
  ASSERT_TRUE(a.Handler().WaitFor(vst3::kLatencyChanged));  // the set-up's own figure
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const size_t told = a.Handler().Restarts().size();
  const std::vector<uint8_t> held = a.GetState();
  {
    quilltest::HostCall call;
    EXPECT_EQ(a.Raw().Component()->initialize(nullptr), vst3::kResultFalse);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(a.Handler().Restarts().size(), told);
  EXPECT_EQ(a.GetState(), held);
  a.ExpectClean();
}

// Stored sessions hold the processor state as the chunk alone: it restores as the framed one does;
// damaged, it changes nothing.
TEST_F(BraidHostTest, BareAndFramedStatesRestoreAlike) {
  Append("Vexa");
  Edit(Braid::kOutGain, -4.5);
  const std::vector<uint8_t> framed = Framed();
  const std::vector<uint8_t> bare = ChunkOfFrame(framed);
  ASSERT_FALSE(bare.empty());
  ASSERT_EQ(std::vector<uint8_t>(bare.begin(), bare.begin() + 4), std::vector<uint8_t>(4, 0));
  StrictInstance a(module), b(module);
  ASSERT_TRUE(a.Ok() && b.Ok());
  ASSERT_EQ(a.SetState(framed), vst3::kResultOk);
  ASSERT_EQ(b.SetState(bare), vst3::kResultOk);
  EXPECT_EQ(b.GetState(), a.GetState());

  StrictInstance c(module);
  ASSERT_TRUE(c.Ok());
  const std::vector<uint8_t> fresh = c.GetState();
  EXPECT_NE(c.SetState(std::vector<uint8_t>(bare.begin(), bare.begin() + bare.size() / 2)), vst3::kResultOk);
  EXPECT_EQ(c.GetState(), fresh);
}

TEST(BraidBundleLife, LoadRunUnloadOverAndOver) { quilltest::LoadRunUnload(QUILL_BRAID_BUNDLE, 50); }

TEST(BraidBundleLife, ExitWithAnInstanceAlive) { quilltest::ExitWithInstanceAlive(QUILL_BRAID_BUNDLE); }
