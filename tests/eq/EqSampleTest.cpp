// What every module of the family owes the sample path: in place equals separate buffers, a
// NaN does not stay in the filters, and a sample allocates nothing.
#include "EqFixture.h"

#include "support/AllocationCount.h"

#include <functional>

namespace eqtest {
namespace {

using Settings = std::vector<std::pair<int, double>>;

struct ModuleCase {
  const char* name;
  Settings settings;  // offsets and values that make the module work on the signal
};

const ModuleCase kModules[] = {
    {"Lucid EQ", {{10, 80}, {12, 9}, {15, -6}, {18, 4}, {21, -8}, {20, 1}}},
    {"Cobalt EQ", {{12, 9}, {15, -6}, {18, 4}, {21, 12}, {22, 80}}},
    {"Lucid HLP", {{10, 120}, {11, 1.5}, {12, 6000}}},
    {"Surge HLP", {{10, 150}, {12, 5000}, {14, -30}, {17, -50}, {18, 60}, {15, 2}}},
};

// A module set up with the case's settings; the vintage EQ's noise seeded so runs repeat.
std::unique_ptr<Quill_PlugModule> Build(LonePlug& plug, const ModuleCase& c) {
  std::unique_ptr<Quill_PlugModule> m(CreateModule(c.name));
  m->Init({.plug = &plug, .firstParam = kFirst});
  for (auto [offset, value] : c.settings) SetParam(*m, offset, value);
  if (auto* co = dynamic_cast<Quill_PlugModule_Co_EQ*>(m.get())) co->Seed(5);
  return m;
}

// Runs the signal through, in place or with separate outputs; the outputs per channel.
std::vector<double> Render(Quill_PlugModule& m, const std::vector<double>& in, bool inPlace) {
  std::vector<double> out;
  for (double x : in) {
    double l = x, r = -0.7 * x, oL = 0.0, oR = 0.0;
    if (inPlace) {
      m.ProcessSample(&l, &r, &l, &r, nullptr, nullptr);
      oL = l;
      oR = r;
    } else {
      m.ProcessSample(&l, &r, &oL, &oR, nullptr, nullptr);
    }
    out.push_back(oL);
    out.push_back(oR);
  }
  return out;
}

TEST(EqSamples, InPlaceEqualsSeparateBuffers) {
  const std::vector<double> in = Noise(3000, 0.9, 3);
  for (const ModuleCase& c : kModules) {
    LonePlug a, b;
    auto separate = Build(a, c), inPlace = Build(b, c);
    EXPECT_EQ(Render(*inPlace, in, true), Render(*separate, in, false)) << c.name;
  }
}

TEST(EqSamples, ANaNLeavesLaterOutputsAsAZeroWould) {
  std::vector<double> withZero = Noise(2000, 0.9, 4);
  const size_t k = 700;
  withZero[k] = 0.0;
  for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
    std::vector<double> withBad = withZero;
    withBad[k] = bad;
    for (const ModuleCase& c : kModules) {
      LonePlug a, b;
      auto clean = Build(a, c), dirty = Build(b, c);
      const std::vector<double> expected = Render(*clean, withZero, false);
      const std::vector<double> got = Render(*dirty, withBad, false);
      for (size_t i = 2 * (k + 1); i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << c.name << " " << bad << " at " << i / 2;
    }
  }
}

TEST(EqSamples, ProcessingAllocatesNothing) {
  const std::vector<double> in = Noise(2000, 1.0, 5);
  for (const ModuleCase& c : kModules) {
    LonePlug plug;
    auto m = Build(plug, c);
    double l = 0.0, r = 0.0;
    AllocationCount count;
    for (double x : in) {
      l = x;
      r = x;
      m->ProcessSample(&l, &r, &l, &r, nullptr, nullptr);
    }
    EXPECT_EQ(count.Value(), 0) << c.name;
  }
}

// Host automation runs the handlers inside blocks: they allocate nothing either (the vintage
// EQ's colour re-fills its noise lines in place).
TEST(EqSamples, AutomatedParametersAllocateNothing) {
  for (const ModuleCase& c : kModules) {
    LonePlug plug;
    auto m = Build(plug, c);
    AllocationCount count;
    for (int offset = kFirstOwnParam; offset < m->ParamCount(); ++offset) {
      PlugParam* p = m->Param(offset);
      double lo = 0.0, hi = 1.0;
      p->GetRange(lo, hi);
      SetParam(*m, offset, 0.5 * (lo + hi));
    }
    EXPECT_EQ(count.Value(), 0) << c.name;
  }
}

} // namespace
} // namespace eqtest
