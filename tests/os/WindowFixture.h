/*
 * Shared setup for the window-system tests. It provides a global message log, a recording window
 * procedure, a hand-driven millisecond clock and a fixture. Before each test the fixture resets
 * the window system, clears the log, installs the clock at 100000 and registers the recording
 * class. After each test it resets the system and removes the clock hook. Top and Child create
 * visible windows of the recording class.
 */
#pragma once
#include "platform/os/Clock.h"
#include "platform/os/Window.h"

#include <gtest/gtest.h>
#include <vector>

namespace ostest {

using os::LParam;
using os::LResult;
using os::WindowHandle;
using os::WParam;

struct Logged {
  WindowHandle window;
  uint32_t message;
  WParam wParam;
  LParam lParam;
};

// A function-local static gives one log shared by every test in the binary, so each test clears it
// before the part it checks.
inline std::vector<Logged>& Log() {
  static std::vector<Logged> log;
  return log;
}

// Records every message and hands it on to the default handling.
inline LResult RecordingProc(WindowHandle w, uint32_t m, WParam wp, LParam lp) {
  Log().push_back({w, m, wp, lp});
  return os::DefWindowProc(w, m, wp, lp);
}

// The matches are returned in logged order, so indexes follow delivery order.
inline std::vector<Logged> MessagesOf(WindowHandle w, uint32_t message) {
  std::vector<Logged> out;
  for (const auto& l : Log())
    if (l.window == w && l.message == message) out.push_back(l);
  return out;
}

// Tests advance the time by writing through this reference. Timers and double-click timing read it
// through FakeClock.
inline uint64_t& FakeNow() {
  static uint64_t now = 0;
  return now;
}
inline uint64_t FakeClock() { return FakeNow(); }

inline constexpr const char* kTestClass = "QuillTestWindow";

class WindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    os::ResetWindowSystemForTesting();
    Log().clear();
    FakeNow() = 100000;
    os::SetClockForTesting(&FakeClock);
    ASSERT_TRUE(os::RegisterClass({kTestClass, os::CS_DBLCLKS, &RecordingProc, nullptr}));
  }
  void TearDown() override {
    os::ResetWindowSystemForTesting();
    os::SetClockForTesting(nullptr);
  }

  static WindowHandle Top(int x, int y, int w, int h) {
    return os::CreateWindowEx(0, kTestClass, "top", os::WS_VISIBLE, x, y, w, h, WindowHandle::None, 0, nullptr,
                              nullptr);
  }
  static WindowHandle Child(WindowHandle parent, int x, int y, int w, int h) {
    return os::CreateWindowEx(0, kTestClass, "child", os::WS_CHILD | os::WS_VISIBLE, x, y, w, h, parent, 0, nullptr,
                              nullptr);
  }
};

} // namespace ostest
