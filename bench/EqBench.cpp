// The equalisers and filters at 48 kHz, a stereo sample at a time through the module's frame,
// beside the same filter banks run bare: a module's cost over its banks' own is its overhead.
#include "FilterAnchors.h"
#include "ModuleRuns.h"

#include "dsp/AnalogFilterBank.h"
#include "dsp/FilterBank.h"
#include "dsp/VU_Envelope.h"
#include "modules/core/ModuleFactory.h"
#include "modules/eq/EqModules.h"
#include "tests/graphics/StubHostPlug.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr double kRate = 48000.0;

class BenchPlug : public StubHostPlug {
public:
  BenchPlug() : StubHostPlug({.params = 100, .channelIO = "2-2"}) { StoreSampleRate(kRate); }
};

struct ModuleRow {
  const char* name;
  std::vector<std::pair<int, double>> settings;  // every band or side at work
};
// Index 0..3: Lucid EQ, Cobalt EQ, Lucid HLP, Surge HLP.
const ModuleRow kModules[] = {
    {"Lucid EQ", {{12, 6}, {15, -4}, {18, 3}, {21, -6}}},
    {"Cobalt EQ", {{12, 6}, {15, -4}, {18, 3}, {21, -6}}},
    {"Lucid HLP", {{10, 80}, {12, 12000}}},
    {"Surge HLP", {{10, 80}, {12, 12000}, {14, -20}, {17, -50}, {18, 40}}},
};
constexpr int kAnalogShape[] = {-1, -1, 14, 19};  // offset of "Analog Shape", -1 without one

// A module of the row made and set up at 48 kHz, every band at work, "Analog Shape" set where it has one.
std::unique_ptr<Quill_PlugModule> MakeModule(BenchPlug& plug, int index, bool shape) {
  const ModuleRow& row = kModules[index];
  std::unique_ptr<Quill_PlugModule> m(CreateModule(row.name));
  m->Init({.plug = &plug, .firstParam = 20});
  m->SetSampleRate(kRate);
  auto set = [&](int offset, double value) {
    m->Param(offset)->Set(value);
    m->HandleParamChange(m->firstParam + offset);
  };
  for (auto [offset, value] : row.settings) set(offset, value);
  if (const int offset = kAnalogShape[index]; offset >= 0) set(offset, shape ? 1.0 : 0.0);
  return m;
}

// Arguments: module, "Analog Shape" (0 off, 1 on; modules without it ignore it), input.
void BM_EqModule(benchmark::State& state) {
  BenchPlug plug;
  std::unique_ptr<Quill_PlugModule> m = MakeModule(plug, static_cast<int>(state.range(0)), state.range(1) != 0);
  RunStereo(state, InputArgument(state, 2), [&](double& l, double& r) {
    m->ProcessSample(&l, &r, &l, &r, nullptr, nullptr);
  });
}
BENCHMARK(BM_EqModule)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {1}})
    ->ArgNames({"module", "shape", "noise"})
    ->Apply(Repeated);

// Lucid EQ as a chain runs it: runs of the chain's length through ProcessValues, every band at
// work (1) or flat, as a fresh module starts (0).
void BM_LucidEqRuns(benchmark::State& state) {
  const ModuleRow& row = kModules[0];
  BenchPlug plug;
  std::unique_ptr<Quill_PlugModule> m(CreateModule(row.name));
  m->Init({.plug = &plug, .firstParam = 20});
  m->SetSampleRate(kRate);
  if (state.range(0) != 0)
    for (auto [offset, value] : row.settings) {
      m->Param(offset)->Set(value);
      m->HandleParamChange(m->firstParam + offset);
    }
  const std::vector<double> in = StereoInput(BenchInput::Noise);
  for (auto _ : state) benchmark::DoNotOptimize(ProcessInChainRuns(*m, in));
  ReportPerStereoSample(state, kBenchBlock);
}
BENCHMARK(BM_LucidEqRuns)->ArgName("at_work")->Arg(0)->Arg(1)->Apply(Repeated);

