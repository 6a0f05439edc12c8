// What every module of the family shares: in-place processing, non-finite inputs, mute and
// solo, and blocks that allocate nothing.
#include "DynamicsFixture.h"

#include "tests/support/AllocationCount.h"

#include <limits>

namespace dynamicstest {
namespace {

// Each module set where it works: threshold crossed by the test signal.
std::unique_ptr<Quill_PlugModule> MakeWorking(LonePlug& plug, ModuleClass cls) {
  std::unique_ptr<Quill_PlugModule> m(CreateModule(IdentityOf(cls).name));
  m->Init({.plug = &plug, .firstParam = 20});
  m->SetSampleRate(48000.0);
  // Sets a parameter as the host does: the value first, then HandleParamChange with the absolute
  // index firstParam + offset.
  auto set = [&](int offset, double v) {
    m->Param(offset)->Set(v);
    m->HandleParamChange(m->firstParam + offset);
  };
  // Each threshold sits at -20 dB, so Signal's 0.6 bursts cross it and its 0.002 tails fall below.
  // Any class not named here, in practice Vexa, takes the default branch.
  switch (cls) {
    case ModuleClass::LucidGate: set(Quill_PlugModule_LucidGate::kThreshold, -20.0); break;
    case ModuleClass::Vexo:
      set(Quill_PlugModule_Vexo::kThreshold, -20.0);
      set(Quill_PlugModule_Vexo::kMode, 4.0);
      break;
    case ModuleClass::LucidCompressor:
      set(Quill_PlugModule_LucidCompressor::kThreshold, -20.0);
      set(Quill_PlugModule_LucidCompressor::kRatio, 4.0);
      break;
    default:
      set(Quill_PlugModule_Vexa::kThreshold, -20.0);
      set(Quill_PlugModule_Vexa::kRatio, 4.0);
      set(Quill_PlugModule_Vexa::kHighPass, 3.0);
      set(Quill_PlugModule_Vexa::kKnee, 6.0);
      set(Quill_PlugModule_Vexa::kAutoGain, 1.0);
      break;
  }
  set(kParamMix, 70.0);
  set(kParamInGain, 3.0);
  return m;
}

constexpr ModuleClass kFamily[] = {ModuleClass::LucidGate, ModuleClass::Vexo, ModuleClass::LucidCompressor,
                                   ModuleClass::Vexa};

// A tone burst with a quiet tail, different per channel, so gates open and close and
// compressors pump.
Stereo Signal(int i) {
  // i/2400 is integer division, so samples 0–2399 have amplitude 0.6, samples 2400–4799 have
  // 0.002, and so on. At 48 kHz each half lasts 50 ms.
  const double envelope = (i / 2400) % 2 ? 0.002 : 0.6;
  return {envelope * std::sin(i * 0.031), envelope * 0.7 * std::sin(i * 0.017 + 1.0)};
}

// Two identical modules on separate plugs get the same 20000 samples. One writes its outputs over
// its inputs. Each sample must match bit for bit, so the result cannot depend on whether the
// outputs alias the inputs.
TEST(DynamicsFrame, InPlaceEqualsSeparateBuffers) {
  for (ModuleClass cls : kFamily) {
    LonePlug plugA, plugB;
    auto separate = MakeWorking(plugA, cls);
    auto inPlace = MakeWorking(plugB, cls);
    for (int i = 0; i < 20000; ++i) {
      const Stereo x = Signal(i);
      double l = x.l, r = x.r, outL = 0.0, outR = 0.0;
      separate->ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
      double bufL = x.l, bufR = x.r;
      inPlace->ProcessSample(&bufL, &bufR, &bufL, &bufR, nullptr, nullptr);
      ASSERT_EQ(bufL, outL) << IdentityOf(cls).name << " " << i;
      ASSERT_EQ(bufR, outR) << IdentityOf(cls).name << " " << i;
    }
  }
}

TEST(DynamicsFrame, NonFiniteInputIsProcessedAsZero) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (ModuleClass cls : kFamily)
    for (double b : bad) {
      LonePlug plugA, plugB;
      auto clean = MakeWorking(plugA, cls);
      auto hit = MakeWorking(plugB, cls);
      // k = 3000 falls in the first quiet tail (2400–4799). There the clean module gets zeros and
      // the hit one gets NaN or ±infinity. From k on, every output must match exactly, so one bad
      // sample may change neither that output nor any later one.
      constexpr int k = 3000;
      for (int i = 0; i < 30000; ++i) {
        Stereo x = Signal(i), y = x;
        if (i == k) {
          x = {0.0, 0.0};
          y = {b, b};
        }
        Stereo a, c;
        clean->ProcessSample(&x.l, &x.r, &a.l, &a.r, nullptr, nullptr);
        hit->ProcessSample(&y.l, &y.r, &c.l, &c.r, nullptr, nullptr);
        // Before k both modules see identical input, so only samples from k on are compared.
        if (i < k) continue;
        ASSERT_EQ(c.l, a.l) << IdentityOf(cls).name << " " << b << " " << i;
        ASSERT_EQ(c.r, a.r) << IdentityOf(cls).name << " " << b << " " << i;
      }
    }
}

// Muted and SoloMuted must both copy the input to the output bit-exact on each of 5000 samples,
// with the thresholds set to act.
TEST(DynamicsFrame, MutedOrSilencedPassesTheInputExactly) {
  for (ModuleClass cls : kFamily)
    for (ModuleState state : {ModuleState::Muted, ModuleState::SoloMuted}) {
      LonePlug plug;
      auto m = MakeWorking(plug, cls);
      m->SetState(state);
      for (int i = 0; i < 5000; ++i) {
        const Stereo x = Signal(i);
        double l = x.l, r = x.r, outL = 0.0, outR = 0.0;
        m->ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
        ASSERT_EQ(outL, x.l) << IdentityOf(cls).name;
        ASSERT_EQ(outR, x.r) << IdentityOf(cls).name;
      }
    }
}

TEST(DynamicsFrame, DisabledLeavesTheOutputs) {
  for (ModuleClass cls : kFamily) {
    LonePlug plug;
    auto m = MakeWorking(plug, cls);
    m->SetProcessingEnabled(false);
    // The outputs start at the sentinel 7.0. With processing disabled, the 7.0 must survive, which
    // shows ProcessSample wrote nothing.
    double l = 0.5, r = 0.5, outL = 7.0, outR = 7.0;
    m->ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
    EXPECT_EQ(outL, 7.0);
    EXPECT_EQ(outR, 7.0);
  }
}

TEST(DynamicsFrame, BlocksAndTheirParameterChangesAllocateNothing) {
  for (ModuleClass cls : kFamily) {
    LonePlug plug;
    auto m = MakeWorking(plug, cls);
    // The count spans all 40 blocks of 256 samples, including the parameter changes made between
    // them.
    AllocationCount count;
    for (int block = 0; block < 40; ++block) {
      // a host automates every own parameter between blocks, as inside a process call
      for (int offset = kFirstOwnParam; offset < m->ParamCount(); ++offset)
        if (PlugParam* p = m->Param(offset); p && p->Type() != kTypeNone) {
          double lo = 0.0, hi = 1.0;
          p->GetRange(lo, hi);
          // The value steps through ninths of the range. For example, block 1 at offset 5 gives (7
          // + 5) % 10 = 2, so the value is lo + 2/9 of the span. A remainder of 9 gives hi.
          p->Set(lo + (hi - lo) * ((block * 7 + offset) % 10) / 9.0);
          m->HandleParamChange(m->firstParam + offset);
        }
      for (int i = 0; i < 256; ++i) {
        const Stereo x = Signal(block * 256 + i);
        double l = x.l, r = x.r, outL = 0.0, outR = 0.0;
        m->ProcessSample(&l, &r, &outL, &outR, nullptr, nullptr);
      }
    }
    EXPECT_EQ(count.Value(), 0) << IdentityOf(cls).name;
  }
}

} // namespace
} // namespace dynamicstest
