// The seven preamp modules per stereo sample at their defaults, driven as the chain drives them,
// panel hidden and shown (the shown panel's meters fed once per run), beside their engine model
// alone with the same settings, under the block float mode at 48 kHz; and the two in turns for
// their ratio.
#include "ModuleRuns.h"
#include "PerSample.h"
#include "TestInputs.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/plug/BlockFloatMode.h"
#include "modules/core/ModuleFactory.h"
#include "modules/preamps/PreampModules.h"
#include "tests/graphics/StubHostPlug.h"

#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr const char* kNames[] = {"Heron Pre", "Ember Pre", "KilnPre",  "Plover Pre",
                                  "Tern Pre",  "Finch Pre", "Lark Pre"};
constexpr int kModels[] = {29, 30, 32, 34, 35, 37, 38};

// A member made by name and set up as in a chain at 48 kHz, its panel hidden or shown.
struct MemberRig {
  MemberRig(int member, bool shown) {
    auto* editor = new IGraphicsHeadless(&plug, 800, 600);
    plug.BindGraphics(editor);
    module.reset(CreateModule(kNames[member]));
    module->Init({.plug = &plug, .graphics = editor, .hub = &hub, .firstParam = 9, .panelX = 250, .panelY = 321});
    module->SetSampleRate(kRate);
    if (shown) module->ShowGui();
    else module->HideGui();
  }
  double Block(const std::vector<double>& in) { return ProcessInChainRuns(*module, in); }

  StubHostPlug plug{{.params = 500, .channelIO = "2-2", .effectName = "Bench"}};
  ZeroHub hub;
  std::unique_ptr<Quill_PlugModule> module;
};

// A member's model alone, as the module leaves it after Init: hiss and variance on, drive 1.
struct EngineRig {
  explicit EngineRig(int member) {
    engine.hissEnabled = true;
    engine.stereoVariance = true;
    engine.SetModel(kModels[member], kRate);
    engine.SetDrive(1.0, member > 1);
  }
  double Block(const std::vector<double>& in) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i) {
      const StereoSample y = engine.ProcessSample(in[2 * i], in[2 * i + 1]);
      sum += y.left + y.right;
    }
    return sum;
  }

  AnalogPreampEngine engine;
};

void BM_PreampModule(benchmark::State& state) {
  const std::vector<double> in = StereoInput(true, kBenchBlock, 0.5);
  MemberRig rig(static_cast<int>(state.range(0)), state.range(1) != 0);
  BlockFloatMode mode;
  for (auto _ : state) benchmark::DoNotOptimize(rig.Block(in));
  ReportPerStereoSample(state, kBenchBlock);
}
BENCHMARK(BM_PreampModule)
    ->ArgNames({"member", "shown"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Apply(Repeated);

void BM_PreampModelAlone(benchmark::State& state) {
  const std::vector<double> in = StereoInput(true, kBenchBlock, 0.5);
  EngineRig rig(static_cast<int>(state.range(0)));
  BlockFloatMode mode;
  for (auto _ : state) benchmark::DoNotOptimize(rig.Block(in));
  ReportPerStereoSample(state, kBenchBlock);
}
BENCHMARK(BM_PreampModelAlone)->ArgName("member")->DenseRange(0, 6)->Apply(Repeated);

// This thread's processor time in seconds: time the scheduler gives to others is not counted.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The member and its model alone in turns, timed apart: on a loaded machine both
// see the same load, so module_over_engine is steadier than the ratio of two separate runs.
void BM_PreampModuleOverEngine(benchmark::State& state) {
  const std::vector<double> in = StereoInput(true, kBenchBlock, 0.5);
  const int member = static_cast<int>(state.range(0));
  MemberRig module(member, state.range(1) != 0);
  EngineRig engine(member);
  BlockFloatMode mode;
  double moduleSeconds = 0.0, engineSeconds = 0.0;
  // Turns of many blocks, so that the two rarely meet in the caches.
  constexpr int kTurn = 32;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    for (int i = 0; i < kTurn; ++i) benchmark::DoNotOptimize(module.Block(in));
    const double t1 = ThreadSeconds();
    for (int i = 0; i < kTurn; ++i) benchmark::DoNotOptimize(engine.Block(in));
    moduleSeconds += t1 - t0;
    engineSeconds += ThreadSeconds() - t1;
  }
  const double samples = static_cast<double>(state.iterations()) * kTurn * kBenchBlock;
  state.counters["module_ns"] = 1e9 * moduleSeconds / samples;
  state.counters["engine_ns"] = 1e9 * engineSeconds / samples;
  state.counters["module_over_engine"] = moduleSeconds / engineSeconds;
}
BENCHMARK(BM_PreampModuleOverEngine)
    ->ArgNames({"member", "shown"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Apply(Repeated);

}  // namespace
