/*
 * Opens a plug-in's editor in a fixed-size X11 top-level window and keeps feeding audio through
 * the instance until the user closes that window. HostWindow owns the display connection and the
 * window, and its StillOpen drains pending X events to notice the close button or the window's
 * destruction. ShowEditor first asks a throwaway view for its size, opens the window at that size,
 * then gives the window to EditorCapture, whose resize callback resizes the window. Each turn of
 * the loop processes one block and then runs the editor for about that block's duration.
 */
#include "tools/host/ShowEditor.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/host/EditorCapture.h"

// Xlib's macros after our headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The host's top-level window and its close button.
struct HostWindow {
  Display* display = nullptr;
  Window window = 0;
  Atom deleteWindow = 0;
  bool open = false;

  // StillOpen zeroes window once the server reports it destroyed, so the destructor never destroys
  // it twice; the display is closed whenever Open got one.
  ~HostWindow() {
    if (!display) return;
    if (window) XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
  bool Open(int width, int height, const char* title) {
    display = XOpenDisplay(nullptr);
    if (!display) return false;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, 0, 0);
    XStoreName(display, window, title);
    FixSize(width, height);
    // With WM_DELETE_WINDOW registered, the window manager's close button sends a ClientMessage
    // that StillOpen turns into open = false.
    deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    // StructureNotifyMask is what delivers the DestroyNotify event StillOpen watches for.
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XSync(display, False);
    open = true;
    return true;
  }
  // The editor's size is the window's: the user cannot change it, the editor can (its layouts).
  void FixSize(int width, int height) {
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, window, &hints);
  }
  void Resize(int width, int height) {
    FixSize(width, height);
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display);
  }
  // Reads the window manager's messages; false once the user closed the window.
  bool StillOpen() {
    while (open && XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow) open = false;
      if (e.type == DestroyNotify && e.xdestroywindow.window == window) open = false, window = 0;
    }
    return open;
  }
};

} // namespace

bool ShowEditor(PluginInstance& instance, const AudioData& input, int block, std::string& error) {
  // The probe is used only for its initial size and is released before the window exists; the
  // editor itself is opened from the controller by EditorCapture.
  vst3::IPlugView* probe = instance.Controller()->createView(vst3::kEditorViewName);
  vst3::ViewRect size{};
  if (!probe || probe->getSize(&size) != vst3::kResultOk) {
    if (probe) probe->release();
    error = "the plug-in has no editor";
    return false;
  }
  probe->release();
  HostWindow host;
  if (!host.Open(size.getWidth(), size.getHeight(), "quill-host")) {
    error = "no X display to show the editor on (is DISPLAY set?)";
    return false;
  }
  EditorCapture editor;
  editor.onResize = [&host](int width, int height) { host.Resize(width, height); };
  if (!editor.OpenX11(instance.Controller(), host.window)) {
    error = editor.Error();
    return false;
  }
  const int channels = static_cast<int>(input.channels.size()), frames = input.Frames();
  std::vector<std::vector<double>> output(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(block)));
  std::vector<const double*> in(static_cast<size_t>(channels));
  std::vector<double*> out(static_cast<size_t>(channels));
  for (int c = 0; c < channels; ++c) out[static_cast<size_t>(c)] = output[static_cast<size_t>(c)].data();
  // Example: block 512 at 48000 Hz gives 10 ms (10.67 truncated); the max keeps it at 1 ms or more
  // for very small blocks.
  const int blockMs = std::max(1, static_cast<int>(1000. * block / input.sampleRate));
  std::printf("showing the editor; close its window to stop\n");
  // The position wraps to 0 once the next block would reach the end, so the input loops: with 1000
  // frames and block 512, pos goes 0, 512, 0, and the block at 512 holds 488 frames.
  for (int pos = 0; host.StillOpen(); pos = pos + block >= frames ? 0 : pos + block) {
    const int n = std::min(block, frames - pos);
    for (int c = 0; c < channels; ++c) in[static_cast<size_t>(c)] = input.channels[static_cast<size_t>(c)].data() + pos;
    // For empty input n is 0, so no block is processed and only the editor runs.
    if (n > 0 && !instance.Process(in.data(), out.data(), n)) {
      error = instance.Error();
      return false;
    }
    editor.Run(blockMs);
  }
  editor.Close();
  return true;
}
