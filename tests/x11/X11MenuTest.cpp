// Pop-up menus of a back-end window shown on X: our own menu window, worked by a user on another
// connection while the window's thread waits in the menu.
#include <gtest/gtest.h>

#include "platform/os/Dialogs.h"
#include "platform/os/Responder.h"
#include "platform/os/Window.h"
#include "platform/os/X11Menu.h"
#include "platform/os/X11Window.h"

#include <memory>
#include <optional>
#include <vector>

// Xlib's macros after our headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "tests/x11/XServer.h"
#include "tests/x11/XUser.h"

using os::MenuEntry;

namespace {

constexpr int kSide = 300;
constexpr int kMenuX = 20, kMenuY = 30;

// Command ids start at 1, so 0 can mean that nothing was chosen.
enum Id : uintptr_t { kAlpha = 1, kBeta, kGreyed, kGamma, kDelta, kEpsilon };

const std::vector<MenuEntry> kSubmenu = {{"Gamma", os::MF_STRING, kGamma, {}}, {"Delta", os::MF_STRING, kDelta, {}}};
// Covers each item kind the key and click tests go through: plain, separator, checked, greyed and
// submenu.
const std::vector<MenuEntry> kMenu = {
    {"Alpha", os::MF_STRING, kAlpha, {}},
    {"", os::MF_SEPARATOR, 0, {}},
    {"Beta", os::MF_CHECKED, kBeta, {}},
    {"Greyed", os::MF_GRAYED, kGreyed, {}},
    {"More", os::MF_POPUP, 0, kSubmenu},
    {"Epsilon", os::MF_STRING, kEpsilon, {}},
};
// Position of More in kMenu, counting the separator.
constexpr int kMoreIndex = 4;

os::MenuHandle Build(const std::vector<MenuEntry>& items) {
  const os::MenuHandle menu = os::CreatePopupMenu();
  for (const MenuEntry& e : items) {
    // Submenus are built first, recursively, and appended with their handle in place of a command
    // id.
    if (e.flags & os::MF_POPUP) os::AppendMenu(menu, os::MF_POPUP, static_cast<uintptr_t>(Build(e.submenu)), e.label.c_str());
    else os::AppendMenu(menu, e.flags, e.id, e.label.c_str());
  }
  return menu;
}

// The root point in the middle of item `index` of a menu level.
void ClickItem(XUser& user, const XUser::Box& level, const std::vector<MenuEntry>& items, int index) {
  // ItemTop measures from the top of the menu level and counts separators, so the index is the
  // entry's position in items.
  user.Click(level.x + level.width / 2, level.y + os::x11menu::ItemTop(items, index) + os::x11menu::kItemHeight / 2);
}

class X11Menu : public ::testing::Test {
protected:
  void SetUp() override {
    if (!XServer::Start()) GTEST_SKIP() << "no virtual X server could start: " << XServer::Why();
    os::ResetWindowSystemForTesting();
    display = XOpenDisplay(XServer::Display().c_str());
    ASSERT_NE(display, nullptr);
    // Opened before any menu is shown, so each script can start at once.
    user = std::make_unique<XUser>(XServer::Display());
    ASSERT_TRUE(user->Ok());
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kSide, kSide, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    ASSERT_TRUE(os::RegisterClass({"X11MenuOwner", 0, &os::DefWindowProc, nullptr}));
    owner = os::CreateWindowEx(0, "X11MenuOwner", "", os::WS_VISIBLE, 0, 0, kSide, kSide, os::WindowHandle{}, 0,
                               nullptr, nullptr);
    ASSERT_TRUE(window.Open(parent, kSide, kSide, owner));
  }
  void TearDown() override {
    // Reset before Close, so the user thread is joined while the window still exists.
    user.reset();
    window.Close();
    if (display) {
      XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
    os::ResetWindowSystemForTesting();
  }
  // Shows the menu as the editor does, while the user acts; the command chosen, 0 for none.
  uintptr_t Track(std::function<void(XUser&)> script) {
    user->Start(std::move(script));
    const os::MenuHandle menu = Build(kMenu);
    // Blocks this thread until the menu ends; with TPM_RETURNCMD the result is the chosen id, or 0
    // for none, while the script acts on the user's own connection.
    const uintptr_t chosen = os::TrackPopupMenu(menu, os::TPM_RETURNCMD, kMenuX, kMenuY, owner);
    os::DestroyMenu(menu);
    user->Join();
    EXPECT_TRUE(user->Menus().empty()) << "the menu windows are gone";
    return chosen;
  }

  Display* display = nullptr;
  Window parent = 0;
  os::WindowHandle owner{};
  X11Window window;
  std::unique_ptr<XUser> user;
};

} // namespace

TEST_F(X11Menu, KeysMoveChooseOpenAndCloseSubmenus) {
  const struct {
    const char* name;
    std::vector<unsigned long> keys;
    uintptr_t chosen;
  } cases[] = {
      {"first item", {XK_Down, XK_Return}, kAlpha},
      {"the separator is skipped", {XK_Down, XK_Down, XK_Return}, kBeta},
      {"a greyed item cannot be chosen", {XK_Down, XK_Down, XK_Down, XK_Return, XK_Escape}, 0},
      {"up from nothing wraps to the last", {XK_Up, XK_space}, kEpsilon},
      {"right opens the submenu on its first item", {XK_End, XK_Up, XK_Right, XK_Down, XK_Return}, kDelta},
      {"left closes the submenu", {XK_Home, XK_Down, XK_Down, XK_Down, XK_Right, XK_Left, XK_Down, XK_Return}, kEpsilon},
      {"escape closes the submenu first", {XK_End, XK_Up, XK_Return, XK_Escape, XK_Escape}, 0},
      {"escape chooses nothing", {XK_Escape}, 0},
  };
  for (const auto& c : cases) {
    const uintptr_t chosen = Track([&](XUser& u) {
      // The keys wait until the menu window is up, or they would reach no menu.
      if (u.WaitForMenus(1).empty()) return;
      for (unsigned long key : c.keys) u.Key(key);
    });
    EXPECT_EQ(chosen, c.chosen) << c.name;
  }
}

TEST_F(X11Menu, AClickOnAnItemChoosesItAndAClickOutsideNothing) {
  EXPECT_EQ(Track([](XUser& u) {
              const auto menus = u.WaitForMenus(1);
              // Item 2 is Beta, counting the separator.
              if (!menus.empty()) ClickItem(u, menus[0], kMenu, 2);
            }),
            kBeta);
  EXPECT_EQ(Track([](XUser& u) {
              const auto menus = u.WaitForMenus(1);
              if (!menus.empty()) ClickItem(u, menus[0], kMenu, 3);  // greyed: the menu stays
              // The menu is still open after the greyed click, so this outside click is what ends
              // it.
              u.Click(kSide - 10, kSide - 10);
            }),
            0u);
}

TEST_F(X11Menu, TheMenuShowsAtThePointAndASubmenuBesideItsItem) {
  const uintptr_t chosen = Track([](XUser& u) {
    const auto top = u.WaitForMenus(1);
    if (top.empty()) return;
    // The menu's top-left corner is the point passed to TrackPopupMenu.
    EXPECT_EQ(top[0].x, kMenuX);
    EXPECT_EQ(top[0].y, kMenuY);
    // Resting on the submenu's item opens it.
    u.MoveTo(top[0].x + 10, top[0].y + os::x11menu::ItemTop(kMenu, kMoreIndex) + 5);
    const auto both = u.WaitForMenus(2);
    if (both.size() != 2) return;
    // The submenu may overlap its parent only by the border width.
    EXPECT_GE(both[1].x, top[0].x + top[0].width - os::x11menu::kBorder) << "to the right";
    ClickItem(u, both[1], kSubmenu, 0);
  });
  EXPECT_EQ(chosen, kGamma);
}

// The menu answers for the same items as the headless user would: the command of the item.
TEST_F(X11Menu, TheChoiceIsTheCommandTheHeadlessResponderNamesForTheSameItem) {
  const uintptr_t chosen = Track([](XUser& u) {
    if (u.WaitForMenus(1).empty()) return;
    // Same keys as the submenu case in the key test, ending on Delta.
    for (unsigned long key : {XK_End, XK_Up, XK_Right, XK_Down, XK_Return}) u.Key(key);
  });
  // Given the path More, then Delta, the headless responder has to name the same command, kDelta.
  EXPECT_EQ(std::optional<uintptr_t>(chosen), os::HeadlessResponder::ResolveMenuChoice(kMenu, {{"More", "Delta"}, {}}));
}
