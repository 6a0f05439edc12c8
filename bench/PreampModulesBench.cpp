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

#include <array>
#include <cmath>
#include <cstdint>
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
      const PreampSample y = engine.ProcessSample(in[2 * i], in[2 * i + 1]);
      sum += y.left + y.right;
    }
    return sum;
  }

  AnalogPreampEngine engine;
};

// The plain loop a preamp is measured against: per channel four biquads (a high-pass, two
// bells, a low-pass), tanh and white hiss, written out plainly.
struct PlainPreampLoop {
  struct Biquad {
    double b0, b1, b2, a1, a2, s1 = 0.0, s2 = 0.0;
    double Tick(double x) {
      const double y = b0 * x + s1;
      s1 = b1 * x + s2 - a1 * y;
      s2 = b2 * x - a2 * y;
      return y;
    }
  };
  static Biquad Design(int kind, double f, double q, double gainDb) {
    const double w = 2.0 * M_PI * f / kRate, cs = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    const double A = std::pow(10.0, gainDb / 40.0);
    double b0, b1, b2, a0, a1, a2;
    if (kind == 0) {  // high-pass
      b0 = (1.0 + cs) / 2.0, b1 = -(1.0 + cs), b2 = b0, a0 = 1.0 + alpha, a1 = -2.0 * cs, a2 = 1.0 - alpha;
    } else if (kind == 1) {  // bell
      b0 = 1.0 + alpha * A, b1 = -2.0 * cs, b2 = 1.0 - alpha * A, a0 = 1.0 + alpha / A, a1 = -2.0 * cs, a2 = 1.0 - alpha / A;
    } else {  // low-pass
      b0 = (1.0 - cs) / 2.0, b1 = 1.0 - cs, b2 = b0, a0 = 1.0 + alpha, a1 = -2.0 * cs, a2 = 1.0 - alpha;
    }
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
  }
  PlainPreampLoop() {
    for (auto& c : chain) c = {Design(0, 20, 0.7, 0), Design(1, 120, 0.5, 1.5), Design(1, 5000, 0.4, -1), Design(2, 20000, 0.7, 0)};
  }
  double Block(const std::vector<double>& in) {
    double sum = 0.0;
    for (int i = 0; i < kBenchBlock; ++i)
      for (int c = 0; c < 2; ++c) {
        double x = std::tanh(2.0 * in[2 * i + c]);
        for (Biquad& b : chain[c]) x = b.Tick(x);
        noise = noise * 1664525u + 1013904223u;
        sum += x + 1e-4 * (static_cast<double>(noise) / 4294967296.0 - 0.5);
      }
    return sum;
  }
  std::array<std::array<Biquad, 4>, 2> chain;
  uint32_t noise = 1;
};

void BM_PlainPreampLoop(benchmark::State& state) {
  const std::vector<double> in = StereoInput(true, kBenchBlock, 0.5);
  PlainPreampLoop loop;
  BlockFloatMode mode;
  for (auto _ : state) benchmark::DoNotOptimize(loop.Block(in));
  ReportPerStereoSample(state, kBenchBlock);
}
BENCHMARK(BM_PlainPreampLoop)->Apply(Repeated);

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

// The member and its model alone.
void BM_PreampModuleOverEngine(benchmark::State& state) {
  const int member = static_cast<int>(state.range(0));
  MemberRig module(member, state.range(1) != 0);
  EngineRig engine(member);
  const std::vector<double> in = StereoInput(true, kBenchBlock, 0.5);
  BlockFloatMode mode;
  TimeInTurns(
      state, [&] { return module.Block(in); }, [&] { return engine.Block(in); }, "module_ns", "engine_ns",
      "module_over_engine");
}
BENCHMARK(BM_PreampModuleOverEngine)
    ->ArgNames({"member", "shown"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Apply(Repeated);

// A member (panel hidden) and the plain loop.
void BM_PreampModuleOverPlainLoop(benchmark::State& state) {
  MemberRig module(static_cast<int>(state.range(0)), false);
  PlainPreampLoop loop;
  const std::vector<double> in = StereoInput(true, kBenchBlock, 0.5);
  BlockFloatMode mode;
  TimeInTurns(
      state, [&] { return module.Block(in); }, [&] { return loop.Block(in); }, "module_ns", "plain_loop_ns",
      "module_over_plain_loop");
}
BENCHMARK(BM_PreampModuleOverPlainLoop)->ArgName("member")->DenseRange(0, 6)->Apply(Repeated);

}  // namespace
