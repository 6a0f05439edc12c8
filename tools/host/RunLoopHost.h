#pragma once
// A host context that offers its run loop, as hosts with a main loop do: the plug-in's deferred
// work then runs only when the host turns the loop (FireTimers), between its own calls.
#include <algorithm>
#include <vector>

#include "sdk/vst3/HostApplication.h"
#include "sdk/vst3/IPlugView.h"

class RunLoopHost : public vst3::HostApplication, public vst3::IRunLoop {
public:
  explicit RunLoopHost(const char* name) : HostApplication(name) {}

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
    if (vst3::QueryAs<vst3::IRunLoop>(iid, static_cast<vst3::IRunLoop*>(this), obj)) return vst3::kResultOk;
    return HostApplication::queryInterface(iid, obj);
  }
  vst3::uint32 addRef() override { return HostApplication::addRef(); }
  vst3::uint32 release() override { return HostApplication::release(); }

  vst3::tresult registerEventHandler(vst3::IEventHandler*, int) override { return vst3::kNotImplemented; }
  vst3::tresult unregisterEventHandler(vst3::IEventHandler*) override { return vst3::kNotImplemented; }
  vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::uint64) override {
    if (!handler) return vst3::kInvalidArgument;
    handler->addRef();
    timers_.push_back(handler);
    return vst3::kResultOk;
  }
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override {
    auto it = std::find(timers_.begin(), timers_.end(), handler);
    if (it == timers_.end()) return vst3::kResultFalse;
    timers_.erase(it);
    handler->release();
    return vst3::kResultOk;
  }
  // One turn of the loop: every registered timer fires once.
  void FireTimers() {
    const std::vector<vst3::ITimerHandler*> now = timers_;
    for (vst3::ITimerHandler* t : now) t->onTimer();
  }
  int TimerCount() const { return static_cast<int>(timers_.size()); }

private:
  std::vector<vst3::ITimerHandler*> timers_;
};
