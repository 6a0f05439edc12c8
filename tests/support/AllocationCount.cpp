#include "tests/support/AllocationCount.h"

#include <cstdlib>
#include <new>

// The replacements below pair malloc with free; the compiler sees only operator new and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// The counter of the innermost live AllocationCount of this thread.
thread_local int* t_counter = nullptr;

void* Allocate(std::size_t size) noexcept {
  if (t_counter) ++*t_counter;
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

AllocationCount::AllocationCount() : outer_(t_counter) { t_counter = &count_; }

AllocationCount::~AllocationCount() { t_counter = outer_; }
