#pragma once
// Work that may not run where it arises: inside an audio block (it allocates, redesigns or needs
// the editor's lock) or inside a host's call into the plug-in (host notifications: hosts hold
// their own locks there, and some take them again when notified). An instance queues kinds of
// work; a server runs them later on a thread of its own: the host's run loop when the binding
// has one, else the module's own worker thread, whether or not an editor exists.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

enum class DeferredKind : uint8_t {
  Reset,          // a module changed its rates or latency: the plug's reset
  Program,        // a host asked for a program (preset slot)
  ModuleActions,  // module copy, paste and A/B presses
  StripCommands,  // the strip's own commands that allocate (A/B)
  Latency,        // the latency value changed: tell the host
  Titles,         // parameter titles, units or flags changed: tell the host
  Values,         // parameter values changed without the host's doing: tell the host
  Count
};

// The kinds that change what the plug-in renders; the rest tell the host.
constexpr bool ChangesRendering(DeferredKind kind) { return kind <= DeferredKind::StripCommands; }

// The kinds waiting, each once, in the order they first arrived since they last ran.
class DeferredQueue {
public:
  // Any thread, the audio thread too: no lock, no allocation. A kind already waiting keeps its
  // place in the order.
  void Post(DeferredKind kind);
  // Takes the earliest waiting kind (of those that change rendering only, when asked); false
  // when none waits.
  bool Take(DeferredKind& kind, bool renderingOnly = false);
  bool Empty() const;
  // Forgets everything waiting.
  void Clear();

private:
  static constexpr int kKinds = static_cast<int>(DeferredKind::Count);
  std::atomic<uint64_t> clock_{0};
  std::atomic<uint64_t> stamps_[kKinds] = {};  // 0: not waiting
};

// Something a server can run: an instance's whole queue.
class DeferredClient {
public:
  virtual void ServeDeferredWork() = 0;

protected:
  ~DeferredClient() = default;
};

// The module's worker: one thread for every instance that has no host run loop, started with the
// first and stopped with the last. It looks at the queues every few milliseconds; posting never
// wakes it, so the audio thread never makes a system call for it.
class DeferredWorker {
public:
  static constexpr int kPeriodMs = 2;
  static void Attach(DeferredClient* client);
  // Returns once the worker no longer runs the client: waits while the client's own turn runs
  // (unless called from inside it), never for another client's.
  static void Detach(DeferredClient* client);
  // Stops the thread whatever is attached (module unload); the next Attach starts it again.
  static void Shutdown();
  static bool Running();

private:
  DeferredWorker() = default;
  ~DeferredWorker();
  static DeferredWorker& Get();
  void Loop();
  void StopLocked(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable turnEnded_;
  std::vector<DeferredClient*> clients_;
  DeferredClient* turn_ = nullptr;  // the client being served now
  std::thread thread_;
  bool stop_ = false;
};
