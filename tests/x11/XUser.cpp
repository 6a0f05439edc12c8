#include "tests/x11/XUser.h"

#include <chrono>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace {

// Windows come and go while the user looks at them: errors on the user's connections are
// expected; any other goes to the handler that was there before.
std::atomic<_XDisplay*> gUserDisplay{nullptr};
XErrorHandler gPrevious = nullptr;

int OnError(Display* display, XErrorEvent* event) {
  if (display == gUserDisplay.load()) return 0;
  return gPrevious ? gPrevious(display, event) : 0;
}

} // namespace

XUser::XUser(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  gUserDisplay = display_;
  static const XErrorHandler previous = XSetErrorHandler(&OnError);
  gPrevious = previous;
}

XUser::~XUser() {
  Join();
  if (display_) XCloseDisplay(display_);
  gUserDisplay = nullptr;
}

void XUser::Start(std::function<void(XUser&)> script) {
  Join();
  done_ = false;
  thread_ = std::thread([this, script = std::move(script)] {
    script(*this);
    // A menu the script left open gets Escape, once the editor had time to close it itself (a
    // key sent to a menu already closed would wait for the next one).
    for (int tries = 0; tries < 400 && !Menus().empty(); ++tries) {
      if (tries >= 200 && tries % 20 == 0) Key(XK_Escape);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    done_ = true;
  });
}

void XUser::Join() {
  if (thread_.joinable()) thread_.join();
}

void XUser::MoveTo(int x, int y) {
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XSync(display_, False);
}

void XUser::Click(int x, int y, unsigned button) {
  MoveTo(x, y);
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  XSync(display_, False);
}

void XUser::Key(unsigned long keysym) {
  const ::KeyCode code = XKeysymToKeycode(display_, keysym);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XSync(display_, False);
}

std::vector<XUser::Box> XUser::Menus() {
  std::vector<Box> found;
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &up, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(display_, children[i], &a) && a.override_redirect && a.map_state == IsViewable)
      found.push_back({a.x, a.y, a.width, a.height});
  }
  if (children) XFree(children);
  return found;
}

std::vector<XUser::Box> XUser::WaitForMenus(size_t levels) {
  for (int tries = 0; tries < 500; ++tries) {
    std::vector<Box> menus = Menus();
    if (menus.size() == levels) return menus;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}
