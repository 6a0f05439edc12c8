// The products hosted as a host runs them, each beside what a user would weigh it against: LV2
// plug-ins hosted through lilv (built in where lilv was found) and plain loops. 512-sample
// 32-bit blocks at 48 kHz of a program-like signal, the products' state set up through their
// own classes, every anchor set to work on that signal (bands with gain, a threshold under it,
// the limiter oversampled x4).
//
// Each pair is registered as alternating single measurements, Versus/<pair>/<n>/product then
// Versus/<pair>/<n>/anchor, so both sides see the same machine from one moment to the next;
// scripts/bench.sh runs one process per pair and takes the median of the per-repetition ratios.
#include "FilterAnchors.h"
#include "PerSample.h"
#include "TestInputs.h"
#include "hosted/Case.h"
#include "dsp/AnalogFilterBank.h"
#include "modules/core/Quill_PlugModSelector.h"
#include "modules/dynamics/LucidCompressor.h"
#include "modules/dynamics/LuminaModule.h"
#include "modules/dynamics/Vexa.h"
#include "modules/dynamics/VoltraModule.h"
#ifdef QUILL_BENCH_LV2
#include "hosted/Lv2Host.h"
#endif

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

Signal::Signal() {
  const std::vector<double> v = ProgramInput(kSignalBlocks * kBenchBlock);
  for (size_t i = 0; i < v.size(); i += 2) {
    left.push_back(static_cast<float>(v[i]));
    right.push_back(static_cast<float>(v[i + 1]));
  }
}

namespace {

constexpr double kRate = kHostedRate;
constexpr int kRepetitions = 9;   // measurements of each side per pair
constexpr int kWarmBlocks = 200;  // past fades, latency reports and detectors' attack

// The settings the module benchmarks use: every compressor over its threshold on this signal,
// every EQ band cutting or boosting.
const std::vector<Setting> kVexaAtWork = {{Quill_PlugModule_Vexa::kThreshold, -20.0},
                                          {Quill_PlugModule_Vexa::kRatio, 4.0},
                                          {Quill_PlugModule_Vexa::kHighPass, 3.0},
                                          {Quill_PlugModule_Vexa::kKnee, 6.0},
                                          {Quill_PlugModule_Vexa::kAutoGain, 1.0}};
const std::vector<Setting> kEqAtWork = {{12, 6.0}, {15, -4.0}, {18, 3.0}, {21, -6.0}};

// Double-precision loops take and give 32-bit channels as a plug-in does.
template <class Stereo>
class PlainLoop : public Case {
public:
  explicit PlainLoop(Stereo s) : stereo(std::move(s)) {}
  void Block(float* inL, float* inR, float* outL, float* outR) override {
    for (int i = 0; i < kBenchBlock; ++i) {
      double l = inL[i], r = inR[i];
      stereo(l, r);
      outL[i] = static_cast<float>(l);
      outR[i] = static_cast<float>(r);
    }
  }
  Stereo stereo;
};

template <class Stereo>
std::unique_ptr<Case> MakePlainLoop(Stereo s) {
  return std::make_unique<PlainLoop<Stereo>>(std::move(s));
}

// The textbook peaking filter.
PlainBiquad PlainBell(double f, double q, double gainDb) {
  const double a = std::pow(10.0, gainDb / 40.0), w = 6.283185307179586 * f / kRate;
  const double cs = std::cos(w), alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha / a;
  return {(1.0 + alpha * a) / a0, -2.0 * cs / a0, (1.0 - alpha * a) / a0, -2.0 * cs / a0, (1.0 - alpha / a) / a0};
}

// A preamp's work written plainly: four bells, a tanh drive and hiss at -80 dB per channel.
struct PlainPreamp {
  PlainBiquad bands[2][4];
  uint32_t noise = 1;

