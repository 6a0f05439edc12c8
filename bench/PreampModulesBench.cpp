// The seven preamp modules per stereo sample at their defaults, panel hidden and shown (the
// shown panel's meters fed every sample), beside their engine model alone with the same
// settings, under the block float mode at 48 kHz.
#include "PerSample.h"
#include "TestInputs.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/plug/BlockFloatMode.h"
#include "modules/core/ModuleFactory.h"
#include "modules/preamps/PreampModules.h"
#include "tests/graphics/StubHostPlug.h"

#include <memory>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr const char* kNames[] = {"Heron Pre", "Ember Pre", "KilnPre",  "Plover Pre",
                                  "Tern Pre",  "Finch Pre", "Lark Pre"};
constexpr int kModels[] = {29, 30, 32, 34, 35, 37, 38};

void BM_PreampModule(benchmark::State& state) {
  const int member = static_cast<int>(state.range(0));
  const bool shown = state.range(1) != 0;
  const std::vector<double> in = StereoInput(true, kBenchBlock, 0.5);
  StubHostPlug plug({.params = 500, .channelIO = "2-2", .effectName = "Bench"});
  auto* editor = new IGraphicsHeadless(&plug, 800, 600);
  plug.BindGraphics(editor);
  ZeroHub hub;
  std::unique_ptr<Quill_PlugModule> module(CreateModule(kNames[member]));
  module->Init({.plug = &plug, .graphics = editor, .hub = &hub, .firstParam = 9, .panelX = 250, .panelY = 321});
  module->SetSampleRate(kRate);
  if (shown) module->ShowGui();
  else module->HideGui();
  BlockFloatMode mode;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i) {
      double l = in[2 * i], r = in[2 * i + 1], outL, outR;
      module->ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
      sum += outL + outR;
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}
BENCHMARK(BM_PreampModule)
    ->ArgNames({"member", "shown"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Apply(Repeated);

// Each member's model alone, as the module leaves it after Init: hiss and variance on, drive 1.
void BM_PreampModelAlone(benchmark::State& state) {
  const int member = static_cast<int>(state.range(0));
  const std::vector<double> in = StereoInput(true, kBenchBlock, 0.5);
  AnalogPreampEngine engine;
  engine.hissEnabled = true;
  engine.stereoVariance = true;
  engine.SetModel(kModels[member], kRate);
  engine.SetDrive(1.0, member > 1);
  BlockFloatMode mode;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i) {
      const StereoSample y = engine.ProcessSample(in[2 * i], in[2 * i + 1]);
      sum += y.left + y.right;
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerStereoSample(state, kBenchBlock);
}
BENCHMARK(BM_PreampModelAlone)->ArgName("member")->DenseRange(0, 6)->Apply(Repeated);

}  // namespace
