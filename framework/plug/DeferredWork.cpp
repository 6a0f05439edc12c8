#include "framework/plug/DeferredWork.h"

#include <algorithm>
#include <chrono>

void DeferredQueue::Post(DeferredKind kind) {
  std::atomic<uint64_t>& stamp = stamps_[static_cast<int>(kind)];
  if (stamp.load(std::memory_order_acquire) != 0) return;
  uint64_t none = 0;
  stamp.compare_exchange_strong(none, clock_.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_acq_rel);
}

bool DeferredQueue::Take(DeferredKind& kind, bool renderingOnly) {
  for (;;) {
    int first = -1;
    uint64_t earliest = 0;
    for (int k = 0; k < kKinds; ++k) {
      if (renderingOnly && !ChangesRendering(static_cast<DeferredKind>(k))) continue;
      const uint64_t s = stamps_[k].load(std::memory_order_acquire);
      if (s != 0 && (first < 0 || s < earliest)) first = k, earliest = s;
    }
    if (first < 0) return false;
    // Posted again meanwhile? Then it was still waiting and keeps its place: take it anyway.
    if (stamps_[first].compare_exchange_strong(earliest, 0, std::memory_order_acq_rel)) {
      kind = static_cast<DeferredKind>(first);
      return true;
    }
  }
}

bool DeferredQueue::Empty() const {
  return std::all_of(std::begin(stamps_), std::end(stamps_),
                     [](const std::atomic<uint64_t>& s) { return s.load(std::memory_order_acquire) == 0; });
}

void DeferredQueue::Clear() {
  for (std::atomic<uint64_t>& s : stamps_) s.store(0, std::memory_order_release);
}

DeferredWorker& DeferredWorker::Get() {
  static DeferredWorker worker;
  return worker;
}

// A process that exits with instances alive stops the thread before the module's code goes.
DeferredWorker::~DeferredWorker() {
  std::unique_lock<std::mutex> lock(mutex_);
  clients_.clear();
  StopLocked(lock);
}

void DeferredWorker::Attach(DeferredClient* client) {
  DeferredWorker& w = Get();
  std::unique_lock<std::mutex> lock(w.mutex_);
  if (std::find(w.clients_.begin(), w.clients_.end(), client) == w.clients_.end()) w.clients_.push_back(client);
  if (!w.thread_.joinable()) {
    w.stop_ = false;
    w.thread_ = std::thread([&w] { w.Loop(); });
  }
}

void DeferredWorker::Detach(DeferredClient* client) {
  DeferredWorker& w = Get();
  std::unique_lock<std::mutex> lock(w.mutex_);
  w.clients_.erase(std::remove(w.clients_.begin(), w.clients_.end(), client), w.clients_.end());
  const bool fromWorker = std::this_thread::get_id() == w.thread_.get_id();
  if (!fromWorker) w.turnEnded_.wait(lock, [&] { return w.turn_ != client; });
  if (w.clients_.empty()) w.StopLocked(lock);
}

void DeferredWorker::Shutdown() {
  DeferredWorker& w = Get();
  std::unique_lock<std::mutex> lock(w.mutex_);
  w.clients_.clear();
  w.StopLocked(lock);
}

bool DeferredWorker::Running() {
  DeferredWorker& w = Get();
  std::lock_guard<std::mutex> lock(w.mutex_);
  return w.thread_.joinable();
}

void DeferredWorker::StopLocked(std::unique_lock<std::mutex>& lock) {
  if (!thread_.joinable()) return;
  stop_ = true;
  // The last instance may leave from inside the worker's own turn (a host answering a
  // notification by closing the plug-in): that thread ends by itself after the turn.
  if (std::this_thread::get_id() == thread_.get_id()) {
    thread_.detach();
    return;
  }
  std::thread t = std::move(thread_);
  lock.unlock();
  t.join();
  lock.lock();
}

void DeferredWorker::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(kPeriodMs));
    lock.lock();
    // Clients come and go during a turn: each one is looked up again by position.
    for (size_t i = 0; i < clients_.size() && !stop_; ++i) {
      DeferredClient* client = clients_[i];
      turn_ = client;
      lock.unlock();
      client->ServeDeferredWork();
      lock.lock();
      turn_ = nullptr;
      turnEnded_.notify_all();
      if (i < clients_.size() && clients_[i] != client) --i;  // it left: the next one moved here
    }
  }
}
