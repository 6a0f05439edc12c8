#pragma once
// Every heap allocation of the benchmark program that includes this (once) is counted, so each
// benchmark can show that its timed loop allocates nothing. The library's operator delete frees
// with std::free.
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> gAllocations{0};

// Not inlined: the compiler would pair the malloc inside with the library's delete and warn.
[[gnu::noinline]] void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
