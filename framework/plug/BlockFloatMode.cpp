#include "framework/plug/BlockFloatMode.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>

BlockFloatMode::BlockFloatMode() : saved_(_mm_getcsr()) { _mm_setcsr(kBlockControl); }
BlockFloatMode::~BlockFloatMode() { _mm_setcsr(saved_); }
uint32_t BlockFloatMode::Current() { return _mm_getcsr(); }

#else
#include <cfenv>

// Without the SSE control register only the rounding can be chosen portably.
BlockFloatMode::BlockFloatMode() : saved_(static_cast<uint32_t>(std::fegetround())) { std::fesetround(FE_TOWARDZERO); }
BlockFloatMode::~BlockFloatMode() { std::fesetround(static_cast<int>(saved_)); }
uint32_t BlockFloatMode::Current() { return 0; }
#endif
