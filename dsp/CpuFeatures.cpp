#include "dsp/CpuFeatures.h"

bool CpuHasAvx2() {
#if defined(__x86_64__)
  static const bool available = [] {
    __builtin_cpu_init();  // in case the caller runs before the runtime's own set-up
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
#else
  return false;
#endif
}
