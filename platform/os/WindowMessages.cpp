/*
 * Delivers messages to window procedures either at once, through SendMessage, or through the
 * shared FIFO queue filled by PostMessage. PumpMessages drains that queue and then sends WM_PAINT
 * to windows whose update region is non-empty. Each queued entry carries the key bits from posting
 * time, and DispatchQueued exposes them to GetKeyState for the length of the call. Timers are
 * records of window, id, interval and next due tick. FireDueTimers sends WM_TIMER for those that
 * are due and then pumps the queue.
 */
#include "platform/os/Window.h"

#include "platform/os/Clock.h"
#include "platform/os/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Messages: sending, posting, the queue and its pump, and the timers that feed it.

namespace os {

using namespace detail;

namespace {

// Caps nested SendMessage calls. Beyond this depth a send returns 0 without calling the procedure,
// which stops handlers that send to each other without end.
constexpr int kMaxSendDepth = 256;

void DispatchQueued(const QueuedMessage& q) {
  auto& s = Sys();
  // Saves and restores the previous pointer, so a message dispatched inside another handler's pump
  // leaves the outer message's keys in place afterwards.
  const KeyBits* previous = s.dispatchKeys;
  s.dispatchKeys = &q.keys;
  SendMessage(q.message.window, q.message.message, q.message.wParam, q.message.lParam);
  s.dispatchKeys = previous;
}

TimerRecord* FindTimer(WindowHandle window, uintptr_t id) {
  for (auto& t : Sys().timers)
    if (t.window == window && t.id == id) return &t;
  return nullptr;
}

} // namespace

// --- Messages ---

LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  auto& s = Sys();
  auto* w = Find(window);
  if (!w || s.sendDepth >= kMaxSendDepth) return 0;
  // The procedure pointer is read once. After the call, the record is not touched again.
  const WindowProc proc = w->proc;
  ++s.sendDepth;
  const LResult result = proc(window, message, wParam, lParam);
  --s.sendDepth;
  return result;
}

bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  auto& s = Sys();
  if (!Find(window)) return false;
  // Stores a snapshot of the live key bits alongside the message.
  s.queue.push_back({{window, message, wParam, lParam}, s.keys});
  return true;
}

LResult CallWindowProc(WindowProc proc, WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  // A null procedure yields 0.
  return proc ? proc(window, message, wParam, lParam) : 0;
}

LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  auto* w = Find(window);
  if (!w) return 0;
  switch (message) {
  case WM_PAINT:
    // Even with no handler, painting validates the window: BeginPaint clears the update region, so
    // the pump does not send WM_PAINT again.
    EndPaint(BeginPaint(window));
    return 0;
  case WM_CLOSE:
    DestroyWindow(window);
    return 0;
  case WM_SETTEXT:
    // lParam is read as a C string, and null sets empty text.
    w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    return 1;
  case WM_GETTEXT: {
    // A zero-sized buffer cannot even hold the terminator, so nothing is written.
    if (wParam == 0 || lParam == 0) return 0;
    // Copies at most wParam-1 characters and always terminates. For example, "hello" into a 4-byte
    // buffer gives "hel" and returns 3.
    const size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
    char* out = reinterpret_cast<char*>(lParam);
    std::memcpy(out, w->text.data(), n);
    out[n] = '\0';
    return static_cast<LResult>(n);
  }
  case WM_GETTEXTLENGTH:
    return static_cast<LResult>(w->text.size());
  default:
    return 0;
  }
}

bool PeekMessage(Message& out, WindowHandle window, uint32_t first, uint32_t last, uint32_t removeFlag) {
  auto& queue = Sys().queue;
  // A range of 0 to 0 means every message number.
  const bool anyMessage = first == 0 && last == 0;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    const Message& m = it->message;
    if (window != WindowHandle::None && m.window != window) continue;
    if (!anyMessage && (m.message < first || m.message > last)) continue;
    out = m;
    // Only PM_REMOVE takes the message out. Otherwise it stays in place for a later peek.
    if (removeFlag & PM_REMOVE) queue.erase(it);
    return true;
  }
  return false;
}

