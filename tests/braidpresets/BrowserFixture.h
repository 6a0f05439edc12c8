#pragma once
// A Braid instance with its editor open in a host's frame and a preset folder of the test's own,
// driven through the window back end; dialogs, menus and text entries are answered by the
// headless responder.
#include <filesystem>
#include <string>
#include <vector>

#include "framework/plug/ZeroObject.h"
#include "platform/os/Clock.h"
#include "platform/os/Responder.h"
#include "platform/os/Window.h"
#include "products/braid/BraidPresets.h"
#include "products/braid/Quill_ScrollPresetControl.h"
#include "tests/braid/BraidFixture.h"
#include "tools/host/EditorCapture.h"

namespace browsertest {

namespace fs = std::filesystem;

// The back end's clock moves a second per reading, so presses are never a double-click, unless
// held still for one.
inline uint64_t& ClockNow() {
  static uint64_t now = 1000000;
  return now;
}
inline bool& ClockHeld() {
  static bool held = false;
  return held;
}
inline uint64_t TestClock() {
  if (!ClockHeld()) ClockNow() += 1000;
  return ClockNow();
}

// The per-user folder of one test, set before the instance reads it.
struct OwnFolder {
  OwnFolder() {
    path = braidtest::SettingsRoot() /
           ("browser-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(path);
    fs::create_directories(path);
    ::setenv("APPDATA", path.c_str(), 1);
  }
  ~OwnFolder() {
    ::setenv("APPDATA", braidtest::SettingsRoot().c_str(), 1);
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// The message line's texts, in order.
struct StatusLog : ZeroObject {
  void ShowMessage(std::string text) override { texts.push_back(std::move(text)); }
  std::string Last() const { return texts.empty() ? "(none)" : texts.back(); }
  std::vector<std::string> texts;
};

class BrowserTest : protected OwnFolder, public braidtest::BraidTest {
protected:
  BrowserTest() {
    os::DefaultResponder().Reset();
    os::SetClockForTesting(&TestClock);
    status.JoinHub(&plug->Hub());
    EXPECT_TRUE(capture.Open(static_cast<vst3::IEditController*>(plug))) << capture.Error();
    Edit(Braid::kPresetView, 1.0);
  }
  ~BrowserTest() override {
    capture.Close();
    os::SetClockForTesting(nullptr);
    os::DefaultResponder().Reset();
  }

  Quill_ScrollPresetControl& Browser() { return *plug->Placed().presetBrowser; }
  const PresetDatabase& Db() { return Browser().Database(); }
  static os::HeadlessResponder& User() { return os::DefaultResponder(); }

  // The preset file made, with rows of these names and states, and listed.
  void Make(const std::vector<std::pair<std::string, std::string>>& rows) {
    ASSERT_EQ(Db().Create(), PresetText::kCreated);
    for (const auto& [name, state] : rows) ASSERT_TRUE(Db().SavePreset(name, state, true, "").saved);
    ScopedLock paint(plug->Editor()->Lock());
    Browser().ListPresets("*");
  }
  // The state with the modules appended (the chain is emptied first and afterwards).
  std::string StateWith(std::initializer_list<const char*> modules) {
    ClearChain();
    for (const char* m : modules) Append(m);
    const std::string text = BraidPresets::StateText(*plug);
    ClearChain();
    return text;
  }
  void ClearChain() {
    ScopedLock paint(plug->Editor()->Lock());
    plug->Chain()->DeleteAllModules();
  }
  std::string Modules() { return plug->Chain()->GetModuleNames(); }

  // The editor's next frame.
  void Tick() { capture.Run(capture.LongestPeriod() + 5); }
  void MoveTo(int x, int y) {
    os::Rect r;
    ASSERT_TRUE(os::GetWindowRect(EditorWindow(), r));
    os::SimulateMouseMove(r.left + x, r.top + y);
  }
  // A press and release at editor coordinates, delivered, then a frame.
  void Click(int x, int y, os::MouseButton button = os::MouseButton::Left) {
    MoveTo(x, y);
    os::SimulateMouseButton(button, true);
    os::SimulateMouseButton(button, false);
    os::PumpMessages();
    Tick();
  }
  void DoubleClick(int x, int y) {
    MoveTo(x, y);
    ClockHeld() = true;
    for (int i = 0; i < 2; ++i) {
      os::SimulateMouseButton(os::MouseButton::Left, true);
      os::SimulateMouseButton(os::MouseButton::Left, false);
    }
    os::PumpMessages();
    ClockHeld() = false;
    Tick();
  }
  // The middle of the k-th shown row's name half.
  std::pair<int, int> RowPoint(int k) {
    const Quill_ScrollText& list = *Browser().List();
    return {list.drawRect.left + 20, list.drawRect.top + 1 + k * list.rowPitch + list.rowPitch / 2};
  }
  void ClickRow(int k) {
    const auto [x, y] = RowPoint(k);
    Click(x, y);
  }
  // The menu, answered by the choice (an empty one dismisses it).
  void Menu(os::MenuChoice choice) {
    User().QueueMenuChoice(std::move(choice));
    const Quill_ScrollText& list = *Browser().List();
    Click(list.drawRect.left + 20, list.drawRect.bottom - 20, os::MouseButton::Right);
  }
  void Menu(const std::string& label) { Menu(os::MenuChoice{{label}, {}}); }
  // A button of the top row pressed, then the frame that runs its action.
  void Button(int param) {
    Edit(param, 1.0);
    Tick();
  }
  // Labels of a shown menu, separators as "".
  static std::vector<std::string> Labels(const std::vector<os::MenuEntry>& items) {
    std::vector<std::string> out;
    for (const os::MenuEntry& e : items) out.push_back(e.label);
    return out;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const PresetRow& r : Browser().Rows()) out.push_back(r.name);
    return out;
  }
  os::WindowHandle EditorWindow() const {
    return static_cast<os::WindowHandle>(reinterpret_cast<uintptr_t>(plug->Editor()->GetNativeWindow()));
  }

  StatusLog status;
  EditorCapture capture;
};

} // namespace browsertest