  PlainPreamp() {
    const PlainBiquad set[4] = {PlainBell(80, 0.7, 3), PlainBell(400, 1, -2), PlainBell(3000, 0.8, 2),
                                PlainBell(10000, 0.7, 1.5)};
    for (auto& channel : bands)
      for (int i = 0; i < 4; ++i) channel[i] = set[i];
  }
  double Channel(PlainBiquad* b, double x) {
    for (int i = 0; i < 4; ++i) x = b[i].Tick(x);
    noise = noise * 1664525u + 1013904223u;
    return std::tanh(1.5 * x) / 1.5 + 1e-4 * (static_cast<double>(noise) / 4294967296.0 - 0.5);
  }
  void operator()(double& l, double& r) {
    l = Channel(bands[0], l);
    r = Channel(bands[1], r);
  }
};

// The analog stage as the EQs run it: a bell at 4.5 kHz, +4 dB, drive and hiss on, given runs
// of the strip's length as a module gets them.
class AnalogStageRuns : public Case {
public:
  AnalogStageRuns() {
    bank.Set({.type = FilterType::StateVariableBell, .freq = 4500, .rate = kRate, .q = 0.45, .gainDb = 4.0});
    bank.SetNoise(-85, 1.5);
    bank.SetSaturation(0.035);
  }
  void Block(float* inL, float* inR, float* outL, float* outR) override {
    constexpr int kRun = Quill_PlugModSelector::kChunk;
    for (int at = 0; at < kBenchBlock; at += kRun) {
      double l[kRun], r[kRun];
      for (int i = 0; i < kRun; ++i) l[i] = inL[at + i], r[i] = inR[at + i];
      bank.ProcessStereoRun(l, r, kRun);
      for (int i = 0; i < kRun; ++i) outL[at + i] = static_cast<float>(l[i]), outR[at + i] = static_cast<float>(r[i]);
    }
  }
  AnalogFilterBank bank;
};
static_assert(kBenchBlock % Quill_PlugModSelector::kChunk == 0);

Maker AnalogStage() {
  return [](std::string&) { return std::make_unique<AnalogStageRuns>(); };
}

Maker PlainStateVariableLoop() {
  return [](std::string&) {
    return MakePlainLoop([left = PlainStateVariable(4500, kRate, 0.45),
                          right = PlainStateVariable(4500, kRate, 0.45)](double& l, double& r) mutable {
      l = left.Tick(l);
      r = right.Tick(r);
    });
  };
}

Maker PlainPreampLoop() {
  return [](std::string&) { return MakePlainLoop(PlainPreamp()); };
}

// LV2 anchors: plug-ins in series, each set by port symbol.
struct Lv2Stage {
  const char* uri;
  std::vector<std::pair<const char*, float>> controls;
};

#ifdef QUILL_BENCH_LV2
class Lv2Chain : public Case {
public:
  void Block(float* inL, float* inR, float* outL, float* outR) override {
    const float *fromL = inL, *fromR = inR;
    for (size_t i = 0; i < plugins.size(); ++i) {
      float* toL = i + 1 == plugins.size() ? outL : between[i % 2][0].data();
      float* toR = i + 1 == plugins.size() ? outR : between[i % 2][1].data();
      plugins[i]->Run(fromL, fromR, toL, toR, kBenchBlock);
      fromL = toL, fromR = toR;
    }
  }
  std::vector<std::unique_ptr<Lv2Plugin>> plugins;
  std::vector<float> between[2][2] = {{std::vector<float>(kBenchBlock), std::vector<float>(kBenchBlock)},
                                      {std::vector<float>(kBenchBlock), std::vector<float>(kBenchBlock)}};
};
#endif

Maker Lv2([[maybe_unused]] std::vector<Lv2Stage> stages) {
  return [=](std::string& error) -> std::unique_ptr<Case> {
#ifdef QUILL_BENCH_LV2
    auto chain = std::make_unique<Lv2Chain>();
    for (const Lv2Stage& stage : stages) {
      std::unique_ptr<Lv2Plugin> p = Lv2Plugin::Load(stage.uri, kRate, kBenchBlock, error);
      if (!p) return nullptr;
      for (const auto& [symbol, value] : stage.controls)
        if (!p->Set(symbol, value)) {
          error = std::string(stage.uri) + " has no control " + symbol;
          return nullptr;
        }
      p->Activate();
      chain->plugins.push_back(std::move(p));
    }
    return chain;
#else
    error = "LV2 anchors not built: lilv was not found (scripts/bench.sh installs it)";
    return nullptr;
#endif
  };
}

float Gain(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

// Four bells with the products' EQ gains; filter type 1 is a bell.
const Lv2Stage kLspEq = {"http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo",
                         {{"ft_0", 1}, {"f_0", 100}, {"g_0", Gain(6)}, {"q_0", 0.7f},
                          {"ft_1", 1}, {"f_1", 600}, {"g_1", Gain(-4)}, {"q_1", 0.7f},
                          {"ft_2", 1}, {"f_2", 2500}, {"g_2", Gain(3)}, {"q_2", 0.7f},
                          {"ft_3", 1}, {"f_3", 8000}, {"g_3", Gain(-6)}, {"q_3", 0.7f}}};
// Threshold -20 dB, ratio 4.
const Lv2Stage kLspComp = {"http://lsp-plug.in/plugins/lv2/compressor_stereo", {{"al", Gain(-20)}, {"cr", 4}}};
// Threshold -12 dB, full x4 oversampling (mode 15).
const Lv2Stage kLspLimiter = {"http://lsp-plug.in/plugins/lv2/limiter_stereo", {{"th", Gain(-12)}, {"ovs", 15}}};

struct Pair {
  const char* slug;
  const char* product;  // the names are labels in comma-separated output: no commas
  Maker makeProduct;
  const char* anchor;
  Maker makeAnchor;
};

const std::vector<Pair>& Pairs() {
  using Lucid = Quill_PlugModule_LucidCompressor;
  using Lumina = Quill_PlugModule_Lumina;
  using Voltra = Quill_PlugModule_Voltra;
  static const std::vector<Pair> pairs = {
      {"braid-empty", "Braid empty chain", BraidWith(nullptr), "LSP parametric EQ 4 bands", Lv2({kLspEq})},
      {"ostra-empty", "Ostra start module (Lucid EQ flat)", OstraWith("Lucid EQ", false, {}),
       "LSP parametric EQ 4 bands", Lv2({kLspEq})},
      {"lucid-comp", "Lucid Comp", BraidWith("Lucid Comp", {{Lucid::kThreshold, -20.0}, {Lucid::kRatio, 4.0}}),
       "LSP compressor", Lv2({kLspComp})},
      {"vexa", "Vexa", BraidWith("Vexa", kVexaAtWork), "LSP compressor", Lv2({kLspComp})},
      {"lumina", "Lumina", BraidWith("Lumina", {{Lumina::kReduction, 60.0}, {Lumina::kRatio, 50.0},
                                                {Lumina::kPreEmphasis, 50.0}, {Lumina::kEngageAnalog, 1.0}}),
       "LSP compressor", Lv2({kLspComp})},
      {"voltra", "Voltra", BraidWith("Voltra", {{Voltra::kInGain, 0.0}, {Voltra::kEngageAnalog, 1.0}}),
       "LSP compressor", Lv2({kLspComp})},
      {"lucid-eq", "Lucid EQ", BraidWith("Lucid EQ", kEqAtWork), "LSP parametric EQ 4 bands", Lv2({kLspEq})},
      {"cobalt-eq", "Cobalt EQ", BraidWith("Cobalt EQ", kEqAtWork), "LSP parametric EQ 4 bands", Lv2({kLspEq})},
      {"heron-pre", "Heron Pre", BraidWith("Heron Pre"), "plain loop: 4 biquads + tanh + hiss", PlainPreampLoop()},
      {"demo-chain", "demo chain FIR x4",
       BraidFirX4({"Heron Pre", "Lucid EQ", "Vexa", "Grit", "Peakform"}),
       "LSP EQ > compressor > limiter x4", Lv2({kLspEq, kLspComp, kLspLimiter})},
      {"ostra-vexa-x1", "Ostra + Vexa x1", OstraWith("Vexa", false, kVexaAtWork), "LSP compressor", Lv2({kLspComp})},
      {"ostra-vexa-fir4", "Ostra + Vexa FIR x4", OstraWith("Vexa", true, kVexaAtWork), "LSP limiter x4",
       Lv2({kLspLimiter})},
      {"ostra-braid-x1", "Ostra + Vexa x1", OstraWith("Vexa", false, kVexaAtWork), "Braid + Vexa x1",
       BraidWith("Vexa", kVexaAtWork)},
      {"ostra-braid-fir4", "Ostra + Vexa FIR x4", OstraWith("Vexa", true, kVexaAtWork), "Braid + Vexa FIR x4",
       BraidFirX4({"Vexa"}, kVexaAtWork)},
      {"analog-stage", "analog filter stage with drive", AnalogStage(), "plain state-variable loop",
       PlainStateVariableLoop()},
  };
  return pairs;
}

// Both sides of the pair being measured; a process measures one pair after another.
struct Live {
  int pair = -1;
  std::unique_ptr<Case> sides[2];
  std::string errors[2];
};

Live& LiveFor(int pair, Signal& signal) {
  static Live& live = *new Live;  // the last pair stays up: no teardown after the statics it uses
  if (live.pair == pair) return live;
  live.sides[0].reset();
  live.sides[1].reset();
  live.pair = pair;
  const Pair& p = Pairs()[pair];
  const Maker* makers[2] = {&p.makeProduct, &p.makeAnchor};
  for (int side = 0; side < 2; ++side) {
    live.errors[side].clear();
    live.sides[side] = (*makers[side])(live.errors[side]);
    if (!live.sides[side]) continue;
    live.sides[side]->Prepare();
    for (int i = 0; i < kWarmBlocks; ++i) live.sides[side]->Next(signal);
  }
  return live;
}

void Measure(benchmark::State& state, int pair, int side) {
  static Signal signal;
  Live& live = LiveFor(pair, signal);
  const char* name = side == 0 ? Pairs()[pair].product : Pairs()[pair].anchor;
  state.SetLabel(name);
  Case* c = live.sides[side].get();
  if (!c) {
    state.SkipWithError((name + std::string(" skipped: ") + live.errors[side]).c_str());
    return;
  }
  for (auto _ : state) {
    c->Next(signal);
    benchmark::ClobberMemory();
  }
  ReportPerStereoSample(state, kBenchBlock);
}

[[maybe_unused]] const bool kRegistered = [] {
  for (int pair = 0; pair < static_cast<int>(Pairs().size()); ++pair)
    for (int n = 0; n < kRepetitions; ++n)
      for (int side = 0; side < 2; ++side) {
        const std::string name = std::string("Versus/") + Pairs()[pair].slug + "/" + std::to_string(n) +
                                 (side == 0 ? "/product" : "/anchor");
        benchmark::RegisterBenchmark(name.c_str(), Measure, pair, side)->MinTime(0.1)->Unit(benchmark::kMicrosecond);
      }
  return true;
}();

}  // namespace
