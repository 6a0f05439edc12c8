#pragma once
// The host's side of an editor in X: its own connection and a window the editor opens inside,
// and the pixels shown there and drawn headless (red, green and blue only, row by row).
#include <cstdint>
#include <vector>

#define KeyCode XKeyCode
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyCode

#include "sdk/vst3/IEditController.h"
#include "tests/x11/XServer.h"
#include "tools/host/EditorCapture.h"

struct HostWindow {
  // Connects to the test server and maps the host's window at the screen's origin, so screen
  // and editor coordinates agree; false without a connection.
  bool OpenHostWindow(int width, int height) {
    display = XOpenDisplay(XServer::Display().c_str());
    if (!display) return false;
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    return true;
  }
  // Destroys the window (unless the test did) and disconnects.
  void CloseHostWindow() {
    if (display) {
      if (parent) XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
    display = nullptr;
    parent = 0;
  }
  std::vector<Window> Children() const {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, parent, &root, &up, &children, &count);
    std::vector<Window> out(children, children + count);
    if (children) XFree(children);
    return out;
  }
  // The editor's child window read back; empty unless there is exactly one.
  std::vector<uint32_t> Shown(int width, int height) const {
    const std::vector<Window> children = Children();
    if (children.size() != 1) return {};
    XImage* image = XGetImage(display, children[0], 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<uint32_t> out;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return out;
  }

  Display* display = nullptr;
  Window parent = 0;
};

// The controller's state drawn into a headless canvas once its timers have ticked.
inline std::vector<uint32_t> HeadlessPixels(vst3::IEditController* controller, int width, int height) {
  EditorCapture canvas;
  if (!canvas.Open(controller)) return {};
  canvas.Run(3 * canvas.LongestPeriod() + 10);
  std::vector<uint32_t> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(canvas.Pixel(x, y) & 0xFFFFFF);
  return out;
}