int PumpMessages() {
  auto& s = Sys();
  int handled = 0;
  std::vector<WindowHandle> painted;
  for (;;) {
    while (!s.queue.empty()) {
      // Copies the entry and pops it before dispatch, so handlers may post or pump without
      // invalidating it.
      const QueuedMessage q = s.queue.front();
      s.queue.pop_front();
      DispatchQueued(q);
      ++handled;
    }
    // Windows are collected first and painted in a second pass, because WM_PAINT handlers may
    // create or destroy entries in the window map.
    std::vector<WindowHandle> invalid;
    // Each window is painted at most once per pump, so a handler that keeps invalidating itself
    // cannot loop forever.
    for (auto& [h, w] : s.windows)
      if (!w->updateRegion.empty() && std::find(painted.begin(), painted.end(), w->handle) == painted.end())
        invalid.push_back(w->handle);
    for (auto h : invalid) {
      auto* w = Find(h);
      // Checks again, since an earlier paint handler may have destroyed or validated this window.
      if (!w || w->updateRegion.empty()) continue;
      painted.push_back(h);
      SendMessage(h, WM_PAINT, 0, 0);
      ++handled;
    }
    // Paint handlers may post messages. If any did, the loop drains them and looks again for
    // windows not yet painted.
    if (s.queue.empty()) break;
  }
  return handled;
}

int PendingMessageCount() { return static_cast<int>(Sys().queue.size()); }

// --- Timers ---

uintptr_t SetTimer(WindowHandle window, uintptr_t id, uint32_t milliseconds) {
  auto& s = Sys();
  if (!Find(window)) return 0;
  // Setting an existing id restarts that timer with the new interval instead of adding a second
  // record.
  const uint64_t due = TickCount() + milliseconds;
  if (TimerRecord* t = FindTimer(window, id)) {
    t->interval = milliseconds;
    t->due = due;
  } else {
    s.timers.push_back({window, id, milliseconds, due});
  }
  return id;
}

bool KillTimer(WindowHandle window, uintptr_t id) {
  return std::erase_if(Sys().timers, [&](const TimerRecord& t) { return t.window == window && t.id == id; }) > 0;
}

int GetTimerInterval(WindowHandle window, uintptr_t id) {
  const TimerRecord* t = FindTimer(window, id);
  return t ? static_cast<int>(t->interval) : -1;
}

bool FireTimer(WindowHandle window, uintptr_t id) {
  TimerRecord* t = FindTimer(window, id);
  if (!t) return false;
  // Firing a timer by hand also restarts its countdown from now.
  t->due = TickCount() + t->interval;
  SendMessage(window, WM_TIMER, id, 0);
  return true;
}

int FireDueTimers() {
  auto& s = Sys();
  const uint64_t now = TickCount();
  // Works on copies, because WM_TIMER handlers may set or kill timers and so reallocate the
  // vector.
  std::vector<TimerRecord> due;
  for (const auto& t : s.timers)
    if (t.due <= now) due.push_back(t);
  // Fires the most overdue timer first; ties keep their order in the timer list.
  std::stable_sort(due.begin(), due.end(), [](const TimerRecord& a, const TimerRecord& b) { return a.due < b.due; });
  int fired = 0;
  for (const auto& d : due) {
    // A handler may have killed or restarted it meanwhile.
    TimerRecord* t = FindTimer(d.window, d.id);
    // Skips a timer that an earlier handler in this round killed, or restarted so that its due
    // time is now past now.
    if (!t || t->due > now) continue;
    // The next due time counts from now, not from the old due time, so a late timer fires once
    // instead of catching up on missed ticks.
    t->due = now + t->interval;
    SendMessage(d.window, WM_TIMER, d.id, 0);
    ++fired;
  }
  // Delivers whatever the timer handlers posted.
  PumpMessages();
  return fired;
}

} // namespace os
