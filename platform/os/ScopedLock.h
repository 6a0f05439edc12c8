#pragma once
#include "platform/os/CriticalSection.h"

using CriticalSection = os::CriticalSection;

// Holds a critical section (or nothing) for the length of a scope.
class ScopedLock {
public:
  explicit ScopedLock(CriticalSection* section) : section_(section) {
    if (section_) section_->Enter();
  }
  explicit ScopedLock(CriticalSection& section) : ScopedLock(&section) {}
  ~ScopedLock() {
    if (section_) section_->Leave();
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

private:
  CriticalSection* section_;
};

using CriticalSectionLock = ScopedLock;
