#pragma once

// Counts the global allocations the thread that makes it performs during its lifetime (other
// threads are not counted). A test program that uses it links tests/support/AllocationCount.cpp,
// which replaces the global allocation functions: they count for such a thread and go through
// uncounted otherwise.
class AllocationCount {
public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  int Value() const { return count_; }

private:
  int count_ = 0;
  int* outer_ = nullptr;
};
