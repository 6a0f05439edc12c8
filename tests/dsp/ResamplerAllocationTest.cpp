// The oversampling modules redesign their resamplers from an automated parameter inside an
// audio block, so the redesigns must not allocate. The global allocation functions of this test
// program count while a test arms them; everything else goes through them uncounted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "dsp/FirDecimator.h"
#include "dsp/FirInterpolator.h"
#include "dsp/Oversampler.h"
#include "dsp/ResampleQuality.h"

// The replacements below pair malloc with free; the compiler sees only operator new and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_armed{false};
std::atomic<int> g_allocations{0};

void* Allocate(std::size_t size) noexcept {
  if (g_armed.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Counts the allocations of its own lifetime.
class AllocationCount {
public:
  AllocationCount() {
    g_allocations = 0;
    g_armed = true;
  }
  ~AllocationCount() { g_armed = false; }
  int Value() const { return g_allocations.load(); }
};

constexpr ResampleQuality kQualities[] = {ResampleQuality::High, ResampleQuality::Light};
// Every change a factor parameter can make, largest first and back.
constexpr OversampleFactor kFactors[] = {OversampleFactor::X16, OversampleFactor::X2, OversampleFactor::X8,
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
  for (ResampleQuality q : kQualities)
    for (OversampleFactor f : kFactors) {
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
