// The oversampling modules redesign their resamplers from an automated parameter inside an
// audio block, so the redesigns must not allocate.
#include <gtest/gtest.h>

#include "dsp/FirDecimator.h"
#include "dsp/FirInterpolator.h"
#include "dsp/Oversampler.h"
#include "dsp/ResampleQuality.h"
#include "tests/support/AllocationCount.h"

namespace {

constexpr ResampleQuality kChangeQualities[] = {ResampleQuality::High, ResampleQuality::Light};
// Every change a factor parameter can make, largest first and back.
constexpr OversampleFactor kFactorChanges[] = {OversampleFactor::X16, OversampleFactor::X2, OversampleFactor::X8,
                                         OversampleFactor::X1,  OversampleFactor::X4, OversampleFactor::X16};

TEST(ResamplerAllocation, TheCounterSeesAnAllocation) {
  AllocationCount count;
  void* p = ::operator new(16);
  ::operator delete(p);
  EXPECT_EQ(count.Value(), 1);
}

TEST(ResamplerAllocation, RedesignsAndSamplesAllocateNothing) {
  Oversampler up, down;
  FirInterpolator interpolator;
  FirDecimator decimator;
  AllocationCount count;
  for (ResampleQuality q : kChangeQualities)
    for (OversampleFactor f : kFactorChanges) {
      up.Setup(HalfbandCascadeDesign(q, f, true));
      down.Setup(HalfbandCascadeDesign(q, f, false));
      interpolator.Design(FirUpDesign(q, f));
      decimator.Design(FirDownDesign(q, f));
      const int F = static_cast<int>(f);
      for (int n = 0; n < 4; ++n) {
        up.Upsample(0.5);
        interpolator.Process(0.5);
        for (int i = 0; i < F; ++i) {
          down.Push(up.GetSample(i));
          decimator.Push(interpolator.NextOutput());
        }
        down.Downsample();
        decimator.Output();
      }
    }
  // The remaining designs: the fixed table and every window, at the largest tap count.
  interpolator.SetFixed4x(4, 4 * 48000.0);
  for (int w = static_cast<int>(FirWindow::Blackman); w <= static_cast<int>(FirWindow::KaiserBesselDerived); ++w)
    decimator.Design({.factor = 16, .cutoff = 0.03, .taps = FirPolyphase::kMaxTaps, .window = static_cast<FirWindow>(w)});
  EXPECT_EQ(count.Value(), 0);
}

}  // namespace
