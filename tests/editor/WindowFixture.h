#pragma once
// An editor window opened in a host window on the headless back end, with the test clock.
#include "EditorFixture.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/graphics/IPanelControl.h"
#include "platform/os/Clock.h"
#include "platform/os/Responder.h"

#include <gtest/gtest.h>

#include <memory>

namespace editortest {

inline uint64_t& WindowNow() {
  static uint64_t now = 0;
  return now;
}
inline uint64_t WindowClock() { return WindowNow(); }

struct HostMessage {
  os::WindowHandle window;
  uint32_t message;
  os::WParam wParam;
  os::LParam lParam;
};
inline std::vector<HostMessage>& HostLog() {
  static std::vector<HostMessage> log;
  return log;
}
inline os::LResult HostProc(os::WindowHandle w, uint32_t m, os::WParam wp, os::LParam lp) {
  if (m == os::WM_KEYDOWN || m == os::WM_KEYUP) HostLog().push_back({w, m, wp, lp});
  return os::DefWindowProc(w, m, wp, lp);
}

class WindowTest : public ::testing::Test {
protected:
  static constexpr int kHostX = 100, kHostY = 50;

  void SetUp() override {
    os::ResetWindowSystemForTesting();
    WindowNow() = 50000;
    os::SetClockForTesting(&WindowClock);
    HostLog().clear();
    ASSERT_TRUE(os::RegisterClass({"QuillTestHost", 0, &HostProc, nullptr}));
    host = os::CreateWindowEx(0, "QuillTestHost", "host", os::WS_VISIBLE, kHostX, kHostY, 640, 480,
                              os::WindowHandle::None, 0, nullptr, nullptr);
  }
  void TearDown() override {
    plug.reset();  // closes the editor while the back end still knows its windows
    os::ResetWindowSystemForTesting();
    os::SetClockForTesting(nullptr);
  }
  // A plug with a bound window editor of 200 x 150 on a grey background; controls go in before Open.
  IGraphicsWin& Make(PluginFormat format = kFormatVST3, int frameRate = 50) {
    plug = std::make_unique<EditPlug>(format);
    g = new IGraphicsWin(plug.get(), 200, 150, frameRate);
    g->AddBackgroundPanel({255, 60, 60, 60});
    history.Bind(plug.get());
    history.SetDepth(8);
    g->history = &history;
    g->historyEnabled = true;
    return *g;
  }
  RecControl* Add(const char* name, PixelRect r, int param = -1) {
    auto* c = new RecControl(plug.get(), name, r, param, &events);
    g->AddControl(c);
    return c;
  }
  os::WindowHandle Open() {
    plug->BindGraphics(g);
    editor = static_cast<os::WindowHandle>(reinterpret_cast<uintptr_t>(g->CreateEditorWindow(ToVoid(host))));
    os::PumpMessages();
    return editor;
  }
  static void* ToVoid(os::WindowHandle w) { return reinterpret_cast<void*>(static_cast<uintptr_t>(w)); }
  // Pointer at editor coordinates.
  static void MoveTo(int x, int y) {
    os::SimulateMouseMove(kHostX + x, kHostY + y);
    os::PumpMessages();
  }
  static void Button(bool down, os::MouseButton b = os::MouseButton::Left) {
    os::SimulateMouseButton(b, down);
    os::PumpMessages();
    WindowNow() += 600;  // no double-clicks unless a test wants them
  }
  // One tick of the redraw timer.
  void Tick() {
    WindowNow() += static_cast<uint64_t>(os::GetTimerInterval(editor, IGraphicsWin::kTimerId));
    os::FireDueTimers();
  }
  uint32_t Pixel(int x, int y) const { return os::GetWindowFramebuffer(editor)->Pixel(x, y); }

  std::unique_ptr<EditPlug> plug;
  UndoHistory history;
  IGraphicsWin* g = nullptr;  // owned by the plug
  os::WindowHandle host{};
  os::WindowHandle editor{};
  std::vector<std::string> events;
};

} // namespace editortest
