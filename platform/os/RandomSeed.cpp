#include "platform/os/RandomSeed.h"

#include "platform/os/Clock.h"

uint32_t MixRandomSeed(uint32_t t) {
  uint32_t a = t * 4097u + 0x7ED55D16u;
  a = (a ^ 0xC761C23Cu) ^ (a >> 19);
  a = a * 33u + 0x165667B1u;
  a = ((a << 9) + 0x0012A58Bu) ^ (a + 0xD3A2646Cu);
  a = a * 9u + 0xFD82BB9Au;
  a = (a ^ 0xB55A4F09u) ^ (a >> 16);
  return a;
}

uint32_t MakeRandomSeed() { return MixRandomSeed(static_cast<uint32_t>(os::TimeStampCounter())); }
