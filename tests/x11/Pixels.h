#pragma once
// Pixels of an editor as the X server shows them and as the headless canvas draws them, red,
// green and blue only, row by row.
#include <cstdint>
#include <vector>

#define KeyCode XKeyCode
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyCode

#include "sdk/vst3/IEditController.h"
#include "tools/host/EditorCapture.h"

// The only child of the host's window, read back; empty without exactly one child.
inline std::vector<uint32_t> ShownPixels(Display* display, Window parent, int width, int height) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, parent, &root, &up, &children, &count);
  const Window child = count == 1 ? children[0] : 0;
  if (children) XFree(children);
  if (!child) return {};
  XImage* image = XGetImage(display, child, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<uint32_t> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return out;
}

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
