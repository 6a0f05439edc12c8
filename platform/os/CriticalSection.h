#pragma once
#include <mutex>

namespace os {

// A lock that one thread may enter several times, as the plug lock must be.
class CriticalSection {
public:
  void Enter() { mutex_.lock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }

private:
  std::recursive_mutex mutex_;
};

} // namespace os