// The same banks bare, designed as the module designs them.
struct BareBanks {
  BareBanks(int module, bool shape) : module(module) {
    auto set = [](FilterBank& b, FilterType type, double f, double q, double g, int factor) {
      b.Set({.order = 2, .type = type, .freq = f, .rate = kRate, .q = q, .gainDb = g, .factor = factor});
    };
    auto plain = [&] { return banks.emplace_back(std::make_unique<FilterBank>()).get(); };
    auto analog = [&] {
      return static_cast<AnalogFilterBank*>(banks.emplace_back(std::make_unique<AnalogFilterBank>()).get());
    };
    switch (module) {
      case 0:
        set(*plain(), FilterType::HighShelf, 7000, 0.5, -6, 1);
        set(*plain(), FilterType::Bell, 2500, 0.71, 3, 1);
        set(*plain(), FilterType::Bell, 500, 0.71, -4, 1);
        set(*plain(), FilterType::LowShelf, 50, 0.6, 6, 1);
        break;
      case 1: {
        const double noise[] = {-123.3, -123.3, -148, -185};
        const FilterType types[] = {FilterType::StateVariableHighShelf, FilterType::StateVariableBell,
                                    FilterType::StateVariableBell, FilterType::StateVariableLowShelf};
        const double freqs[] = {7000, 2500, 500, 50}, gains[] = {-6, 3, -4, 6}, qs[] = {0.5, 0.71, 0.71, 0.71};
        for (int b = 0; b < 4; ++b) {
          AnalogFilterBank* bank = analog();
          set(*bank, types[b], freqs[b], qs[b], gains[b], b < 2 ? 2 : 1);
          bank->SetNoise(noise[b], 1.0);
          bank->SetSaturation(0.08);
        }
        break;
      }
      case 2:
        set(*plain(), FilterType::StateVariableHighPass, 80, 0.7, 0, shape ? 2 : 1);
        set(*plain(), FilterType::StateVariableLowPass, 12000, 0.7, 0, shape ? 3 : 1);
        break;
      default:
        set(*plain(), FilterType::StateVariableHighPass, 80, 0.7, 0, shape ? 2 : 1);
        set(*plain(), FilterType::StateVariableHighShelf, 12000, 0.7, 12, shape ? 2 : 1);
        break;
    }
  }
  void Process(double& l, double& r) {
    for (auto& b : banks) b->ProcessStereo(l, r);
    if (module == 3) envelope.Process(l);  // Surge HLP also follows two envelopes
    if (module == 3) envelope.Process(r);
  }

  int module;
  std::vector<std::unique_ptr<FilterBank>> banks;
  VU_Envelope envelope;
};

void BM_EqBanks(benchmark::State& state) {
  BareBanks banks(static_cast<int>(state.range(0)), state.range(1) != 0);
  RunStereo(state, InputArgument(state, 2), [&](double& l, double& r) { banks.Process(l, r); });
}
BENCHMARK(BM_EqBanks)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {1}})
    ->ArgNames({"module", "shape", "noise"})
    ->Apply(Repeated);

// Cobalt EQ (four analog bands, twelve stage ticks per stereo sample, drive and hiss on)
// against four plain biquad bands, in turns.
void BM_CobaltOverFourBands(benchmark::State& state) {
  BenchPlug plug;
  std::unique_ptr<Quill_PlugModule> cobalt = MakeModule(plug, 1, false);
  BareBanks plain(0, false);
  const std::vector<double> in = StereoInput(BenchInput::Noise);
  auto module = [&](double& l, double& r) { cobalt->ProcessSample(&l, &r, &l, &r, nullptr, nullptr); };
  auto bands = [&](double& l, double& r) { plain.Process(l, r); };
  TimeInTurns(
      state, [&] { return StereoBlock(in, module); }, [&] { return StereoBlock(in, bands); }, "cobalt_ns",
      "four_bands_ns", "cobalt_over_four_bands");
}
BENCHMARK(BM_CobaltOverFourBands)->Apply(Repeated);

} // namespace
