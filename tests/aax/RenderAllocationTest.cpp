// The render call runs on the host's audio thread, so it must not allocate. The global
// allocation functions of this test program count while a test arms them; everything else goes
// through them uncounted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/aax/AaxFixture.h"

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

// Long blocks, bypassed blocks and a transport: none of it allocates.
TEST(AaxRenderAllocation, ProcessCallbackAllocatesNothing) {
  InProcessHost host;
  auto a = host.Make(), b = host.Make();
  FloatBlocks in(2, 3000, 0.25f), outA(2, 3000), outB(2, 3000);
  a->SetBuffers(in.Pointers(), outA.Pointers(), 3000);
  b->SetBuffers(in.Pointers(), outB.Pointers(), 3000);
  ASSERT_EQ(b->SetBypass(true), AAX_SUCCESS);
  a->transport.playing = true;
  void* contexts[] = {a->Context(), b->Context()};
  const AAX_CProcessProc process = aaxhost::ComponentFor(*host.effect, 2)->process;

  g_allocations = 0;
  g_armed = true;
  for (int block = 0; block < 4; ++block) process(contexts, contexts + 2);
  g_armed = false;
  EXPECT_EQ(g_allocations.load(), 0);
}

} // namespace
