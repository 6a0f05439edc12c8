// The render call runs on the host's audio thread, so it must not allocate.
#include <gtest/gtest.h>

#include "tests/support/AllocationCount.h"
#include "tests/aax/AaxFixture.h"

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

  AllocationCount count;
  for (int block = 0; block < 4; ++block) process(contexts, contexts + 2);
  EXPECT_EQ(count.Value(), 0);
}

} // namespace
