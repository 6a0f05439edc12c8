#pragma once

// Counts the global allocations of its own lifetime. A test program that uses it links
// tests/support/AllocationCount.cpp, which replaces the global allocation functions: they count
// while an AllocationCount lives and go through uncounted otherwise.
class AllocationCount {
public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  int Value() const;
};
