// What every saturation module keeps: in place equals separate buffers, a non-finite input
// leaves no trace, and the sample process allocates nothing.
#include "SaturationFixture.h"

#include "modules/core/ModuleFactory.h"
#include "tests/support/AllocationCount.h"

namespace saturationtest {
namespace {

// name is passed to CreateModule and also names the test instance. settings are module-relative
// offsets with their values.
struct ModuleCase {
  const char* name;
  std::vector<Setting> settings;
};

// Settings that put every stage to work.
const ModuleCase kModuleCases[] = {
    {"Grit", {{G::kParamSaturation, 80.0}, {G::kParamType, 2}, {kParamMix, 70.0}}},
    {"SurgeGrit",
     {{S::kStatic, 150.0}, {S::kDynamic, 180.0}, {S::kThreshold, -30.0}, {S::kHighPass, 200.0}, {S::kLowPass, 5000.0},
      {S::kType, 6}, {kParamMix, 70.0}}},
    {"Peakform",
     {{P::kInitialClip, -6.0}, {P::kEndClip, -12.0}, {P::kHarmonic, 0.0}, {P::kShape, 60.0}, {kParamMix, 70.0}}},
};

std::unique_ptr<Quill_PlugModule> Build(LonePlug& plug, const ModuleCase& c) {
  std::unique_ptr<Quill_PlugModule> m(CreateModule(c.name));
  m->Init({.plug = &plug, .firstParam = kFirst});
  for (const Setting& s : c.settings) Set(*m, s.offset, s.value);
  // The noise is reseeded so two builds of SurgeGrit give identical outputs; the other modules
  // have no such step.
  if (auto* surge = dynamic_cast<S*>(m.get())) surge->Noise()->Reseed(7);
  return m;
}

// Channel 0 is 110 Hz and channel 1 is 330 Hz, both 0.9 at 44.1 kHz.
double Input(int i, int channel) { return Sine(i, channel ? 330.0 : 110.0, 44100.0, 0.9); }

class SaturationFrame : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(SaturationFrame, InPlaceEqualsSeparateBuffers) {
  // Each module gets its own plug, so the two runs share no state.
  LonePlug plugA, plugB;
  auto a = Build(plugA, GetParam());
  auto b = Build(plugB, GetParam());
  for (int i = 0; i < 3000; ++i) {
    double l = Input(i, 0), r = Input(i, 1);
    // The output pointers alias the inputs, so any read of an input after its output is written
    // would split a from b.
    a->ProcessSample(&l, &r, &l, &r, nullptr, nullptr);
    double inL = Input(i, 0), inR = Input(i, 1), outL, outR;
    b->ProcessSample(&inL, &inR, &outL, &outR, nullptr, nullptr);
    ASSERT_EQ(l, outL) << i;
    ASSERT_EQ(r, outR) << i;
  }
}

TEST_P(SaturationFrame, ANonFiniteInputLeavesLaterOutputsAsASilentSampleWould) {
  // A gets the bad value at sample k and b gets 0.0 there. From k onward the two must match bit
  // for bit, while earlier samples are not compared.
  constexpr int k = 500;
  for (double bad : {NAN, INFINITY, -INFINITY}) {
    LonePlug plugA, plugB;
    auto a = Build(plugA, GetParam());
    auto b = Build(plugB, GetParam());
    for (int i = 0; i < 3000; ++i) {
      const double x = Input(i, 0), y = Input(i, 1);
      const auto [al, ar] = Step(*a, i == k ? bad : x, i == k ? bad : y);
      const auto [bl, br] = Step(*b, i == k ? 0.0 : x, i == k ? 0.0 : y);
      if (i < k) continue;
      ASSERT_EQ(al, bl) << i << " " << bad;
      ASSERT_EQ(ar, br) << i << " " << bad;
    }
  }
}

TEST_P(SaturationFrame, TheSampleProcessAllocatesNothing) {
  LonePlug plug;
  auto m = Build(plug, GetParam());
  // The counter goes live only after Build, so allocations made while constructing and setting up
  // are not counted. Only allocations on this thread during the 2000 steps are.
  AllocationCount count;
  for (int i = 0; i < 2000; ++i) Step(*m, Input(i, 0), Input(i, 1));
  EXPECT_EQ(count.Value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modules, SaturationFrame, ::testing::ValuesIn(kModuleCases),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace saturationtest
