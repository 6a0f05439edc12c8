#pragma once
#include <atomic>

// A value the audio thread hands to the editor without a lock: relaxed atomic loads and
// stores, plain moves on the machines we build for. A reader may see a value one store old,
// which at worst shows a stale column or level for one frame.
template <typename T>
class Relaxed {
public:
  static_assert(std::atomic<T>::is_always_lock_free);

  Relaxed(T v = T{}) : v_(v) {}
  Relaxed(const Relaxed&) = delete;
  Relaxed& operator=(const Relaxed&) = delete;

  T Load() const { return v_.load(std::memory_order_relaxed); }
  void Store(T v) { v_.store(v, std::memory_order_relaxed); }
  operator T() const { return Load(); }
  Relaxed& operator=(T v) {
    Store(v);
    return *this;
  }

private:
  std::atomic<T> v_;
};
