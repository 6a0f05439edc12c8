// What the optical and FET compressors share: the frame around their bodies (mute, buffers, bad
// samples), allocation-free processing and the needle's gain-reduction source.
#include "CompressorFixture.h"

#include "tests/support/AllocationCount.h"

#include <limits>
#include <vector>

namespace comptest {
namespace {

// Only the two specializations below exist, so a module added to Modules needs its own.
template <class Module>
struct Traits;
template <>
struct Traits<Quill_PlugModule_Lumina> {
  // Lowest threshold and highest ratio: a full-scale input is held near the floor.
  static void Squeeze(Quill_PlugModule_Lumina& m) {
    SetParam(m, Quill_PlugModule_Lumina::kReduction, 100.0);
    SetParam(m, Quill_PlugModule_Lumina::kRatio, 100.0);
  }
  static void AnalogOff(Quill_PlugModule_Lumina& m) { SetParam(m, Quill_PlugModule_Lumina::kEngageAnalog, 0.0); }
};
template <>
struct Traits<Quill_PlugModule_Voltra> {
  // Input gain 36 and ratio setting 3; the needle test below relies on this reaching 20 dB or more
  // of reduction on a full-scale tone.
  static void Squeeze(Quill_PlugModule_Voltra& m) {
    SetParam(m, Quill_PlugModule_Voltra::kInGain, 36.0);
    SetParam(m, Quill_PlugModule_Voltra::kRatio, 3.0);
  }
  // Besides analog modeling, the program-dependent ratio is turned off for this module.
  static void AnalogOff(Quill_PlugModule_Voltra& m) {
    SetParam(m, Quill_PlugModule_Voltra::kEngageAnalog, 0.0);
    SetParam(m, Quill_PlugModule_Voltra::kProgramDependent, 0.0);
  }
};

template <class Module>
class ColourCompFrame : public ::testing::Test {
protected:
  // Each test gets its own plug, shared by every module the test makes from it.
  LonePlug plug;
};
using Modules = ::testing::Types<Quill_PlugModule_Lumina, Quill_PlugModule_Voltra>;
TYPED_TEST_SUITE(ColourCompFrame, Modules);

TYPED_TEST(ColourCompFrame, MutedOrSilencedPassesTheRawInputs) {
  // Both states must bypass the body and the gains: the 9 dB in and -5 dB out are set only to show
  // they are not applied.
  for (ModuleState state : {ModuleState::Muted, ModuleState::SoloMuted}) {
    auto m = Make<TypeParam>(this->plug);
    Traits<TypeParam>::Squeeze(*m);
    SetParam(*m, kParamInGain, 9.0);
    SetParam(*m, kParamOutGain, -5.0);
    m->SetState(state);
    for (int i = 0; i < 500; ++i) {
      const auto [l, r] = Tone(i, 0.9);
      const auto [outL, outR] = Step(*m, l, r);
      ASSERT_EQ(outL, l) << i;
      ASSERT_EQ(outR, r) << i;
    }
  }
}

TYPED_TEST(ColourCompFrame, InPlaceEqualsSeparateBuffers) {
  auto a = Make<TypeParam>(this->plug);
  auto b = Make<TypeParam>(this->plug);
  // Identical settings on both, so any difference comes from buffer handling alone.
  for (auto* m : {a.get(), b.get()}) {
    Traits<TypeParam>::Squeeze(*m);
    SetParam(*m, kParamInGain, 3.0);
    SetParam(*m, kParamMix, 60.0);
    SetParam(*m, TypeParam::kChannelMode, 2.0);
  }
  for (int i = 0; i < 3000; ++i) {
    const auto [l, r] = Tone(i, 0.7);
    const auto [outL, outR] = Step(*a, l, r);
    double bl = l, br = r;
    // b's output pointers are its input pointers, so it reads and writes the same two doubles.
    b->ProcessSample(&bl, &br, &bl, &br, nullptr, nullptr);
    ASSERT_EQ(bl, outL) << i;
    ASSERT_EQ(br, outR) << i;
  }
}

TYPED_TEST(ColourCompFrame, ABadSampleLeavesLaterOutputsAsAZeroWould) {
  // The bad sample enters at index 700; from 701 on the two modules must agree exactly.
  constexpr int k = 700;
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    auto withBad = Make<TypeParam>(this->plug);
    auto withZero = Make<TypeParam>(this->plug);
    for (auto* m : {withBad.get(), withZero.get()}) {
      Traits<TypeParam>::Squeeze(*m);
      SetParam(*m, TypeParam::kChannelMode, 0.0);
    }
    for (int i = 0; i < 4000; ++i) {
      auto [l, r] = Tone(i, 0.6);
      // The right channel gets the negated value, so negative infinity is covered as well as
      // positive.
      const auto [badL, badR] = Step(*withBad, i == k ? bad : l, i == k ? -bad : r);
      const auto [zeroL, zeroR] = Step(*withZero, i == k ? 0.0 : l, i == k ? 0.0 : r);
      // Up to and including the bad sample the outputs may differ.
      if (i <= k) continue;
      ASSERT_EQ(badL, zeroL) << i;
      ASSERT_EQ(badR, zeroR) << i;
    }
  }
}

TYPED_TEST(ColourCompFrame, ProcessingAllocatesNothing) {
  auto m = Make<TypeParam>(this->plug);
  Traits<TypeParam>::Squeeze(*m);
  // Output room is sized before the counter starts, so only allocations made while processing are
  // counted.
  std::vector<double> outs(2 * 2048);
  AllocationCount count;
  for (int i = 0; i < 2048; ++i) {
    auto [l, r] = Tone(i, 0.8);
    m->ProcessSample(&l, &r, &outs[2 * i], &outs[2 * i + 1], nullptr, nullptr);
  }
  EXPECT_EQ(count.Value(), 0);
}

// VU mode 1: (clamp(0.975 - reduction, 0, 1) - 0.1) x 0.8, instant: 0.7 at rest; from about 18
// dB of reduction on the target is below 0 and the needle rests at 0 (a rectified law would
// climb back to 0.08).
TYPED_TEST(ColourCompFrame, ReductionNeedleReadsPointSevenAtRestAndZeroUnderDeepReduction) {
  auto m = Make<TypeParam>(this->plug);
  Traits<TypeParam>::AnalogOff(*m);
  // Reduction is the needle's default source.
  ASSERT_EQ(m->vuMode, colourcomp::kVuReduction);
  // The start-up reduction fades (the program-dependent release keeps a trace for seconds).
  for (int i = 0; i < 8 * 44100; ++i) {
    const auto [l, r] = Tone(i, 0.001);
    Step(*m, l, r);
  }
  ASSERT_LT(m->Reduction(), 1e-7);
  // With reduction r the law gives (0.975 - r - 0.1) x 0.8 = 0.7 - 0.8 r while r stays under
  // 0.875.
  EXPECT_NEAR(m->vuEnvelope.Level(), 0.7 - 0.8 * m->Reduction(), 1e-12);
  EXPECT_NEAR(m->vuEnvelope.Level(), 0.7, 1e-7);

  Traits<TypeParam>::Squeeze(*m);
  bool deep = false;
  for (int i = 0; i < 44100; ++i) {
    const auto [l, r] = Tone(i, 1.0);
    Step(*m, l, r);
    if (m->Reduction() < 0.9) continue;  // 20 dB or more
    deep = true;
    // At reduction 0.9 the law gives (0.075 - 0.1) x 0.8 = -0.02, which the needle shows as
    // exactly 0.
    ASSERT_EQ(m->vuEnvelope.Level(), 0.0) << i;
  }
  EXPECT_TRUE(deep);
}

} // namespace
} // namespace comptest
