// Every processing module kind at host rates from 8000 to 384000 Hz, inside every oversampling
// mode of both products (the chain's up-sampled section and the single-module strip's path),
// with its own parameters and gains at their minima, defaults and maxima: silence must come out
// finite and below +6 dBFS, noise at +24 dBFS finite and bounded, and nothing allocates.
#include "ChainFixture.h"

#include "modules/core/ModuleFactory.h"
#include "modules/core/OversampleModules.h"
#include "products/ostra/OstraOversampling.h"
#include "tests/support/AllocationCount.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace modulestest {
namespace {

constexpr double kRates[] = {8000.0, 11025.0, 44100.0, 96000.0, 384000.0};
constexpr double kSilenceCeiling = 1.9952623149688795;  // +6 dBFS
constexpr double kNoisePeak = 15.848931924611133;       // +24 dBFS
// Far above anything a module gives at its extremes (+73 dBFS), far below a loop that grows.
constexpr double kNoisyCeiling = 1e5;
constexpr int kBlock = 128;
constexpr int kSilentBlocks = 2;
constexpr int kNoisyBlocks = 2;

// The kinds that process a signal; the section kinds come in as the oversampling modes.
std::vector<std::string> ProcessingKinds() {
  std::vector<std::string> names;
  for (const ModuleFactoryRow& row : ModuleFactoryRows())
    if (row.cls != ModuleClass::UpSample && row.cls != ModuleClass::DownSample && row.cls != ModuleClass::Splitter &&
        row.cls != ModuleClass::Mixer)
      names.emplace_back(row.prefix);
  return names;
}

enum class Extreme { Minimum, Default, Maximum };

const char* Name(Extreme e) { return e == Extreme::Minimum ? ", minima" : e == Extreme::Default ? ", defaults" : ", maxima"; }

// What one case saw: the loudest output from silence, and whether any output was not finite.
struct Outcome {
  double silentPeak = 0.0;
  double noisyPeak = 0.0;
  bool finite = true;
  int allocations = 0;
  void Take(double l, double r, bool silent) {
    if (!std::isfinite(l) || !std::isfinite(r)) finite = false;
    double& peak = silent ? silentPeak : noisyPeak;
    peak = std::max({peak, std::fabs(l), std::fabs(r)});
  }
};

class ExtremeRateSweep : public ChainTest {
protected:
  // Gains and the module's own parameters at one end of their ranges; the switch at offset 0,
  // the mix and the copy / compare actions stay as they are.
  void SetExtremes(int key, Extreme extreme) {
    Quill_PlugModule& m = Module(key);
    for (int offset = 0; offset < m.ParamCount(); ++offset) {
      if (offset != kParamInGain && offset != kParamOutGain && offset < 10) continue;
      const PlugParam* p = plug.ParameterAt(m.firstParam + offset);
      plug.SetValue(m.firstParam + offset,
                    extreme == Extreme::Minimum ? p->Min() : extreme == Extreme::Maximum ? p->Max() : p->Default());
    }
  }
  // Every module's running state cleared, so the silence starts silent.
  void ClearModules() {
    ScopedLock lock(plug.PlugLock());
    for (int i = 0; i < chain->EntryCount(); ++i) chain->EntryAt(i)->module->Reset();
  }
  // Silence, or uniform noise at +24 dBFS, one host sample at a time through `tick`.
  template <class Tick>
  static Outcome Drive(bool silent, Tick tick) {
    Outcome o;
    AllocationCount allocations;
    uint32_t state = 2463534242u;
    for (int n = 0; n < (silent ? kSilentBlocks : kNoisyBlocks) * kBlock; ++n) {
      double l = 0.0, r = 0.0;
      if (!silent) {
        state = state * 1664525u + 1013904223u;
        l = kNoisePeak * (static_cast<double>(state) / 2147483648.0 - 1.0);
        state = state * 1664525u + 1013904223u;
        r = kNoisePeak * (static_cast<double>(state) / 2147483648.0 - 1.0);
      }
      const auto [outL, outR] = tick(l, r);
      o.Take(outL, outR, silent);
    }
    o.allocations = allocations.Value();
    return o;
  }
  static void Check(const Outcome& o) {
    EXPECT_TRUE(o.finite);
    EXPECT_EQ(o.allocations, 0);
    EXPECT_LT(o.silentPeak, kSilenceCeiling) << "peak from silence " << 20.0 * std::log10(o.silentPeak) << " dBFS";
    EXPECT_LT(o.noisyPeak, kNoisyCeiling) << "peak from noise " << 20.0 * std::log10(o.noisyPeak) << " dBFS";
  }
};

// The chain's section: mode (0 FIR, 1 IIR, 2 off), rate position (x2 .. x16) and quality; every
// mode, position and quality, and x16 in all four filter kinds. A module's reset keeps some of
// its slow states, so each kind and extreme runs all its silent cases on a fresh module before
// any noise reaches it.
TEST_F(ExtremeRateSweep, ChainSectionModes) {
  const struct {
    int mode, position, quality;
  } sections[] = {{2, 0, 1}, {0, 0, 0}, {1, 1, 1}, {0, 2, 1}, {0, 3, 0}, {0, 3, 1}, {1, 3, 0}, {1, 3, 1}};
  for (const std::string& name : ProcessingKinds())
    for (Extreme extreme : {Extreme::Minimum, Extreme::Default, Extreme::Maximum}) {
      chain->DeleteAllModules();
      const int up = Append("Up Sample");
      const int key = AppendInSplit(name.c_str(), 553);
      ASSERT_GE(key, 0) << name;
      SetExtremes(key, extreme);
      for (bool silent : {true, false})
        for (double rate : kRates)
          for (const auto& s : sections) {
            SCOPED_TRACE(testing::Message() << name << Name(extreme) << ", "
                                            << rate << " Hz, section " << s.mode << "/" << s.position << "/"
                                            << s.quality << (silent ? ", silence" : ", noise"));
            plug.SetValue(Index(up, kParamOversampleMode), s.mode);
            plug.SetValue(Index(up, kParamOversampleRate), s.position);
            plug.SetValue(Index(up, kParamOversampleQuality), s.quality);
            plug.StoreSampleRate(rate);
            plug.Reset();
            chain->ApplyPendingReset();
            ClearModules();
            Check(Drive(silent, [this](double l, double r) { return Run(l, r); }));
          }
    }
}

// The single-module strip's path: off, and each filter pair at each factor, x16 in all four.
TEST_F(ExtremeRateSweep, StripOversamplingModes) {
  const struct {
    int mode, position;
  } paths[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}};
  for (const std::string& name : ProcessingKinds())
    for (Extreme extreme : {Extreme::Minimum, Extreme::Default, Extreme::Maximum}) {
      chain->DeleteAllModules();
      const int key = Append(name.c_str());
      ASSERT_GE(key, 0) << name;
      Quill_PlugModule& module = Module(key);
      SetExtremes(key, extreme);
      OstraOversampling path;
      for (bool silent : {true, false})
        for (double rate : kRates)
          for (const auto& p : paths) {
            SCOPED_TRACE(testing::Message() << name << Name(extreme) << ", "
                                            << rate << " Hz, mode " << p.mode << " position " << p.position
                                            << (silent ? ", silence" : ", noise"));
            plug.StoreSampleRate(rate);
            path.Setup(p.mode, p.position);
            {
              ScopedLock lock(plug.PlugLock());
              module.SetSampleRate(path.ModuleRate(rate));
              module.Reset();
            }
            Check(Drive(silent, [&](double l, double r) {
              OstraOversampling::Sample in{l, r};
              const OstraOversampling::Sample out = path.Process(module, in);
              return std::pair{out.l, out.r};
            }));
          }
    }
}

}  // namespace
}  // namespace modulestest
